"""Reads a callgrind profile made with --dump-instr=yes and --toggle-collect on one per-block
function, and prints the code lines that run in (nearly) every call of it.

A line counts as steady when its function is called, and some instruction on the line runs, in at
least 90 % of the calls: code run only on the first block (preparing, first settings) drops out. The cache model is a 32 KB, 8-way
L1 instruction cache with 64-byte lines (64 sets), as on current x86-64 cores; with least-recently-
used replacement and the same code running block after block, a set holding more than 8 steady
lines misses on every one of them in every block.

Usage: footprint.py <callgrind.out> <function name prefix> [rows]
"""

import collections
import re
import sys

LINE_BYTES = 64
CACHE_SETS = 64
CACHE_WAYS = 8


def read_line_counts(path):
    """Per (function, object, line): the highest execution count of any instruction on the line."""
    names = {"fn": {}, "ob": {}}
    counts = {}
    calls_into = collections.Counter()
    callee = None
    function = obj = None
    address = 0
    skip_call_cost = False

    def name_of(kind, text):
        match = re.match(r"\((\d+)\)(?: (.*))?", text)
        if match.group(2):
            names[kind][match.group(1)] = match.group(2)
        return names[kind][match.group(1)]

    with open(path) as profile:
        for raw in profile:
            line = raw.rstrip("\n")
            if line.startswith("ob="):
                obj = name_of("ob", line[3:])
            elif line.startswith("fn="):
                function = name_of("fn", line[3:])
            elif line.startswith("cob="):
                name_of("ob", line[4:])
            elif line.startswith("cfn="):
                callee = name_of("fn", line[4:])
            elif line.startswith("calls="):
                calls_into[callee] += int(line[6:].split()[0])
                skip_call_cost = True  # the next cost line is the callee's inclusive cost
            elif line and line[0] in "0123456789+-*":
                fields = line.split()
                position = fields[0]
                if position.startswith("0x"):
                    address = int(position, 16)
                elif position.startswith("+"):
                    address += int(position[1:])
                elif position.startswith("-"):
                    address -= int(position[1:])
                if skip_call_cost:
                    skip_call_cost = False
                elif len(fields) >= 3:
                    key = (function, obj, address // LINE_BYTES)
                    counts[key] = max(counts.get(key, 0), int(fields[2]))
    return counts, calls_into


def main():
    path, entry = sys.argv[1], sys.argv[2]
    rows = int(sys.argv[3]) if len(sys.argv) > 3 else 40
    counts, calls_into = read_line_counts(path)

    calls = sum(n for function, n in calls_into.items() if function.startswith(entry))
    if calls == 0:
        sys.exit(f"footprint: no calls of {entry} in the profile")

    # A loop in a function called only now and then can also reach the count: the function itself
    # must be called in (nearly) every block too.
    steady = collections.defaultdict(set)
    for (function, obj, line), n in counts.items():
        if n >= 0.9 * calls and calls_into[function] >= 0.9 * calls:
            steady[function].add((obj, line))

    lines = set().union(*steady.values())
    per_set = collections.Counter(line % CACHE_SETS for _, line in lines)
    overfull = [n for n in per_set.values() if n > CACHE_WAYS]

    print(f"{calls} calls; steady code: {len(lines)} lines = {len(lines) * LINE_BYTES} bytes")
    print(f"most lines in one cache set: {max(per_set.values())}; sets over {CACHE_WAYS} ways: {len(overfull)};"
          f" lines missed every block (LRU model): {sum(overfull)}")
    for function, function_lines in sorted(steady.items(), key=lambda item: -len(item[1]))[:rows]:
        print(f"{len(function_lines):5d}  {function[:110]}")


if __name__ == "__main__":
    main()
