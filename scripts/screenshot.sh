#!/usr/bin/env bash
# Runs the built program on a private virtual display, waits for its main window, saves a
# screenshot of the window, closes it with Esc and checks that the program ended with status 0.
#
#   scripts/screenshot.sh GRIMLORE_EXECUTABLE OUTPUT.png [PROGRAM ARGUMENTS ...]
#
# The program reads the data delivered beside the executable; its settings go to a fresh
# temporary folder, so nothing of the user's own set-up is read or changed.
set -euo pipefail

if [[ $# -lt 2 ]]; then
    echo "usage: $0 GRIMLORE_EXECUTABLE OUTPUT.png [ARGUMENTS ...]" >&2
    exit 2
fi
exe=$1
out=$2
shift 2
title="Ambervale Monster Guide"

if [[ ! -x $exe ]]; then
    echo "not an executable: $exe" >&2
    exit 2
fi

for f in fauna.csv monsters.csv; do
    if [[ ! -f $(dirname "$exe")/$f ]]; then
        echo "the delivered $f is missing beside $exe" >&2
        exit 2
    fi
done

source "$(dirname "$0")/xvfb-session.sh"
timeout_s=${GRIMLORE_SCREENSHOT_TIMEOUT:-$event_deadline_s}

program_session_start

export GRIMLORE_REGISTRY_DIR=$work/registry
mkdir -p "$GRIMLORE_REGISTRY_DIR"
"$exe" "$@" >"$work/program.log" 2>&1 &
program_pid=$!

if ! window=$(timeout "$timeout_s" xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1) ||
    [[ -z $window ]]; then
    echo "no window named \"$title\" within $timeout_s s" >&2
    cat "$work/program.log" >&2
    exit 1
fi

# The picture is taken once the first paint is on the screen; a window that draws nothing
# (one flat colour or two) is a failure too.
mkdir -p "$(dirname "$out")"
if ! window_drawn "$window" "$out"; then
    echo "the window shows only $(convert "$out" -format %k info: 2>/dev/null || echo no) colours: nothing was drawn" >&2
    exit 1
fi

# Esc ends the main window, which ends the program.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers Escape

program_expect_clean_end "$timeout_s" Esc
echo "screenshot of window $window saved to $out; the program ended with status 0"
