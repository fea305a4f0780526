#!/usr/bin/env bash
# Cross-builds VexloSoft, Setup and vexlo for Windows: installs mingw-w64, wine and wixl, builds
# libusb, libsodium, SQLite, libpq and GoogleTest for Windows (scripts/windows-deps.sh) and Qt
# (scripts/windows-qt.sh) into a cache outside the clone (once; reused when there), then the
# `windows` preset.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive

packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 googletest
    dpkg-dev autoconf automake libtool make unzip tcl wixl msitools osslsigncode fonts-liberation2
    xvfb xauth xdotool)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    "${as_root[@]}" apt-get update -q
    "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Debian's source packages: a deb-src entry for the suites and components of the existing deb
# entries.
if ! apt-get source --print-uris libusb-1.0 >/dev/null 2>&1; then
    src=/etc/apt/sources.list.d/vexlo-deb-src.sources
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            "${as_root[@]}" tee "$src" >/dev/null
    else
        grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
            "${as_root[@]}" tee /etc/apt/sources.list.d/vexlo-deb-src.list >/dev/null
    fi
    "${as_root[@]}" apt-get update -q
fi

# The libraries without a Debian mingw package, built from Debian's source into a cache outside
# the clone (scripts/windows-deps.sh). The toolchain file finds them in build/windows-deps (it is
# part of Qt's recipe, so it stays as it is: a try_compile reads it without the cache variables),
# a copy of the cached prefix (10 MB) whose pkg-config files name where they now are.
cached=$(scripts/windows-deps.sh)
deps=$root/build/windows-deps
rm -rf "$deps"
mkdir -p "$root/build"
cp -a "$cached" "$deps"
sed -i "s#$cached#$deps#g" "$deps"/lib/pkgconfig/*.pc

# Qt for Windows, from Debian's qt6-base source (scripts/windows-qt.sh), in a cache outside the
# clone.
qt=$(scripts/windows-qt.sh)

cmake --preset windows -DVEXLO_QT_WINDOWS="$qt" >/dev/null
cmake --build --preset windows
