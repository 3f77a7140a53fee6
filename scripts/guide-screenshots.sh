#!/usr/bin/env bash
# Makes the README's screenshots from the built program on a private virtual display:
#
#   scripts/guide-screenshots.sh [BUILD_FOLDER] [OUTPUT_FOLDER]     (default: build docs)
#
#   screenshot.png         the main window as it starts, on the delivered data
#   standings.png          the main window showing Gribble / Pale Gribble Prowler
#   about.png              the About box
#   download.png           the download window over the main window
#   choose-file.png        the file choice of Revert Dataset
#   find.png               the Find Creature window, "pale" typed and the list focused
#   table.png              the Creature Table, "gribble" typed and sorted by Fire
#   screenshot-debug.png   the main window of "grimlore /debug"
#
# The program runs from a copy of itself and its delivered data in a temporary folder, with
# its settings in a fresh temporary folder, so nothing of the build folder or of the user's
# own set-up is read or changed. Needs Xvfb, xdotool and ImageMagick's import.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-docs}
title="Ambervale Monster Guide"
timeout_s=${GRIMLORE_SCREENSHOT_TIMEOUT:-30}

if [[ ! -x $build/grimlore ]]; then
    echo "no program at $build/grimlore: build it first" >&2
    exit 2
fi

source scripts/xvfb-session.sh

program_session_start
unset QT_SCALE_FACTOR
mkdir -p "$out"

# The toolbar buttons' centres in the main window at scale 1, from the left of the window;
# all sit on one row.
toolbar_y=381
declare -A button=([download]=125 [revert]=165 [exit]=344 [about]=384)

# find_window NAME: prints the id of the visible window of that exact name, waiting for it.
find_window() {
    local id
    if ! id=$(timeout "$timeout_s" xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1) ||
        [[ -z $id ]]; then
        echo "no window named \"$1\" within $timeout_s s" >&2
        cat "$work/program.log" >&2
        exit 1
    fi
    echo "$id"
}

# wait_gone NAME: waits until no visible window has that exact name.
wait_gone() {
    local i
    for ((i = 0; i < timeout_s * 10; i++)); do
        if ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    echo "the window \"$1\" did not close" >&2
    exit 1
}

# geometry WINDOW: sets X, Y, WIDTH and HEIGHT of the window.
geometry() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
}

# shoot X Y WIDTH HEIGHT FILE: saves that part of the screen, after the last paint.
shoot() {
    sleep 1
    import -window root -crop "$3x$4+$1+$2" +repage "png:$out/$5"
    echo "saved $out/$5"
}

# click X Y: a left click at that place of the screen.
click() {
    xdotool mousemove "$1" "$2" click 1
}

# start [ARGUMENTS ...]: runs the program from a fresh copy; sets main, main_x, main_y,
# main_w and main_h.
run=0
start() {
    run=$((run + 1))
    local folder=$work/run$run
    mkdir -p "$folder/program" "$folder/registry"
    cp "$build/grimlore" "$build"/fauna.csv* "$build"/monsters.csv* "$folder/program/"
    GRIMLORE_REGISTRY_DIR=$folder/registry "$folder/program/grimlore" "$@" \
        >"$work/program.log" 2>&1 &
    program_pid=$!
    main=$(find_window "$title")
    geometry "$main"
    main_x=$X main_y=$Y main_w=$WIDTH main_h=$HEIGHT
    sleep 1
}

# press BUTTON: clicks a toolbar button of the main window.
press() {
    click $((main_x + button[$1])) $((main_y + toolbar_y))
}

# finish: Exit on the toolbar, and the program must end with status 0.
finish() {
    press exit
    program_expect_clean_end "$timeout_s" Exit
}

start
shoot "$main_x" "$main_y" "$main_w" "$main_h" screenshot.png

press about
about=$(find_window "About $title")
geometry "$about"
shoot "$X" "$Y" "$WIDTH" "$HEIGHT" about.png
xdotool windowfocus --sync "$about" 2>/dev/null || true
xdotool key --clearmodifiers Escape
wait_gone "About $title"

press download
find_window "Download Dataset" >/dev/null
# The download window sits over the main window, which is greyed while it is open.
shoot "$main_x" "$main_y" "$main_w" "$main_h" download.png
geometry "$(find_window "Download Dataset")"
# Done, the lower button at the right.
click $((X + WIDTH - 50)) $((Y + 46))
wait_gone "Download Dataset"

press revert
choose=$(find_window "Revert Dataset")
geometry "$choose"
shoot "$X" "$Y" "$WIDTH" "$HEIGHT" choose-file.png
# Cancel, the button at the right.
click $((X + WIDTH - 40)) $((Y + 46))
wait_gone "Revert Dataset"

# A creature whose standings show every colour: type the names into the open lists.
click $((main_x + 200)) $((main_y + 38))
sleep 0.5
xdotool type --delay 80 "Gribble"
xdotool key Return
sleep 0.5
click $((main_x + 200)) $((main_y + 61))
sleep 0.5
xdotool type --delay 80 "Pale Gribble Prowler"
xdotool key Return
shoot "$main_x" "$main_y" "$main_w" "$main_h" standings.png

xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+f
find_dlg=$(find_window "Find Creature")
xdotool type --delay 80 "pale"
# Into the list, so that no blinking text cursor makes one shot differ from the next.
xdotool key Down
geometry "$find_dlg"
shoot "$X" "$Y" "$WIDTH" "$HEIGHT" find.png
xdotool key --clearmodifiers Escape
wait_gone "Find Creature"

xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+t
table_dlg=$(find_window "Creature Table")
xdotool key --clearmodifiers alt+n
xdotool type --delay 80 "gribble"
# Through the type list and the table to its header, along to Fire (the 24th column), and
# sorted by it; the focus stays on the header, so that no text cursor blinks in the shot.
xdotool key Tab Tab Tab
for ((i = 0; i < 23; i++)); do
    xdotool key Right
done
xdotool key space
geometry "$table_dlg"
shoot "$X" "$Y" "$WIDTH" "$HEIGHT" table.png
xdotool key --clearmodifiers Escape
wait_gone "Creature Table"
finish

start /debug
shoot "$main_x" "$main_y" "$main_w" "$main_h" screenshot-debug.png
finish
