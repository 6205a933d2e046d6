#!/usr/bin/env bash
# The README facts check's own test: on a fixture in which one fact of each kind the check reads
# (settings keys, timeout, test steps, script options, packages, variables, the sanitized and the
# timing tests of a stand-in build folder, log levels, crash hook, what is sent and its values, the
# log's size limits, when settings are read, logged failures, notices, the end-to-end homes,
# durations, sizes, install commands, rooms, limitations, patches) differs from the code, the check
# must report exactly those and fail.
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

output=$("$here/readme-facts-check.sh" "$here/readme-facts-fixture.md" "$root" "$build")
status=$?
echo "$output"

expected="readme-facts-fixture.md: settings: a fresh global.settings holds DARK_MODE_ACTIVE, which is not named
readme-facts-fixture.md: timeout: the code gives up after 3 s without a connection; the README does not say so
readme-facts-fixture.md: test.sh: ./test.sh runs tools/fuzz/run-fuzzer.sh, which the Test section does not name
readme-facts-fixture.md: test.sh: the Optional tools section lists tools/fuzz/run-fuzzer.sh, which ./test.sh runs, and its first paragraph does not say so
readme-facts-fixture.md: options: ./build.sh takes --jobs, which is not named
readme-facts-fixture.md: options: ./test.sh takes --jobs, which is not named
readme-facts-fixture.md: packages: \"apt-get install ... python3\", which tools/setup-debian.sh already installs
readme-facts-fixture.md: variables: \$FREE_CORES (fenced block 1) is neither set there nor explained
readme-facts-fixture.md: sanitized: 1 tests of the controls' base classes stated, 2 labelled sanitized
readme-facts-fixture.md: sanitized: 1 VST2 host tests stated, 2 labelled sanitized
readme-facts-fixture.md: sanitized: 1 of the 10 tests labelled sanitized are in none of the groups counted
readme-facts-fixture.md: timing: 2 tests labelled timing stated, 1 labelled timing
readme-facts-fixture.md: levels: LOG_LEVEL 5 is FOCUS, which is not given as \"5 FOCUS\"
readme-facts-fixture.md: crash: the crash hook installs no signal handler; the README does not say that a signal is not recorded
readme-facts-fixture.md: crash: \"a segmentation fault is recorded too...\" while the crash hook records no signal
readme-facts-fixture.md: privacy: product_version is sent as 1.0.0, which the README does not give in parentheses after its name
readme-facts-fixture.md: privacy: \"No account or file name is sent...\" while SESSION_START_DAW sends a file name
readme-facts-fixture.md: log size: a cut keeps the log's last 1 MiB, which is not said (\"last 1 MiB\")
readme-facts-fixture.md: settings read: the README says an instance reads global.settings again; only its creation reads it
readme-facts-fixture.md: failures: \"A failure is written to the log...\", while a request whose instance has gone logs nothing
readme-facts-fixture.md: notices: the settings menu queues the notice \"Default Preset Not Found\", which is not named
readme-facts-fixture.md: e2e home: the end-to-end tests keep their homes in build-test/tests/plugin/e2e-home/, which is not named
readme-facts-fixture.md: durations: \"A first build takes about 24 minutes of CPU time. \`tools/set...\" gives a duration without saying how busy the machine was
readme-facts-fixture.md: sizes: ./test.sh builds build-win/, whose size is not given
readme-facts-fixture.md: sizes: \"A first build takes about 24 minutes of CPU time. \`tools/set...\" sizes the packages without saying what is downloaded and what installed
readme-facts-fixture.md: install: fenced block 2 copies the VST2 library into 2 folders
readme-facts-fixture.md: rooms: toolkit does not link tarvex_juce, and the sentence naming it does not say so
readme-facts-fixture.md: rooms: the paragraph naming Corvane's plug-in framework does not name its room \`gui/\`
readme-facts-fixture.md: limits: the AAX deliverable is a stand-in, which the Limitations section does not say
readme-facts-fixture.md: patches: juce-7.0.5-message-thread-wait.patch is not named in the Architecture section
readme-facts-fixture.md: patches: juce-7.0.5-message-thread-wait.patch is explained in the Build section, not for maintainers
readme-facts-check: FAILED: 31 fact(s) in $here/readme-facts-fixture.md differ from the code"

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
