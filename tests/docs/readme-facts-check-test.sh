#!/usr/bin/env bash
# The facts check's own test: on a fixture README and its notes (fixtures/facts/) in which one fact
# or figure of each kind the check reads (settings keys and values, timeout, test steps, script
# options, packages, variables, the sanitized and the timing tests and the labels of a stand-in
# build folder, test names, log levels and a copy of one, crash hook, what is sent and its values,
# the ERROR records of a session, the log's limits, when settings are read, logged failures,
# notices, the end-to-end homes, blocks of measurements and the compilers they counted, install
# commands, the README's bound on its length, rooms, limitations, patches, what a real-time block
# never does, the backtrace sample, the figures of the code, and a figure no rule reads) differs
# from the code, the check must report exactly those and fail.
# Usage: readme-facts-check-test.sh <repository root>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${1:?usage: readme-facts-check-test.sh <repository root>}

# A stand-in build folder whose tests ctest lists: labelled sanitized, two of the lifecycle suite,
# two of the control bases' source (one of an instantiated suite), one of the editor's and one of
# the teardown's, two of the VST2 host's (one of an instantiated suite), one of the output buffers'
# and one of no counted group; and one labelled timing.
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
{
    for test in ProcessorLifecycle.One ProcessorLifecycle.Two ControlBasesTest.One Trees/TreeControlBindingTest.One/0 \
                EditorLifecycleTest.One InstanceTeardownTest.One HostCallOrders/Vst2MessageThreadCallsNoHostCallback.One/0 \
                Vst2SuspendResumeRace.One HostLayouts/Vst2SharedOutputs.One/0 NoCountedGroup.One; do
        echo "add_test([=[sanitized.$test]=] true)"
        echo "set_tests_properties([=[sanitized.$test]=] PROPERTIES LABELS sanitized)"
    done
    echo "add_test(timing.One true)"
    echo "set_tests_properties(timing.One PROPERTIES LABELS timing)"
} > "$build/CTestTestfile.cmake"

output=$("$here/readme-facts-check.sh" "$here/fixtures/facts/README.md" "$root" "$build")
status=$?
echo "$output"

expected="README.md: figures: a fresh global.settings holds FRAME_RATE_INDEX=\"2\", which is not given as \"\`FRAME_RATE_INDEX\`, 2 =\"
README.md: settings: a fresh global.settings holds DARK_MODE_ACTIVE, which is not named
README.md: figures: a fresh global.settings holds DARK_MODE_ACTIVE=\"1\", which is not given as \"\`DARK_MODE_ACTIVE\`, 1 =\"
README.md: timeout: the code gives up after 3 s without a connection; the README does not say so
docs/testing.md: test.sh: ./test.sh runs tools/fuzz/run-fuzzer.sh, which the Test section does not name
docs/testing.md: test.sh: the Optional tools section lists tools/fuzz/run-fuzzer.sh, which ./test.sh runs, and its first paragraph does not say so
README.md: options: ./build.sh takes --jobs, which is not named
README.md: options: ./test.sh takes --jobs, which is not named
README.md: packages: \"apt-get install ... python3\", which tools/setup-debian.sh already installs
docs/testing.md: variables: \$FREE_CORES (fenced block 1) is neither set there nor explained
docs/testing.md: sanitized: 1 tests of the controls' base classes stated, 2 labelled sanitized
docs/testing.md: sanitized: 1 VST2 host tests stated, 2 labelled sanitized
docs/testing.md: sanitized: 1 of the 10 tests labelled sanitized are in none of the groups counted
docs/testing.md: timing: 2 tests labelled timing stated, 1 labelled timing
docs/testing.md: labels: the build's tests carry the label timing, which the table of labels does not list
docs/testing.md: labels: the table of labels lists unit, which no test of the build carries
docs/testing.md: tests: \`e2e.no_such_test\` names no test of the build
docs/debugging.md: levels: LOG_LEVEL 5 is FOCUS, which is not given as \"5 FOCUS\"
README.md: crash: the crash hook installs no signal handler; the README does not say that a signal is not recorded
README.md: crash: \"a segmentation fault is recorded too...\" while the crash hook records no signal
README.md: privacy: product_version is sent as 1.0.0, which the README does not give in parentheses after its name
README.md: privacy: \"No account or file name is sent...\" while SESSION_START_DAW sends a file name
README.md: privacy: \"six ERROR records\" of a session, while it sends 4 usage events and a ping
docs/debugging.md: log size: a cut keeps the log's last 1 MiB, which is not said (\"last 1 MiB\")
docs/debugging.md: log size: the log waits 100 ms for another process's lock, which is not given as \"after at most 100 ms\"
README.md: settings read: it says an instance reads global.settings again; only its creation reads it
README.md: failures: \"A failure is written to the log...\", while a request whose instance has gone logs nothing
README.md: notices: the settings menu queues the notice \"Default Preset Not Found\", which is not named
docs/testing.md: e2e home: the end-to-end tests keep their homes in build-test/tests/plugin/e2e-home/, which is not named
docs/building.md: measured: the block \"build.sh\" lacks what tests/docs/measure.sh writes: the cores
docs/building.md: measured: the block \"bounded\" counted 4 compilers alive at once, more than the 2 that \`TARVEX_JOBS=2 ./build.sh\` allows
docs/testing.md: measured: ./test.sh builds build-win/, whose size the block \"test.sh\" does not give
docs/building.md: measured: \`TARVEX_JOBS=2 ./build.sh\` ran at most 3 compilers at once, while its block counted 4
docs/building.md: measured: \`TARVEX_JOBS=1 ./build.sh\` ran at most 1 compilers at once, which no block of measurements counted
README.md: install: fenced block 1 copies the VST2 library into 2 folders
docs/testing.md: figures: the README may have at most 280 lines, which is not given as \"at most 280 lines\"
docs/architecture.md: rooms: toolkit does not link tarvex_juce, and the sentence naming it does not say so
docs/architecture.md: rooms: the paragraph naming Corvane's plug-in framework does not name its room \`gui/\`
README.md: limits: the AAX deliverable is a stand-in, which the Limitations section does not say
docs/architecture.md: patches: juce-7.0.5-message-thread-wait.patch is not named
README.md: patches: juce-7.0.5-message-thread-wait.patch is explained where the build is, not among the architecture's patches
docs/architecture.md: audio thread: what a real-time block never does is not said as graph/CorvaneAudioProcessorGraph.h says it
docs/debugging.md: backtrace: frame 2 is given at 0x0000000000000200, not at its offset 0x200 less one
docs/debugging.md: backtrace: network/NoSuchFile.cpp is not a file of the repository
docs/debugging.md: backtrace: juce_SystemStats.cpp:1 is not a call of _logRequestFailure but \"/*\"
README.md: figures: the crossovers are 120 Hz 480 Hz 2.88 kHz, which \"split at ...\" does not give
docs/architecture.md: figures: a restore waits while blocks come within 1.5 periods of the longest block since the prepare plus 2 ms, which is not given so
docs/testing.md: figures: the Ardour cases' watchdog stops a session after 120 s, which is not given so
README.md: figures: the version \"1.0.1\" is neither the product's (1.0.0, 1.0.0r2 in the log's banner) nor JUCE's (7.0.5)
README.md: figures: \"after 5 seconds without a connection\" differs from the code: the code gives up after 3 s without a connection
README.md: figures: \"3 DEBUG\" differs from the code: LOG_LEVEL 1 is DEBUG
README.md: figures: \". A figure that no rule reads: 42 ms. ## Bu\" gives a figure that no rule checks
docs/debugging.md: figures: \"last 2 MiB\" differs from the code: a cut keeps the log's last 1 MiB
readme-facts-check: FAILED: 53 fact(s) in README.md and docs/ differ from the code"

if (( status == 0 )); then
    echo "readme-facts-check-test: FAILED: the check passed a file whose facts differ from the code"
    exit 1
fi
if [[ "$output" != "$expected" ]]; then
    echo "readme-facts-check-test: FAILED: the check's report differs from the expected one:"
    diff <(echo "$expected") <(echo "$output")
    exit 1
fi
echo "readme-facts-check-test: the check reports exactly the facts that differ"
