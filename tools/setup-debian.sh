#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when something is missing.
# Usage: tools/setup-debian.sh [--windows] [--generators] [--fuzz] [--format]
set -euo pipefail

packages=(g++ make cmake pkg-config patch juce-modules-source libgtest-dev libbenchmark-dev xvfb xauth libxtst-dev ccache fonts-inter
          # OpenGL under Xvfb: Mesa's software renderer.
          libgl1-mesa-dri libglx-mesa0
          # The update check's JSON reader.
          nlohmann-json3-dev
          # Test-only references for the DSP toolkit; never linked into a deliverable.
          libfftw3-dev libgsl-dev libeigen3-dev libkissfft-dev
          # The include check between the rooms (tools/layers/check-include-rooms.py).
          python3)

# The generator scripts under tools/ (reference values, fitted coefficient tables) run on Debian's
# Python with its numeric packages; only developers who regenerate those files need them.
if [[ " $* " == *" --generators "* ]]; then
    packages+=(python3 python3-numpy python3-scipy python3-mpmath)
fi

# The fuzzers (tools/fuzz/run-fuzzer.sh): Clang with libFuzzer and the sanitizers' runtimes.
if [[ " $* " == *" --fuzz "* ]]; then
    packages+=(clang libclang-rt-dev)
fi

# The house style's formatter (tools/format.sh): Debian 12's clang-format is version 14.
if [[ " $* " == *" --format "* ]]; then
    packages+=(clang-format)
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
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    # Never without --no-install-recommends: the recommends would pull in a third-party VST2 header package.
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
