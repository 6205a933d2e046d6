#!/usr/bin/env bash
# Makes docs/editor.png, the README's picture of the editor: the test host (tools/plugin-host) opens
# the built VST3's editor at 100 % on a virtual display and writes its window as a PNG.
# The plug-in runs with fresh settings in a temporary home, and its web requests go to a closed
# port on this machine, so the picture shows the defaults and nothing leaves the machine.
# Usage: tools/editor-snapshot.sh [build folder]   (default: build, as ./build.sh leaves it)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build}

fail() { echo "editor-snapshot: $*" >&2; exit 1; }

[[ -d "$build" ]] || fail "no build folder $build (run ./build.sh first)"
command -v xvfb-run > /dev/null || fail "xvfb-run is not installed (tools/setup-debian.sh installs it)"

host=$(find "$build" -type f -name plugin-host -perm -u+x | head -n 1)
vst3=$(find "$build" -type d -path '*_artefacts/Release/VST3/Tarvex.vst3' | head -n 1)
[[ -n "$host" ]] || fail "no plugin-host in $build"
[[ -n "$vst3" ]] || fail "no Tarvex.vst3 in $build"

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

mkdir -p docs
HOME="$home" XDG_CONFIG_HOME="$home/.config" TARVEX_SERVICE_BASE_URL=http://127.0.0.1:9 no_proxy='*' NO_PROXY='*' \
    xvfb-run -a "$host" "$(realpath "$vst3")" --editor-snapshot "$root/docs/editor.png"
echo "editor-snapshot: wrote docs/editor.png"
