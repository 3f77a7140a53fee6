#!/usr/bin/env bash
# The program's answers on a machine without a display: --help and --version answer on standard
# output and end with status 0, touching nothing; a start that can open no display ends with
# status 1 and one line on standard error that names the displays tried, writing nothing; the
# offscreen platform still starts; a platform that fails for another reason, or with a display
# that answers, keeps Qt's own report.
#
#   tests/app/command-line.sh GRIMLORE_EXECUTABLE
set -euo pipefail

if [[ $# -ne 1 || ! -x $1 ]]; then
    echo "usage: $0 GRIMLORE_EXECUTABLE" >&2
    exit 2
fi
exe=$1
no_display="grimlore: cannot open a display: set DISPLAY or WAYLAND_DISPLAY"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# How long a run that ends by itself may take, in seconds: it ends at once, so this only bounds
# a failure, even on a machine whose cores are all busy with other work.
deadline_s=${GRIMLORE_EVENT_DEADLINE:-120}

# run NAME [VARIABLE=VALUE ...] -- [ARGUMENTS ...]: launches the program for at most $seconds
# (default $deadline_s) seconds; sets status and last (NAME), and leaves $work/NAME.out and
# $work/NAME.err.
run() {
    local name=$1
    last=$name
    shift
    local variables=()
    while [[ $1 != -- ]]; do
        variables+=("$1")
        shift
    done
    shift
    status=0
    launch "${variables[@]}" timeout "${seconds:-$deadline_s}" "$exe" "$@" >"$work/$name.out" \
        2>"$work/$name.err" || status=$?
}

# fresh_environment: sets `environment` to the command that runs a program with no display of
# any kind and fresh settings and home folders.
fresh_environment() {
    rm -rf "${work:?}/home" "${work:?}/registry"
    mkdir -p "$work/home" "$work/registry"
    environment=(env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM
        -u XDG_SESSION_TYPE HOME="$work/home" XDG_RUNTIME_DIR="$work"
        GRIMLORE_REGISTRY_DIR="$work/registry")
}

# launch [VARIABLE=VALUE ...] COMMAND ...: runs COMMAND in that environment.
launch() {
    fresh_environment
    "${environment[@]}" "$@"
}

# launch_job [VARIABLE=VALUE ...] COMMAND ...: the same as a background job (`launch_job ... &`)
# that becomes COMMAND itself, so that $! is the program's process and a kill reaches it.
launch_job() {
    fresh_environment
    exec "${environment[@]}" "$@"
}

# expect WHAT STATUS "standard output" "standard error": of the last run.
expect() {
    [[ $status -eq $2 ]] || fail "$1: status $status, not $2"
    [[ $(cat "$work/$last.out") == "$3" ]] || fail "$1: standard output is: $(cat "$work/$last.out")"
    [[ $(cat "$work/$last.err") == "$4" ]] || fail "$1: standard error is: $(cat "$work/$last.err")"
}

# Nothing was started: no settings written, no data folder made.
expect_untouched() {
    local written
    written=$(find "$work/registry" "$work/home" -mindepth 1)
    [[ -z $written ]] || fail "$1: files were written: $written"
}

for question in --version -V "/debug --version --help"; do
    # shellcheck disable=SC2086
    run version -- $question
    expect "$question" 0 "grimlore 2.2.0.0" ""
    expect_untouched "$question"
done

for question in --help -h "-h /debug -V"; do
    # shellcheck disable=SC2086
    run help -- $question
    [[ $status -eq 0 ]] || fail "$question: status $status"
    [[ $(head -n 1 "$work/help.out") == "Usage: grimlore [/debug | -debug]" ]] ||
        fail "$question: the usage starts: $(head -n 1 "$work/help.out")"
    grep -q -- "--version, -V" "$work/help.out" || fail "$question: the usage does not name --version"
    [[ ! -s $work/help.err ]] || fail "$question: standard error is: $(cat "$work/help.err")"
    expect_untouched "$question"
done

# A display number no server listens on.
free=99
while [[ -e /tmp/.X11-unix/X$free ]]; do
    free=$((free + 1))
done
run none --
expect "no display variable" 1 "" "$no_display"
expect_untouched "no display variable"
run none DISPLAY=":$free" --
expect "DISPLAY of no server" 1 "" "grimlore: cannot open the X display :$free"
expect_untouched "DISPLAY of no server"
run none DISPLAY=":$free" WAYLAND_DISPLAY=no-compositor --
expect "DISPLAY and WAYLAND_DISPLAY of nothing" 1 "" \
    "grimlore: cannot open the Wayland display no-compositor or the X display :$free"
run none WAYLAND_DISPLAY=no-compositor --
expect "WAYLAND_DISPLAY of nothing" 1 "" "grimlore: cannot open the Wayland display no-compositor"
run none QT_QPA_PLATFORM=xcb -- /debug --debug
expect "QT_QPA_PLATFORM=xcb with switches" 1 "" "$no_display"

# The offscreen platform needs no display: the program starts and runs until it is ended (a
# failed start ends within a fraction of a second).
seconds=3 run offscreen QT_QPA_PLATFORM=offscreen --
[[ $status -eq 124 ]] || fail "offscreen: the program ended by itself with status $status: $(cat "$work/offscreen.err")"
if grep -qF "$no_display" "$work/offscreen.err"; then
    fail "offscreen: the no-display message was printed"
fi

# A start that goes well with a warning of Qt's on the way (an unknown style): the warning,
# held while the platform opens, reaches standard error all the same.
launch_job QT_QPA_PLATFORM=offscreen "$exe" -style no-such-style >"$work/style.out" \
    2>"$work/style.err" &
program=$!
for ((i = 0; i < 1200; i++)); do
    ! grep -q "invalid style override" "$work/style.err" || break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$program" 2>/dev/null; then
    kill "$program"
else
    fail "unknown style: the program ended by itself: $(cat "$work/style.err")"
fi
wait "$program" 2>/dev/null || true
grep -q "invalid style override 'no-such-style'" "$work/style.err" ||
    fail "unknown style: Qt's warning is missing: $(cat "$work/style.err")"

# A platform that fails for another reason: Qt's report, not ours.
run other QT_QPA_PLATFORM=no-such-platform --
[[ $status -ne 0 && $status -ne 1 && $status -ne 124 ]] || fail "no-such-platform: status $status"
grep -q "no-such-platform" "$work/other.err" || fail "no-such-platform: Qt's report is missing: $(cat "$work/other.err")"
if grep -qF "$no_display" "$work/other.err"; then
    fail "no-such-platform: reported as no display"
fi

# A Wayland socket that accepts connections is a display that answers, though no compositor
# speaks on it: whatever then fails (no Wayland plugin for Qt, or a plugin waiting for an
# answer) is not reported as a missing display.
# The listener says it listens by making a file, and stays until it is ended.
python3 -c 'import signal, socket, sys
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(8)
open(sys.argv[2], "w").close()
signal.pause()' "$work/listening" "$work/listening.ready" &
listener=$!
for ((i = 0; i < deadline_s * 10; i++)); do
    [[ ! -e $work/listening.ready ]] || break
    sleep 0.1
done
if [[ -e $work/listening.ready ]]; then
    seconds=3 run listening QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$work/listening" --
    [[ $status -ne 0 && $status -ne 1 ]] || fail "listening Wayland socket: status $status"
    if grep -qF "$no_display" "$work/listening.err"; then
        fail "listening Wayland socket: reported as no display"
    fi
else
    fail "the listening Wayland socket was not made within $deadline_s s"
fi
kill "$listener" 2>/dev/null || true
wait "$listener" 2>/dev/null || true

if ((failures > 0)); then
    exit 1
fi
echo "command line: passed"
