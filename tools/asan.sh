#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/
# and runs every test (leaks are checked when each test program ends). Not part of test.sh: the
# instrumented build and run take far longer than the ordinary ones.
# Extra arguments go to ctest, e.g. tools/asan.sh -R Preset
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

export CCACHE_BASEDIR="$root"
jobs=${TARVEX_JOBS:-$(nproc)}

tools/setup-debian.sh

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_LTO=OFF -DTARVEX_ASAN=ON -DTARVEX_BUILD_TESTS=ON
cmake --build build-asan -j"$jobs"

# Leaks are reported at exit; any report fails the test that caused it.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
xvfb-run -a ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 1800 "$@"
