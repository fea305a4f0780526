#!/usr/bin/env bash
# Makes the Windows installation medium from the Windows build (scripts/windows.sh), laid out as
# the original's: Setup.exe at the root, "Pelkor Vexlo Software/Setup.msi" (built with wixl from
# packaging/windows/Setup.wxs), "Custom USB Device/" (the WinUSB INF and its README), every EXE,
# DLL and the MSI signed (scripts/windows-sign.sh). Writes
# build/windows/VexloSoft-VERSION-medium.zip and leaves the medium unpacked beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/windows
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' $build/CMakeCache.txt)
stage=$PWD/$build/medium
program=$stage/program
medium=$stage/VexloSoft-$version
rm -rf "$stage" "$build"/VexloSoft-*-medium.zip
mkdir -p "$stage"

# The program folder, and the launcher with what it loads at the medium's root.
cmake --install $build --component program --prefix "$program" --strip >/dev/null
cmake --install $build --component launcher --prefix "$medium" --strip >/dev/null
# The toolchain's runtime DLLs come with their debugging symbols.
find "$program" "$medium" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
# Every program and DLL signed (scripts/windows-sign.sh) before wixl packs them, stripped first:
# a signature covers the file as shipped.
find "$program" "$medium" -type f \( -name '*.exe' -o -name '*.dll' \) -print0 |
    xargs -0 scripts/windows-sign.sh

# Setup.msi: every file of the program folder, listed by wixl-heat.
find "$program" -type f | LC_ALL=C sort |
    wixl-heat --prefix "$program/" --var var.SourceDir --directory-ref INSTALLDIR \
        --component-group ProgramFiles --win64 >"$stage/ProgramFiles.wxs"
mkdir -p "$medium/Pelkor Vexlo Software"
# wixl takes the files' sources relative to the folder it runs in.
(cd "$stage" && wixl -a x64 -D Version="$version" -D SourceDir=program -D Win64=yes \
    -o "$medium/Pelkor Vexlo Software/Setup.msi" "$OLDPWD/packaging/windows/Setup.wxs" \
    ProgramFiles.wxs)
scripts/windows-sign.sh "$medium/Pelkor Vexlo Software/Setup.msi"

# The USB driver's folder and the medium's README, with Windows line ends.
crlf() { sed -e "s/@PROJECT_VERSION@/$version/" -e 's/$/\r/' "$1" >"$2"; }
mkdir -p "$medium/Custom USB Device"
crlf packaging/windows/usb/README.txt "$medium/Custom USB Device/README.txt"
crlf packaging/windows/usb/vexlo-k508.inf "$medium/Custom USB Device/vexlo-k508.inf"
crlf packaging/windows/Medium-README.txt "$medium/README.txt"

(cd "$stage" && zip -q -r -X "../VexloSoft-$version-medium.zip" "VexloSoft-$version")
echo "$build/VexloSoft-$version-medium.zip"
