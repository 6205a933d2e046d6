#!/usr/bin/env bash
# The README check's own test: on a fixture README and a note beside it (fixtures/names/) that name
# present and missing paths and targets and link to present and missing files and sections, the
# check must report exactly the missing ones, with their files and lines, and fail.
# Usage: readme-check-test.sh <repository root> <target list>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${1:?usage: readme-check-test.sh <repository root> <target list>}
targets=${2:?usage: readme-check-test.sh <repository root> <target list>}

output=$("$here/readme-check.sh" "$here/fixtures/names/README.md" "$root" "$targets")
status=$?
echo "$output"

expected="README.md:14: \`tools/no-such-script.sh\` names no file or folder of the repository
README.md:14: \`docs/no-such-folder/\` names no file or folder of the repository
README.md:14: \`tools/asan.sh/\` is not a folder
README.md:14: \`tests/*.no-such-kind\` matches nothing in the repository
README.md:17: --target tarvex_no_such_target: no such CMake target (not a target of the configured build, nor defined by name in a CMake file)
README.md:18: \`tools/sanitizers\` is not an executable file
README.md:25: the link \`docs/no-such-picture.png\` leads to nothing
README.md:26: the link \`#no-such-section\` names a section that README.md has no heading for
README.md:26: the link \`docs/note.md#missing\` names a section that note.md has no heading for
README.md:26: the link \`../../../../LICENSE#top\` has a #section, but leads to no Markdown file
docs/note.md:6: \`tools/no-such-tool.sh\` names no file or folder of the repository
docs/note.md:6: the link \`gone.md\` leads to nothing
readme-check: FAILED: 12 name(s) in README.md docs/note.md do not exist in the tree"

if (( status == 0 )); then
    echo "readme-check-test: FAILED: the check passed a file that names missing paths and targets"
    exit 1
fi
if [[ "$output" != "$expected" ]]; then
    echo "readme-check-test: FAILED: the check's report differs from the expected one:"
    diff <(echo "$expected") <(echo "$output")
    exit 1
fi
echo "readme-check-test: the check reports exactly the missing names and links"
