#!/usr/bin/env bash
# Runs a program as the tests run the plug-in: HOME and XDG_CONFIG_HOME in a temporary folder that
# is removed afterwards, and the plug-in's web-service requests sent to a closed port on this
# machine, never through a proxy, so that nothing is written to the user's settings and no name is
# looked up. The program's exit status is this script's.
set -euo pipefail

usage() {
    cat <<'TEXT'
usage: tools/isolated-run.sh <program> [arguments...]
  runs the program with a temporary HOME and XDG_CONFIG_HOME and the web service at a closed
  loopback port (TARVEX_SERVICE_BASE_URL=http://127.0.0.1:9)
  -h, --help  shows this and exits
TEXT
}

case "${1:-}" in
    -h | --help) usage; exit 0 ;;
    '') usage >&2; exit 2 ;;
    -*) echo "isolated-run: unknown option: $1" >&2; usage >&2; exit 2 ;;
esac

home=$(mktemp -d "${TMPDIR:-/tmp}/tarvex-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config"

unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
export HOME="$home" XDG_CONFIG_HOME="$home/.config"
export TARVEX_SERVICE_BASE_URL=http://127.0.0.1:9 no_proxy='*' NO_PROXY='*'
status=0
"$@" || status=$?
exit $status
