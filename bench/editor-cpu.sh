#!/usr/bin/env bash
# What the open editor costs: the VST3's editor opened in the test host under Xvfb, at 100 % and at
# 200 %, with audio rendered through the instance in real time, for 20 s each. Reports the host
# process's CPU time over that time, user and system together, as a share of one core
# ((user + sys) / wall), and which renderer the editor chose by itself on this machine.
#
#     bench/editor-cpu.sh [build folder] [plugin-host arguments...]
#
# The build folder (default: the repository's build-test) must hold plugin-host and the VST3; a
# relative one is taken from the current folder. Further arguments go
# to plugin-host, e.g. --opengl-probe hardware to draw through OpenGL whatever the display is.
# TARVEX_BENCH_SECONDS changes the 20 s. A figure, not a test: it never fails on a number.
set -euo pipefail

usage() {
    cat <<'TEXT'
usage: bench/editor-cpu.sh [build folder] [plugin-host arguments...]
  the open editor's CPU time at 100 % and 200 % with audio running; the build folder (default: the
  repository's build-test) must hold plugin-host and the VST3 and is taken from the current folder
  when relative; it needs xvfb-run, which tools/setup-debian.sh installs
  -h, --help  shows this and exits
TEXT
}

build=""
case "${1:-}" in
    -h | --help) usage; exit 0 ;;
    '') ;;
    -*) echo "editor-cpu: unknown option: $1 (plug-in host arguments follow the build folder)" >&2; usage >&2; exit 2 ;;
    *) build=$1; shift ;;
esac
# A relative build folder is the user's, taken from where the script was started.
[[ -z "$build" || "$build" == /* ]] || build="$PWD/$build"
cd "$(dirname "$0")/.."
build=${build:-$PWD/build-test}
host="$build/tools/plugin-host/plugin-host_artefacts/Release/plugin-host"
vst3="$build/Tarvex_artefacts/Release/VST3/Tarvex.vst3"
seconds=${TARVEX_BENCH_SECONDS:-20}

[[ -x "$host" && -d "$vst3" ]] || { echo "editor-cpu: build plugin-host and Tarvex_VST3 in $build first" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvex-editor-cpu.XXXXXX")
trap 'rm -rf "$work"' EXIT

for scale in 1 2; do
    home="$work/home-$scale"
    mkdir -p "$home/.config"
    output=$(HOME="$home" XDG_CONFIG_HOME="$home/.config" TARVEX_SERVICE_BASE_URL=http://127.0.0.1:9 \
             xvfb-run -a -s "-screen 0 1280x1024x24" \
             "$host" "$(realpath "$vst3")" --editor-snapshot "$work/editor-$scale.png" --scale "$scale" \
                     --run-audio "$seconds" "$@" 2>&1) || { printf '%s\n' "$output" >&2; exit 1; }

    figure=$(grep -o 'CPU [0-9.]* s, [0-9.]* % of one core' <<< "$output" || true)
    renderer="OpenGL"
    if reason=$(grep -rhoE "draws with JUCE's software renderer: .*" "$home/.config" 2>/dev/null | head -n 1); then
        renderer="JUCE's software renderer (${reason#draws with JUCE\'s software renderer: })"
    fi
    echo "editor-cpu: $((scale * 100)) %: $figure over $seconds s with audio running; renderer: $renderer"
done
