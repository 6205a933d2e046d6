#!/usr/bin/env bash
# Every script the README and the notes in docs/ name answers --help with its usage and exit status
# 0, and refuses an unknown option with its usage and a non-zero status, both at once: before
# anything is installed, configured or built. The programs that would install or build (cmake,
# apt-get, clang, ...) are replaced by stand-ins that record each call, and no call may be recorded.
# Usage: scripts-answer-test.sh <repository root>
set -uo pipefail
root=$(cd "${1:?usage: scripts-answer-test.sh <repository root>}" && pwd)
source "$(dirname "$0")/stand-ins.sh"
stand_in "$work/bin" "$calls" 1 cmake ctest make ninja apt-get apt-cache sudo dpkg dpkg-query dpkg-source xvfb-run \
         clang clang++ gcc g++ c++ ccache git wine64 wineserver valgrind clang-format x86_64-w64-mingw32-g++-posix \
         mmdebstrap unshare pivot_root taskset

failures=0
failed() { echo "FAILED: $*"; failures=$((failures + 1)); }

# The scripts: every executable .sh or .py file the README and the notes name, CI's (.ci/run), and
# the ones its scripts call.
mapfile -t scripts < <({ cat "$root/README.md" "$root"/docs/*.md | grep -oE '[A-Za-z0-9_./-]+\.(sh|py)\b|\.ci/[A-Za-z0-9_-]+' \
                             | sed 's|^\./||'
                         echo tools/isolated-run.sh; } | sort -u)
checked=()
for script in "${scripts[@]}"; do
    [[ -f "$root/$script" && -x "$root/$script" ]] && checked+=("$script")
done
(( ${#checked[@]} >= 12 )) || failed "only ${#checked[@]} scripts found in the README and the notes: ${checked[*]}"

# run <script> <arguments...>: sets status and output (stdout and stderr), and out (stdout alone).
# The time-out only keeps a script that waits for ever (for input, say) from hanging the test: it
# judges nothing, so it is far beyond what starting an interpreter takes on a loaded machine (a
# version manager's python3 took over 20 s at a load of 70 on 8 cores).
run() {
    local script=$1
    shift
    : > "$calls"
    out=$(cd "$work" && timeout 150 "$root/$script" "$@" 2> "$work/err")
    status=$?
    output="$out$(cat "$work/err")"
}

for script in "${checked[@]}"; do
    run "$script" --help
    if (( status != 0 )); then
        failed "$script --help: exit status $status"
    elif ! grep -qi '^usage:' <<< "$out"; then
        failed "$script --help: no usage line on standard output"
    elif [[ -s "$calls" ]]; then
        failed "$script --help ran: $(head -n 1 "$calls")"
    else
        echo "$script --help: usage, status 0"
    fi
done

# refused <script> <arguments...>: a non-zero status (not the timeout's), the usage, nothing run.
refused() {
    local script=$1
    run "$@"
    if (( status == 0 || status == 124 )); then
        failed "$* was not refused (status $status)"
    elif ! grep -qi 'usage:' "$work/err"; then
        failed "$*: no usage on standard error"
    elif [[ -s "$calls" ]]; then
        failed "$* ran: $(head -n 1 "$calls")"
    else
        echo "$*: refused with status $status"
    fi
}

for script in "${checked[@]}"; do
    refused "$script" --no-such-option
done
refused build.sh --windos
refused build.sh --windows --bogus
refused build.sh --jobs
refused build.sh --jobs 0
refused test.sh --jobs=two
TARVEX_JOBS=many refused tools/fuzz/run-fuzzer.sh 10
refused tools/fuzz/run-fuzzer.sh ten
refused tools/fuzz/run-fuzzer.sh 10 everything
refused tools/setup-debian.sh --fuzzz
refused tools/format.sh --check extra
refused tools/editor-snapshot.sh --output
refused tools/fresh-debian.sh --cpus
refused tools/fresh-debian.sh --cpus all
refused tools/fresh-debian.sh --jobs 0
refused tools/fresh-debian.sh --

(( failures == 0 )) || { echo "scripts-answer-test: $failures failure(s)"; exit 1; }
echo "scripts-answer-test: ${#checked[@]} scripts answer --help and refuse unknown options"
