#!/usr/bin/env bash
# Builds the Windows deliverables (tools/windows/build-windows.sh) and checks them under Wine in a
# fresh prefix: the Windows test host loads each deliverable, renders audio through it and round-trips
# its state; the product data folder must resolve to the common application data folder.
#
# Wine can return 0 after a crash and writes CR LF line ends, so every check strips the CRs and
# requires the program's explicit success line. Any failure exits non-zero.
set -euo pipefail

source "$(dirname "$0")/../no-arguments.sh" 'usage: tools/windows/test-windows.sh
  builds the Windows deliverables (tools/windows/build-windows.sh) into build-win/ and checks them
  under Wine in a fresh prefix (run it under xvfb-run -a for the editor'\''s check); the build
  installs the cross compiler and Wine when missing (tools/setup-debian.sh --windows)
  -h, --help  shows this and exits' "$@"

cd "$(dirname "$0")/../.."
root=$(pwd)
build_dir="$root/build-win"

log() { echo "test-windows: $*"; }
fail() { echo "test-windows: FAILED: $*" >&2; exit 1; }

total_start=$SECONDS

# A warning in our own sources fails the build here, as in test.sh's Linux build.
TARVEX_WARNINGS_AS_ERRORS=ON tools/windows/build-windows.sh

wine_bin=$(command -v wine64 || true)
[[ -n "$wine_bin" ]] || wine_bin=/usr/lib/wine/wine64
wineserver_bin=$(command -v wineserver || true)
[[ -n "$wineserver_bin" ]] || wineserver_bin=/usr/lib/wine/wineserver
[[ -x "$wine_bin" && -x "$wineserver_bin" ]] || fail "Wine not found (tools/setup-debian.sh --windows installs it)"

artefacts="$build_dir/Tarvex_artefacts/Release"
vst3="$artefacts/VST3/Tarvex.vst3"
vst2="$artefacts/VST/Tarvex.dll"
aax="$artefacts/AAX/Tarvex.aaxplugin"
host="$build_dir/tools/plugin-host/plugin-host_artefacts/Release/plugin-host.exe"
broken="$build_dir/tools/windows/BrokenStateDouble.aaxplugin"
folder_check="$build_dir/tools/windows/tarvex-product-folder.exe"

for built in "$vst3/Contents/x86_64-win/Tarvex.vst3" "$vst2" "$aax" "$host" "$broken" "$folder_check"; do
    [[ -f "$built" ]] || fail "the Windows build did not produce $built"
done

# ---------------------------------------------------------------------------------------------
# A fresh prefix for this run only, and a home folder of its own (Wine writes menu entries and
# caches there); both are removed with the prefix's wineserver whatever happens. No Mono, no
# Gecko, no menu entries.

run_root=$(mktemp -d "${TMPDIR:-/tmp}/tarvex-wine.XXXXXX")
export WINEPREFIX="$run_root/prefix" HOME="$run_root/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=" WINEARCH=win64
mkdir -p "$WINEPREFIX" "$HOME"

# The plug-in's web-service requests go to a closed loopback port, never through a proxy.
export TARVEX_SERVICE_BASE_URL=http://127.0.0.1:9 no_proxy='*' NO_PROXY='*'
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY

cleanup() {
    "$wineserver_bin" -k >/dev/null 2>&1 || true
    rm -rf "$run_root"
}
trap cleanup EXIT

step_start=$SECONDS
"$wine_bin" wineboot --init >/dev/null 2>&1 || fail "wineboot --init failed"
"$wineserver_bin" -w
log "Wine prefix ready in $((SECONDS - step_start))s"

# The Windows path of a file of this machine (Wine maps the root folder to drive Z:).
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

failures=0
failed() { log "$1: FAILED ($2)"; failures=$((failures + 1)); }

# Runs a Windows program; its output (CRs stripped) is shown indented and kept in run_output,
# its exit status in run_status.
run_output="" run_status=0
run_windows() {
    run_status=0
    run_output=$("$wine_bin" "$@" 2>&1 | tr -d '\r') || run_status=$?
    "$wineserver_bin" -w
    printf '%s\n' "$run_output" | sed 's/^/    /'
}

last_line() { printf '%s\n' "$run_output" | sed '/^[[:space:]]*$/d' | tail -n 1; }

# host_case <title> ok|fail <line pattern>... -- <plugin-host arguments>...
# ok: exit status 0, the last line "plugin-host: OK" and a line matching each pattern.
# fail: a non-zero exit status and the last line "plugin-host: FAILED: " followed by the one pattern.
host_case() {
    local title=$1 expect=$2 patterns=() pattern
    shift 2
    while [[ $1 != "--" ]]; do patterns+=("$1"); shift; done
    shift

    local step_start=$SECONDS
    log "$title"
    run_windows "$host" "$@"

    if [[ $expect == ok ]]; then
        [[ $run_status -eq 0 ]] || { failed "$title" "exit status $run_status"; return; }
        [[ "$(last_line)" == "plugin-host: OK" ]] || { failed "$title" "no \"plugin-host: OK\" line at the end"; return; }
        for pattern in "${patterns[@]}"; do
            grep -qE "$pattern" <<< "$run_output" || { failed "$title" "no line matching \"$pattern\""; return; }
        done
    else
        [[ $run_status -ne 0 ]] || { failed "$title" "exit status 0 for a failure"; return; }
        grep -qE "^plugin-host: FAILED: ${patterns[0]}" <<< "$(last_line)" \
            || { failed "$title" "the last line is not \"plugin-host: FAILED: ${patterns[0]}\""; return; }
    fi
    log "$title: passed in $((SECONDS - step_start))s"
}

# ---------------------------------------------------------------------------------------------
# Each symbol file beside the deliverables turns a crash address into a file and line.

for symbols in "$artefacts"/Symbols/*/*.debug; do
    if lines=$(cmake -DNM=x86_64-w64-mingw32-nm -DADDR2LINE=x86_64-w64-mingw32-addr2line -DSYMBOLS="$symbols" \
                     -P cmake/CheckSymbolFileLines.cmake 2>&1); then
        log "symbol file ${symbols#"$artefacts/"} gives file and line: passed"
    else
        failed "symbol file ${symbols#"$artefacts/"}" "$(tr '\n' ' ' <<< "$lines")"
    fi
done

# ---------------------------------------------------------------------------------------------
# The product data folder: "Corvane\Tarvex" in the common application data folder of the prefix,
# created by the helper (it runs before anything else has created it).

expected_folder='C:\ProgramData\Corvane\Tarvex'
log "product data folder"
run_windows "$folder_check"
if [[ $run_status -ne 0 || "$(last_line)" != "tarvex-product-folder: OK" ]]; then
    failed "product data folder" "no \"tarvex-product-folder: OK\" line at the end"
elif ! grep -qxF "product folder: $expected_folder" <<< "$run_output"; then
    failed "product data folder" "expected $expected_folder"
elif [[ ! -d "$WINEPREFIX/drive_c/ProgramData/Corvane/Tarvex" ]]; then
    failed "product data folder" "not created in the prefix"
else
    log "product data folder: passed"
fi

# ---------------------------------------------------------------------------------------------
# Each deliverable in the Windows test host: load, name and codes, audio through at several rates
# and block sizes, state moved into a fresh instance.

identity=(--expect-name Tarvex --expect-codes Crvn TRVX)
ok_lines=("^name: Tarvex$" "^state: restored into a fresh instance")
render_wav="$WINEPREFIX/drive_c/vst2-render.wav"

host_case "VST3 loads, renders and restores" ok "^format: VST3$" "^codes: Crvn TRVX$" "${ok_lines[@]}" -- \
    "$(windows_path "$vst3")" --rate 44100 --block 512 "${identity[@]}"
host_case "VST2 loads, renders and restores" ok "^format: VST2$" "^codes: - TRVX" "^version: 1\.0\.0\.0$" \
    "^file version: 1\.0\.0\.0$" "${ok_lines[@]}" -- \
    "$(windows_path "$vst2")" --rate 96000 --block 333 --out 'C:\vst2-render.wav' "${identity[@]}"
[[ -s "$render_wav" ]] || failed "VST2 render" "no WAV file written"
host_case "VST3 renders a WAV file at its rate" ok "^render: 96000 Hz" "${ok_lines[@]}" -- \
    "$(windows_path "$vst3")" --wav 'C:\vst2-render.wav' --block 1021 "${identity[@]}"
host_case "AAX stand-in loads, renders and restores" ok "^format: AAX stand-in$" "^identifier: com.Corvane.tarvex$" \
    "^codes: Crvn TRVX$" "^wrapper type: 5 \(AAX\)$" "${ok_lines[@]}" -- \
    "$(windows_path "$aax")" --rate 192000 --block 1021 --seconds 0.5 "${identity[@]}"
host_case "AAX stand-in renders single-sample blocks" ok "${ok_lines[@]}" -- \
    "$(windows_path "$aax")" --rate 44100 --block 1 --seconds 0.1 "${identity[@]}"

# The Windows VST3's editor with the product view, opened in the test host on the display and
# written as a PNG beside the Linux GUI snapshots. Wine needs a display for an editor (test.sh runs
# this script under xvfb-run -a). The deliverables' OpenGL setting is on (their default): Wine's
# OpenGL there is Mesa's llvmpipe, a software rasteriser, so the editor must find that out and draw
# with JUCE's software renderer (an OpenGL child window would show black in the picture).
if [[ -n "${DISPLAY:-}" ]]; then
    snapshots="$root/build-test/gui-snapshots"
    mkdir -p "$snapshots"
    snapshot="$snapshots/windows-vst3-editor-100.png"
    rm -f "$snapshot"
    host_case "VST3 editor snapshot" ok "^editor: opened at 400 x 432$" "^editor: 400 x 432 at scale 1" "^editor: closed$" -- \
        "$(windows_path "$vst3")" --editor-snapshot "$(windows_path "$snapshot")" "${identity[@]}"
    product_settings="$WINEPREFIX/drive_c/ProgramData/Corvane/Tarvex/global.settings"
    grep -q 'ENABLE_OPEN_GL="1"' "$product_settings" 2>/dev/null \
        || failed "VST3 editor snapshot" "the OpenGL setting is not on in $product_settings"
    # The picture must show the product view (its background, the pad and its ball, the dry/wet
    # thumb), not a black or uniform window.
    if [[ ! -s "$snapshot" ]]; then
        failed "VST3 editor snapshot" "no PNG written"
    elif probes=$(/usr/bin/python3 tools/windows/check-editor-snapshot.py "$snapshot" 2>&1); then
        printf '%s\n' "$probes" | sed 's/^/    /'
        log "VST3 editor snapshot shows the product view: passed"
    else
        printf '%s\n' "$probes" | sed 's/^/    /'
        failed "VST3 editor snapshot" "the picture does not show the product view"
    fi
else
    log "VST3 editor snapshot: skipped, there is no display (run under xvfb-run -a)"
fi

# The checks above would pass on a host that cannot fail: it must reject a state that is not restored.
host_case "the host rejects a state that is not restored" fail "state restore: parameter 0 \(Gain\)" -- \
    "$(windows_path "$broken")"

# The deliverables keep their settings and their log in that folder of the prefix.
product_folder="$WINEPREFIX/drive_c/ProgramData/Corvane/Tarvex"
for kept in global.settings Logs/Tarvex.log; do
    if [[ -s "$product_folder/$kept" ]]; then
        log "the deliverables wrote $expected_folder\\${kept//\//\\}: passed"
    else
        failed "the deliverables' $kept" "not written to $expected_folder"
    fi
done

log "total $((SECONDS - total_start))s"
(( failures == 0 )) || fail "$failures Windows check(s) failed"
log "all Windows checks passed"
