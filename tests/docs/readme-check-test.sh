#!/usr/bin/env bash
# The README check's own test: on a fixture that names present and missing paths and targets, the
# check must report exactly the missing ones, with their lines, and fail.
# Usage: readme-check-test.sh <repository root> <target list>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${1:?usage: readme-check-test.sh <repository root> <target list>}
targets=${2:?usage: readme-check-test.sh <repository root> <target list>}

output=$("$here/readme-check.sh" "$here/readme-check-fixture.md" "$root" "$targets")
status=$?
echo "$output"

expected="readme-check-fixture.md:14: \`tools/no-such-script.sh\` names no file or folder of the repository
readme-check-fixture.md:14: \`docs/no-such-folder/\` names no file or folder of the repository
readme-check-fixture.md:14: \`tools/asan.sh/\` is not a folder
readme-check-fixture.md:14: \`tests/*.no-such-kind\` matches nothing in the repository
readme-check-fixture.md:17: --target tarvex_no_such_target: no such CMake target (not a target of the configured build, nor defined by name in a CMake file)
readme-check-fixture.md:18: \`tools/sanitizers\` is not an executable file
readme-check-fixture.md:22: \`docs/no-such-picture.png\` names no file or folder of the repository
readme-check: FAILED: 7 name(s) in $here/readme-check-fixture.md do not exist in the tree"

if (( status == 0 )); then
    echo "readme-check-test: FAILED: the check passed a file that names missing paths and targets"
    exit 1
fi
if [[ "$output" != "$expected" ]]; then
    echo "readme-check-test: FAILED: the check's report differs from the expected one:"
    diff <(echo "$expected") <(echo "$output")
    exit 1
fi
echo "readme-check-test: the check reports exactly the missing names"
