#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/
# and runs every test (leaks are checked when each test program ends). Not part of test.sh: the
# instrumented build and run take far longer than the ordinary ones.
# A test selection goes to ctest, e.g. tools/asan.sh -R Preset
set -euo pipefail

usage() {
    cat <<'TEXT'
usage: tools/asan.sh [-R <regex>] [-E <regex>] [-- <ctest arguments>...]
  builds every test with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs them
  -R <regex>  runs only the tests whose names match (ctest -R)
  -E <regex>  leaves out the tests whose names match (ctest -E)
  -- ...      hands everything after it to ctest unchanged
  (TARVEX_JOBS=<n> in the environment: at most n compilers and tests at once, default every core)
  -h, --help  shows this and exits
It installs what it needs when missing (tools/setup-debian.sh).
TEXT
}

ctest_arguments=()
while (( $# )); do
    case "$1" in
        -h | --help) usage; exit 0 ;;
        -R | -E)
            [[ $# -ge 2 ]] || { echo "asan.sh: $1 needs a regular expression" >&2; usage >&2; exit 2; }
            ctest_arguments+=("$1" "$2"); shift ;;
        --) shift; ctest_arguments+=("$@"); break ;;
        *) echo "asan.sh: unknown argument: $1" >&2; usage >&2; exit 2 ;;
    esac
    shift
done
set -- "${ctest_arguments[@]}"

cd "$(dirname "$0")/.."
root=$(pwd)

export CCACHE_BASEDIR="$root"
source tools/parallel-jobs.sh
jobs=$(parallel_jobs)

tools/setup-debian.sh

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_LTO=OFF -DTARVEX_ASAN=ON -DTARVEX_BUILD_TESTS=ON

# Leaks are reported at exit; any report fails the test that caused it. The runtime does not watch
# __tls_get_addr: GCC 12's guesses a range that is not memory for a block of a loaded module's
# thread-local storage that starts 16 bytes into a page, and the leak check dies scanning it (see
# tests/sanitized/CMakeLists.txt); the blocks are scanned as the dynamic loader's allocations anyway.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tools/sanitizers/ubsan.supp"
# Third-party leaks only, each named and explained in the file; ctest hands all three on to the tests.
export LSAN_OPTIONS="suppressions=$root/tools/sanitizers/lsan.supp:print_suppressions=0"

# The toolkit's tests need no JUCE and build in minutes, while the instrumented framework takes hours
# on a shared machine: they are built and run first, so that their report does not wait for the rest.
toolkit_targets=$(cmake --build build-asan --target help | sed -n 's/^\.\.\. \(tarvex_toolkit_.*_tests\)$/\1/p')
status=0
# shellcheck disable=SC2086
cmake --build build-asan -j"$jobs" --target $toolkit_targets
xvfb-run -a ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 1800 -L toolkit "$@" || status=1

cmake --build build-asan -j"$jobs"
xvfb-run -a ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 1800 -LE toolkit "$@" || status=1
exit $status
