#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: the libFuzzer targets briefly,
# every test under AddressSanitizer and UndefinedBehaviorSanitizer, the tests that start no
# other process under ThreadSanitizer, all tests of a normal build, then those of the optimized
# Release build; the Release build is made with clang too, so that no build type of either
# compiler stops on a warning.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
fuzz_seconds=${GRIMLORE_FUZZ_SECONDS:-20}
# No test needs a session bus. Without one, every program on a virtual display would have D-Bus
# launch one for that display: a fork in the middle of the program's start (which a sanitizer
# build's child may not survive) and, where dbus-launch is installed, a bus daemon left behind
# by each test. A bus of the caller's own is kept.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-disabled:}

echo "== fuzz targets (${fuzz_seconds} s each)"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DGRIMLORE_FUZZ=ON -DGRIMLORE_BUILD_UI=OFF >/dev/null
cmake --build build-fuzz -j"$jobs"
bash scripts/run-fuzzers.sh build-fuzz "$fuzz_seconds"

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGRIMLORE_SANITIZE=ON \
    -DGRIMLORE_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== tests under ThreadSanitizer (clang), but those that start other processes"
# The sanitizer cannot follow the way Qt 6.4 starts child processes; tests/ThreadSanitizer.supp
# says what else it leaves out.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DGRIMLORE_THREAD_SANITIZE=ON \
    -DGRIMLORE_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$jobs"
ctest --test-dir build-tsan --output-on-failure -j"$jobs" -LE starts-processes

echo "== all tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== Release build and its tests"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j"$jobs"
ctest --test-dir build-release --output-on-failure -j"$jobs"

echo "== Release build with clang"
cmake -S . -B build-release-clang -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-release-clang -j"$jobs"

echo "== Debian package"
deb=$(bash scripts/package.sh | tail -n 1)
lintian --fail-on error "$deb"
unpacked=$(mktemp -d)
dpkg-deb -x "$deb" "$unpacked"
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$unpacked"/usr/share/applications/grimlore.desktop
rm -rf "$unpacked"
