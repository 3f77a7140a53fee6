# Shell functions for running the program on a private virtual X display (Xvfb).
# Source this file, then:
#   xvfb_start [WIDTHxHEIGHTxDEPTH]   starts Xvfb on a free display and exports DISPLAY
#   xvfb_stop                         ends that Xvfb (call it from the caller's EXIT trap)

# How long to wait, in seconds, for something that happens by itself (a server or program
# starting, a window appearing or being drawn, a program ending): every wait ends as soon as it
# happens, so this only bounds how long a failure takes, even on a machine whose cores are all
# busy with other work.
event_deadline_s=${GRIMLORE_EVENT_DEADLINE:-120}

xvfb_pid=
xvfb_stop() {
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
    fi
}

xvfb_start() {
    local screen=${1:-1280x1024x24}
    local numfile
    numfile=$(mktemp)
    # -displayfd lets the server choose a free display and report it once it accepts clients.
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
    xvfb_pid=$!
    local i
    for ((i = 0; i < event_deadline_s * 10; i++)); do
        if [[ -s $numfile ]]; then
            export DISPLAY=":$(tr -d '[:space:]' <"$numfile")"
            rm -f "$numfile"
            return 0
        fi
        if ! kill -0 "$xvfb_pid" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    rm -f "$numfile"
    echo "Xvfb did not start" >&2
    return 1
}

# window_drawn WINDOW PICTURE.png: waits until X window WINDOW has drawn itself (its picture
# shows more than a flat colour or two; Qt puts a window's whole paint on the screen at once)
# and saves that picture; fails (status 1) when that has not happened within $event_deadline_s
# seconds.
window_drawn() {
    local window=$1 picture=$2 colours
    local end=$((SECONDS + event_deadline_s))
    while ((SECONDS < end)); do
        if xwd -silent -id "$window" 2>/dev/null | convert xwd:- "png:$picture" 2>/dev/null; then
            colours=$(convert "$picture" -format %k info: 2>/dev/null || echo 0)
            if ((colours >= 16)); then
                return 0
            fi
        fi
        sleep 0.2
    done
    return 1
}

# program_wait SECONDS: waits up to SECONDS for the program started in the background as
# $program_pid to end. Sets program_status to its exit status and clears program_pid; leaves
# program_status empty when the program is still running.
program_wait() {
    local i
    program_status=
    for ((i = 0; i < $1 * 10; i++)); do
        if ! kill -0 "$program_pid" 2>/dev/null; then
            program_status=0
            wait "$program_pid" || program_status=$?
            program_pid=
            return 0
        fi
        sleep 0.1
    done
}

# program_expect_clean_end SECONDS WHAT: waits up to SECONDS for the program ($program_pid) to
# end after WHAT (the key or button that ends it) and fails the script unless it ends with
# status 0, showing its log ($work/program.log) when it fails.
program_expect_clean_end() {
    program_wait "$1"
    if [[ -z $program_status ]]; then
        echo "the program did not end within $1 s of $2" >&2
        exit 1
    fi
    if [[ $program_status -ne 0 ]]; then
        echo "the program ended with status $program_status" >&2
        cat "$work/program.log" >&2
        exit 1
    fi
}

# program_session_start [WIDTHxHEIGHTxDEPTH]: sets up a session for running the program on its
# own display: a scratch folder $work, Xvfb, and a private runtime folder for Qt. At exit the
# program still running as $program_pid is ended, Xvfb stops and $work is removed (made
# writable first, for tests that take write access away inside it).
program_session_end() {
    if [[ -n ${program_pid:-} ]] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    xvfb_stop
    if [[ -n ${work:-} ]]; then
        chmod -R u+w "$work" 2>/dev/null || true
        rm -rf "$work"
    fi
}

program_session_start() {
    work=$(mktemp -d)
    program_pid=
    trap program_session_end EXIT
    xvfb_start "${1:-1280x1024x24}"
    unset QT_QPA_PLATFORM
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
}
