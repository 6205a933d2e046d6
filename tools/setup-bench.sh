#!/usr/bin/env bash
# Installs the peer plug-in that the peer benchmark (bench/peer/) measures Tarvex against: Debian's
# zam-plugins, whose ZaMultiCompX2 LV2 bundle lands in /usr/lib/lv2. A measuring reference only:
# nothing in the product, the tests or the normal build uses it, and no other script calls this one.
# Usage: tools/setup-bench.sh
set -euo pipefail

source "$(dirname "$0")/no-arguments.sh" 'usage: tools/setup-bench.sh
  installs Debian'\''s zam-plugins, the peer plug-in of the peer benchmark (bench/peer/), with
  apt-get as root or through sudo
  -h, --help  shows this and exits' "$@"

if ! dpkg-query -W -f='${Status}' zam-plugins 2>/dev/null | grep -q "install ok installed"; then
    echo "setup-bench: installing zam-plugins"
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends zam-plugins
fi

bundle=/usr/lib/lv2/ZaMultiCompX2.lv2
if [[ ! -f "$bundle/manifest.ttl" ]]; then
    echo "setup-bench: $bundle is missing after the install" >&2
    exit 1
fi
echo "setup-bench: ZaMultiCompX2 at $bundle"
