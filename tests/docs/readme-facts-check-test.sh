#!/usr/bin/env bash
# The README facts check's own test: on a fixture whose settings keys, timeout, test steps, script
# options, packages and variables differ from the code, the check must report exactly those and fail.
# Usage: readme-facts-check-test.sh <repository root>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${1:?usage: readme-facts-check-test.sh <repository root>}

output=$("$here/readme-facts-check.sh" "$here/readme-facts-fixture.md" "$root")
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
readme-facts-check: FAILED: 8 fact(s) in $here/readme-facts-fixture.md differ from the code"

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
