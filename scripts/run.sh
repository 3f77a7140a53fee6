#!/usr/bin/env bash
# Installs what is needed, builds the program and runs it on its delivered dataset.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-app -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DGRIMLORE_BUILD_TESTS=OFF -DGRIMLORE_BUILD_BENCH=OFF >/dev/null
cmake --build build-app -j"$(nproc)"
exec build-app/grimlore "$@"
