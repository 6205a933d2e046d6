#!/usr/bin/env bash
# A deliverable whose link or strip was killed is linked and stripped again by the next build, and
# a finished one is left as it is: a small project built as the deliverables are
# (cmake/TarvexSplitDebug.cmake, Unix Makefiles), whose library is then left as each kind of kill
# leaves it, before the build runs again.
# Usage: unfinished-deliverable-test.sh <repository root>
set -uo pipefail
root=$(cd "${1:?usage: unfinished-deliverable-test.sh <repository root>}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
failed() { echo "FAILED: $*"; failures=$((failures + 1)); }
passed() { echo "passed: $*"; }

mkdir -p "$work/project"
printf 'int tarvexFixture() { return 1; }\n' > "$work/project/fixture.cpp"
cat > "$work/project/CMakeLists.txt" <<TEXT
cmake_minimum_required(VERSION 3.22)
project(unfinished_deliverable LANGUAGES CXX)
set(TARVEX_SPLIT_DEBUG ON)
include("$root/cmake/TarvexSplitDebug.cmake")
# The deliverables' output folder is read off the framework's target, as in the product.
add_custom_target(Tarvex)
set_target_properties(Tarvex PROPERTIES LIBRARY_OUTPUT_DIRECTORY "\${CMAKE_BINARY_DIR}/Tarvex_artefacts/Release")
add_library(Fixture_VST MODULE fixture.cpp)
set_target_properties(Fixture_VST PROPERTIES LIBRARY_OUTPUT_DIRECTORY "\${CMAKE_BINARY_DIR}/Tarvex_artefacts/Release/VST")
# readelf through a stand-in that can kill the build as it files the symbols under the build ID.
set(CMAKE_READELF "$work/readelf")
tarvex_split_debug_info(Fixture_VST VST)
TEXT
cat > "$work/readelf" <<TEXT
#!/usr/bin/env bash
# Kills the whole build (its process group) when asked to, as the out-of-memory killer might.
if [[ -e "$work/kill-the-build" ]]; then rm -f "$work/kill-the-build"; kill -KILL 0; fi
exec readelf "\$@"
TEXT
chmod +x "$work/readelf"
build=$work/build
library=$build/Tarvex_artefacts/Release/VST/libFixture_VST.so
cmake -S "$work/project" -B "$build" -G "Unix Makefiles" > "$work/configure.log" 2>&1 \
    || { echo "cannot configure the fixture project: $(cat "$work/configure.log")" >&2; exit 1; }
rebuild() { cmake --build "$build" > "$work/build.log" 2>&1 || failed "the build failed: $(cat "$work/build.log")"; }
finished() { objdump -h "$library" 2>/dev/null | grep -q '[[:space:]]\.gnu_debuglink[[:space:]]'; }

rebuild
finished || { echo "the fixture's first build left no stripped library" >&2; exit 1; }
cp "$library" "$work/stripped.so"
# The same library as its link leaves it, before the strip.
c++ -g -fPIC -shared -o "$work/unstripped.so" "$work/project/fixture.cpp"

# name | how the kill left the library
cases=(
    "a link killed as it began|empty"
    "a link killed half way|cut"
    "a strip that never ran|unstripped"
    "a strip killed as it wrote, its work file left beside the library|stray"
)
for case in "${cases[@]}"; do
    IFS='|' read -r name state <<< "$case"
    case "$state" in
        empty) : > "$library" ;;
        cut) head -c 200 "$work/stripped.so" > "$library" ;;
        unstripped) cp "$work/unstripped.so" "$library" ;;
        stray) cp "$work/unstripped.so" "$library"; cp "$work/stripped.so" "$(dirname "$library")/stQ7x2Ab" ;;
    esac
    touch "$library"
    rebuild
    if ! finished; then
        failed "$name: the next build left the library unfinished: $(cat "$work/build.log")"
    elif [[ -n "$(find "$(dirname "$library")" -name 'st??????')" ]]; then
        failed "$name: the next build left the strip's work file beside the library: $(ls -A "$(dirname "$library")")"
    elif ! grep -q 'did not finish' "$work/build.log"; then
        failed "$name: the build did not say why it linked the library again: $(cat "$work/build.log")"
    else
        passed "$name: the next build links and strips the library again"
    fi
done

# A build killed as it files the symbols under the new build ID: the next build files them, as the
# debuggers and build.sh look them up by the library's build ID.
printf 'int tarvexFixture() { return 2; }\n' > "$work/project/fixture.cpp"
touch "$work/kill-the-build"
{ setsid -w cmake --build "$build" > "$work/killed.log" 2>&1; } 2>/dev/null
if [[ -e "$work/kill-the-build" ]]; then
    failed "the build never filed the symbols under the build ID: $(cat "$work/killed.log")"
else
    rebuild
    id=$(readelf -n "$library" 2>/dev/null | sed -n 's/^ *Build ID: //p')
    entry=$build/Tarvex_artefacts/Release/Symbols/.build-id/${id:0:2}/${id:2}.debug
    symbols=$build/Tarvex_artefacts/Release/Symbols/VST/libFixture_VST.so.debug
    if ! finished; then
        failed "a build killed as it filed the symbols: the next build left the library unfinished: $(cat "$work/build.log")"
    elif [[ -z "$id" || ! "$entry" -ef "$symbols" ]]; then
        failed "a build killed as it filed the symbols: the next build left no Symbols/.build-id entry for build ID '$id': $(cat "$work/build.log")"
    else
        passed "a build killed as it filed the symbols: the next build files them under the library's build ID"
    fi
fi

# A finished library is neither removed nor linked again.
before=$(stat -c '%.9Y %i' "$library" 2>/dev/null; sha256sum < "$library")
rebuild
after=$(stat -c '%.9Y %i' "$library" 2>/dev/null; sha256sum < "$library")
if [[ "$before" != "$after" ]] || grep -qE 'did not finish|Linking' "$work/build.log"; then
    failed "a finished library was built again: $(cat "$work/build.log")"
else
    passed "a finished library is left as it is"
fi

exit $(( failures > 0 ))
