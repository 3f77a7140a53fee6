#!/usr/bin/env bash
# Runs the installed program as a user would: `cmake --install` of a build folder into a fresh
# prefix, then the program started by its command `grimlore` from that prefix's bin/ on a
# private virtual display (Xvfb), with a fresh settings folder and home folder, driven with
# xdotool and read back through the clipboard (xclip).
#
#   scripts/end-to-end.sh BUILD_FOLDER CHECK [SCREENSHOT.png]
#
# CHECK is one of:
#   first-run      the delivered data's first creature is shown; after Exit, system.reg holds
#                  "DataFilePath" (the user's data folder, started from the delivered files,
#                  since the user may not write in the installed program's folder) and the two
#                  built-in download sources
#   no-display     a first run that cannot open its display says which and ends with status
#                  1, having made no data folder and written no setting
#   stored-folder  with "DataFilePath" naming another folder, that folder's data are shown
#   copy-report    Copy of the first creature gives the same report as the program of the
#                  build folder itself
#   upgrade        the installed data files change between two starts, as an upgrade changes
#                  them: the second start gives the user's .original copies the new data and
#                  leaves the user's data files and .last copies alone, and Original Dataset
#                  then shows the upgrade's data
#   package-files  the installed user guide's links reach its screenshots, the manual page
#                  points to the guide, and the metainfo's launchable and binary are installed
#   scale          at QT_SCALE_FACTOR=2 the window is the one at 1, laid out at twice the size
#                  and drawn at the full resolution (not enlarged); SCREENSHOT.png keeps it
#
# Run as root (as CI does), the program runs as the user "nobody", for whom the installed
# folder is read-only as it is for every user of a package.
set -euo pipefail

if [[ $# -lt 2 ]]; then
    echo "usage: $0 BUILD_FOLDER first-run|no-display|stored-folder|copy-report|upgrade|package-files|scale [SCREENSHOT.png]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
check=$2
screenshot=${3:-}
root=$(cd "$(dirname "$0")/.." && pwd)
title="Ambervale Monster Guide"

# Where the window's toolbar buttons are, in the window at scale 1: the toolbar is the row
# under the standings (Copy is the eighth slot, after two separators; Exit the eleventh).
original_button=(207 382)
copy_button=(256 382)
exit_button=(345 382)
# What the window shows first: the alphabetically first type and its first name, as the
# report's first line "<type>, <name>".
delivered_first="Ashwraith, Ashwraith, Gilded"
other_folder_first="Bog Hag, Mire Hag"

# shellcheck source=scripts/xvfb-session.sh
source "$root/scripts/xvfb-session.sh"
timeout_s=${GRIMLORE_E2E_TIMEOUT:-$event_deadline_s}

work=$(mktemp -d)
chmod 755 "$work"
program_pid=
prefix=$work/prefix
trap program_session_end EXIT

fail() {
    echo "FAILED: $*" >&2
    for log in "$work"/*.log; do
        [[ -f $log ]] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
}

# The program as installed: into a prefix of its own, read-only for the user who runs it.
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
program_folder=$prefix/lib/grimlore
[[ -x $prefix/bin/grimlore && -f $program_folder/fauna.csv && -f $program_folder/plugins/libgrimlore_print.so ]] ||
    fail "the install is incomplete"
run_as=()
if [[ $(id -u) -eq 0 ]]; then
    run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    owner=nobody:nogroup
else
    chmod -R a-w "$program_folder"
    owner=
fi

# A fresh user: home, settings and runtime folders of its own.
new_user_folders() {
    rm -rf "${work:?}/home" "${work:?}/registry" "${work:?}/runtime"
    mkdir -p "$work/home" "$work/registry"
    mkdir -m 700 "$work/runtime"
    [[ -z $owner ]] || chown -R "$owner" "$work/home" "$work/registry" "$work/runtime"
}

# Room for the window at twice its size.
xvfb_start 2560x1600x24
unset QT_QPA_PLATFORM XDG_DATA_HOME XDG_CONFIG_HOME
export QT_QPA_PLATFORM=xcb

# start NAME [VARIABLE=VALUE ...] COMMAND [ARGUMENTS ...]: runs the command as the user, with
# the fresh folders and the installed bin/ first on PATH, and waits for its main window; sets
# window.
start() {
    local name=$1
    shift
    env HOME="$work/home" GRIMLORE_REGISTRY_DIR="$work/registry" XDG_RUNTIME_DIR="$work/runtime" \
        PATH="$prefix/bin:$PATH" "${run_as[@]}" env "$@" >"$work/$name.log" 2>&1 &
    program_pid=$!
    window=$(timeout "$timeout_s" xdotool search --sync --onlyvisible --name "^$title\$" |
        head -n 1) || true
    [[ -n $window ]] || fail "$name: no window named \"$title\" within $timeout_s s"
    window_drawn "$window" "$work/$name-first.png" || fail "$name: the window drew nothing"
}

click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
}

# The report that Copy puts on the clipboard, in the file $work/NAME.txt.
copy_report() {
    local name=$1 i
    # What an earlier Copy left there is not taken for this one.
    xclip -i -selection clipboard /dev/null
    click "${copy_button[@]}"
    for ((i = 0; i < timeout_s * 10; i++)); do
        if xclip -o -selection clipboard >"$work/$name.txt" 2>/dev/null && [[ -s $work/$name.txt ]]; then
            return 0
        fi
        sleep 0.1
    done
    fail "$name: Copy put nothing on the clipboard"
}

first_line() {
    head -n 1 "$work/$1.txt"
}

# Ends the program with its Exit button (or Esc) and checks that it ended with status 0.
finish() {
    local name=$1 how=${2:-exit-button}
    if [[ $how == exit-button ]]; then
        click "${exit_button[@]}"
    else
        xdotool windowfocus --sync "$window" 2>/dev/null || true
        xdotool key --clearmodifiers Escape
    fi
    program_wait "$timeout_s"
    [[ -n $program_status ]] || fail "$name: the program did not end"
    [[ $program_status -eq 0 ]] || fail "$name: the program ended with status $program_status"
}

# expect_value NAME "value line" : system.reg holds that line.
expect_value() {
    grep -qxF -- "$2" "$work/registry/system.reg" ||
        fail "$1: system.reg lacks the line $2; it holds:
$(cat "$work/registry/system.reg" 2>/dev/null)"
}

case $check in
first-run)
    new_user_folders
    start first grimlore
    copy_report first
    [[ $(first_line first) == "$delivered_first" ]] ||
        fail "first run shows \"$(first_line first)\", not \"$delivered_first\""
    [[ ! -e $work/registry/system.reg ]] || fail "system.reg was written before Exit"
    finish first
    data=$work/home/.local/share/grimlore/
    expect_value "first run" "\"DataFilePath\"=\"$data\""
    expect_value "first run" '[HKEY_LOCAL_MACHINE\Software\Tallowick\Grimlore\Download]'
    expect_value "first run" '"Count"=dword:00000002'
    expect_value "first run" '"name0"="Thornwick Creatures Compendium"'
    expect_value "first run" '"name1"="Grimlore Default Dataset"'
    for f in fauna.csv monsters.csv fauna.csv.original monsters.csv.original; do
        cmp -s "$program_folder/$f" "$data/$f" || fail "the user's data folder lacks the delivered $f"
    done
    ;;
no-display)
    new_user_folders
    free=99
    while [[ -e /tmp/.X11-unix/X$free ]]; do
        free=$((free + 1))
    done
    status=0
    env -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE HOME="$work/home" \
        GRIMLORE_REGISTRY_DIR="$work/registry" XDG_RUNTIME_DIR="$work/runtime" \
        PATH="$prefix/bin:$PATH" DISPLAY=":$free" "${run_as[@]}" \
        timeout "$timeout_s" grimlore >"$work/no-display.log" 2>&1 || status=$?
    [[ $status -eq 1 ]] || fail "without a display the program ended with status $status"
    [[ $(cat "$work/no-display.log") == "grimlore: cannot open the X display :$free" ]] ||
        fail "without a display the program printed: $(cat "$work/no-display.log")"
    written=$(find "$work/home" "$work/registry" -mindepth 1)
    [[ -z $written ]] || fail "without a display the program wrote: $written"
    ;;
stored-folder)
    new_user_folders
    mkdir -p "$work/other"
    cp "$root/tests/data/window-small/fauna.csv" "$root/tests/data/window-small/monsters.csv" "$work/other/"
    [[ -z $owner ]] || chown -R "$owner" "$work/other"
    printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tallowick\\Grimlore]\n"DataFilePath"="%s"\n' \
        "$work/other" >"$work/registry/system.reg"
    [[ -z $owner ]] || chown "$owner" "$work/registry/system.reg"
    start second grimlore
    copy_report second
    [[ $(first_line second) == "$other_folder_first" ]] ||
        fail "with DataFilePath set, the window shows \"$(first_line second)\", not \"$other_folder_first\""
    finish second
    expect_value "stored folder" "\"DataFilePath\"=\"$work/other/\""
    [[ ! -e $work/home/.local/share/grimlore ]] || fail "a user data folder was made though one was stored"
    ;;
copy-report)
    new_user_folders
    start installed grimlore
    copy_report installed
    finish installed
    [[ $(first_line installed) == "$delivered_first" ]] ||
        fail "the installed program shows \"$(first_line installed)\", not \"$delivered_first\""
    # The program of the build folder, on the data delivered beside it.
    new_user_folders
    start source "$build/grimlore"
    copy_report source
    finish source
    cmp "$work/installed.txt" "$work/source.txt" >"$work/compare.log" ||
        fail "the installed program's report differs from the build's: $(diff "$work/installed.txt" "$work/source.txt" | head -n 20)"
    ;;
upgrade)
    new_user_folders
    start before grimlore
    finish before
    data=$work/home/.local/share/grimlore
    # The user's own files: the data as delivered before and a backup of a download.
    cp "$data/fauna.csv" "$work/fauna-before.csv"
    cp "$data/monsters.csv" "$work/monsters-before.csv"
    printf 'faunaid,type,name\n1,Backup,Kept\n' >"$data/fauna.csv.last"
    [[ -z $owner ]] || chown "$owner" "$data/fauna.csv.last"
    # The upgrade replaces the installed data files.
    [[ -n $owner ]] || chmod u+w "$program_folder"
    for f in fauna.csv monsters.csv; do
        for name in "$f" "$f.original"; do
            chmod u+w "$program_folder/$name"
            cp "$root/tests/data/window-small/$f" "$program_folder/$name"
            [[ -n $owner ]] || chmod a-w "$program_folder/$name"
        done
    done
    [[ -n $owner ]] || chmod a-w "$program_folder"
    start after grimlore
    copy_report after
    [[ $(first_line after) == "$delivered_first" ]] ||
        fail "after the upgrade the user's data show \"$(first_line after)\", not \"$delivered_first\""
    for f in fauna.csv monsters.csv; do
        cmp -s "$program_folder/$f" "$data/$f.original" || fail "$f.original lacks the upgrade's data"
        cmp -s "$work/${f%.csv}-before.csv" "$data/$f" || fail "the user's $f was changed"
    done
    [[ $(cat "$data/fauna.csv.last") == $'faunaid,type,name\n1,Backup,Kept' ]] ||
        fail "fauna.csv.last was changed"
    # Original Dataset of fauna.csv: the window shows the upgrade's creatures.
    click "${original_button[@]}"
    choice=$(timeout "$timeout_s" xdotool search --sync --onlyvisible --name "^Original Dataset\$" |
        head -n 1) || true
    [[ -n $choice ]] || fail "Original Dataset opened no file choice"
    xdotool windowfocus --sync "$choice" 2>/dev/null || true
    xdotool key --clearmodifiers alt+f
    for ((i = 0; i < timeout_s * 10; i++)); do
        xdotool search --onlyvisible --name "^Original Dataset\$" >/dev/null || break
        sleep 0.1
    done
    copy_report original
    [[ $(first_line original) == "$other_folder_first" ]] ||
        fail "after Original Dataset the window shows \"$(first_line original)\", not \"$other_folder_first\""
    cmp -s "$program_folder/fauna.csv" "$data/fauna.csv" || fail "Original Dataset did not restore the upgrade's fauna.csv"
    finish after
    ;;
package-files)
    doc=$prefix/share/doc/grimlore
    cmp -s "$root/README.md" "$doc/README.md" || fail "the guide is not installed as $doc/README.md"
    links=$(grep -o '](docs/[^)]*)' "$doc/README.md" | sed 's/^](//; s/)$//' | sort -u)
    [[ -n $links ]] || fail "the installed guide links no screenshot"
    for link in $links; do
        [[ -f $doc/$link ]] || fail "the installed guide's link $link leads nowhere"
    done
    page=$(gzip -dc "$prefix/share/man/man1/grimlore.1.gz")
    for section in FILES "SEE ALSO"; do
        awk -v s=".SH $section" '$0 == s { on = 1; next } /^\.SH/ { on = 0 } on' <<<"$page" |
            grep -q '/usr/share/doc/grimlore/' ||
            fail "the manual page's $section does not point to /usr/share/doc/grimlore/"
    done
    metainfo=$prefix/share/metainfo/example.tallowick.grimlore.metainfo.xml
    launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
    [[ -n $launchable && -f $prefix/share/applications/$launchable ]] ||
        fail "the metainfo's launchable \"$launchable\" is not an installed desktop entry"
    binary=$(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo")
    [[ -n $binary && -x $prefix/bin/$binary ]] || fail "the metainfo's binary \"$binary\" is not installed"
    grep -q '<content_rating type="oars-1\.[0-9]*"' "$metainfo" || fail "the metainfo has no content rating"
    if command -v appstreamcli >/dev/null; then
        appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
            fail "appstreamcli finds fault with the metainfo"
    fi
    ;;
scale)
    [[ -n $screenshot ]] || fail "scale needs SCREENSHOT.png"
    for factor in 1 2; do
        new_user_folders
        start "scale$factor" QT_SCALE_FACTOR=$factor grimlore
        xwd -silent -id "$window" >"$work/scale$factor.xwd"
        convert "xwd:$work/scale$factor.xwd" "png:$work/scale$factor.png"
        finish "scale$factor" escape
    done
    read -r w1 h1 < <(identify -format '%w %h\n' "$work/scale1.png")
    read -r w2 h2 < <(identify -format '%w %h\n' "$work/scale2.png")
    ((w2 == 2 * w1 && h2 == 2 * h1)) || fail "the window is ${w2}x$h2 at scale 2 and ${w1}x$h1 at 1"
    # Laid out alike: scale 2 brought down to the size of scale 1 looks like scale 1.
    convert "$work/scale2.png" -filter box -resize "${w1}x$h1!" "$work/scale2-down.png"
    psnr=$(compare -metric PSNR "$work/scale1.png" "$work/scale2-down.png" null: 2>&1 || true)
    awk -v p="${psnr%% *}" 'BEGIN { exit !(p >= 18) }' ||
        fail "the window at scale 2 is laid out unlike the one at 1 (PSNR $psnr dB)"
    # Drawn crisply: an enlarged picture of scale 1 would be the same as its own 2 x 2 blocks;
    # text, frames and icons drawn at full resolution are not.
    convert "$work/scale2.png" -filter box -resize 50% -sample 200% "$work/scale2-blocks.png"
    fine=$(compare -metric AE "$work/scale2.png" "$work/scale2-blocks.png" null: 2>&1 || true)
    fine=${fine%% *}
    minimum=$((w2 * h2 / 50))
    ((fine >= minimum)) ||
        fail "the window at scale 2 is enlarged, not drawn at full resolution ($fine fine pixels, want $minimum)"
    colours=$(convert "$work/scale2.png" -format %k info:)
    ((colours >= 16)) || fail "the window at scale 2 shows only $colours colours"
    mkdir -p "$(dirname "$screenshot")"
    cp "$work/scale2.png" "$screenshot"
    echo "scale 2: ${w2}x$h2, PSNR against scale 1: $psnr dB, $fine of $((w2 * h2)) pixels finer than 2 x 2 blocks"
    ;;
*)
    echo "unknown check: $check" >&2
    exit 2
    ;;
esac
echo "$check: passed"
