#!/usr/bin/env python3
"""Runs one case of the built plug-in in Debian's Ardour 7, headless, and judges it.

Usage: ardour-case.py <case> --format VST3|VST2 --vst3 <bundle> --vst2 <library> --home <folder>
                      [--factors 0,1,2] [--bypassed] [--ardour-lua ardour7-lua] [--ardour-lib /usr/lib/ardour7]

Cases:
  state              Depth, Tone and Mix come back after the session is reopened, and the
                     plug-in's state that Ardour saves again then is the state it saved first.
  bypass             for each oversampling factor, the host's bypass records as the input delayed
                     by the latency the plug-in reports, sample for sample.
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
stopped by a watchdog, so a hang fails the case instead of stopping the run.
Every figure is printed; the last line is "ardour-case: OK" or the case fails with its reasons.
"""

import argparse
import array
import base64
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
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
        words, its key first."""
        for attempt in (1, 2):
            command = [self.options.ardour_lua, STEPS, step, session, self.options.format] + [str(a) for a in arguments]
            process = subprocess.Popen(command, env=self.environment, cwd=self.home, stdout=subprocess.PIPE,
                                       stderr=subprocess.STDOUT, text=True, start_new_session=True)
            try:
                output, _ = process.communicate(timeout=WATCHDOG_SECONDS)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                output, _ = process.communicate()
                note(output)
                raise CaseError(f"ardour7-lua {step} did not finish within {WATCHDOG_SECONDS} s (it hangs); "
                                f"its last fact: {last_fact(output)}")
            facts = [line.split()[1:] for line in output.splitlines() if line.startswith("ardour-case: ")]
            for line in output.splitlines():
                if line.startswith("ardour-case: ") or line.startswith("Error"):
                    note(f"  [{step}] {line}")

            # Ardour may list a plug-in only on a run after the scan that found it.
            if any(fact[0] == "plugin-not-listed" for fact in facts):
                if attempt == 2:
                    raise CaseError(f"Ardour does not list the {self.options.format} after scanning it twice")
                note(f"  [{step}] {self.options.format} not listed yet: scanning again")
                shutil.rmtree(session, ignore_errors=True)
                self.scan()
                continue
            if ["done", step] not in facts:
                note(output)
                raise CaseError(f"ardour7-lua {step} did not end its step (exit status {process.returncode})")
            return facts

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


def takes(session_folder, track):
    """The track's recorded take, one list of samples per channel."""
    folder = os.path.join(session_folder, "interchange", os.path.basename(session_folder), "audiofiles")
    channels = []
    for side in ("L", "R"):
        names = sorted(name for name in os.listdir(folder) if name.startswith(f"Take1_{track}-") and f"%{side}" in name)
        if len(names) != 1:
            raise CaseError(f"no single take of {track} ({side}) in {folder}: {names}")
        channels.append(read_wav(os.path.join(folder, names[0])))
    return channels


def delays_matching(recorded, source, first, last, candidates):
    """The delays d for which recorded[n] == source[n - d] for every n in [first, last)."""
    return [d for d in candidates
            if first - d >= 0 and last - d <= len(source) and last <= len(recorded)
            and all(recorded[n] == source[n - d] for n in range(first, last))]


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
        note(f"{1 << factor}x: Ardour reads a latency of {latency} samples")
        if latency != LATENCY_OF_FACTOR[factor]:
            fail(f"{1 << factor}x: the plug-in reports {latency} samples, not {LATENCY_OF_FACTOR[factor]}")

        source, recorded = takes(folder, "In"), takes(folder, "Rec")
        first, last = int(0.3 * RATE), min(map(len, recorded)) - int(0.1 * RATE)
        matching = set(range(0, 512))
        for side in (0, 1):
            matching &= set(delays_matching(recorded[side], source[side], first, last, sorted(matching)))
        note(f"{1 << factor}x: the bypassed output is the input delayed by {sorted(matching)} samples")
        if sorted(matching) != [latency]:
            fail(f"{1 << factor}x: the bypassed output is not the input delayed by the latency ({latency}): "
                 f"delays that match sample for sample: {sorted(matching)}")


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

        final = [float(v) for v in facts_named(facts, "values")[0]]
        if any(abs(a - b) > 1e-4 for a, b in zip(final, FIRST_PRESET_VALUES)):
            fail(f"{label}: after loading First the host shows {final}, not {FIRST_PRESET_VALUES}")

        recorded, source = takes(folder, "Rec"), takes(folder, "In")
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
    settled = int(0.25 * RATE)
    worst_ratio = 0.0
    for side, samples, side_cuts in zip("LR", recorded, cuts):
        for start, end in side_cuts:
            note(f"{label} {side}: the host's cut: {end - start} samples ({(end - start) * 1000 / RATE:.1f} ms) at {start}")
        edges = {n for start, end in side_cuts for n in (start, end)}
        if bypassed:
            edges |= {end + latency for _, end in side_cuts}

        # Stretches between loads, each judged against its own settled end and the one before it.
        begin, finish = int(0.3 * RATE), len(samples) - int(0.1 * RATE)
        bounds = [begin] + [before - 2 * block for before, _ in loads] + [finish]
        steady = [largest_step(samples, max(lo, hi - settled), hi, edges)[0] for lo, hi in zip(bounds, bounds[1:])]
        for index, (lo, hi) in enumerate(zip(bounds, bounds[1:])):
            reference = max(steady[max(0, index - 1)], steady[index])
            step, where = largest_step(samples, lo, hi, edges)
            ratio = step / reference if reference > 0 else float("inf")
            worst_ratio = max(worst_ratio, ratio)
            what = "before the first load" if index == 0 else f"after load {index}"
            note(f"{label} {side}: {what}: largest step {step:.5f} at {where}, {ratio:.2f} times the steady {reference:.5f}")
            if ratio > STEP_BOUND:
                fail(f"{label} {side}: {what}: a step of {step:.5f} at sample {where}, {ratio:.1f} times the steady "
                     f"step {reference:.5f}")
    note(f"{label}: the largest step is {worst_ratio:.2f} times the steady one")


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
