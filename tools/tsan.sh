#!/usr/bin/env bash
# Builds the concurrency tests and the raw VST2 host's tests, with the VST2 module they load, with
# ThreadSanitizer into build-tsan/ and runs them (ctest label "tsan").
# Not part of test.sh: the instrumented build of the framework takes a few minutes on its own.
set -euo pipefail

source "$(dirname "$0")/no-arguments.sh" 'usage: tools/tsan.sh
  builds the concurrency tests and the raw VST2 host tests with ThreadSanitizer into build-tsan/
  and runs them (TARVEX_JOBS=<n> in the environment: at most n compilers at once, default every
  core); it installs what it needs when missing (tools/setup-debian.sh)
  -h, --help  shows this and exits' "$@"

cd "$(dirname "$0")/.."
root=$(pwd)

export CCACHE_BASEDIR="$root"
source tools/parallel-jobs.sh
jobs=$(parallel_jobs)

tools/setup-debian.sh

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_TSAN=ON -DTARVEX_BUILD_TESTS=ON
cmake --build build-tsan --target tarvex_tsan_tests tarvex_tsan_vst2_tests tarvex_tsan_vst2_stop_tests -j"$jobs"
xvfb-run -a ctest --test-dir build-tsan -L tsan --output-on-failure
