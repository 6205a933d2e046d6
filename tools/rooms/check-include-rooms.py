#!/usr/bin/env python3
"""Checks the include arrows between the framework's rooms.

Reads the #include "..." lines of every source and header under the room folders below (includes
are written from the repository root, so each names a file of the tree or something outside it,
which is skipped) and fails, with one line per fault, when
  - rooms include each other in a circle, directly or through other rooms;
  - a room includes a room above it in the order below, or one that its CMakeLists.txt does not
    link (directly or through the rooms it links), where the room's folder has one;
  - the foundation room's sub-folders include each other in a circle.
  - it finds no source in any room (a wrong root would otherwise pass).
Prints the arrows between rooms and between the foundation's sub-folders, then the faults; exits 1
when there is any fault, 0 otherwise.

With --probe it reads the tree the same way and adds one source of its own to the room, holding one
include of the header: the room tests use it to show that an include against the order is caught.

With --quiet it prints only the faults and the closing count.

Usage: check-include-rooms.py [--quiet] [--probe <room> <header>] <repository root>
"""

import os
import re
import sys

# The rooms, bottom to top, with their folders: each room is the folder of its name, and the
# foundation's folders are named one by one so that circles between them are found. A file
# belongs to the room of the longest folder that holds it; files outside every folder (tests,
# benchmarks, tools) are not read.
ROOMS = [
    ("toolkit",    ["toolkit"]),
    ("constants",  ["constants"]),
    ("theme",      ["theme"]),
    ("dsp",        ["dsp"]),
    ("foundation", ["foundation/interfaces", "foundation/platform", "foundation/state",
                    "foundation/logging", "foundation/settings", "foundation/services",
                    "foundation/session", "foundation/formats"]),
    ("parameters", ["parameters"]),
    ("notices",    ["notices"]),
    ("graph",      ["graph"]),
    ("network",    ["network"]),
    ("processor",  ["processor"]),
    ("gui",        ["gui"]),
    ("product",    ["product"]),
    ("plugin",     ["plugin"]),
]

# The room whose sub-folders (its folders above) must not include each other in a circle.
LAYERED_ROOM = "foundation"

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".mm", ".inl")


def folder_of(path, folders):
    """The longest folder that holds the path, or None."""
    best = None
    for folder in folders:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def cycles(nodes, arrows):
    """The strongly connected components of more than one node (Tarjan, iterative)."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = [0]
    successors = {n: sorted(b for (a, b) in arrows if a == n) for n in nodes}
    for start in nodes:
        if start in index:
            continue
        work = [(start, iter(successors[start]))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, it = work[-1]
            advanced = False
            for nxt in it:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter[0]
                    counter[0] += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(successors[nxt])))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    result.append(sorted(component))
    return result


def stands_on(root):
    """Per room, the rooms it may include: those its CMakeLists.txt (in the folder of the room's
    name) links, directly or through them. A room without one is checked against the order alone."""
    rank = {name: i for i, (name, _) in enumerate(ROOMS)}
    direct = {}
    for name, _ in ROOMS:
        path = os.path.join(root, name, "CMakeLists.txt")
        if not os.path.isfile(path):
            continue
        text = open(path, encoding="utf-8", errors="replace").read()
        calls = re.findall(r"\b(?:tarvex_add_room|target_link_libraries)\s*\(([^)]*)\)", text)
        named = {m for call in calls for m in re.findall(r"\btarvex_(\w+)", call)}
        direct[name] = {m for m in named if m in rank and m != name}
    closed = {}
    for name, _ in ROOMS:
        if name not in direct:
            continue
        seen, todo = set(), list(direct[name])
        while todo:
            room = todo.pop()
            if room not in seen:
                seen.add(room)
                todo.extend(direct.get(room, ()))
        closed[name] = seen
    return closed


def main():
    usage = __doc__.strip().splitlines()[-1]
    args = sys.argv[1:]
    if args in (["-h"], ["--help"]):
        print(usage)
        return 0
    probe = None
    quiet = "--quiet" in args
    args = [a for a in args if a != "--quiet"]
    if len(args) == 4 and args[0] == "--probe":
        probe = (args[1], args[2])
        args = args[3:]
    if len(args) != 1 or args[0].startswith("-"):
        print(usage, file=sys.stderr)
        return 2
    root = args[0]

    room_of_folder = {folder: name for name, folders in ROOMS for folder in folders}
    rank = {name: i for i, (name, _) in enumerate(ROOMS)}
    all_folders = list(room_of_folder)
    layered_folders = dict(ROOMS)[LAYERED_ROOM]
    if probe is not None and probe[0] not in rank:
        print(f"unknown room: {probe[0]}")
        return 2

    # arrow (from, to) -> the first include that makes it, as "file -> included"
    room_arrows, folder_arrows = {}, {}
    sources = []
    for top in sorted({f.split("/")[0] for f in all_folders}):
        for directory, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")
                if folder_of(path, all_folders) is None:
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
                    sources.append((path, text.readlines()))
    if not sources:
        print(f"FAULT: no source found in any room below {root}")
        return 1
    if probe is not None:
        sources.append((dict(ROOMS)[probe[0]][0] + "/RoomProbe.cpp", [f'#include "{probe[1]}"\n']))

    for path, lines in sources:
        source_folder = folder_of(path, all_folders)
        for line in lines:
            match = INCLUDE.match(line)
            if not match or not os.path.isfile(os.path.join(root, match.group(1))):
                continue
            target_folder = folder_of(match.group(1), all_folders)
            if target_folder is None:
                continue
            where = f"{path} -> {match.group(1)}"
            source_room, target_room = room_of_folder[source_folder], room_of_folder[target_folder]
            if source_room != target_room:
                room_arrows.setdefault((source_room, target_room), where)
            elif source_room == LAYERED_ROOM and source_folder != target_folder:
                folder_arrows.setdefault((source_folder, target_folder), where)

    faults = []
    allowed = stands_on(root)
    say = (lambda *_: None) if quiet else print
    say("Arrows between rooms (first include of each):")
    for (a, b), where in sorted(room_arrows.items(), key=lambda item: (rank[item[0][0]], rank[item[0][1]])):
        upward = rank[b] > rank[a]
        unlinked = not upward and a in allowed and b not in allowed[a]
        say(f"  {a} -> {b}{'  (upward)' if upward else ''}{'  (not stood on)' if unlinked else ''}: {where}")
        if upward:
            faults.append(f"{a} includes {b}, a room above it: {where}")
        elif unlinked:
            faults.append(f"{a} includes {b}, a room it does not stand on: {where}")
    for component in cycles([name for name, _ in ROOMS], room_arrows):
        faults.append("rooms in an include circle: " + ", ".join(component)
                      + "; " + "; ".join(w for (a, b), w in sorted(room_arrows.items())
                                         if a in component and b in component))

    say(f"Arrows between the {LAYERED_ROOM} room's folders:")
    for (a, b), where in sorted(folder_arrows.items()):
        say(f"  {a} -> {b}: {where}")
    for component in cycles(layered_folders, folder_arrows):
        faults.append(f"{LAYERED_ROOM} folders in an include circle: " + ", ".join(component)
                      + "; " + "; ".join(w for (a, b), w in sorted(folder_arrows.items())
                                         if a in component and b in component))

    for fault in faults:
        print("FAULT: " + fault)
    print(f"{len(room_arrows)} arrows between rooms, {len(folder_arrows)} inside {LAYERED_ROOM}, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
