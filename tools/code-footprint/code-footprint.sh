#!/usr/bin/env bash
# Which code one audio block runs, counted in 64-byte instruction-cache lines: the lines executed in
# (nearly) every block of a benchmark, per function, and how they fall on a 32 KB 8-way L1
# instruction cache. A small block pays for every line the cache could not keep once per block, so
# this is the place to look when small blocks cost more per sample than large ones.
# Deterministic (valgrind's callgrind counts instructions, no timing), about a minute per run.
#
# Usage: tools/code-footprint/code-footprint.sh <tarvex_bench> [benchmark filter] [function] [rows]
# Needs valgrind (not installed by the set-up), python3 and a built tarvex_bench.
set -euo pipefail

usage() {
    cat <<'TEXT'
usage: tools/code-footprint/code-footprint.sh <tarvex_bench> [benchmark filter] [function] [rows]
  counts the 64-byte code lines that one block of a benchmark runs, per function, and those a 32 KB
  8-way instruction cache must fetch again each block
  <tarvex_bench>      the built benchmark program, e.g. build-test/bench/tarvex_bench
                      (cmake --build build-test --target tarvex_bench builds it)
  [benchmark filter]  default 'BM_ProcessorBlock/block:32/factor:0$'
  [function]          the function whose calls are counted, default the processor's processBlock
  [rows]              how many functions to list, default 40
  -h, --help          shows this and exits
  It needs valgrind (apt-get install --no-install-recommends valgrind) and python3.
TEXT
}

case "${1:-}" in
    -h | --help) usage; exit 0 ;;
    '') echo "code-footprint: which benchmark program?" >&2; usage >&2; exit 2 ;;
    -*) echo "code-footprint: unknown option: $1" >&2; usage >&2; exit 2 ;;
esac
(( $# <= 4 )) || { echo "code-footprint: too many arguments" >&2; usage >&2; exit 2; }
bench=$1
filter=${2:-'BM_ProcessorBlock/block:32/factor:0$'}
function=${3:-'QRVProcessorBase::processBlock('}
rows=${4:-40}

[[ -f "$bench" && -x "$bench" ]] \
    || { echo "code-footprint: no benchmark program at $bench (cmake --build build-test --target tarvex_bench builds it)" >&2; exit 1; }
for tool in valgrind python3; do
    command -v "$tool" > /dev/null \
        || { echo "code-footprint: $tool is not installed (apt-get install --no-install-recommends $tool)" >&2; exit 1; }
done

out=$(mktemp --suffix=.callgrind)
log=$(mktemp --suffix=.log)
trap 'rm -f "$out" "$log"' EXIT

# valgrind's and the benchmark's own output would bury the table: it is kept, and shown when the run
# fails or leaves no profile.
status=0
valgrind --tool=callgrind --dump-instr=yes --callgrind-out-file="$out" \
         --toggle-collect="${function}*" "$bench" --benchmark_filter="$filter" \
         --benchmark_min_time=0.02 > "$log" 2>&1 || status=$?
if (( status != 0 )) || [[ ! -s "$out" ]]; then
    cat "$log" >&2
    echo "code-footprint: valgrind or the benchmark failed (status $status)" >&2
    exit $(( status ? status : 1 ))
fi

python3 "$(dirname "$0")/footprint.py" "$out" "$function" "$rows"
