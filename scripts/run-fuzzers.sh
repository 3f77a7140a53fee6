#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a few seconds each, seeded from the test fixtures.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-20}
root="$(cd "$(dirname "$0")/.." && pwd)"
found=0
for fuzzer in "$build"/tests/fuzz/fuzz_*; do
    [ -x "$fuzzer" ] || continue
    found=1
    name=$(basename "$fuzzer")
    corpus=$(mktemp -d)
    seeds="$root/tests/fuzz/seeds/${name#fuzz_}"
    if [ -d "$seeds" ]; then cp -r "$seeds"/. "$corpus"/; fi
    echo "-- $name"
    set +e
    "$fuzzer" -max_total_time="$seconds" -print_final_stats=0 "$corpus" >"$corpus.log" 2>&1
    rc=$?
    set -e
    tail -n 3 "$corpus.log"
    if [ "$rc" -ne 0 ]; then cat "$corpus.log"; fi
    rm -f "$corpus.log"
    rm -rf "$corpus"
    if [ "$rc" -ne 0 ]; then echo "$name failed"; exit "$rc"; fi
done
[ "$found" -eq 1 ] || echo "no fuzz targets built"
