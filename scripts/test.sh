#!/bin/sh
# Set-up, build, then the whole test suite. Tests need no display.
set -eu
cd "$(dirname "$0")/.."
sh scripts/build.sh
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --timeout 600 -j2
cd ..
# A short fixed run of the project reader's fuzz harness over its seeds,
# when clang is installed.
sh scripts/fuzz.sh 10000
