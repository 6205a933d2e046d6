#!/usr/bin/env bash
# Makes docs/editor.png, the README's picture of the editor: the test host (tools/plugin-host) opens
# the built VST3's editor at 100 % on a virtual display and writes its window as a PNG.
# The plug-in runs with fresh settings in a temporary home, and its web requests go to a closed
# port on this machine (tools/isolated-run.sh), so the picture shows the defaults and nothing
# leaves the machine.
set -euo pipefail

usage() {
    cat <<'TEXT'
usage: tools/editor-snapshot.sh [--output <png file>] [build folder]
  writes the built VST3's editor at 100 % as a PNG
  build folder        holds plugin-host and Tarvex.vst3 (default: build, as ./build.sh leaves it);
                      a link to a folder is followed
  --output <file>     the PNG to write (default: docs/editor.png, the README's picture)
  -h, --help          shows this and exits
Relative paths are taken from the current folder. It needs plugin-host and the VST3 built in the
build folder, and xvfb-run (tools/setup-debian.sh installs it).
TEXT
}

fail() { echo "editor-snapshot: $*" >&2; exit 1; }

here=$(pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
build="" output=""
# A relative path is the user's, taken from where the script was started.
from_here() { [[ "$1" == /* ]] && printf '%s' "$1" || printf '%s/%s' "$here" "$1"; }

while (( $# )); do
    case "$1" in
        -h | --help) usage; exit 0 ;;
        -o | --output)
            [[ $# -ge 2 && -n "$2" ]] || { echo "editor-snapshot: $1 needs a file" >&2; usage >&2; exit 2; }
            output=$(from_here "$2"); shift ;;
        -*) echo "editor-snapshot: unknown option: $1" >&2; usage >&2; exit 2 ;;
        *)
            [[ -z "$build" ]] || { echo "editor-snapshot: more than one build folder" >&2; usage >&2; exit 2; }
            build=$(from_here "$1") ;;
    esac
    shift
done
[[ -n "$build" ]] || build="$root/build"
[[ -n "$output" ]] || output="$root/docs/editor.png"

[[ -d "$build" ]] || fail "no build folder $build (run ./build.sh first)"
command -v xvfb-run > /dev/null || fail "xvfb-run is not installed (tools/setup-debian.sh installs it)"
[[ -d "$(dirname "$output")" ]] || fail "no folder for $output"
# The build folder may be a link (to a folder elsewhere): find searches where it leads.
build=$(realpath "$build")
output="$(realpath "$(dirname "$output")")/$(basename "$output")"

host=$(find "$build" -type f -name plugin-host -perm -u+x | head -n 1)
vst3=$(find "$build" -type d -path '*_artefacts/Release/VST3/Tarvex.vst3' | head -n 1)
[[ -n "$host" ]] || fail "no plugin-host in $build"
[[ -n "$vst3" ]] || fail "no Tarvex.vst3 in $build"

"$root/tools/isolated-run.sh" xvfb-run -a "$host" "$vst3" --editor-snapshot "$output"
echo "editor-snapshot: wrote $output"
