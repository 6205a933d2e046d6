#!/usr/bin/env bash
# The facts check against wrong figures planted in a copy of the README and the notes: each plant
# changes one figure of a kind that a reader can get wrong unseen (a second copy of a figure in
# another note, the version in the log's banner, a number in words, a ctest -R regex and a gtest
# filter that pick no test, a block of measurements whose command is not the one it is named
# after, a version or a timing in a note beside the README, a bound across a line break, a size
# quoted from a block of measurements, the most compilers at once quoted from one, a script's --help
# that gives a cap on its jobs that its code does not have, a README one line longer than its
# bound, a rule of the audio thread said otherwise than the graph's header says it), and the check
# must report each one
# against the file it is in, with the value the code has where a rule reads it, and nothing else.
# The check reads a copy of the repository's files, less its build folders, so that a script can be
# planted too.
# Usage: readme-facts-check-plants-test.sh <repository root> <build folder with the tests built>
set -uo pipefail
usage="usage: readme-facts-check-plants-test.sh <repository root> <build folder with the tests built>"
case "${1:-}" in
    -h | --help) echo "$usage"; exit 0 ;;
    -*) echo "readme-facts-check-plants-test: unknown option: $1" >&2; echo "$usage" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
root=${1:?$usage}
build=${2:?$usage}

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
# Only the build folders are left out: ./build.sh is one of the files the check reads.
tar -C "$root" --exclude='./build' --exclude='./build-*' --exclude=./.git -cf - . | tar -C "$copy" -xf -

failed() { echo "readme-facts-check-plants-test: FAILED: $*"; exit 1; }

# plant <file> <text as it stands> <wrong text>: replaces the text's one occurrence in the copy.
plant() {
    local file=$copy/$1
    local count
    count=$(OLD=$2 perl -0777 -ne 'print scalar(() = /\Q$ENV{OLD}\E/g)' "$file")
    [[ "$count" == 1 ]] || failed "$1 holds \"$2\" $count times, not once: the plant has nothing certain to change"
    OLD=$2 NEW=$3 perl -0777 -pi -e 's/\Q$ENV{OLD}\E/$ENV{NEW}/' "$file"
}

# A figure stated in two files, whose second copy differs.
plant docs/debugging.md 'starts with it past 10 MiB' 'starts with it past 12 MiB'
# The version in the banner's example line.
plant README.md '`Tarvex 1.0.0r2 VST3`' '`Tarvex 1.0.1r2 VST3`'
# A number in words.
plant README.md 'into four bands' 'into five bands'
# A ctest -R regex and a gtest filter that pick no test.
plant docs/testing.md "'^e2e\\.vst3\\.loads_renders_and_restores\$'" "'^e2e\\.vst3\\.loads_and_renders\$'"
plant docs/testing.md "--gtest_filter='ProcessorFades.*'" "--gtest_filter='ProcessorFadez.*'"
# A block of measurements whose command is not the script it is named after.
plant docs/building.md '`env CCACHE_DISABLE=1 ./build.sh --jobs 4` took' '`sleep 12` took'
# The versions a note names: JUCE's (also a version written out) and Debian's Ardour.
plant docs/architecture.md "JUCE 7.0.5's VST3" "JUCE 7.0.6's VST3"
plant docs/architecture.md 'as Ardour 7.3 does now' 'as Ardour 7.4 does now'
# Timings that only a note gives (the fade-in, what a restore costs), and one it gives as the
# README does (a new latency's crossfade).
plant docs/architecture.md 'over 40 ms, back to running' 'over 45 ms, back to running'
plant docs/architecture.md 'about 80 ms of the processed sound' 'about 90 ms of the processed sound'
plant docs/architecture.md 'in a 10 ms crossfade' 'in a 12 ms crossfade'
# A bound a note gives across a line break: how long an offline block waits in all.
plant docs/debugging.md $'at most\n1 s in all' $'at most\n2 s in all'
# A size the README quotes from a block of measurements in a note.
plant README.md 'leaves 653 MiB in' 'leaves 654 MiB in'
# A rule of the audio thread said otherwise than the code's header says it.
plant docs/architecture.md 'An offline block may build and prepare, within its wait' 'An offline block may build and prepare, beyond its wait'
# A README one line longer than the check's bound: blank lines before its last section, as many as
# that takes.
bound=$(sed -nE 's/^readme_most_lines=([0-9]+)$/\1/p' "$here/readme-facts-check.sh")
[[ -n "$bound" ]] || failed "the check's bound on the README's length (readme_most_lines) was not found"
padding=$(( bound + 1 - $(wc -l < "$copy/README.md") ))
(( padding > 0 )) || failed "README.md is already longer than $bound lines"
printf -v blank_lines '\n%.0s' $(seq "$padding")
plant README.md $'\n## Licence\n' "$blank_lines"$'\n## Licence\n'
# The most compilers a measured build ran at once, quoted from its block.
plant docs/building.md 'ran at most 2 compilers at once, and its relink' 'ran at most 1 compilers at once, and its relink'
# A cap on the jobs that a script's --help gives and its code does not have.
plant tools/fuzz/run-fuzzer.sh 'compilers at once (default every core)' 'compilers at once (default every core, at most 8)'

expected="README.md: figures: the version \"1.0.1r2\" is neither the product's (1.0.0, 1.0.0r2 in the log's banner) nor JUCE's (7.0.5)
README.md: figures: the compressor splits the signal into 4 bands (numProductBands), which \"into ... bands\" does not give
README.md: figures: \"ne. It splits the signal into five bands, co\" gives a figure in words that no rule checks
docs/debugging.md: figures: \"past 12 MiB\" differs from the code: the log is cut once past 10 MiB
docs/testing.md: tests: \"ctest -R '^e2e\\.vst3\\.loads_and_renders\$'\" picks no test of the build
docs/testing.md: tests: \"--gtest_filter='ProcessorFadez.*'\" picks no test of the build with 'ProcessorFadez.*'
docs/building.md: measured: the block \"build.sh\" measured \`sleep 12\`, which does not run ./build.sh
README.md: measured: \`env CCACHE_DISABLE=1 ./build.sh --jobs 4\` took 18 min on 8 cores, which no block of measurements measured
docs/architecture.md: figures: \"JUCE 7.0.6\", while the build's JUCE is 7.0.5
docs/architecture.md: figures: the version \"7.0.6\" is neither the product's (1.0.0, 1.0.0r2 in the log's banner) nor JUCE's (7.0.5)
docs/architecture.md: figures: \"Ardour 7.4\", while Debian's Ardour is 7.3
docs/architecture.md: figures: the fade-in lasts 40 ms, which is not given so
docs/architecture.md: figures: a restore costs the fade-out (or the cut and the settling) and the fade-in, about 80 ms, which is not given so
docs/architecture.md: figures: \"in a 12 ms crossfade\" differs from the code: a bypassed track moves to a new latency in a 10 ms crossfade, which is not given so
docs/debugging.md: figures: an offline block waits at most 1 s in all (QRVOfflineWaitBudget), which is not given so
README.md: measured: \"leaves 654 MiB in \`build/\`\", while the block of measurements gives 653 MiB
docs/architecture.md: audio thread: what a real-time block never does is not said as graph/CorvaneAudioProcessorGraph.h says it
README.md: length: README.md has $((bound + 1)) lines, more than $bound: the maintainers' material belongs in docs/
docs/building.md: measured: \`env CCACHE_DISABLE=1 ./build.sh --jobs 2\` ran at most 1 compilers at once, while its block counted 2
README.md: jobs: tools/fuzz/run-fuzzer.sh --help says \"at most 8\", while it hands parallel_jobs no cap"

output=$("$here/readme-facts-check.sh" "$copy/README.md" "$copy" "$build")
status=$?
echo "$output"

(( status != 0 )) || failed "the check passed a copy with wrong figures planted"
reported=$(grep -v '^readme-facts-check: ' <<< "$output" | sort)
if [[ "$reported" != "$(sort <<< "$expected")" ]]; then
    echo "readme-facts-check-plants-test: the check's report differs from the planted figures (< expected, > reported):"
    diff <(sort <<< "$expected") <(echo "$reported")
    failed "not every planted figure was reported, or something else was"
fi
echo "readme-facts-check-plants-test: each planted figure is reported"
