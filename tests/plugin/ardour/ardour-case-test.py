#!/usr/bin/env python3
"""Checks ardour-case.py's own judgement without Ardour: a stretch of a take too short to judge, a
silent one, a take shorter than the transport rolled, an input that repeats within the delays
looked for, a step that fails in Lua and stays up, and a process that dies from a signal, with and
without a frame of the plug-in in its core. Each of these once passed, read inf, or hung until the
watchdog. The signal cases need the kernel's plain core_pattern and gdb; without them they say so
and are left out.

Usage: ardour-case-test.py
"""

import array
import contextlib
import importlib.util
import io
import os
import shutil
import struct
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("ardour_case", os.path.join(HERE, "ardour-case.py"))
case_module = importlib.util.module_from_spec(spec)
spec.loader.exec_module(case_module)
RATE, BLOCK = case_module.RATE, 1024

problems = []


def check(condition, text):
    print(("ok: " if condition else "WRONG: ") + text, flush=True)
    if not condition:
        problems.append(text)


def raises_case_error(call):
    try:
        call()
    except case_module.CaseError as error:
        return str(error)
    return None


def sine(length, period):
    import math
    return array.array("f", (0.5 * math.sin(2 * math.pi * (n % period) / period) for n in range(length)))


def judge(samples, loads):
    """judge_steps on one take given to both sides; its CaseError or the failures it recorded (what
    it prints is kept out of this check's own output)."""
    del case_module.failures[:]
    with contextlib.redirect_stdout(io.StringIO()):
        error = raises_case_error(lambda: case_module.judge_steps(
            "check", [samples, samples], [[], []], loads, BLOCK, 0, False))
    return error, list(case_module.failures)


def check_stretches():
    # The transport rolled 9216 samples before the first load (the Dummy backend late under load):
    # the stretch before it is empty, which read "a step of 0.00000 ... inf times the steady step".
    take = sine(4 * RATE, 109)
    error, failures = judge(take, [(9216, 9216 + BLOCK), (2 * RATE, 2 * RATE + BLOCK)])
    check(error is not None and "stalled transport" in error and not failures,
          f"an empty stretch before the first load is the case's own error, named: {error}")
    # The last two loads at one position.
    error, failures = judge(take, [(RATE, RATE + BLOCK), (2 * RATE, 2 * RATE), (2 * RATE, 2 * RATE)])
    check(error is not None and "after load 2" in error, f"two loads at one position are named: {error}")
    # A take that stands still: no step to judge against.
    error, failures = judge(array.array("f", [0.0]) * (4 * RATE), [(RATE, RATE + BLOCK)])
    check(error is None and failures and all("stands still" in f and "inf" not in f for f in failures),
          f"a silent take fails as such, never inf: {failures[:1]}")
    # And a take at level with loads a second apart is judged, and passes.
    error, failures = judge(take, [(RATE, RATE + BLOCK), (2 * RATE, 2 * RATE + BLOCK)])
    check(error is None and not failures, f"a steady take with its stretches passes ({error}, {failures})")


def check_delays():
    # The Dummy backend's sine repeats every 5 + rand() % 2400 samples per port; with a period of
    # 216, a delay of 31 matched at 247 and 463 too among delays 0-511.
    source = sine(RATE, 216)
    recorded = array.array("f", [0.0]) * 31 + source[:-31]
    first, last = int(0.3 * RATE), len(recorded) - int(0.1 * RATE)
    every = case_module.delays_matching(recorded, source, first, last, range(512))
    check(every == [31, 247, 463], f"among all delays below 512, a period of 216 matches {every}")
    matching, bound = case_module.bypass_delays([recorded, recorded], [source, source], first, last)
    check(matching == [31] and bound == 216, f"the delays looked for end below the input's period: {matching} "
                                             f"below {bound}")
    other = sine(RATE, 1500)
    recorded_other = array.array("f", [0.0]) * 31 + other[:-31]
    matching, bound = case_module.bypass_delays([recorded, recorded_other], [source, other], first, last)
    check(matching == [31] and bound == 216, f"the shortest period of the two channels bounds both: {matching}")


def write_wav(path, samples):
    body = samples.tobytes()
    with open(path, "wb") as file:
        file.write(b"RIFF" + struct.pack("<I", 4 + 24 + 8 + len(body)) + b"WAVE")
        file.write(b"fmt " + struct.pack("<IHHIIHH", 16, 3, 1, RATE, RATE * 4, 4, 32))
        file.write(b"data" + struct.pack("<I", len(body)) + body)


def check_take_length(folder):
    session = os.path.join(folder, "session")
    audio = os.path.join(session, "interchange", "session", "audiofiles")
    os.makedirs(audio)
    for side in "LR":
        write_wav(os.path.join(audio, f"Take1_Rec-1%{side}.wav"), sine(int(2.07 * RATE), 109))
    error = raises_case_error(lambda: case_module.takes(session, "Rec", 4 * RATE))
    check(error is not None and "lost" in error, f"a take shorter than the transport rolled is named: {error}")
    check(len(case_module.takes(session, "Rec", 2 * RATE)[0]) == int(2.07 * RATE), "a whole take is read")


def fake_case(folder, plugin):
    """A Case without Ardour: its home in folder, its plug-in the library at <plugin>."""
    case = case_module.Case.__new__(case_module.Case)
    case.home = os.path.join(folder, "home")
    os.makedirs(case.home, exist_ok=True)
    case.vst3 = os.path.join(case.home, ".vst3", "Tarvex.vst3")
    case.vst2 = plugin
    case.ardour_lib = "/usr/lib"
    case.environment = dict(os.environ, ATTEMPTS=os.path.join(folder, "attempts"))

    class Options:
        format = "VST3"
    case.options = Options()
    return case


def fake_ardour(folder, body):
    """A stand-in for ardour7-lua: a Python script given what ardour7-lua is given."""
    path = os.path.join(folder, "fake-ardour7-lua")
    with open(path, "w", encoding="utf-8") as file:
        file.write(f"#!{sys.executable}\nimport os, signal, sys, time\nstep = sys.argv[2]\n"
                   f"attempts = os.environ['ATTEMPTS']\n"
                   f"count = int(open(attempts).read()) + 1 if os.path.exists(attempts) else 1\n"
                   f"open(attempts, 'w').write(str(count))\n{body}")
    os.chmod(path, 0o755)
    return path


def run_step(case, program):
    case.options.ardour_lua = program
    if os.path.exists(case.environment["ATTEMPTS"]):
        os.remove(case.environment["ATTEMPTS"])
    session = os.path.join(case.home, "sessions", "s")
    os.makedirs(session, exist_ok=True)
    try:
        return case.run("presets", session), None
    except case_module.CaseError as error:
        return None, str(error)


def check_lua_error(folder):
    # Ardour stayed up after a step's Lua error until the watchdog's 120 s.
    case_module.LUA_ERROR_GRACE_SECONDS = 1
    case = fake_case(folder, "/nonexistent")
    program = fake_ardour(folder, "print('ardour-case: failed the values never came', flush=True)\n"
                                  "print('[ERROR]: an error of Ardour', flush=True)\ntime.sleep(600)\n")
    started = time.monotonic()
    facts, error = run_step(case, program)
    took = time.monotonic() - started
    check(error is not None and "the values never came" in error and "ended it" in error and took < 30,
          f"a step still up after its Lua error is ended in {took:.1f} s: {error}")


def check_signals(folder):
    with open("/proc/sys/kernel/core_pattern", encoding="utf-8") as file:
        pattern = file.read().strip()
    if pattern != "core" or shutil.which("gdb") is None:
        print(f"left out: the signal cases need the core_pattern 'core' and gdb (the pattern is {pattern!r})")
        return
    libc = os.path.realpath(next(line.split()[-1] for line in open("/proc/self/maps") if "libc.so" in line))
    crash_first = ("if count == 1:\n    os.kill(os.getpid(), signal.SIGSEGV)\n"
                   "print('ardour-case: done ' + step, flush=True)\n")
    # No frame of the plug-in: the step runs once more, and says so.
    case = fake_case(os.path.join(folder, "elsewhere"), "/nonexistent/Tarvex.so")
    facts, error = run_step(case, fake_ardour(folder, crash_first))
    cores = [name for name in os.listdir(case.home) if name.startswith("core.presets.")]
    check(error is None and ["done", "presets"] in facts and len(cores) == 1,
          f"a death from SIGSEGV with no frame of the plug-in runs the step once more, its core kept ({cores}, {error})")
    # A frame of the plug-in (here libc, in which the signal was raised): the case fails.
    case = fake_case(os.path.join(folder, "inside"), libc)
    facts, error = run_step(case, fake_ardour(folder, crash_first))
    check(error is not None and "SIGSEGV with a frame of the plug-in in the backtrace" in error,
          f"a death from SIGSEGV with a frame of the plug-in fails the case: {error}")
    # Twice with no frame of the plug-in: the second death fails it.
    case = fake_case(os.path.join(folder, "twice"), "/nonexistent/Tarvex.so")
    facts, error = run_step(case, fake_ardour(folder, "os.abort()\n"))
    check(error is not None and "SIGABRT again" in error, f"a second death fails the case: {error}")
    # A frame of the plug-in in another thread than the one the signal came to (the plug-in's own
    # threads wait in its code all along): the step runs once more. Here the plug-in is Python's
    # socket module, in which a second thread waits for a connection.
    import _socket
    if not hasattr(_socket, "__file__"):
        print("left out: this Python's socket module is built in, not a library of its own")
        return
    case = fake_case(os.path.join(folder, "beside"), os.path.realpath(_socket.__file__))
    beside = ("import socket, threading\nif count == 1:\n"
              "    listening = socket.socket()\n    listening.bind(('127.0.0.1', 0))\n    listening.listen()\n"
              "    threading.Thread(target=listening.accept, daemon=True).start()\n"
              "    time.sleep(0.2)\n    os.kill(os.getpid(), signal.SIGSEGV)\n"
              "print('ardour-case: done ' + step, flush=True)\n")
    facts, error = run_step(case, fake_ardour(folder, beside))
    check(error is None and ["done", "presets"] in facts,
          f"a frame of the plug-in only in a thread the signal did not come to runs the step once more ({error})")


def main():
    check_stretches()
    check_delays()
    with tempfile.TemporaryDirectory() as folder:
        check_take_length(folder)
        check_lua_error(folder)
        check_signals(folder)
    if problems:
        print(f"ardour-case-test: {len(problems)} wrong")
        return 1
    print("ardour-case-test: OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
