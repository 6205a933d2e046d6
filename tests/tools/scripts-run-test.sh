#!/usr/bin/env bash
# What the scripts do with their arguments and the machine, checked with stand-ins for the build
# and the package tools (each records its call) and a stand-in test host that records what it was
# given and where it ran:
#   - tools/editor-snapshot.sh takes a relative build folder and --output file from where the user
#     stands, follows a build folder that is a link, and runs the host in a temporary home with the
#     web service at a closed loopback port; the README's picture stays untouched;
#   - ./build.sh's closing render runs in such a home too, never in the user's; --jobs reaches its build
#     and its link-time optimised links;
#     a compiler warning in its build is repeated at its end, and none is reported when there is none;
#   - ./test.sh installs the packages of every step (fuzzers, Windows, the DAW the tests run the
#     deliverables in) before the first build; tools/setup-debian.sh installs that DAW only when
#     asked (./build.sh does not ask), never with its recommends;
#   - tools/fuzz/run-fuzzer.sh builds both fuzzers in one build that fails on our warnings, and runs
#     them in build-fuzz/home/ with the web service at a closed loopback port, no proxy and
#     llvm-symbolizer for their crash reports;
#   - ./test.sh runs every test once, retries only a failed test labelled timing and names it, fails
#     on any other failure, and hands --jobs to the build, the test runs and the fuzzers;
#   - bench/editor-cpu.sh takes a relative build folder from where the user stands;
#   - tools/code-footprint/code-footprint.sh names a missing benchmark program and shows valgrind's
#     report when it fails.
# Usage: scripts-run-test.sh <repository root>
set -uo pipefail
root=$(cd "${1:?usage: scripts-run-test.sh <repository root>}" && pwd)
source "$(dirname "$0")/stand-ins.sh"
# stub <name> <exit status>: a program that records its call and exits with the status.
stub() { stand_in "$work/bin" "$calls" "$2" "$1"; }
# dpkg-query failing: every package is missing.
stand_in "$work/bin" "$calls" 1 cmake ctest make apt-get sudo clang clang++ git wine64 dpkg-query
# xvfb-run -a <program...>: runs the program here.
printf '#!/bin/sh\necho "xvfb-run $*" >> "%s"\nshift\nexec "$@"\n' "$calls" > "$work/bin/xvfb-run"
chmod +x "$work/bin/xvfb-run"

failures=0
failed() { echo "FAILED: $*"; failures=$((failures + 1)); }
passed() { echo "passed: $*"; }

# A build folder with a stand-in plugin-host: it records its arguments and environment and writes
# the PNG it is asked for, and records whether its home still exists afterwards.
make_build() {
    local build=$1
    mkdir -p "$build/tools/plugin-host/plugin-host_artefacts/Release" "$build/Tarvex_artefacts/Release/VST3/Tarvex.vst3"
    cat > "$build/tools/plugin-host/plugin-host_artefacts/Release/plugin-host" <<TEXT
#!/bin/sh
{ echo "args: \$*"; echo "home: \$HOME"; echo "config: \$XDG_CONFIG_HOME"; echo "service: \$TARVEX_SERVICE_BASE_URL"
  echo "proxy: \${http_proxy:-none}"; } > "$work/host-record"
while [ \$# -gt 0 ]; do
    if [ "\$1" = --editor-snapshot ]; then echo png > "\$2"; fi
    shift
done
TEXT
    chmod +x "$build/tools/plugin-host/plugin-host_artefacts/Release/plugin-host"
}

# check_isolated <what>: the last host run had a temporary home (gone now) and the closed port.
check_isolated() {
    local home
    home=$(sed -n 's/^home: //p' "$work/host-record")
    if [[ -z "$home" || "$home" == "$REAL_HOME" ]]; then
        failed "$1: the host ran in the user's home ($home)"
    elif [[ "$(sed -n 's/^config: //p' "$work/host-record")" != "$home/.config" ]]; then
        failed "$1: XDG_CONFIG_HOME is not inside the temporary home"
    elif [[ -e "$home" ]]; then
        failed "$1: the temporary home $home was left behind"
    elif ! grep -qx 'service: http://127.0.0.1:9' "$work/host-record"; then
        failed "$1: the web service is not at the closed loopback port"
    elif ! grep -qx 'proxy: none' "$work/host-record"; then
        failed "$1: a proxy was handed on"
    else
        passed "$1 runs the host in a temporary home with the service at a closed port"
    fi
}
REAL_HOME=$HOME
export http_proxy=http://proxy.invalid:3128

# --- tools/editor-snapshot.sh ---------------------------------------------------------------------
make_build "$work/tree/build-test"
mkdir -p "$work/tree/tools"
ln -s build-test "$work/tree/build-link"
picture="$root/docs/editor.png"
before=$(stat -c '%Y %s' "$picture" 2>/dev/null || echo none)

(cd "$work/tree/tools" && "$root/tools/editor-snapshot.sh" --output shot.png ../build-test > "$work/out" 2>&1)
status=$?
if (( status != 0 )); then
    failed "editor-snapshot with ../build-test from tools/: status $status: $(cat "$work/out")"
elif [[ ! -s "$work/tree/tools/shot.png" ]]; then
    failed "editor-snapshot did not write shot.png where the user stands"
elif ! grep -q "args: $work/tree/build-test/Tarvex_artefacts/Release/VST3/Tarvex.vst3 --editor-snapshot $work/tree/tools/shot.png" "$work/host-record"; then
    failed "editor-snapshot handed the host other paths: $(head -n 1 "$work/host-record")"
else
    passed "editor-snapshot takes a relative build folder and output file from where the user stands"
    check_isolated "editor-snapshot"
fi

(cd "$work/tree" && "$root/tools/editor-snapshot.sh" build-link -o link.png > "$work/out" 2>&1)
status=$?
if (( status != 0 )) || [[ ! -s "$work/tree/link.png" ]]; then
    failed "editor-snapshot with a build folder that is a link: status $status: $(cat "$work/out")"
else
    passed "editor-snapshot follows a build folder that is a link"
fi
[[ "$(stat -c '%Y %s' "$picture" 2>/dev/null || echo none)" == "$before" ]] \
    || failed "editor-snapshot with --output changed docs/editor.png"

# --- ./build.sh's closing render --------------------------------------------------------------------
# build.sh in a tree of its own whose set-up does nothing, cmake a stand-in that succeeds.
fake="$work/fake-root"
mkdir -p "$fake/tools"
cp "$root/build.sh" "$fake/"
cp "$root/tools/isolated-run.sh" "$root/tools/parallel-jobs.sh" "$root/tools/no-arguments.sh" "$fake/tools/"
printf '#!/bin/sh\nexit 0\n' > "$fake/tools/setup-debian.sh"
chmod +x "$fake/tools/setup-debian.sh"
make_build "$fake/build"
stub cmake 0
rm -f "$work/host-record"
(cd "$work" && "$fake/build.sh" > "$work/out" 2>&1)
status=$?
: > "$calls"
(cd "$work" && "$fake/build.sh" --jobs 2 > "$work/out-jobs" 2>&1)
jobs_status=$?
stub cmake 1
# Its link-time optimised links take their number of jobs from the configuration, not from make.
if (( jobs_status != 0 )) || ! grep -q '^cmake --build build -j2$' "$calls" \
   || ! grep -q '^cmake -S \. -B build .*-DTARVEX_LTO_JOBS=2 ' "$calls"; then
    failed "build.sh --jobs 2: status $jobs_status, configures and builds: $(grep '^cmake -S\|^cmake --build' "$calls" | tr '\n' ';')"
else
    passed "build.sh --jobs 2 builds with two compilers at once, its links included"
fi
if (( status != 0 )); then
    failed "build.sh with stand-ins: status $status: $(cat "$work/out")"
elif [[ ! -f "$work/host-record" ]] || ! grep -q -- '--seconds 1' "$work/host-record"; then
    failed "build.sh did not render through the host"
else
    check_isolated "build.sh's render"
fi
if grep -q 'compiler warning' "$work/out"; then
    failed "build.sh reported a compiler warning from a build that printed none: $(cat "$work/out")"
fi
# A build whose compiler warns, in GCC's colours, amid other output: build.sh still succeeds and
# repeats the warning after everything else it printed.
cat > "$work/bin/cmake" <<TEXT
#!/bin/sh
echo "cmake \$*" >> "$calls"
case "\$*" in
    *--build*)
        echo "[ 50%] Building CXX object a.cpp.o"
        printf 'a.cpp:3:9: \\033[01;35m\\033[Kwarning: \\033[m\\033[Kunused variable x [-Wunused-variable]\\n'
        echo "[100%] Built target a" ;;
esac
TEXT
(cd "$work" && "$fake/build.sh" > "$work/out-warning" 2>&1)
warning_status=$?
stub cmake 1
if (( warning_status != 0 )); then
    failed "build.sh failed on a compiler warning (status $warning_status): $(cat "$work/out-warning")"
elif ! tail -n 2 "$work/out-warning" | head -n 1 | grep -q 'printed 1 compiler warning'; then
    failed "build.sh did not count the compiler warning at its end: $(cat "$work/out-warning")"
elif ! tail -n 1 "$work/out-warning" | grep -q '^a.cpp:3:9: warning: unused variable x'; then
    failed "build.sh did not repeat the compiler warning last: $(cat "$work/out-warning")"
else
    passed "build.sh repeats a compiler warning of its build at its end"
fi
# The same build, then a check of its symbol files that fails: build.sh fails with it, and still
# repeats the warning after everything else it printed.
cat > "$work/bin/cmake" <<TEXT
#!/bin/sh
echo "cmake \$*" >> "$calls"
case "\$*" in
    *--build*)
        printf 'a.cpp:3:9: \\033[01;35m\\033[Kwarning: \\033[m\\033[Kunused variable x [-Wunused-variable]\\n' ;;
    *CheckSymbolFileLines*)
        echo "the symbol file gives no line" >&2
        exit 1 ;;
esac
TEXT
(cd "$work" && "$fake/build.sh" > "$work/out-check" 2>&1)
check_status=$?
stub cmake 1
if (( check_status == 0 )); then
    failed "build.sh passed a failed symbol-file check: $(cat "$work/out-check")"
elif ! grep -q 'the symbol file gives no line' "$work/out-check"; then
    failed "build.sh did not reach its symbol-file check: $(cat "$work/out-check")"
elif ! tail -n 2 "$work/out-check" | head -n 1 | grep -q 'printed 1 compiler warning' \
     || ! tail -n 1 "$work/out-check" | grep -q '^a.cpp:3:9: warning: unused variable x'; then
    failed "build.sh did not repeat the compiler warning last when a check failed: $(cat "$work/out-check")"
else
    passed "build.sh repeats a compiler warning of its build at its end when a later check fails"
fi

# --- tools/setup-debian.sh and ./test.sh ----------------------------------------------------------
: > "$calls"
stub apt-get 0
stub sudo 0
"$root/tools/setup-debian.sh" > "$work/out" 2>&1
status=$?
# How it waits for apt's locks is apt-lock-wait-test.sh's.
if (( status != 0 )); then
    failed "setup-debian with stand-ins: status $status: $(cat "$work/out")"
fi
if grep 'apt-get.* install ' "$calls" | grep -qw ardour; then
    failed "setup-debian installs Ardour unasked: $(grep 'apt-get.* install ' "$calls")"
else
    : > "$calls"
    "$root/tools/setup-debian.sh" --daw > "$work/out" 2>&1
    daw_install=$(grep 'apt-get.* install ' "$calls")
    if ! grep -qw ardour <<< "$daw_install" || ! grep -q -- '--no-install-recommends' <<< "$daw_install"; then
        failed "setup-debian --daw: Ardour not installed without its recommends: $daw_install"
    else
        passed "setup-debian installs Ardour only with --daw, without its recommends"
    fi
fi

# test.sh: cmake fails at once, so only what comes before the first build runs.
: > "$calls"
(cd "$work" && "$root/test.sh" > "$work/out" 2>&1)
first_install=$(grep -n 'apt-get.* install ' "$calls" | head -n 1)
first_cmake=$(grep -n '^cmake ' "$calls" | head -n 1 | cut -d: -f1)
if [[ -z "$first_install" || -z "$first_cmake" ]]; then
    failed "test.sh: expected an install and then a build: $(tr '\n' ';' < "$calls")"
elif (( ${first_install%%:*} > first_cmake )); then
    failed "test.sh builds before it installs"
else
    missing=()
    for package in clang libclang-rt-dev llvm g++-mingw-w64-x86-64-posix wine64 dpkg-dev xvfb python3 ardour gdb libgmock-dev; do
        grep -qw -- "$package" <<< "$first_install" || missing+=("$package")
    done
    if (( ${#missing[@]} )); then
        failed "test.sh's install before the first build lacks ${missing[*]}"
    else
        passed "test.sh installs the fuzzers', the Windows and the DAW's packages before the first build"
    fi
fi

# --- tools/fuzz/run-fuzzer.sh -----------------------------------------------------------------------
# In the tree of its own: our warnings fail the clang build too, and both fuzzers build in one go;
# stand-in fuzzers record where they ran and where the web service was.
mkdir -p "$fake/tools/fuzz" "$fake/build-fuzz"
cp "$root/tools/fuzz/run-fuzzer.sh" "$fake/tools/fuzz/"
for kind in state preset; do
    printf '#!/bin/sh
echo "%s home=$HOME service=$TARVEX_SERVICE_BASE_URL proxy=${http_proxy:-none} no_proxy=$no_proxy symbolizer=$ASAN_SYMBOLIZER_PATH" >> "%s"
' \
        "$kind" "$work/fuzzer-record" > "$fake/build-fuzz/tarvex_fuzz_$kind"
    chmod +x "$fake/build-fuzz/tarvex_fuzz_$kind"
done
stub cmake 0
stub llvm-symbolizer 0
: > "$calls"
rm -f "$work/fuzzer-record"
(cd "$work" && "$fake/tools/fuzz/run-fuzzer.sh" 1 > "$work/out" 2>&1)
stub cmake 1
configure=$(grep '^cmake -S tools/fuzz' "$calls")
builds=$(grep -c '^cmake --build' "$calls")
expected_runs="state home=$fake/build-fuzz/home service=http://127.0.0.1:9 proxy=none no_proxy=* symbolizer=$work/bin/llvm-symbolizer
preset home=$fake/build-fuzz/home service=http://127.0.0.1:9 proxy=none no_proxy=* symbolizer=$work/bin/llvm-symbolizer"
if [[ "$configure" != *"-DTARVEX_WARNINGS_AS_ERRORS=ON"* ]]; then
    failed "run-fuzzer: the clang build does not treat our warnings as errors: $configure"
elif (( builds != 1 )) || ! grep -q '^cmake --build .*--target tarvex_fuzz_state tarvex_fuzz_preset' "$calls"; then
    failed "run-fuzzer: the fuzzers are not built in one build: $(grep '^cmake --build' "$calls" | tr '\n' ';')"
elif [[ "$(cat "$work/fuzzer-record" 2>/dev/null)" != "$expected_runs" ]]; then
    failed "run-fuzzer: the fuzzers did not run in build-fuzz/home/ with the service at the closed port, no proxy and llvm-symbolizer: $(cat "$work/fuzzer-record" 2>/dev/null) $(cat "$work/out")"
else
    passed "run-fuzzer treats our warnings as errors, builds both fuzzers at once and runs them off the network, symbolized"
fi

# --- ./test.sh's test runs ---------------------------------------------------------------------------
# In the tree of its own, with a set-up and a fuzzer step that only record, and no Windows step. The
# ctest stand-in plays a test run: TIMING_FAILS=1 has the run of the timing tests fail one test
# (net.slow_one); RERUN_STATUS and OTHER_STATUS are the exit statuses of its retry and of the run
# of the other tests.
cp "$root/test.sh" "$fake/"
printf '#!/bin/sh\necho "run-fuzzer.sh $* jobs=${TARVEX_JOBS:-unset}" >> "%s"\n' "$calls" > "$fake/tools/fuzz/run-fuzzer.sh"
chmod +x "$fake/tools/fuzz/run-fuzzer.sh"
cat > "$work/bin/ctest" <<TEXT
#!/bin/bash
echo "ctest \$*" >> "$calls"
case " \$* " in
    *" --rerun-failed "*) exit \${RERUN_STATUS:-0} ;;
    *" -LE timing "*) exit \${OTHER_STATUS:-0} ;;
    *" -L timing "*)
        [[ "\${TIMING_FAILS:-0}" == 1 ]] || exit 0
        mkdir -p build-test/Testing/Temporary
        echo "7:net.slow_one" > build-test/Testing/Temporary/LastTestsFailed.log
        exit 8 ;;
esac
exit 0
TEXT
chmod +x "$work/bin/ctest"
stub cmake 0

# test_run <case> <expected status: 0 or fail> <retried: yes or no> <fuzzers run: yes or no> [VAR=value...]
test_run() {
    local what=$1 expect=$2 retried=$3 fuzzers=$4 status named
    shift 4
    : > "$calls"
    rm -rf "$fake/build-test"
    (cd "$work" && env "$@" "$fake/test.sh" --jobs 3 > "$work/out" 2>&1)
    status=$?
    named=$(grep -c 'net.slow_one' "$work/out")
    if [[ "$expect" == 0 && $status -ne 0 ]] || [[ "$expect" == fail && $status -eq 0 ]]; then
        failed "test.sh, $what: status $status: $(tail -n 3 "$work/out" | tr '\n' ';')"
    elif grep '^ctest' "$calls" | grep -v -- '-L timing\|--rerun-failed' | grep -q -- '--repeat'; then
        failed "test.sh, $what: a test that is not labelled timing is retried: $(grep '^ctest' "$calls" | tr '\n' ';')"
    elif ! grep -q '^ctest .*-LE timing' "$calls" || ! grep -q '^ctest .*-L timing' "$calls"; then
        failed "test.sh, $what: not every test ran: $(grep '^ctest' "$calls" | tr '\n' ';')"
    elif [[ "$retried" == yes ]] && ! grep -q '^ctest .*--rerun-failed --repeat until-pass:2' "$calls"; then
        failed "test.sh, $what: the failed timing test was not tried again"
    elif [[ "$retried" == yes && "$expect" == 0 && $named -lt 2 ]] || [[ "$retried" == yes && $named -lt 1 ]]; then
        failed "test.sh, $what: the test that needed a retry is not named (at the retry and at the end)"
    elif [[ "$retried" == no ]] && grep -q -- '--rerun-failed' "$calls"; then
        failed "test.sh, $what: a test was tried again"
    elif [[ "$fuzzers" == yes ]] && ! grep -q '^run-fuzzer.sh 30 jobs=3' "$calls"; then
        failed "test.sh, $what: the fuzzers did not run with --jobs 3 handed on: $(grep run-fuzzer "$calls")"
    elif [[ "$fuzzers" == no ]] && grep -q '^run-fuzzer.sh' "$calls"; then
        failed "test.sh, $what: went on to the fuzzers after the tests failed"
    elif ! grep -q '^cmake --build build-test -j3' "$calls" || grep '^ctest' "$calls" | grep -qv -- '-j3'; then
        failed "test.sh, $what: --jobs 3 did not reach the build and every test run"
    else
        passed "test.sh, $what"
    fi
}
test_run "every test passes" 0 no yes
test_run "a timing test passes on a retry" 0 yes yes TIMING_FAILS=1
test_run "a timing test fails on every try" fail yes no TIMING_FAILS=1 RERUN_STATUS=8
test_run "another test fails" fail no no OTHER_STATUS=8
stub cmake 1
stub ctest 1

# --- bench/editor-cpu.sh and tools/code-footprint/code-footprint.sh ----------------------------------
# A relative build folder is the user's: one that exists only at the repository's top is not taken.
mkdir -p "$fake/bench" "$work/user"
cp "$root/bench/editor-cpu.sh" "$fake/bench/"
make_build "$fake/only-at-the-top"
rm -f "$work/host-record"
(cd "$work/user" && TARVEX_BENCH_SECONDS=1 "$fake/bench/editor-cpu.sh" only-at-the-top > "$work/out" 2>&1)
status=$?
if (( status == 0 )) || [[ -f "$work/host-record" ]]; then
    failed "editor-cpu took a relative build folder from the repository's top (status $status)"
elif ! grep -qF "$work/user/only-at-the-top" "$work/out"; then
    failed "editor-cpu does not name the folder it looked in: $(cat "$work/out")"
else
    passed "editor-cpu takes a relative build folder from where the user stands"
fi

# A benchmark program that is not there is named, with how to build it, before valgrind is asked.
: > "$calls"
stub valgrind 0
(cd "$work/user" && "$root/tools/code-footprint/code-footprint.sh" build-test/bench/tarvex_bench > "$work/out" 2>&1)
status=$?
if (( status == 0 || status == 127 )) || [[ -s "$calls" ]]; then
    failed "code-footprint with a wrong path: status $status, calls: $(tr '\n' ';' < "$calls")"
elif ! grep -q 'build-test/bench/tarvex_bench' "$work/out" || ! grep -q -- '--target tarvex_bench' "$work/out"; then
    failed "code-footprint with a wrong path does not say what is missing: $(cat "$work/out")"
else
    passed "code-footprint names a missing benchmark program and how to build it"
fi

# valgrind's own report is shown when it fails, not thrown away.
printf '#!/bin/sh\necho "valgrind: the reason it failed" >&2\nexit 1\n' > "$work/bin/valgrind"
printf '#!/bin/sh\nexit 0\n' > "$work/user/bench-program"
chmod +x "$work/bin/valgrind" "$work/user/bench-program"
(cd "$work/user" && "$root/tools/code-footprint/code-footprint.sh" ./bench-program > "$work/out" 2>&1)
status=$?
if (( status == 0 )) || ! grep -q 'the reason it failed' "$work/out"; then
    failed "code-footprint hid valgrind's failure: status $status: $(cat "$work/out")"
else
    passed "code-footprint shows valgrind's report when it fails"
fi

(( failures == 0 )) || { echo "scripts-run-test: $failures failure(s)"; exit 1; }
echo "scripts-run-test: all passed"
