#!/usr/bin/env python3
"""Checks that JUCE's modules are compiled by JUCE's libraries alone, once per configuration.

Reads a build's compile_commands.json and fails when a target other than the JUCE libraries
(tarvex_juce for the plug-in, tarvex_juce_host for the programs that host it) compiles a JUCE
module source (juce_<module>.cpp from the JUCE modules folder), other than the plug-in client
sources that JUCE's plug-in targets compile for themselves, or when one library compiles a
module source twice. A test program or tool that compiles the heavy modules again costs minutes
of every clean build.

Usage: juce-compiled-once.py <compile_commands.json>
"""

import collections
import json
import os
import re
import sys

LIBRARIES = {"tarvex_juce", "tarvex_juce_host"}
# The peer benchmark's programs, built only on request (-DTARVEX_PEER_BENCH=ON), compile JUCE once
# more on purpose: a host with JUCE's LV2 hosting and a pass-through VST3 of JUCE's own, each
# with settings the rest of the build does not share. A build with them is still checked.
ON_REQUEST = {"tarvex_peer_bench", "tarvex_peer_pass_through"}
# The plug-in targets compile JUCE's format wrappers and client utilities themselves.
PLUGIN_CLIENT = re.compile(r"juce_audio_plugin_client[A-Za-z0-9_]*\.(cpp|mm)$")
MODULE_SOURCE = re.compile(r"/(juce_[a-z0-9_]+)/\1[a-z0-9_]*\.(cpp|c|mm)$")


def main():
    if len(sys.argv) != 2 or sys.argv[1].startswith("-"):
        print(__doc__.strip().splitlines()[-1], file=sys.stdout if sys.argv[1:] in (["-h"], ["--help"]) else sys.stderr)
        return 0 if sys.argv[1:] in (["-h"], ["--help"]) else 2
    with open(sys.argv[1], encoding="utf-8") as text:
        commands = json.load(text)

    compiled = collections.defaultdict(list)
    for entry in commands:
        source = entry["file"]
        if not MODULE_SOURCE.search(source) or PLUGIN_CLIENT.search(source):
            continue
        target = re.search(r"CMakeFiles/([^/]+)\.dir/", entry.get("output") or entry["command"])
        compiled[os.path.basename(source)].append(target.group(1) if target else "?")

    faults = []
    for source, targets in sorted(compiled.items()):
        for target in sorted(set(targets)):
            if target in ON_REQUEST:
                continue
            if target not in LIBRARIES:
                faults.append(f"{source} is compiled by {target}, not only by the JUCE libraries")
            elif targets.count(target) > 1:
                faults.append(f"{source} is compiled {targets.count(target)} times by {target}")
    for fault in faults:
        print(fault)
    if not compiled:
        print("juce-compiled-once: no JUCE module source in the build's compile commands")
        return 1
    if faults:
        print(f"juce-compiled-once: FAILED: {len(faults)} fault(s)")
        return 1
    print(f"juce-compiled-once: {len(compiled)} JUCE module sources, each compiled only by "
          f"{' and '.join(sorted(LIBRARIES))}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
