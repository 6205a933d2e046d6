#!/usr/bin/env python3
"""Runs one case of the built plug-in in Debian's Ardour 7, headless, and judges it.

Usage: ardour-case.py <case> --format VST3|VST2 --vst3 <bundle> --vst2 <library> --home <folder>
                      [--factors 0,1,2] [--bypassed] [--ardour-lua ardour7-lua] [--ardour-lib /usr/lib/ardour7]

Cases:
  state              Depth, Tone and Mix come back after the session is reopened, and the
                     plug-in's state that Ardour saves again then is the state it saved first.
  bypass             for each oversampling factor, the host's bypass records as the input (the
                     Dummy backend's white noise) delayed by the latency the plug-in reports,
                     sample for sample, and by no other delay below the input's shortest period.
  preset-sound       for each factor, user presets loaded stopped and while Ardour records the
                     track's output (processed, or with --bypassed the host's bypass on): Ardour
                     loads each, the host shows the values of the last, and the recording has no
                     step above 1.5 times the steady one but the host's own cut. With the host's
                     bypass, the recording is the input delayed by the latency.
  preset-load-times  the same loads, each load_preset returning within 50 ms; nothing else judged,
                     so that a retry of this check measures again and judges nothing else.
  load-returns       a preset load returns at all (Ardour 7.3 waited for ever on a call back from
                     the VST3 inside it).

The home folder is emptied first: the deliverables are copied into its .vst3 and .vst and scanned
with Ardour's own scanners; HOME and the XDG folders point into it, and the plug-in's web service
is a closed port on this machine. Each Ardour session runs in an ardour7-lua process of its own,
stopped by a watchdog, so a hang fails the case instead of stopping the run. Each run prints
Ardour's own [ERROR], [WARNING] and [FATAL] lines. A step that fails in Lua ends its process (or the
driver ends it). A process that dies from a signal leaves a core in the home (its core limit is
raised), and the case prints every thread's backtrace from it; with no frame of the plug-in in any
thread, the case runs that step once more on the session as the step found it, and says so; with
one, it fails. A transport that stops or stalls while recording, or a take shorter than the
transport rolled, fails the case named as such: the loads are placed by the transport's position,
and a stretch of the take too short to judge is the case's own error, never a pass.
Every figure is printed; the last line is "ardour-case: OK" or the case fails with its reasons.
"""

import argparse
import array
import base64
import os
import re
import resource
import shutil
import signal
import struct
import subprocess
import sys
import threading
import time
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
STEPS = os.path.join(HERE, "ardour-steps.lua")
WATCHDOG_SECONDS = 120
RATE = 48000

# The latency each oversampling factor reports, in samples at 48 kHz (the README's figures).
LATENCY_OF_FACTOR = {0: 0, 1: 31, 2: 38}
CREATED_VALUES = (0.8, 0.3, 0.6)   # Depth, Tone, Mix, normalised, none of them the default
FIRST_PRESET_VALUES = (0.5, 0.5, 1.0)
LOAD_BOUND_MS = 50.0
STEP_BOUND = 1.5
SETTLED = int(0.25 * RATE)        # the end of a stretch whose largest step is the steady one
LUA_ERROR_GRACE_SECONDS = 10      # how long a process may stay up after its Lua error
ARDOUR_LINES = ("ardour-case: ", "Error", "[ERROR]", "[WARNING]", "[FATAL]")

# Lists, for each frame of each thread in a core, the shared object its code is in, after the thread
# the signal came to (gdb selects it as it opens the core).
FRAMES_SCRIPT = """
import gdb
print("signalled-thread", gdb.selected_thread().num)
for thread in gdb.selected_inferior().threads():
    thread.switch()
    frame = gdb.newest_frame()
    while frame is not None:
        print("frame-object", thread.num, gdb.solib_name(frame.pc()) or "-")
        try:
            frame = frame.older()
        except gdb.error:
            frame = None
"""

failures = []


def note(text):
    print(text, flush=True)


def fail(text):
    failures.append(text)
    note("FAILED: " + text)


class Case:
    """A home with the deliverables installed and scanned, and the Ardour runs made in it."""

    def __init__(self, options):
        self.options = options
        self.home = os.path.abspath(options.home)
        self.ardour_lib = options.ardour_lib
        shutil.rmtree(self.home, ignore_errors=True)
        os.makedirs(os.path.join(self.home, ".config"))

        self.environment = {key: value for key, value in os.environ.items()
                            if key.lower() not in ("http_proxy", "https_proxy", "all_proxy", "display")}
        self.environment.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "VST3_PATH": os.path.join(self.home, ".vst3"),
            "LXVST_PATH": os.path.join(self.home, ".vst"),
            "TARVEX_SERVICE_BASE_URL": "http://127.0.0.1:9",
            "no_proxy": "*",
            "NO_PROXY": "*",
        })

        self.vst3 = os.path.join(self.home, ".vst3", "Tarvex.vst3")
        self.vst2 = os.path.join(self.home, ".vst", "Tarvex.so")
        shutil.copytree(options.vst3, self.vst3, symlinks=True)
        os.makedirs(os.path.dirname(self.vst2))
        shutil.copy2(options.vst2, self.vst2)
        self.scan()

    def scan(self):
        environment = dict(self.environment, LD_LIBRARY_PATH=self.ardour_lib)
        for scanner, module in (("ardour-vst3-scanner", self.vst3), ("ardour-vst-scanner", self.vst2)):
            result = subprocess.run([os.path.join(self.ardour_lib, scanner), "-f", module], env=environment,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                    timeout=WATCHDOG_SECONDS)
            if result.returncode != 0:
                note(result.stdout)
                fail(f"{scanner} -f {module} exited with {result.returncode}")

    def run(self, step, session, *arguments):
        """One ardour7-lua process for one step on one session; the facts it printed, each a list of
        words, its key first. A run that dies from a signal with no frame of the plug-in in any thread
        is run once more, on the session as the step found it."""
        kept = session + ".before-" + step
        shutil.rmtree(kept, ignore_errors=True)
        if os.path.isdir(session):
            shutil.copytree(session, kept, symlinks=True)
        rescanned = rerun = False
        while True:
            command = [self.options.ardour_lua, STEPS, step, session, self.options.format] + [str(a) for a in arguments]
            run = ArdourRun(command, self.environment, self.home, step)
            facts = run.facts

            # Ardour may list a plug-in only on a run after the scan that found it.
            if any(fact[0] == "plugin-not-listed" for fact in facts):
                if rescanned:
                    raise CaseError(f"Ardour does not list the {self.options.format} after scanning it twice")
                rescanned = True
                note(f"  [{step}] {self.options.format} not listed yet: scanning again")
                self.restore(session, kept)
                self.scan()
                continue
            if run.timed_out:
                note(run.output)
                raise CaseError(f"ardour7-lua {step} did not finish within {WATCHDOG_SECONDS} s (it hangs); "
                                f"its last fact: {last_fact(run.output)}")
            if run.lua_error:
                note(run.output)
                ended = " (the case ended it)" if run.ended_by_case else f" (exit status {run.returncode})"
                raise CaseError(f"ardour7-lua {step} failed{ended}: {run.lua_error}")
            if run.signal is not None:
                note(run.output)
                in_plugin = self.backtrace(run)
                died = f"ardour7-lua {step} died from {signal_name(run.signal)}"
                if in_plugin is None:
                    raise CaseError(f"{died}, and no backtrace tells where (above)")
                if in_plugin:
                    raise CaseError(f"{died} with a frame of the plug-in in the backtrace of the thread it came "
                                    f"to (above)")
                if rerun:
                    raise CaseError(f"{died} again, with no frame of the plug-in where it came (above)")
                note(f"  [{step}] {died} with no frame of the plug-in in the thread it came to: Ardour's own "
                     f"fault; running the step once more on the session as the step found it")
                rerun = True
                self.restore(session, kept)
                continue
            if ["done", step] not in facts:
                note(run.output)
                raise CaseError(f"ardour7-lua {step} did not end its step (exit status {run.returncode})")
            shutil.rmtree(kept, ignore_errors=True)
            return facts

    @staticmethod
    def restore(session, kept):
        shutil.rmtree(session, ignore_errors=True)
        if os.path.isdir(kept):
            shutil.copytree(kept, session, symlinks=True)

    def backtrace(self, run):
        """Prints every thread's backtrace from the core the run left: whether a frame of the
        plug-in is in the thread the signal came to, or None without a core or gdb. The plug-in's
        own threads wait in its code all along, so a frame of it in another thread says nothing of
        where the process died; those are named, not judged."""
        if not os.path.isfile(run.core):
            with open("/proc/sys/kernel/core_pattern", encoding="utf-8") as file:
                pattern = file.read().strip()
            note(f"  no core at {run.core} (the kernel's core_pattern is {pattern!r})")
            return None
        kept = os.path.join(self.home, f"core.{run.step}.{run.pid}")
        os.replace(run.core, kept)
        note(f"  the core is kept at {kept}")
        if shutil.which("gdb") is None:
            note("  gdb not found: no backtrace")
            return None
        script = os.path.join(self.home, "frames.py")
        with open(script, "w", encoding="utf-8") as file:
            file.write(FRAMES_SCRIPT)
        executable = core_executable(kept)
        command = ["gdb", "-batch", "-nx", "-iex", "set auto-load python-scripts off", "-ex", "set pagination off", "-ex", "thread apply all bt",
                   "-ex", f"source {script}"] + ([executable] if executable else []) + ["-c", kept]
        result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                timeout=WATCHDOG_SECONDS, env=dict(os.environ, LD_LIBRARY_PATH=self.ardour_lib))
        signalled, threads = None, {}
        for line in result.stdout.splitlines():
            if line.startswith("signalled-thread "):
                signalled = line.split()[1]
            elif line.startswith("frame-object "):
                _, thread, where = line.split(maxsplit=2)
                threads.setdefault(thread, set()).add(where)
            else:
                note(f"  [{run.step} backtrace] {line}")
        plugin = [os.path.realpath(self.vst3) + os.sep, os.path.realpath(self.vst2)]

        def of_plugin(where):
            return where != "-" and (os.path.realpath(where).startswith(plugin[0]) or os.path.realpath(where) == plugin[1])

        with_plugin = sorted((t for t, objects in threads.items() if any(map(of_plugin, objects))), key=int)
        if signalled is None or signalled not in threads:
            note("  gdb told no thread the signal came to")
            return None
        others = [t for t in with_plugin if t != signalled]
        note(f"  the signal came to thread {signalled}, "
             f"{'with' if signalled in with_plugin else 'with no'} frame of the plug-in; "
             f"threads {others or 'none'} besides have frames of the plug-in")
        return signalled in with_plugin

    def session(self, name):
        return os.path.join(self.home, "sessions", name)

    def new_session(self, name, values=FIRST_PRESET_VALUES, factor=0):
        folder = self.session(name)
        self.run("create", folder, *values)
        if factor != 0:
            replaced = set_oversampling_factor(os.path.join(folder, "case.ardour"), factor)
            if replaced == 0:
                raise CaseError("the saved session holds no OversamplingFactor to set")
        return folder


class CaseError(Exception):
    pass


def core_executable(core):
    """The program a core is of: the first file its process had mapped, from the core's list of
    them (ardour7-lua is a script that execs Ardour's program; gdb needs that program to find the
    libraries); None where the core lists none."""
    with open(core, "rb") as file:
        data = file.read()
    if data[:4] != b"\x7fELF" or data[4] != 2:
        return None
    phoff, = struct.unpack_from("<Q", data, 0x20)
    phentsize, phnum = struct.unpack_from("<HH", data, 0x36)
    for index in range(phnum):
        kind, _, offset, _, _, size = struct.unpack_from("<IIQQQQ", data, phoff + index * phentsize)
        if kind != 4:   # PT_NOTE
            continue
        position = offset
        while position + 12 <= offset + size:
            name_size, desc_size, note_type = struct.unpack_from("<III", data, position)
            desc = position + 12 + (name_size + 3) // 4 * 4
            if note_type == 0x46494C45:   # NT_FILE: count, page size, count ranges, count names
                count, = struct.unpack_from("<Q", data, desc)
                names = data[desc + 16 + 24 * count:desc + desc_size].split(b"\0")
                return names[0].decode() if count and names else None
            position = desc + (desc_size + 3) // 4 * 4
    return None


def signal_name(number):
    try:
        return signal.Signals(number).name
    except ValueError:
        return f"signal {number}"


class ArdourRun:
    """One ardour7-lua process, run to its end: its output (Ardour's own error and warning lines and
    the step's facts printed as they come), how it ended, and where its core would be. A process
    still up LUA_ERROR_GRACE_SECONDS after a Lua error is ended, as is one still up after the
    watchdog's WATCHDOG_SECONDS."""

    def __init__(self, command, environment, home, step):
        self.step, self.lines, self.lua_error = step, [], None
        self.core = os.path.join(home, "core")   # where the kernel's default core_pattern puts it
        if os.path.exists(self.core):
            os.remove(self.core)
        process = subprocess.Popen(command, env=environment, cwd=home, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True, start_new_session=True,
                                   preexec_fn=self.allow_core)
        self.pid = process.pid
        reader = threading.Thread(target=self.read, args=(process,))
        reader.start()
        started, error_at = time.monotonic(), None
        self.timed_out = self.ended_by_case = False
        while process.poll() is None:
            if self.lua_error and error_at is None:
                error_at = time.monotonic()
            if error_at is not None and time.monotonic() - error_at > LUA_ERROR_GRACE_SECONDS:
                note(f"  [{step}] ardour7-lua still up {LUA_ERROR_GRACE_SECONDS} s after its Lua error: ending it")
                self.ended_by_case = True
                os.killpg(process.pid, signal.SIGKILL)
            elif time.monotonic() - started > WATCHDOG_SECONDS:
                self.timed_out = True
                os.killpg(process.pid, signal.SIGKILL)
            try:
                process.wait(timeout=0.1)
            except subprocess.TimeoutExpired:
                pass
        reader.join()
        self.returncode = process.returncode
        self.output = "\n".join(self.lines)
        self.facts = [line.split()[1:] for line in self.lines if line.startswith("ardour-case: ")]
        # A Lua error ends the process itself (SIGKILL); only another signal is a death to explain.
        killed = self.timed_out or self.lua_error is not None
        self.signal = -self.returncode if self.returncode < 0 and not killed else None

    @staticmethod
    def allow_core():
        _, hard = resource.getrlimit(resource.RLIMIT_CORE)
        resource.setrlimit(resource.RLIMIT_CORE, (hard, hard))

    def read(self, process):
        for line in process.stdout:
            line = line.rstrip("\n")
            self.lines.append(line)
            if line.startswith(ARDOUR_LINES):
                note(f"  [{self.step}] {line}")
            if self.lua_error is None:
                if line.startswith("ardour-case: failed "):
                    self.lua_error = line[len("ardour-case: failed "):]
                elif line.startswith("Error: "):
                    self.lua_error = line[len("Error: "):]


def last_fact(output):
    facts = [line for line in output.splitlines() if line.startswith("ardour-case: ")]
    return facts[-1] if facts else "none"


def facts_named(facts, key):
    return [fact[1:] for fact in facts if fact[0] == key]


# --- the session file -----------------------------------------------------------------------------
def plugin_chunks(session_file):
    """The base64 state chunks Ardour saved for the plug-in, in the order of the file."""
    root = ElementTree.parse(session_file).getroot()
    return [chunk.text.strip() for processor in root.iter("Processor") if processor.get("name") == "Tarvex"
            for chunk in processor.iter("chunk") if chunk.text]


def set_oversampling_factor(session_file, factor):
    """Sets every OversamplingFactor in the plug-in's saved state; the count set. The digit keeps the
    state's length, so its length fields stay right."""
    with open(session_file, encoding="utf-8") as file:
        text = file.read()
    count = 0

    def replace(match):
        nonlocal count
        state = bytearray(base64.b64decode(match.group(2)))
        for found in re.finditer(rb'OversamplingFactor="[0-9]"', bytes(state)):
            state[found.end() - 2] = ord(str(factor))
            count += 1
        return match.group(1) + base64.b64encode(bytes(state)).decode("ascii") + match.group(3)

    text = re.sub(r"(<chunk[^>]*>\s*)([A-Za-z0-9+/=\s]+?)(\s*</chunk>)", replace, text)
    with open(session_file, "w", encoding="utf-8") as file:
        file.write(text)
    return count


# --- the recordings -------------------------------------------------------------------------------
def read_wav(path):
    """A mono 32-bit float WAV file's samples."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise CaseError(f"{path} is not a WAV file")
    position, audio_format, bits = 12, None, None
    while position + 8 <= len(data):
        chunk, size = data[position:position + 4], struct.unpack("<I", data[position + 4:position + 8])[0]
        body = data[position + 8:position + 8 + size]
        if chunk == b"fmt ":
            audio_format, _, _, _, _, bits = struct.unpack("<HHIIHH", body[:16])
        elif chunk == b"data":
            if audio_format != 3 or bits != 32:
                raise CaseError(f"{path} is not 32-bit float")
            samples = array.array("f")
            samples.frombytes(body[:len(body) // 4 * 4])
            return samples
        position += 8 + size + (size & 1)
    raise CaseError(f"{path} has no data")


def takes(session_folder, track, rolled):
    """The track's recorded take, one list of samples per channel; each must hold the <rolled>
    samples the transport rolled while it recorded."""
    folder = os.path.join(session_folder, "interchange", os.path.basename(session_folder), "audiofiles")
    channels = []
    for side in ("L", "R"):
        names = sorted(name for name in os.listdir(folder) if name.startswith(f"Take1_{track}-") and f"%{side}" in name)
        if len(names) != 1:
            raise CaseError(f"no single take of {track} ({side}) in {folder}: {names}")
        channels.append(read_wav(os.path.join(folder, names[0])))
        if len(channels[-1]) < rolled:
            raise CaseError(f"the take of {track} ({side}) holds {len(channels[-1])} samples "
                            f"({len(channels[-1]) / RATE:.2f} s), but the transport rolled {rolled} "
                            f"({rolled / RATE:.2f} s) while it recorded: Ardour lost the rest")
    return channels


def rolled(facts):
    """How many samples the transport rolled from the take's start to the stop the step asked for."""
    return int(facts_named(facts, "stop-at")[0][0]) - int(facts_named(facts, "take-from")[0][0])


def delays_matching(recorded, source, first, last, candidates):
    """The delays d for which recorded[n] == source[n - d] for every n in [first, last)."""
    return [d for d in candidates
            if first - d >= 0 and last - d <= len(source) and last <= len(recorded)
            and all(recorded[n] == source[n - d] for n in range(first, last))]


def shortest_period(samples, first, last, limit):
    """The smallest p below limit for which samples[n] == samples[n - p] for every n in [first, last),
    or limit. The Dummy backend's sine is a wavetable, 5 + rand() % 2400 samples long per port."""
    for p in range(1, limit):
        if first - p >= 0 and all(samples[n] == samples[n - p] for n in range(first, last)):
            return p
    return limit


def bypass_delays(recorded, source, first, last, limit=512):
    """The delays below limit by which every channel of recorded is its source channel, sample for
    sample over [first, last), and the bound they were looked for below: a delay longer than the
    source's period would match again a period later, so the candidates end below each channel's
    shortest period."""
    bound = min([limit] + [shortest_period(inputs, first, last, limit) for inputs in source])
    matching = set(range(bound))
    for samples, inputs in zip(recorded, source):
        matching &= set(delays_matching(samples, inputs, first, last, sorted(matching)))
    return sorted(matching), bound


def largest_step(samples, first, last, skipped=()):
    worst, where = 0.0, first
    for n in range(max(first, 1), last):
        if n in skipped:
            continue
        step = abs(samples[n] - samples[n - 1])
        if step > worst:
            worst, where = step, n
    return worst, where


# --- the cases ------------------------------------------------------------------------------------
def state_case(case):
    folder = case.new_session("state", CREATED_VALUES)
    first_chunks = plugin_chunks(os.path.join(folder, "case.ardour"))
    facts = case.run("reopen", folder)
    reopened = [float(v) for v in facts_named(facts, "values")[0]]
    note(f"set {CREATED_VALUES}, after reopening {reopened}")
    for name, wanted, got in zip(("Depth", "Tone", "Mix"), CREATED_VALUES, reopened):
        if abs(wanted - got) > 1e-4:
            fail(f"{name} came back as {got}, set to {wanted}")

    again = plugin_chunks(os.path.join(folder, "resaved.ardour"))
    if not first_chunks:
        fail("the session holds no state of the plug-in")
    elif first_chunks != again:
        fail(f"the plug-in's state saved after reopening differs from the state saved first "
             f"({[len(c) for c in first_chunks]} and {[len(c) for c in again]} base64 characters)")
    else:
        note(f"the plug-in's state is the same in both saves ({len(first_chunks[0])} base64 characters)")


def bypass_case(case):
    for factor in case.options.factors:
        folder = case.new_session(f"bypass-{1 << factor}x", factor=factor)
        facts = case.run("bypass", folder, 2.5)
        latency = int(facts_named(facts, "latency")[0][0])
        length = rolled(facts)
        note(f"{1 << factor}x: Ardour reads a latency of {latency} samples")
        if latency != LATENCY_OF_FACTOR[factor]:
            fail(f"{1 << factor}x: the plug-in reports {latency} samples, not {LATENCY_OF_FACTOR[factor]}")

        source, recorded = takes(folder, "In", length), takes(folder, "Rec", length)
        first, last = int(0.3 * RATE), min(map(len, recorded)) - int(0.1 * RATE)
        matching, bound = bypass_delays(recorded, source, first, last)
        note(f"{1 << factor}x: the bypassed output is the input delayed by {matching} samples "
             f"(of the delays below {bound})")
        if bound <= latency:
            raise CaseError(f"{1 << factor}x: the input repeats every {bound} samples, which a delay of "
                            f"{latency} cannot be told from")
        if matching != [latency]:
            fail(f"{1 << factor}x: the bypassed output is not the input delayed by the latency ({latency}): "
                 f"delays below {bound} that match sample for sample: {matching}")


def preset_runs(case):
    """The presets step at each factor: its label and folder and the facts Ardour printed."""
    mode = "bypassed" if case.options.bypassed else "processed"
    for factor in case.options.factors:
        folder = case.new_session(f"presets-{1 << factor}x", factor=factor)
        yield f"{1 << factor}x {mode}", folder, case.run("presets", folder, mode)


def preset_load_times_case(case):
    for label, _, facts in preset_runs(case):
        for when, preset, ms, _, _, _ in facts_named(facts, "load"):
            note(f"{label}: load_preset {preset} ({when}) took {float(ms):.1f} ms")
            if float(ms) > LOAD_BOUND_MS:
                fail(f"{label}: load_preset {preset} ({when}) took {float(ms):.1f} ms, "
                     f"more than {LOAD_BOUND_MS:.0f} ms")


def preset_sound_case(case):
    for label, folder, facts in preset_runs(case):
        block = int(facts_named(facts, "engine")[0][1])
        latency = int(facts_named(facts, "latency")[0][0])
        take_from = int(facts_named(facts, "take-from")[0][0])
        loads = facts_named(facts, "load")
        for preset, ms, saves in facts_named(facts, "held"):
            note(f"{label}: the plug-in's state held what {preset} was saved for after {float(ms):.1f} ms "
                 f"({saves} saves)")

        for when, preset, _, _, _, result in loads:
            if result != "loaded":
                fail(f"{label}: Ardour refused the preset {preset} ({when})")

        note(f"{label}: the host showed its last values {float(facts_named(facts, 'values-after')[0][0]):.1f} ms "
             f"after the recording stopped")
        final = [float(v) for v in facts_named(facts, "values")[0]]
        if any(abs(a - b) > 1e-4 for a, b in zip(final, FIRST_PRESET_VALUES)):
            fail(f"{label}: after loading First the host shows {final}, not {FIRST_PRESET_VALUES}")

        length = rolled(facts)
        recorded, source = takes(folder, "Rec", length), takes(folder, "In", length)
        rolling = [(int(before) - take_from, int(after) - take_from)
                   for when, _, _, before, after, _ in loads if when == "rolling"]
        cuts = [host_cuts(samples, inputs, rolling, block, case.options.format)
                for samples, inputs in zip(recorded, source)]
        judge_steps(label, recorded, cuts, rolling, block, latency, case.options.bypassed)
        if case.options.bypassed:
            judge_bypassed_recording(label, recorded, source, cuts, latency)


def host_cuts(samples, inputs, loads, block, format):
    """Where Ardour held its plug-in lock for a load, so that the plug-in's output was not heard, as
    runs [start, end) of the take: load_preset holds the lock, and a block of the track that finds
    it taken outputs exact zeros for a VST2 and the input as it came in, undelayed, for a VST3.
    Those are blocks of Ardour's cycle that ran while the call lasted, the cycles from the transport
    position read before it to the one read after it (loads gives both, as positions in the take);
    of these, the cut ones are those whose every sample is what the format's cut outputs. The
    plug-in's own output is never silent for a whole block, though the tone passes zero now and
    then; with no latency, the bypassed output is the input, so a VST3's cut is not told from it,
    nor needs to be."""
    length = min(len(samples), len(inputs))
    held = (lambda n: samples[n] == 0.0) if format == "VST2" else (lambda n: samples[n] == inputs[n])
    cut = set()
    for before, after in loads:
        for start in range(before, after + 1, block):
            if 0 <= start < length and all(held(n) for n in range(start, min(start + block, length))):
                cut.add(start)
    found = []
    for start in sorted(cut):
        end = min(start + block, length)
        if found and found[-1][1] == start:
            found[-1] = (found[-1][0], end)
        else:
            found.append((start, end))
    return found


def judge_steps(label, recorded, cuts, loads, block, latency, bypassed):
    """No step above STEP_BOUND times the steady step of the stretches on either side, other than
    the edges of the host's own cuts. Bypassed, the plug-in's delay line also passes on the hole
    the cut left in its input, a latency later."""
    worst_ratio = 0.0
    for side, samples, side_cuts in zip("LR", recorded, cuts):
        for start, end in side_cuts:
            note(f"{label} {side}: the host's cut: {end - start} samples ({(end - start) * 1000 / RATE:.1f} ms) at {start}")
        edges = {n for start, end in side_cuts for n in (start, end)}
        if bypassed:
            edges |= {end + latency for _, end in side_cuts}

        # Stretches between loads, each judged against its own settled end and the one before it.
        bounds = stretches(len(samples), loads, block)
        steady = [largest_step(samples, max(lo, hi - SETTLED), hi, edges)[0] for lo, hi in zip(bounds, bounds[1:])]
        for index, (lo, hi) in enumerate(zip(bounds, bounds[1:])):
            reference = max(steady[max(0, index - 1)], steady[index])
            step, where = largest_step(samples, lo, hi, edges)
            what = stretch_name(index)
            if reference == 0.0:
                fail(f"{label} {side}: {what}: the output stands still (its largest step in the settled "
                     f"{SETTLED} samples is 0): there is no sound to judge")
                continue
            ratio = step / reference
            worst_ratio = max(worst_ratio, ratio)
            note(f"{label} {side}: {what}: largest step {step:.5f} at {where}, {ratio:.2f} times the steady {reference:.5f}")
            if ratio > STEP_BOUND:
                fail(f"{label} {side}: {what}: a step of {step:.5f} at sample {where}, {ratio:.1f} times the steady "
                     f"step {reference:.5f}")
    note(f"{label}: the largest step is {worst_ratio:.2f} times the steady one")


def stretch_name(index):
    return "before the first load" if index == 0 else f"after load {index}"


def stretches(length, loads, block):
    """The bounds of the stretches of a take of <length> samples between the loads (each a run of
    positions in the take, [before, after]): from 0.3 s in, to two blocks before each load, to 0.1 s
    before the end. Each must hold at least SETTLED samples, whose largest step is its steady one: a
    shorter stretch is not judged, and fails the case as what it is, a transport that did not roll
    between the loads."""
    bounds = [int(0.3 * RATE)] + [before - 2 * block for before, _ in loads] + [length - int(0.1 * RATE)]
    for index, (lo, hi) in enumerate(zip(bounds, bounds[1:])):
        if hi - lo < SETTLED:
            raise CaseError(f"{stretch_name(index)}: the take holds {max(0, hi - lo)} samples to judge "
                            f"([{lo}, {hi}), the loads at {[before for before, _ in loads]} of {length}), fewer "
                            f"than the {SETTLED} the steady step is taken from: the transport did not roll "
                            f"between the loads (a stalled transport), so the case cannot judge the steps")
    return bounds


def judge_bypassed_recording(label, recorded, source, cuts, latency):
    """With the host's bypass on, the recording outside the host's cuts is the input the plug-in was
    given (all but the cuts' blocks) delayed by the latency, sample for sample."""
    for side, name in enumerate("LR"):
        samples, inputs = recorded[side], source[side]
        held = set()
        for start, end in cuts[side]:
            held.update(range(start, end))
        given = [n for n in range(min(len(samples), len(inputs))) if n not in held]
        first, last = int(0.3 * RATE), len(given) - int(0.1 * RATE)
        differing = [given[k] for k in range(max(first, latency), last) if samples[given[k]] != inputs[given[k - latency]]]
        if differing:
            fail(f"{label} {name}: {len(differing)} samples are not the input delayed by {latency}, the first at "
                 f"{differing[0]}")


def load_returns_case(case):
    folder = case.new_session("load-returns")
    facts = case.run("presets", folder, "stopped")
    for when, preset, ms, _, _, result in facts_named(facts, "load"):
        note(f"load_preset {preset} ({when}) returned after {float(ms):.1f} ms, {result}")
        if result != "loaded":
            fail(f"Ardour refused the preset {preset}")


CASES = {"state": state_case, "bypass": bypass_case, "preset-sound": preset_sound_case,
         "preset-load-times": preset_load_times_case, "load-returns": load_returns_case}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--format", choices=("VST3", "VST2"), required=True)
    parser.add_argument("--vst3", required=True)
    parser.add_argument("--vst2", required=True)
    parser.add_argument("--home", required=True)
    parser.add_argument("--factors", default="0,1,2", type=lambda text: [int(f) for f in text.split(",")])
    parser.add_argument("--bypassed", action="store_true")
    parser.add_argument("--ardour-lua", default="ardour7-lua")
    parser.add_argument("--ardour-lib", default="/usr/lib/ardour7")
    options = parser.parse_args()

    try:
        if shutil.which(options.ardour_lua) is None:
            raise CaseError(f"{options.ardour_lua} not found: tools/setup-debian.sh --daw installs Debian's Ardour")
        CASES[options.case](Case(options))
    except (CaseError, subprocess.TimeoutExpired, OSError) as error:
        fail(str(error))
    if failures:
        note(f"ardour-case: {len(failures)} failure(s)")
        return 1
    note("ardour-case: OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
