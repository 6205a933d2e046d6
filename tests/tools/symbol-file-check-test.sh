#!/usr/bin/env bash
# cmake/CheckSymbolFileLines.cmake, the build's check that a symbol file turns a crash address into a
# file and line, on symbol files made here from symbol-file-fixture/InlinedEntry.cpp, whose entry
# address is a header's inlined line: it must pass the file a crash report can use, whatever the
# optimiser put at the entry, and fail every file it cannot.
# Usage: symbol-file-check-test.sh <repository root> [<c++ compiler>]
set -uo pipefail
root=$(cd "${1:?usage: symbol-file-check-test.sh <repository root> [<c++ compiler>]}" && pwd)
cxx=${2:-c++}
fixture=$(dirname "$(readlink -f "$0")")/symbol-file-fixture/InlinedEntry.cpp
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
failed() { echo "FAILED: $*"; failures=$((failures + 1)); }
passed() { echo "passed: $*"; }

build() { # build <output> <flags...>
    local output=$1; shift
    "$cxx" -O2 -fPIC -shared "$@" -o "$output" "$fixture" || { echo "cannot build the fixture" >&2; exit 1; }
}

# As the build makes them: the library, then its debug sections split off into the symbol file.
build "$work/full.so" -g
objcopy --only-keep-debug "$work/full.so" "$work/full.debug"
# Symbols without line tables: a library built without -g, and a symbol file whose debug sections
# were stripped (objcopy keeps the symbol table).
build "$work/no-lines.so"
objcopy --strip-debug "$work/full.debug" "$work/stripped.debug"

# The fixture's own premise: without -i its entry resolves to the header, not the source.
address=0x$(nm -C --defined-only "$work/full.debug" | awk '/ InlinedEntry::process\(/ { print $1 }')
innermost=$(addr2line -e "$work/full.debug" "$address")
[[ $innermost != *InlinedEntry.cpp:* ]] \
    || failed "the fixture's entry resolves to its source without -i ($innermost): it no longer shows the case"

# name | symbol file | function | source | expected outcome | what the output must say
cases=(
    "a symbol file whose entry is an inlined header line|full.debug|InlinedEntry::process|InlinedEntry.cpp|pass|is InlinedEntry.cpp:[1-9]"
    "a library built without line tables|no-lines.so|InlinedEntry::process|InlinedEntry.cpp|fail|no line of InlinedEntry.cpp"
    "a symbol file whose debug sections were stripped|stripped.debug|InlinedEntry::process|InlinedEntry.cpp|fail|no line of InlinedEntry.cpp"
    "a symbol file of another source|full.debug|InlinedEntry::process|Other.cpp|fail|no line of Other.cpp"
    "a symbol file without the function|full.debug|Missing::process|InlinedEntry.cpp|fail|has no symbol for Missing::process"
    "no symbol file at all|absent.debug|InlinedEntry::process|InlinedEntry.cpp|fail|no symbol file at"
)

for row in "${cases[@]}"; do
    IFS='|' read -r name file function source expected says <<< "$row"
    output=$(cmake -DNM=nm -DADDR2LINE=addr2line -DSYMBOLS="$work/$file" -DFUNCTION="$function" -DSOURCE="$source" \
                   -P "$root/cmake/CheckSymbolFileLines.cmake" 2>&1)
    status=$?
    flat=$(tr '\n' ' ' <<< "$output" | tr -s ' ')

    if [[ $expected == pass ]] && (( status != 0 )); then
        failed "$name: refused: $flat"
    elif [[ $expected == fail ]] && (( status == 0 )); then
        failed "$name: accepted: $flat"
    elif ! grep -qE "$says" <<< "$flat"; then
        failed "$name: the output does not say /$says/: $flat"
    else
        passed "$name: $([[ $expected == pass ]] && echo accepted || echo refused)"
    fi
done

(( failures == 0 )) || { echo "$failures case(s) failed"; exit 1; }
