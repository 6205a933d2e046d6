#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests and runs every test with ctest.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

export CCACHE_BASEDIR="$root"
jobs=$(nproc)

tools/setup-debian.sh

SECONDS=0
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Release -DTARVEX_LTO=OFF -DTARVEX_BUILD_TESTS=ON -DTARVEX_WARNINGS_AS_ERRORS=ON
cmake --build build-test -j"$jobs"
echo "test.sh: Linux build took ${SECONDS}s"

step_start=$SECONDS
# Tests that open windows need a display; xvfb-run gives every run one (the GUI tests take turns
# on it, see tests/CMakeLists.txt). A test that fails gets up to two more tries, for the few whose
# timing a fully loaded machine can still upset.
xvfb-run -a ctest --test-dir build-test --output-on-failure -j"$jobs" --repeat until-pass:3
echo "test.sh: Linux tests took $((SECONDS - step_start))s"

# Each fuzzer for 30 s from the seed corpus, so that they keep building and running; a crash fails.
step_start=$SECONDS
tools/fuzz/run-fuzzer.sh 30
echo "test.sh: fuzzers took $((SECONDS - step_start))s"

if [[ -x tools/windows/test-windows.sh ]]; then
    step_start=$SECONDS
    # Under a display of its own: the Windows VST3's editor is opened and checked under Wine.
    xvfb-run -a tools/windows/test-windows.sh
    echo "test.sh: Windows build and checks took $((SECONDS - step_start))s"
fi
echo "test.sh: builds and tests took ${SECONDS}s in all"
