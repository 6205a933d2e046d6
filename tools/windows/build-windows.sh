#!/usr/bin/env bash
# Cross-builds the Windows x64 deliverables (VST3 bundle, VST2 DLL, AAX stand-in) and the Windows
# test host into build-win/ with Debian's mingw-w64 (posix threads) and Debian's JUCE.
# TARVEX_WARNINGS_AS_ERRORS=ON in the environment makes any warning in our own sources fail the
# build (the check in test-windows.sh does so).
#
# libpng and libjpeg-turbo have no mingw package in Debian: they are cross-built here as static
# libraries from Debian's own source packages and cached in build-win/deps/ (or $TARVEX_WIN_DEPS),
# so later runs skip them. --fetch-only fetches their sources and stops, without a compiler, so
# that ./test.sh can wait on the network beside its Linux build and still run no more compilers
# than its --jobs. The sources come through a private apt source list derived from this machine's
# own apt configuration; the system's apt configuration and lists are left alone.
set -euo pipefail

usage='usage: tools/windows/build-windows.sh [--fetch-only]
  cross-builds the Windows deliverables and the Windows test host into build-win/
  (TARVEX_WARNINGS_AS_ERRORS=ON in the environment: a warning in our sources fails the build;
  TARVEX_JOBS=<n>: at most n compilers at once, default every core)
  --fetch-only  only fetches the sources of libpng and libjpeg-turbo into build-win/deps/, when
                they are not built there yet, and compiles nothing (./test.sh does that beside
                its Linux build)
  -h, --help    shows this and exits
It installs the cross compiler when missing (tools/setup-debian.sh --windows); the first run
fetches the two libraries'\'' sources from Debian'\''s archive (apt-get source), which it must reach.'
fetch_only=0
for argument in "$@"; do
    case "$argument" in
        -h | --help) printf '%s\n' "$usage"; exit 0 ;;
        --fetch-only) fetch_only=1 ;;
        *) printf 'build-windows.sh: unknown argument: %s\n%s\n' "$argument" "$usage" >&2; exit 2 ;;
    esac
done
source "$(dirname "$0")/../parallel-jobs.sh"
jobs=$(parallel_jobs) || { printf '%s\n' "$usage" >&2; exit 2; }

cd "$(dirname "$0")/../.."
root=$(pwd)

build_dir="$root/build-win"
deps_dir="${TARVEX_WIN_DEPS:-$build_dir/deps}"
prefix="$deps_dir/prefix"
src_dir="$deps_dir/src"
toolchain="$root/cmake/toolchain-mingw-w64.cmake"

export CCACHE_BASEDIR="$root"

log() { echo "build-windows: $*"; }
fail() { echo "build-windows: error: $*" >&2; exit 1; }

total_start=$SECONDS

tools/setup-debian.sh --windows

for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres cmake apt-get dpkg-source; do
    command -v "$tool" >/dev/null || fail "$tool not found (tools/setup-debian.sh --windows installs it)"
done

juce_config=$(dpkg -L juce-modules-source | grep -m1 '/JUCEConfig\.cmake$') || fail "Debian's JUCE CMake files not found"
juce_dir=$(dirname "$juce_config")

# ---------------------------------------------------------------------------------------------
# Private apt set-up: deb-src entries for the Debian archives this machine already uses.

apt_dir="$deps_dir/apt"
apt_opts=()

write_private_source_list() {
    local list="$apt_dir/sources.list" keyring="" signed=""
    [[ -r /usr/share/keyrings/debian-archive-keyring.gpg ]] && keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    [[ -n "$keyring" ]] && signed="[signed-by=$keyring] "

    local codename=""
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")

    # The machine's binary package entries, as apt itself resolved them: repository, suite,
    # component and the archive's origin. Debian's archives are kept; an entry without an origin
    # (lists never downloaded) is kept when its suite belongs to this release.
    local entries
    entries=$(apt-get indextargets --format '$(REPO_URI)|$(RELEASE)|$(COMPONENT)|$(ORIGIN)' \
                  'Identifier: Packages' 'Target-Of: deb' \
              | awk -F'|' -v rel="$codename" '
                    $4 == "Debian" || ($4 == "" && rel != "" && ($2 == rel || index($2, rel "-") == 1)) {
                        key = $1 " " $2
                        if (!(key in comps)) { order[n++] = key; comps[key] = $3 }
                        else if (index(" " comps[key] " ", " " $3 " ") == 0) comps[key] = comps[key] " " $3
                    }
                    END { for (i = 0; i < n; i++) print order[i], comps[order[i]] }')
    [[ -n "$entries" ]] || fail "no Debian archive found in this machine's apt configuration"

    : > "$list"
    while read -r uri suite comps; do
        echo "deb-src ${signed}${uri} ${suite} ${comps}" >> "$list"
    done <<< "$entries"
    log "private source list:"
    sed 's/^/    /' "$list"
}

prepare_private_apt() {
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    write_private_source_list
    apt_opts=(
        -o "Dir::Etc::SourceList=$apt_dir/sources.list"
        -o "Dir::Etc::SourceParts=/dev/null"
        -o "Dir::State::Lists=$apt_dir/lists"
        -o "Dir::Cache=$apt_dir/cache"
        -o "Dir::Cache::pkgcache="
        -o "Dir::Cache::srcpkgcache="
        -o "Acquire::Languages=none"
        -o "Debug::NoLocking=true"
    )
    # apt's download sandbox user cannot write into the worktree.
    [[ $(id -u) -eq 0 ]] && apt_opts+=(-o "APT::Sandbox::User=root")
    apt-get "${apt_opts[@]}" -qq update
}

# The versions of source package $1 that the private lists offer, newest first.
source_versions() {
    local versions=() v i j t
    mapfile -t versions < <(apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null \
                            | awk -v p="$1" '/^Package:/ { keep = ($2 == p) } keep && /^Version:/ { print $2 }' | sort -u)
    for ((i = 0; i < ${#versions[@]}; ++i)); do
        for ((j = i + 1; j < ${#versions[@]}; ++j)); do
            if dpkg --compare-versions "${versions[j]}" gt "${versions[i]}"; then
                t=${versions[i]}; versions[i]=${versions[j]}; versions[j]=$t
            fi
        done
    done
    printf '%s\n' "${versions[@]}"
}

# Fetches and unpacks Debian's source package $1 into $src_dir/$1. The newest version comes
# first; when a mirror cannot serve it (a security update not yet mirrored), the next older one is
# taken.
fetch_source() {
    local package=$1 src="$src_dir/$1" version
    local versions
    versions=$(source_versions "$package")
    [[ -n "$versions" ]] || fail "no source package $package in the Debian archives"
    while read -r version; do
        rm -rf "$src" && mkdir -p "$src"
        if (cd "$src" && apt-get "${apt_opts[@]}" -qq source "$package=$version" >&2); then
            [[ -n "$(source_dir "$package")" ]] || fail "apt-get source $package=$version unpacked nothing"
            echo "$package $version" >> "$src_dir/.versions"
            return 0
        fi
        log "$package $version could not be fetched; trying an older version"
    done <<< "$versions"
    fail "no version of $package could be fetched"
}

# The folder that fetch_source unpacked source package $1 into.
source_dir() { find "$src_dir/$1" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -n 1; }

cmake_cross() {
    cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@"
}

build_libpng() {
    local src
    src=$(source_dir libpng1.6)
    log "building $(basename "$src")"
    cmake_cross -S "$src" -B "$deps_dir/obj/libpng" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include \
        -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a >/dev/null
    # Only the static library: the symbol and version scripts of the whole build serve the shared one.
    cmake --build "$deps_dir/obj/libpng" -j"$jobs" --target png_static >/dev/null
    cmake --install "$deps_dir/obj/libpng" >/dev/null
}

build_libjpeg() {
    local src
    src=$(source_dir libjpeg-turbo)
    log "building $(basename "$src")"
    cmake_cross -S "$src" -B "$deps_dir/obj/libjpeg" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF >/dev/null
    # Only the static library, installed by hand as its own install rules would (they also want the
    # programs cjpeg, djpeg, jpegtran, ..., which nothing here runs).
    local obj="$deps_dir/obj/libjpeg"
    cmake --build "$obj" -j"$jobs" --target jpeg-static >/dev/null
    mkdir -p "$prefix/lib" "$prefix/include"
    cp "$obj/libjpeg.a" "$prefix/lib/"
    cp "$obj/jconfig.h" "$src/jerror.h" "$src/jmorecfg.h" "$src/jpeglib.h" "$prefix/include/"

    # JUCE defines JPEG_INTERNALS before including jpeglib.h, which then reads jpegint.h.
    cp "$src/jpegint.h" "$prefix/include/"
    # JUCE includes jpeglib.h inside its own namespace after windows.h; jconfig.h would then skip
    # its boolean typedef (rpcndr.h has one at global scope) and the namespace lacks the type.
    # Forcing the typedef keeps the same type, unsigned char.
    sed -i 's/^#ifndef __RPCNDR_H__.*$/#if 1 \/* typedef forced: JUCE includes this header inside a namespace *\//' \
        "$prefix/include/jconfig.h"
    grep -q 'typedef unsigned char boolean' "$prefix/include/jconfig.h" \
        || fail "unexpected jconfig.h layout: no boolean typedef"
}

# The cache is keyed on this script and the toolchain file: a change to either rebuilds it, and
# fetches the sources again.
deps_key=$(cat "$0" "$toolchain" | sha256sum | cut -c1-16)

if [[ -f "$prefix/.complete" && "$(cat "$prefix/.complete")" == "$deps_key" ]]; then
    log "libpng and libjpeg-turbo from the cache: $(paste -sd, "$prefix/.versions")"
else
    if [[ -f "$src_dir/.fetched" && "$(cat "$src_dir/.fetched")" == "$deps_key" ]]; then
        log "the sources of libpng and libjpeg-turbo already fetched: $(paste -sd, "$src_dir/.versions")"
    else
        step_start=$SECONDS
        rm -rf "$src_dir"
        mkdir -p "$src_dir"
        prepare_private_apt
        fetch_source libpng1.6
        fetch_source libjpeg-turbo
        echo "$deps_key" > "$src_dir/.fetched"
        log "the sources of libpng and libjpeg-turbo fetched in $((SECONDS - step_start))s"
    fi
    if (( ! fetch_only )); then
        step_start=$SECONDS
        rm -rf "$prefix" "$deps_dir/obj"
        mkdir -p "$prefix"
        build_libpng
        build_libjpeg
        cp "$src_dir/.versions" "$prefix/.versions"
        rm -rf "$deps_dir/obj" "$src_dir"
        echo "$deps_key" > "$prefix/.complete"
        log "libpng and libjpeg-turbo built in $((SECONDS - step_start))s"
    fi
fi

if (( fetch_only )); then
    exit 0
fi

# ---------------------------------------------------------------------------------------------
# The deliverables and the test host.

step_start=$SECONDS
cmake -S . -B "$build_dir" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DJUCE_DIR="$juce_dir" \
    -DCMAKE_BUILD_TYPE=Release \
    -DTARVEX_BUILD_TESTS=OFF \
    -DTARVEX_LTO=OFF \
    -DTARVEX_WARNINGS_AS_ERRORS="${TARVEX_WARNINGS_AS_ERRORS:-OFF}" \
    -DTARVEX_WINDOWS_DEPS="$prefix" >/dev/null
cmake --build "$build_dir" -j"$jobs"
log "cross build took $((SECONDS - step_start))s"

log "Windows deliverables:"
find "$build_dir" -path '*_artefacts/Release/*' \
    \( -path '*/Tarvex.vst3/Contents/x86_64-win/Tarvex.vst3' -o -name 'Tarvex.dll' -o -name 'Tarvex.aaxplugin' \
       -o -name 'plugin-host.exe' \) -type f -print | sed "s|^$root/|    |"
log "total $((SECONDS - total_start))s"
