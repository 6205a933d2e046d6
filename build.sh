#!/usr/bin/env bash
# Builds the three deliverables (VST3, VST2, AAX stand-in) into build/ and renders a short test
# signal through the VST3 to show that it works.  ./build.sh --windows builds the Windows ones.
set -euo pipefail

usage() {
    cat <<'TEXT'
usage: ./build.sh [--windows] [--jobs <n>]
  (none)      installs the missing Debian packages, builds the Linux deliverables into build/
              and renders one second through the VST3
  --windows   the Windows deliverables, cross-compiled into build-win/
  --jobs <n>  runs at most n compilers at once (default: TARVEX_JOBS when set, else every core)
  -h, --help  shows this and exits
TEXT
}

source "$(dirname "$0")/tools/parallel-jobs.sh"
windows=0
while (( $# )); do
    case "$1" in
        -h | --help) usage; exit 0 ;;
        --windows) windows=1 ;;
        --jobs)
            [[ $# -ge 2 ]] || { echo "build.sh: --jobs needs a number" >&2; usage >&2; exit 2; }
            export TARVEX_JOBS=$2; shift ;;
        --jobs=*) export TARVEX_JOBS=${1#--jobs=} ;;
        *) echo "build.sh: unknown argument: $1" >&2; usage >&2; exit 2 ;;
    esac
    shift
done
jobs=$(parallel_jobs) || { usage >&2; exit 2; }

cd "$(dirname "$0")"
root=$(pwd)

export CCACHE_BASEDIR="$root"

if (( windows )); then
    tools/setup-debian.sh --windows
    exec tools/windows/build-windows.sh
fi

tools/setup-debian.sh

# The deliverables are stripped; their symbols go to Symbols/ beside the format folders.
# A link-time optimised link runs as many compilers as --jobs allows, and takes its turn with the
# compiles (cmake/TarvexLto.cmake), so that no more than that many run at once in the whole build.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTARVEX_LTO=ON -DTARVEX_LTO_JOBS="$jobs" -DTARVEX_BUILD_TESTS=OFF -DTARVEX_SPLIT_DEBUG=ON
# On Debian 12 the build prints no compiler warning (those of JUCE and the VST3 SDK that cannot be
# mended are silenced by name in cmake/TarvexWarnings.cmake), so one that appears is news: its
# output is kept in build/build.log and any warning in it is listed again when the script ends,
# whatever ends it (a failed check or build, Ctrl-C), where it is seen. It does not stop the build:
# a newer compiler's new warning is no fault of the deliverables.
build_log=""
list_warnings() {
    [[ -n "$build_log" && -f "$build_log" ]] || return 0
    local warnings
    warnings=$(sed 's/\x1b\[[0-9;]*[mK]//g' "$build_log" | grep -E '(^|[^[:alnum:]_-])warning:' || true)
    [[ -n "$warnings" ]] || return 0
    echo "build.sh: the build printed $(wc -l <<< "$warnings") compiler warning(s); the whole output is in $build_log:" >&2
    printf '%s\n' "$warnings" >&2
}
trap list_warnings EXIT
# Only this run's log is listed: one left by an earlier run is no news of this one.
rm -f build/build.log
build_log=build/build.log
cmake --build build -j"$jobs" 2>&1 | tee "$build_log"

echo "Deliverables:"
find build -path '*_artefacts/Release/*' -maxdepth 5 \( -name 'Tarvex.vst3' -o -name 'Tarvex.so' -o -name 'Tarvex.aaxplugin' \) -print
echo "Their symbols, for crash reports:"
find build -path '*_artefacts/Release/Symbols/*' -name '*.debug' -type f -print
# Each symbol file must turn a crash address into a file and line.
for symbols in build/Tarvex_artefacts/Release/Symbols/*/*.debug; do
    cmake -DNM=nm -DADDR2LINE=addr2line -DSYMBOLS="$symbols" -P cmake/CheckSymbolFileLines.cmake
done
# And docs/debugging.md's recipe for a backtrace of the log must give the calls that the sources
# make, on backtraces that the VST3 and the VST2 write themselves, copied into a home of their own.
host=$(find build -type f -name 'plugin-host' -perm -u+x | head -n 1 || true)
[[ -n "$host" ]] || { echo "build.sh: no plugin-host in build/" >&2; exit 1; }
artefacts="$root/build/Tarvex_artefacts/Release"
for deliverable in VST3/Tarvex.vst3:Contents/x86_64-linux/Tarvex.so VST/Tarvex.so:; do
    format=${deliverable%%/*}
    cmake -DHOST="$root/$host" -DDELIVERABLE="$artefacts/${deliverable%%:*}" -DLIBRARY="${deliverable#*:}" \
          -DSYMBOLS_DIR="$artefacts/Symbols" -DSYMBOL_FILE="$artefacts/Symbols/$format/Tarvex.so.debug" \
          -DSOURCE_DIR="$root" -DNM=nm -DWORK_DIR="$root/build/backtrace-recipe/$format" -P cmake/CheckBacktraceRecipe.cmake
done

# The render runs as the tests do: fresh settings in a temporary home, the web service at a closed
# port on this machine, so a build neither writes the user's settings folder nor asks for a name.
vst3=$(find build -type d -name 'Tarvex.vst3' | head -n 1)
if [[ -n "$vst3" ]]; then
    tools/isolated-run.sh "$root/$host" "$root/$vst3" --seconds 1
fi

