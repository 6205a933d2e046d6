#!/usr/bin/env bash
# Which code one audio block runs, counted in 64-byte instruction-cache lines: the lines executed in
# (nearly) every block of a benchmark, per function, and how they fall on a 32 KB 8-way L1
# instruction cache. A small block pays for every line the cache could not keep once per block, so
# this is the place to look when small blocks cost more per sample than large ones.
# Deterministic (valgrind's callgrind counts instructions, no timing), about a minute per run.
#
# Usage: tools/code-footprint/code-footprint.sh <tarvex_bench> [benchmark filter] [function] [rows]
#   defaults: 'BM_ProcessorBlock/block:32/factor:0$', the processor's processBlock, 40 rows
# Needs valgrind (Debian package valgrind).
set -euo pipefail

usage="usage: code-footprint.sh <tarvex_bench> [benchmark filter] [function] [rows]"
case "${1:-}" in
    -h | --help) echo "$usage"; exit 0 ;;
    -*) echo "code-footprint: unknown option: $1" >&2; echo "$usage" >&2; exit 2 ;;
esac
bench=${1:?usage: code-footprint.sh <tarvex_bench> [benchmark filter] [function] [rows]}
filter=${2:-'BM_ProcessorBlock/block:32/factor:0$'}
function=${3:-'QRVProcessorBase::processBlock('}
rows=${4:-40}

command -v valgrind > /dev/null || { echo "code-footprint: valgrind is not installed" >&2; exit 1; }

out=$(mktemp --suffix=.callgrind)
trap 'rm -f "$out"' EXIT

valgrind --tool=callgrind --dump-instr=yes --callgrind-out-file="$out" \
         --toggle-collect="${function}*" "$bench" --benchmark_filter="$filter" \
         --benchmark_min_time=0.02 > /dev/null 2>&1

python3 "$(dirname "$0")/footprint.py" "$out" "$function" "$rows"
