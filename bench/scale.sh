#!/usr/bin/env bash
# Scale benchmark, each figure beside its limit measured in the same run:
#   1. the scale curve: Load of 10,000, 100,000 and 1,000,000 made-up creatures (time, MB/s and
#      the memory the dataset takes), beside `cat` of the same files;
#   2. filling a sorted list with 10,000, 100,000 and 1,000,000 items;
#   3. the time to the first window on the delivered data, on 100,000 creatures and on 1,000,000
#      types, beside a minimal Qt dialog program (on a private virtual display).
#
#   bench/scale.sh [BUILD_DIR] [RUNS]        (defaults: build, 11 window runs of each)
#
# BUILD_DIR is a Release build with the benchmarks and the user interface.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-11}
bench=$build/bench/grimlore_bench
make_dataset=$build/bench/make_dataset/grimlore_make_dataset
list_bench=$build/bench/ui/grimlore_list_bench
timer=$build/bench/ui-startup/startup_timer
minimal=$build/bench/ui-startup/minimal_dialog
grimlore=$build/grimlore
for f in "$bench" "$make_dataset" "$list_bench" "$timer" "$minimal" "$grimlore"; do
    if [[ ! -x $f ]]; then
        echo "missing $f: build everything first (cmake --build $build)" >&2
        exit 2
    fi
done

source "$root/scripts/xvfb-session.sh"
work=$(mktemp -d)
trap 'xvfb_stop; rm -rf "$work"' EXIT

# Median of the numbers on standard input.
median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
now_ns() { date +%s%N; }

sizes=(10000 100000 1000000)
echo "Writing the made-up datasets..."
for n in "${sizes[@]}"; do
    "$make_dataset" "$work/creatures-$n" "$n"
done
"$make_dataset" "$work/types-1000000" 1000000 --many-types

# --- 1. The scale curve -------------------------------------------------------------------
echo
echo "1. Load (both files read and indexed) against cat of the same files"
curve=$work/curve.txt
: >"$curve"
for n in "${sizes[@]}"; do
    folder=$work/creatures-$n
    cat "$folder/fauna.csv" "$folder/monsters.csv" >/dev/null  # into the page cache
    cat_times=
    for ((i = 0; i < 7; i++)); do
        t0=$(now_ns)
        cat "$folder/fauna.csv" "$folder/monsters.csv" >/dev/null
        t1=$(now_ns)
        cat_times+="$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e6 }')"$'\n'
    done
    cat_ms=$(median <<<"${cat_times%$'\n'}")
    GRIMLORE_BENCH_DATA=$folder "$bench" --benchmark_filter='^BM_Dataset(Load|Memory)' \
        --benchmark_format=json --benchmark_out="$work/load-$n.json" >/dev/null 2>&1
    python3 - "$work/load-$n.json" "$n" "$cat_ms" >>"$curve" <<'EOF'
import json, sys
runs = {b["run_name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
load, memory = runs["BM_DatasetLoad"], runs["BM_DatasetMemory"]
unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[load["time_unit"]]
print(sys.argv[2], load["real_time"] * unit, load["file_MB"], memory["dataset_MB"], sys.argv[3])
EOF
done
awk '
BEGIN {
    printf "%10s %9s %10s %9s %9s %9s %10s %12s\n", "creatures", "files MB", "Load ms", "MB/s", "cat ms", "Load/cat", "mem/files", "x prev size"
}
{
    growth = (NR > 1) ? sprintf("%.1f", $2 / prev) : "-"
    printf "%10d %9.1f %10.1f %9.0f %9.2f %9.1f %10.2f %12s\n", $1, $3, $2, $3 / ($2 / 1000), $5, $2 / $5, $4 / $3, growth
    prev = $2
}' "$curve"
echo "   targets: Load within 3 x cat on 15 processors; memory at most 1.15 x the files"
GRIMLORE_BENCH_DATA=$work/creatures-100000 GRIMLORE_BENCH_LARGE_DATA=$work/creatures-1000000 \
    "$bench" --benchmark_filter='^BM_LoadTenTimesAsMany' 2>/dev/null | grep '^BM_' || true
echo "   target: 1,000,000 creatures within 10.5 x the time of 100,000 (the ratio, in turns)"

# --- 2. List fill ---------------------------------------------------------------------------
echo
echo "2. Filling a sorted list (shuffled names), until it is in order with its first item selected"
QT_QPA_PLATFORM=offscreen "$list_bench" --benchmark_format=json \
    --benchmark_out="$work/list.json" >/dev/null 2>&1
python3 - "$work/list.json" <<'EOF'
import json, math, sys
unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
times = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    name, n = b["run_name"].split("/")[:2]
    times.setdefault(name, {})[int(n)] = b["real_time"] * unit[b["time_unit"]]
labels = {"BM_FillOneByOne": "AddString one by one", "BM_FillAtOnce": "AddStrings at once"}
print("%22s %10s %10s %12s %14s" % ("", "items", "ms", "x prev size", "n log n bound"))
for name, label in labels.items():
    prev = None
    for n in sorted(times.get(name, {})):
        ms = times[name][n]
        growth = "%.1f" % (ms / times[name][prev]) if prev else "-"
        bound = "%.1f" % (n * math.log(n) / (prev * math.log(prev))) if prev else "-"
        print("%22s %10d %10.1f %12s %14s" % (label, n, ms, growth, bound))
        prev = n
EOF

# --- 3. Time to the first window ------------------------------------------------------------
echo
echo "3. Time to the first window (median of $runs runs each, taking turns)"
xvfb_start 1280x1024x24
unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

# once TITLE PROGRAM [DATA_FOLDER]: one timed start with fresh settings; prints milliseconds.
once() {
    rm -rf "$work/registry"
    mkdir -p "$work/registry"
    if [[ -n ${3:-} ]]; then
        printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tallowick\\Grimlore]\n"DataFilePath"="%s/"\n' \
            "$3" >"$work/registry/system.reg"
    fi
    GRIMLORE_REGISTRY_DIR=$work/registry "$timer" "$1" "$2"
}
title="Ambervale Monster Guide"
declare -A times
cases=(minimal delivered creatures types)
for ((i = 0; i <= runs; i++)); do
    # A different case goes first in each round, so that the machine's load weighs alike.
    for ((k = 0; k < ${#cases[@]}; k++)); do
        c=${cases[$(((i + k) % ${#cases[@]}))]}
        case $c in
            minimal) t=$(once "Minimal Dialog" "$minimal") ;;
            delivered) t=$(once "$title" "$grimlore" "$build") ;;
            creatures) t=$(once "$title" "$grimlore" "$work/creatures-100000") ;;
            types) t=$(once "$title" "$grimlore" "$work/types-1000000") ;;
        esac
        if ((i > 0)); then
            times[$c]+="$t"$'\n'
        fi
    done
done
minimal_ms=$(median <<<"${times[minimal]%$'\n'}")
delivered_ms=$(median <<<"${times[delivered]%$'\n'}")
creatures_ms=$(median <<<"${times[creatures]%$'\n'}")
types_ms=$(median <<<"${times[types]%$'\n'}")
load_100k=$(awk '$1 == 100000 { print $2 }' "$curve")
awk -v m="$minimal_ms" -v d="$delivered_ms" -v c="$creatures_ms" -v t="$types_ms" -v l="$load_100k" 'BEGIN {
    printf "%34s %9s %12s %14s\n", "", "ms", "x minimal", "- delivered"
    printf "%34s %9.1f %12s %14s\n", "minimal dialog", m, "1.00", "-"
    printf "%34s %9.1f %12.2f %14s\n", "delivered data", d, d / m, "-"
    printf "%34s %9.1f %12.2f %14.1f\n", "100,000 creatures", c, c / m, c - d
    printf "%34s %9.1f %12.2f %14.1f\n", "1,000,000 types", t, t / m, t - d
    printf "   100,000 creatures: Load alone takes %.1f ms on one core (part 1)\n", l
    print  "   targets: delivered data at most 1.15 x minimal; 1,000,000 types under 2 s"
}'
