#!/usr/bin/env python3
"""Runs a test program made to crash or hang and checks what it prints about it: the program must
fail, and print every thread's backtrace (tests/support/ThreadBacktraces.h) with function names.

    ExpectThreadBacktraces.py [--function REGEX]... [--output REGEX]... -- <command> [<argument>...]

Each block of backtraces, from "backtraces: process P, N threads" to "backtraces: end of process P",
must hold N thread blocks (gdb's "Thread K (...)" lines), N at least 2, each with a frame; each
--function must match a frame of some block (a function name gdb read from the symbols), each
--output some line of the output. Prints the program's output, then "backtraces check: OK" or
"backtraces check: FAILED: <why>".
"""

import argparse
import re
import subprocess
import sys


def check(output, returncode, functions, outputs):
    if returncode == 0:
        return "the program ended with status 0, not with the failure of its fault"

    blocks = re.findall(r"^backtraces: process (\d+), (\d+) threads$(.*?)^backtraces: end of process \1$",
                        output, re.M | re.S)
    if not blocks:
        return "no block of backtraces in the output"

    frames = []
    for pid, count, block in blocks:
        threads = re.split(r"^Thread \d+ \(", block, flags=re.M)[1:]
        if int(count) < 2:
            return f"process {pid}: {count} threads listed, the test wants a process with more than one"
        if len(threads) != int(count):
            return f"process {pid}: {len(threads)} backtraces for the {count} threads the kernel lists"
        for thread in threads:
            thread_frames = re.findall(r"^#\d+ .*$", thread, re.M)
            if not thread_frames:
                return f"process {pid}: a thread without frames: {thread.splitlines()[0]}"
            frames += thread_frames

    for function in functions:
        if not any(re.search(function, frame) for frame in frames):
            return f"no frame of a function matching {function}"

    for pattern in outputs:
        if not re.search(pattern, output, re.M):
            return f"the output lacks {pattern}"

    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--function", action="append", default=[])
    parser.add_argument("--output", action="append", default=[])
    parser.add_argument("command", nargs=argparse.REMAINDER)
    arguments = parser.parse_args()
    command = arguments.command[1:] if arguments.command[:1] == ["--"] else arguments.command

    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
    print(run.stdout)
    failure = check(run.stdout, run.returncode, arguments.function, arguments.output)
    print(f"backtraces check: FAILED: {failure}" if failure else "backtraces check: OK")
    return 1 if failure else 0


if __name__ == "__main__":
    sys.exit(main())
