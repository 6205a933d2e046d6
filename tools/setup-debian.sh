#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when something is missing.
# Usage: tools/setup-debian.sh [--windows] [--generators] [--fuzz] [--format] [--daw]
set -euo pipefail

usage() {
    cat <<'TEXT'
usage: tools/setup-debian.sh [--windows] [--generators] [--fuzz] [--format] [--daw]
  installs the Debian packages that the build and the tests need and that are missing
  --windows     also the mingw-w64 cross compiler and Wine (tools/windows/)
  --generators  also Python's numeric packages for the generator scripts under tools/
  --fuzz        also clang with libFuzzer and llvm-symbolizer (tools/fuzz/run-fuzzer.sh)
  --format      also clang-format (tools/format.sh)
  --daw         also Debian's Ardour, which the tests run the deliverables in (tests/plugin/ardour/)
  -h, --help    shows this and exits
TEXT
}

for argument in "$@"; do
    case "$argument" in
        -h | --help) usage; exit 0 ;;
        --windows | --generators | --fuzz | --format | --daw) ;;
        *) echo "setup-debian: unknown argument: $argument" >&2; usage >&2; exit 2 ;;
    esac
done

packages=(g++ make cmake pkg-config patch juce-modules-source libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libxtst-dev ccache fonts-inter
          # OpenGL under Xvfb: Mesa's software renderer.
          libgl1-mesa-dri libglx-mesa0
          # The update check's JSON reader.
          nlohmann-json3-dev
          # Test-only references for the DSP toolkit; never linked into a deliverable.
          libfftw3-dev libgsl-dev libeigen3-dev libkissfft-dev
          # The include check between the rooms (tools/rooms/check-include-rooms.py).
          python3
          # addr2line, readelf and nm, which turn the backtrace lines of the log into the calls they
          # stand for with the deliverables' symbol files (docs/debugging.md's recipe, and the build's
          # check of it); the compiler brings them too.
          binutils
          # Every thread's backtrace of a test's child that crashes or hangs.
          gdb)

# The generator scripts under tools/ (reference values, fitted coefficient tables) run on Debian's
# Python with its numeric packages; only developers who regenerate those files need them.
if [[ " $* " == *" --generators "* ]]; then
    packages+=(python3 python3-numpy python3-scipy python3-mpmath)
fi

# The fuzzers (tools/fuzz/run-fuzzer.sh): Clang with libFuzzer and the sanitizers' runtimes, and
# llvm's llvm-symbolizer, through which a fuzzer's crash report names functions and lines (clang
# only recommends it).
if [[ " $* " == *" --fuzz "* ]]; then
    packages+=(clang libclang-rt-dev llvm)
fi

# The house style's formatter (tools/format.sh): Debian 12's clang-format is version 14.
if [[ " $* " == *" --format "* ]]; then
    packages+=(clang-format)
fi

# The DAW the tests run the deliverables in, headless (ardour7-lua and Ardour's plug-in scanners):
# Debian 12's Ardour 7.3, the one its users have. Only the tests need it, never the build.
if [[ " $* " == *" --daw "* ]]; then
    packages+=(ardour)
fi

if [[ " $* " == *" --windows "* ]]; then
    packages+=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 dpkg-dev)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if (( ${#missing[@]} )); then
    echo "setup: installing ${missing[*]}"
    # As root, or through sudo otherwise. Another apt or dpkg (an unattended upgrade, a second
    # set-up, a package manager's refresh of the lists) may hold one of apt's locks: the set-up
    # waits up to ten minutes in all for it rather than failing at once.
    source "$(dirname "$0")/apt-get-waiting.sh"
    apt_get_waiting update -qq
    # Never without --no-install-recommends: the recommends would pull in a third-party VST2 header package.
    apt_get_waiting install -y -qq --no-install-recommends "${missing[@]}"
fi
