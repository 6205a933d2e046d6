#!/usr/bin/env bash
# Builds the Windows deliverables (tools/windows/build-windows.sh) and checks them under Wine in a
# fresh prefix: the Windows test host loads each deliverable, renders audio through it and round-trips
# its state; the product data folder must resolve to the common application data folder.
#
# Wine can return 0 after a crash and writes CR LF line ends, so every check strips the CRs and
# requires the program's explicit success line. Any failure exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
build_dir="$root/build-win"

log() { echo "test-windows: $*"; }
fail() { echo "test-windows: FAILED: $*" >&2; exit 1; }

total_start=$SECONDS

tools/windows/build-windows.sh

wine_bin=$(command -v wine64 || true)
[[ -n "$wine_bin" ]] || wine_bin=/usr/lib/wine/wine64
wineserver_bin=$(command -v wineserver || true)
[[ -n "$wineserver_bin" ]] || wineserver_bin=/usr/lib/wine/wineserver
[[ -x "$wine_bin" && -x "$wineserver_bin" ]] || fail "Wine not found (tools/setup-debian.sh --windows installs it)"

artefacts="$build_dir/Tarvex_artefacts/Release"
vst3="$artefacts/VST3/Tarvex.vst3"
vst2="$artefacts/VST/Tarvex.dll"
aax="$artefacts/AAX/Tarvex.aaxplugin"
host=$(find "$build_dir" -name 'plugin-host.exe' -type f | head -n 1)
folder_check=$(find "$build_dir" -name 'tarvex-product-folder.exe' -type f | head -n 1)

# ---------------------------------------------------------------------------------------------
# A fresh prefix for this run only; removed with its wineserver whatever happens.

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/tarvex-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64

cleanup() {
    "$wineserver_bin" -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

step_start=$SECONDS
"$wine_bin" wineboot --init >/dev/null 2>&1 || fail "wineboot --init failed"
"$wineserver_bin" -w
log "Wine prefix ready in $((SECONDS - step_start))s"

# The Windows path of a file of this machine (Wine maps the root folder to drive Z:).
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# Runs a Windows program; its output (CRs stripped) goes to the terminal and to $run_output.
run_output=""
run_windows() {
    local status=0
    run_output=$("$wine_bin" "$@" 2>&1 | tr -d '\r') || status=$?
    "$wineserver_bin" -w
    printf '%s\n' "$run_output" | sed 's/^/    /'
    return $status
}

last_line() { printf '%s\n' "$run_output" | sed '/^[[:space:]]*$/d' | tail -n 1; }

failures=0
check() {
    local what=$1 expected=$2
    if [[ "$(last_line)" == "$expected" ]]; then
        log "$what: passed"
    else
        log "$what: FAILED (no \"$expected\" line at the end)"
        failures=$((failures + 1))
    fi
}

# ---------------------------------------------------------------------------------------------
# Each deliverable in the test host: load, name and codes, audio through, state round trip.

deliverables=()
[[ -f "$vst3/Contents/x86_64-win/Tarvex.vst3" ]] && deliverables+=("VST3|$vst3")
[[ -f "$vst2" ]] && deliverables+=("VST2|$vst2")
[[ -f "$aax" ]] && deliverables+=("AAX stand-in|$aax")
(( ${#deliverables[@]} )) || fail "no Windows deliverable was built"

if [[ -n "$host" ]]; then
    for entry in "${deliverables[@]}"; do
        what=${entry%%|*} path=${entry#*|}
        step_start=$SECONDS
        log "$what: $(basename "$path")"
        run_windows "$host" "$(windows_path "$path")" \
            --seconds 1 --expect-name Tarvex --expect-codes Crvn TRVX || true
        check "$what" "plugin-host: OK"
        log "$what took $((SECONDS - step_start))s"
    done
else
    log "no Windows test host in this build; the deliverables are not loaded"
fi

# ---------------------------------------------------------------------------------------------
# The product data folder: the common application data folder of the prefix.

if [[ -n "$folder_check" ]]; then
    run_windows "$folder_check" || true
    check "product data folder" "tarvex-product-folder: OK"
    expected='C:\ProgramData\Corvane\Tarvex'
    if ! grep -qxF "product folder: $expected" <<< "$run_output"; then
        log "product data folder: FAILED (expected $expected)"
        failures=$((failures + 1))
    fi
    [[ -d "$WINEPREFIX/drive_c/ProgramData/Corvane/Tarvex" ]] \
        || { log "product data folder: FAILED (not created in the prefix)"; failures=$((failures + 1)); }
fi

log "total $((SECONDS - total_start))s"
(( failures == 0 )) || fail "$failures Windows check(s) failed"
log "all Windows checks passed"
