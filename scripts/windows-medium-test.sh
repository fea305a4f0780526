#!/usr/bin/env bash
# Makes the Windows installation medium (scripts/windows-medium.sh) and tests it under wine, on
# a virtual X display: its layout; Setup.exe on the medium (as drive M:) opening Setup.msi,
# which installs, and the USB driver's README; Setup.msi installed silently, the installed VexloSoft.exe downloading the simulated
# counter and quitting, the installed vexlo.exe, the Start-menu shortcut and the Apps & features
# entry, and the uninstall leaving no installed file.
set -euo pipefail
cd "$(dirname "$0")/.."

zip=$(scripts/windows-medium.sh)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)
medium=build/windows/medium/VexloSoft-$version
program=build/windows/medium/program
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# The medium as the original's: the launcher at the root, the package and the USB folder.
listing=$(unzip -Z1 "$zip")
for path in Setup.exe README.txt "Pelkor Vexlo Software/Setup.msi" \
    "Custom USB Device/vexlo-k508.inf" "Custom USB Device/README.txt" \
    platforms/qwindows.dll styles/qwindowsvistastyle.dll; do
    grep -qxF "VexloSoft-$version/$path" <<<"$listing" || fail "the medium lacks $path"
done

# A fresh wine prefix of its own: nothing installed before.
# No menu entries of the test installs on this machine's desktop.
export WINEPREFIX=$PWD/build/windows/wine-install WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot --init </dev/null >/dev/null 2>&1
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
installed="$WINEPREFIX/drive_c/Program Files/Pelkor Vexlo Software"
# The package installs for all users (ALLUSERS=1): Windows puts the shortcut in the common Start
# menu, wine in the user's.
shortcuts=("$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Pelkor Vexlo Software.lnk"
    "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Pelkor Vexlo Software.lnk")
shortcut_count() { local n=0 s; for s in "${shortcuts[@]}"; do [ -f "$s" ] && n=$((n + 1)); done; echo $n; }
entries() {
    wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s </dev/null \
        2>/dev/null | tr -d '\r' | sed -n 's/.*DisplayVersion *REG_SZ *//p'
}

# Setup.exe at the root of the medium, as a user starts it from the drive: its first button
# (focused) opens Setup.msi, which installs; its second opens the USB driver's README.
ln -sfn "$PWD/$medium" "$WINEPREFIX/dosdevices/m:"
window() { # waits up to 60 s for a window whose name matches $1
    local n
    for ((n = 0; n < 60; n++)); do
        xdotool search --name "$1" 2>/dev/null | head -n 1 | grep . && return 0
        sleep 1
    done
    return 1
}
wine cmd /c "M: & Setup.exe" </dev/null >/dev/null 2>&1 &
if setup=$(window "Pelkor Vexlo Software Installer"); then
    sleep 1
    xdotool key --window "$setup" space
    for ((n = 0; n < 60; n++)); do
        [ -f "$installed/VexloSoft.exe" ] && break
        sleep 1
    done
    [ -f "$installed/VexloSoft.exe" ] || fail "Setup.exe's first button did not install Setup.msi"
    xdotool key --window "$setup" Tab space
    window "README" >/dev/null || fail "Setup.exe's second button did not open the USB README"
else
    fail "Setup.exe on the medium shows no window"
fi
wineserver -k >/dev/null 2>&1 || true
wine msiexec /x "$medium/Pelkor Vexlo Software/Setup.msi" /qn </dev/null >/dev/null 2>&1 ||
    fail "msiexec /x after Setup.exe's install"
[ ! -e "$installed/VexloSoft.exe" ] || fail "msiexec /x left VexloSoft.exe"

wine msiexec /i "$medium/Pelkor Vexlo Software/Setup.msi" /qn </dev/null >/dev/null 2>&1 ||
    fail "msiexec /i Setup.msi /qn"
expected=$(cd "$program" && find . -type f | LC_ALL=C sort)
actual=$([ -d "$installed" ] && cd "$installed" && find . -type f | LC_ALL=C sort)
[ "$actual" = "$expected" ] ||
    fail "the installed files are not the program folder's: $(diff <(echo "$expected") <(echo "$actual") | head -n 5)"
[ "$(shortcut_count)" -eq 1 ] || fail "no Start-menu shortcut"
[ "$(entries)" = "$version" ] || fail "Apps & features lists $(entries), not $version"

# Every installed EXE and DLL, Setup.exe and Setup.msi: signed by the test CA of the run
# (scripts/windows-sign.sh), with a timestamp of its timestamp authority. A file changed after
# signing, a root that is not the signer's and an unsigned file are each told apart.
signing=build/windows/signing
verify() {
    osslsigncode verify -CAfile "$signing/root.crt" -TSA-CAfile "$signing/tsa-root.crt" \
        -in "$1" >"$work_sign/verify.log" 2>&1 && grep -q 'Timestamp time:' "$work_sign/verify.log"
}
work_sign=$(mktemp -d)
signed=0
while IFS= read -r -d '' file; do
    if verify "$file"; then
        signed=$((signed + 1))
    else
        fail "the signature of ${file#"$installed/"}: $(grep -v '^\s' "$work_sign/verify.log" | tail -n 2)"
    fi
done < <(find "$installed" "$medium" -type f \( -iname '*.exe' -o -iname '*.dll' -o -iname '*.msi' \) -print0)
tampered=$work_sign/vexlo.exe
cp "$installed/vexlo.exe" "$tampered"
python3 - "$tampered" <<'PY'
import sys
with open(sys.argv[1], "r+b") as f:
    f.seek(4096)
    byte = f.read(1)
    f.seek(4096)
    f.write(bytes([byte[0] ^ 0xFF]))
PY
! verify "$tampered" || fail "a changed vexlo.exe passes its signature's check"
osslsigncode verify -CAfile /etc/ssl/certs/ca-certificates.crt -in "$installed/vexlo.exe" \
    >/dev/null 2>&1 && fail "vexlo.exe's signature passes with a root that is not its signer's"
! verify build/windows/vexlo.exe || fail "the unsigned vexlo.exe of the build passes"
rm -rf "$work_sign"
echo "Signatures: $signed files of the medium and the installation verified"

# The installed programs run with what the package brought.
out=$(VEXLO_ARCHIVE=none wine "$installed/vexlo.exe" count --device sim </dev/null 2>&1) ||
    fail "the installed vexlo.exe count --device sim: $out"
status=0
out=$(VEXLO_ARCHIVE=none wine "$installed/VexloSoft.exe" --device sim --smoke </dev/null 2>&1) ||
    status=$?
[ "$status" -eq 0 ] || fail "the installed VexloSoft.exe --smoke exits $status: $(echo "$out" | grep VexloSoft)"
echo "$out" | grep -E '^VexloSoft: [1-9][0-9]* records downloaded' || fail "VexloSoft.exe --smoke: $out"

# A newer version replaces the installed one in place: one entry, the same files. (Windows
# Installer compares three fields of a version.)
newer_version=${version%.*}.$((${version##*.} + 1))
newer=$PWD/build/windows/medium/Setup-newer.msi
(cd build/windows/medium && wixl -a x64 -D Version="$newer_version" -D SourceDir=program -D Win64=yes \
    -o "$newer" "$OLDPWD/packaging/windows/Setup.wxs" ProgramFiles.wxs)
wine msiexec /i "$newer" /qn </dev/null >/dev/null 2>&1 || fail "msiexec /i of a newer Setup.msi"
[ "$(entries)" = "$newer_version" ] || fail "after the upgrade Apps & features lists: $(entries)"
actual=$([ -d "$installed" ] && cd "$installed" && find . -type f | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "after the upgrade the installed files differ"

wine msiexec /x "$newer" /qn </dev/null >/dev/null 2>&1 || fail "msiexec /x Setup.msi /qn"
left=$([ -d "$installed" ] && find "$installed" -type f | wc -l || echo 0)
[ "$left" -eq 0 ] || fail "the uninstall left $left installed files"
[ "$(shortcut_count)" -eq 0 ] || fail "the uninstall left the Start-menu shortcut"
[ -z "$(entries)" ] || fail "the uninstall left Apps & features entries: $(entries)"

echo "The medium $zip: $(echo "$expected" | wc -l) files installed by Setup.msi and removed again," \
    "$failures failures"
[ "$failures" -eq 0 ]
