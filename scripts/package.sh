#!/usr/bin/env bash
# Builds the Debian package of the program: build-package/grimlore_<version>_<arch>.deb.
#
#   scripts/package.sh [BUILD_FOLDER]          (default: build-package)
#
# A Release build of the program alone (no tests, no benchmarks) with Debian's hardening
# flags, installed under /usr with the program and its data in /usr/lib/grimlore, and packed
# by CPack. Prints the path of the .deb as its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}

# Debian's compiler and linker flags (stack protector, fortified functions, read-only
# relocations); CMake reads CPPFLAGS nowhere, so they join the compiler flags.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=lib \
    -DGRIMLORE_BUILD_TESTS=OFF -DGRIMLORE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"${GRIMLORE_JOBS:-$(nproc)}"
rm -f "$build"/grimlore_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/grimlore_*.deb)
echo "$deb"
