#!/bin/sh
# Builds the libFuzzer harness over the project readers with clang into
# build-fuzz/ and runs it from the seeds: RUNS executions (default 20000;
# 0 runs until stopped). A finding is saved as build-fuzz/crash-* or
# timeout-* and the script fails.
set -eu
cd "$(dirname "$0")/.."
RUNS=${1:-20000}
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz.sh: clang++ not found; skipped"
  exit 0
fi
launcher=""
command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
# shellcheck disable=SC2086
CXX=clang++ cmake $launcher -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALEN_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzz_reader
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp tests/data/*.krv tests/fuzz/seeds/* data/ansi.ini "$corpus"/
if [ "$RUNS" -gt 0 ]; then
  set -- -runs="$RUNS"
else
  set --
fi
cd build-fuzz
./tests/fuzz/fuzz_reader -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$@" "$corpus"
