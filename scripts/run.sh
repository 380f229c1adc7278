#!/bin/sh
# Set-up, build, then start the program (arguments are passed on).
set -eu
cd "$(dirname "$0")/.."
sh scripts/build.sh
exec build/src/app/korvalen "$@"
