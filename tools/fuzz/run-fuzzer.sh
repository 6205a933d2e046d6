#!/usr/bin/env bash
# Installs Clang when it is missing, builds the state and preset fuzzers with it (libFuzzer and
# AddressSanitizer) in build-fuzz/ and runs each for the given number of seconds (default 60),
# starting from the seed corpus in tests/fuzz/corpus/. New inputs go to build-fuzz/corpus/<kind>/,
# crashes to build-fuzz/crashes/.
# The processors write their data folder below build-fuzz/home/, never into the user's, and send
# their web-service requests to a closed port on this machine, never through a proxy, as in every
# test (the targets themselves set that too, for a run without this script).
#   tools/fuzz/run-fuzzer.sh [seconds] [state|preset|all]
set -euo pipefail

usage() {
    cat <<'TEXT'
usage: tools/fuzz/run-fuzzer.sh [seconds] [state|preset|all]
  builds the state-blob and preset-file fuzzers with clang into build-fuzz/ and runs each for the
  given whole number of seconds (default 60); state or preset runs only that one (default all);
  TARVEX_JOBS=<n> in the environment: at most n compilers at once (default every core)
  -h, --help  shows this and exits
TEXT
}

refuse() { echo "run-fuzzer: $*" >&2; usage >&2; exit 2; }

case "${1:-}" in
    -h | --help) usage; exit 0 ;;
esac
(( $# <= 2 )) || refuse "too many arguments"
seconds=${1:-60}
which=${2:-all}
[[ "$seconds" =~ ^[0-9]+$ ]] || refuse "not a number of seconds: $seconds"
[[ "$which" =~ ^(state|preset|all)$ ]] || refuse "not state, preset or all: $which"
source "$(dirname "$0")/../parallel-jobs.sh"
jobs=$(parallel_jobs) || { usage >&2; exit 2; }

cd "$(dirname "$0")/../.."
root=$(pwd)
build="$root/build-fuzz"

tools/setup-debian.sh --fuzz

export CCACHE_BASEDIR="$root"
mkdir -p "$build"
# A warning in our own sources fails this build too, as in test.sh's Linux build.
cmake -S tools/fuzz -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_WARNINGS_AS_ERRORS=ON \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ > "$build/configure.log" \
    || { cat "$build/configure.log"; exit 1; }

kinds=(state preset)
[[ "$which" != all ]] && kinds=("$which")

# Both in one build, so that their own sources compile beside the framework's.
cmake --build "$build" -j"$jobs" --target "${kinds[@]/#/tarvex_fuzz_}"

mkdir -p "$build/home" "$build/crashes"
export HOME="$build/home" XDG_CONFIG_HOME="$build/home/config"
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
export TARVEX_SERVICE_BASE_URL=http://127.0.0.1:9 no_proxy='*' NO_PROXY='*'
# JUCE's message manager runs without a display here; the processor opens no window.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
# A crash report names the functions and lines of its stack only through llvm-symbolizer; without
# it the report is bare addresses, of no use for the crash it found.
symbolizer=$(command -v llvm-symbolizer) \
    || { echo "run-fuzzer: no llvm-symbolizer for the crash reports (tools/setup-debian.sh --fuzz installs llvm)" >&2; exit 1; }
export ASAN_SYMBOLIZER_PATH="$symbolizer"

for kind in "${kinds[@]}"; do
    mkdir -p "$build/corpus/$kind"
    echo "run-fuzzer.sh: fuzzing $kind for ${seconds}s"
    "$build/tarvex_fuzz_$kind" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
        -artifact_prefix="$build/crashes/$kind-" \
        "$build/corpus/$kind" "$root/tests/fuzz/corpus/$kind"
done
