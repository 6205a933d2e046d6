#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests and runs every test with ctest, then
# the fuzzers (a clang build in build-fuzz/) and the Windows build with its checks under Wine
# (build-win/).
set -euo pipefail

usage='usage: ./test.sh [--jobs <n>]
  installs the Debian packages that are missing (tools/setup-debian.sh --fuzz --windows --daw:
  the build'\''s compiler and libraries, clang with libFuzzer, the mingw-w64 cross compiler, Wine
  and Ardour), builds build-test/ and runs every test with ctest, runs the fuzzers for 30 s each
  (build-fuzz/) and builds and checks the Windows deliverables under Wine (build-win/), for which
  it fetches the sources of libpng and libjpeg-turbo from Debian'\''s archive (apt-get source) the
  first time; a test labelled timing that fails is tried up to two more times, and each such
  test is named
  --jobs <n>  runs at most n compilers and tests at once (default: TARVEX_JOBS when set, else
              every core)
  -h, --help  shows this and exits'

source "$(dirname "$0")/tools/parallel-jobs.sh"
while (( $# )); do
    case "$1" in
        -h | --help) printf '%s\n' "$usage"; exit 0 ;;
        --jobs)
            [[ $# -ge 2 ]] || { printf 'test.sh: --jobs needs a number\n%s\n' "$usage" >&2; exit 2; }
            export TARVEX_JOBS=$2; shift ;;
        --jobs=*) export TARVEX_JOBS=${1#--jobs=} ;;
        *) printf 'test.sh: unknown argument: %s\n%s\n' "$1" "$usage" >&2; exit 2 ;;
    esac
    shift
done
jobs=$(parallel_jobs) || { printf '%s\n' "$usage" >&2; exit 2; }

cd "$(dirname "$0")"
root=$(pwd)

export CCACHE_BASEDIR="$root"

# Everything every step below needs, the fuzzers' clang, the Windows cross compiler and Wine and the
# DAW the tests run the deliverables in among it, is installed now, before the first build, not half
# an hour into the run.
tools/setup-debian.sh --fuzz --windows --daw

SECONDS=0
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Release -DTARVEX_LTO=OFF -DTARVEX_BUILD_TESTS=ON -DTARVEX_WARNINGS_AS_ERRORS=ON

# The sources of the Windows build's two libraries are fetched from Debian's archive beside the
# Linux build: that waits on the network and compiles nothing, so the Linux build keeps its --jobs
# to itself. The Windows step below waits for it and cross-builds them, when nothing else compiles.
# Its output goes to build-win/fetch.log; it is stopped if this script stops first.
fetch_pid=""
if [[ -x tools/windows/test-windows.sh ]]; then
    mkdir -p build-win
    setsid tools/windows/build-windows.sh --fetch-only > build-win/fetch.log 2>&1 &
    fetch_pid=$!
    trap 'kill -- -"$fetch_pid" 2>/dev/null || true' EXIT
fi

cmake --build build-test -j"$jobs"
echo "test.sh: Linux build took ${SECONDS}s"

step_start=$SECONDS
# Tests that open windows need a display; xvfb-run gives every run one (the GUI tests take turns
# on it, see tests/CMakeLists.txt). Every test runs once and a failure counts, except for the tests
# labelled timing: they check how long something took, which a fully loaded machine can still
# upset, so one of them that fails is tried up to two more times, and named, so that a test that
# has begun to fail now and then is seen rather than hidden.
linux_tests=0
xvfb-run -a ctest --test-dir build-test --output-on-failure -j"$jobs" -LE timing || linux_tests=1
failed_list=build-test/Testing/Temporary/LastTestsFailed.log
rm -f "$failed_list"
retried=""
if ! xvfb-run -a ctest --test-dir build-test --output-on-failure -j"$jobs" -L timing; then
    retried=$(sed 's/^[0-9]*://' "$failed_list" 2>/dev/null | tr '\n' ' ' || true)
    if [[ -z "$retried" ]]; then
        # ctest failed without a failed test to name (it could not run them): nothing to retry.
        linux_tests=1
    else
        echo "test.sh: timing tests that failed, tried again: $retried"
        xvfb-run -a ctest --test-dir build-test --output-on-failure -j"$jobs" --rerun-failed --repeat until-pass:2 \
            || linux_tests=1
    fi
fi
echo "test.sh: Linux tests took $((SECONDS - step_start))s"
(( linux_tests == 0 )) || { echo "test.sh: Linux tests failed" >&2; exit 1; }

# Each fuzzer for 30 s from the seed corpus, so that they keep building and running; a crash fails.
step_start=$SECONDS
tools/fuzz/run-fuzzer.sh 30
echo "test.sh: fuzzers took $((SECONDS - step_start))s"

if [[ -x tools/windows/test-windows.sh ]]; then
    step_start=$SECONDS
    fetch_status=0
    wait "$fetch_pid" || fetch_status=$?
    cat build-win/fetch.log
    (( fetch_status == 0 )) || { echo "test.sh: fetching the sources of the Windows build's libraries failed" >&2; exit 1; }
    # Under a display of its own: the Windows VST3's editor is opened and checked under Wine.
    xvfb-run -a tools/windows/test-windows.sh
    echo "test.sh: Windows build and checks took $((SECONDS - step_start))s"
fi
echo "test.sh: builds and tests took ${SECONDS}s in all"
[[ -z "$retried" ]] || echo "test.sh: passed, but these timing tests needed a retry: $retried"
