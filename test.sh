#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests and runs every test with ctest.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

export CCACHE_BASEDIR="$root"
jobs=$(nproc)

tools/setup-debian.sh

SECONDS=0
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Release -DTARVEX_LTO=OFF -DTARVEX_BUILD_TESTS=ON
cmake --build build-test -j"$jobs"
echo "test.sh: Linux build took ${SECONDS}s"

SECONDS=0
# Tests that open windows need a display; xvfb-run gives every run one.
xvfb-run -a ctest --test-dir build-test --output-on-failure -j"$jobs"
echo "test.sh: Linux tests took ${SECONDS}s"

if [[ -x tools/windows/test-windows.sh ]]; then
    tools/windows/test-windows.sh
fi
