#!/usr/bin/env bash
# Start-up benchmark: the time from process start until the main window of grimlore is mapped
# (its first sheet is filled before the window shows), on the delivered dataset, beside the
# time of a minimal Qt dialog program built the same way. Runs on a private virtual display.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]        (defaults: build, 21 runs)
#
# Prints the median of each and their ratio; exits 1 when grimlore takes more than 1.15 times
# the minimal dialog's time.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-21}
# The most grimlore may take, as a multiple of the minimal dialog's time.
max_ratio=1.15
timer=$build/bench/ui-startup/startup_timer
minimal=$build/bench/ui-startup/minimal_dialog
grimlore=$build/grimlore
for f in "$timer" "$minimal" "$grimlore"; do
    if [[ ! -x $f ]]; then
        echo "missing $f: build the program and the bench/ui-startup targets first" >&2
        exit 2
    fi
done
if [[ ! -f $build/fauna.csv || ! -f $build/monsters.csv ]]; then
    echo "the delivered dataset is missing beside $grimlore" >&2
    exit 2
fi

source "$root/scripts/xvfb-session.sh"
work=$(mktemp -d)
trap 'xvfb_stop; rm -rf "$work"' EXIT
xvfb_start 1280x1024x24
unset QT_QPA_PLATFORM
# Qt wants a private runtime folder; give it one instead of a warning.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

# Median of the numbers on standard input.
median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# once TITLE PROGRAM: one timed start with fresh settings; prints milliseconds.
once() {
    rm -rf "$work/registry"
    mkdir -p "$work/registry"
    GRIMLORE_REGISTRY_DIR=$work/registry "$timer" "$1" "$2"
}

# One warm-up run of each program, then RUNS timed runs of each, taking turns (and turns about
# which goes first), so that a change in the machine's load weighs on both alike.
grimlore_times=
minimal_times=
for ((i = 0; i <= runs; i++)); do
    if ((i % 2)); then
        m=$(once "Minimal Dialog" "$minimal")
        g=$(once "Ambervale Monster Guide" "$grimlore")
    else
        g=$(once "Ambervale Monster Guide" "$grimlore")
        m=$(once "Minimal Dialog" "$minimal")
    fi
    if ((i > 0)); then
        grimlore_times+="$g"$'\n'
        minimal_times+="$m"$'\n'
    fi
done
grimlore_times=${grimlore_times%$'\n'}
minimal_times=${minimal_times%$'\n'}
grimlore_ms=$(median <<<"$grimlore_times")
minimal_ms=$(median <<<"$minimal_times")

echo "runs:            $runs (after one warm-up run each)"
echo "grimlore:        median $grimlore_ms ms  (runs: $(tr '\n' ' ' <<<"$grimlore_times"))"
echo "minimal dialog:  median $minimal_ms ms  (runs: $(tr '\n' ' ' <<<"$minimal_times"))"
awk -v g="$grimlore_ms" -v m="$minimal_ms" -v limit="$max_ratio" 'BEGIN {
    r = g / m
    printf "ratio:           %.2f (target: at most %.2f)\n", r, limit
    exit (r <= limit) ? 0 : 1
}'
