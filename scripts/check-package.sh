#!/usr/bin/env bash
# Unpacks the .deb into a temporary root and checks it: every file where it belongs and no
# other, the programs run, the udev rule grants access only through uaccess, the desktop entry
# and the metainfo pass Debian's validators, the man page renders, the dependencies are there.
set -euo pipefail

deb=$(realpath "${1:?usage: check-package.sh PACKAGE.deb}")
id=com.pelkor.VexloSoft
root=$(mktemp -d "${TMPDIR:-/tmp}/vexlo-deb.XXXXXX")
trap 'rm -rf "$root"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

dpkg-deb -x "$deb" "$root/files"
dpkg-deb -e "$deb" "$root/control"
cd "$root/files"

expected="./usr/bin/Setup
./usr/bin/VexloSoft
./usr/bin/vexlo
./usr/lib/udev/rules.d/70-vexlo-k508.rules
./usr/lib/vexlosoft/vexlo_pdf.so
./usr/share/applications/$id.desktop
./usr/share/doc/vexlosoft/README.md
./usr/share/doc/vexlosoft/copyright
./usr/share/icons/hicolor/128x128/apps/$id.png
./usr/share/icons/hicolor/256x256/apps/$id.png
./usr/share/icons/hicolor/48x48/apps/$id.png
./usr/share/man/man1/vexlo.1.gz
./usr/share/metainfo/$id.metainfo.xml"
actual=$(find . -type f -o -type l | LC_ALL=C sort)
[ "$actual" = "$expected" ] || {
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    fail "the package's files differ from the expected list (< expected, > packaged)"
}

for program in VexloSoft vexlo Setup; do
    [ -x "usr/bin/$program" ] || fail "usr/bin/$program is not executable"
    file -b "usr/bin/$program" | grep -q '^ELF 64-bit LSB pie executable' ||
        fail "usr/bin/$program is not a program: $(file -b "usr/bin/$program")"
done
usr/bin/vexlo --version >/dev/null || fail "the packaged vexlo does not start"
usr/bin/vexlo count --device sim | grep -qx '[0-9][0-9]*' || fail "the packaged vexlo cannot count"
# The packaged vexlo finds its PDF module in the package's library folder.
# (Into a file: a reader that stops after five bytes would fail the writer of a pipe.)
usr/bin/vexlo report --device sim --record 1 --pdf "$root/report.pdf" >/dev/null 2>&1 &&
    [ "$(head -c 5 "$root/report.pdf")" = "%PDF-" ] ||
    fail "the packaged vexlo cannot write a PDF"

rule=usr/lib/udev/rules.d/70-vexlo-k508.rules
grep -q 'ATTR{idVendor}=="04d8", ATTR{idProduct}=="000c"' "$rule" || fail "the rule misses the VID:PID"
grep -q 'TAG+="uaccess"' "$rule" || fail "the rule grants no uaccess"
! grep -v '^#' "$rule" | grep -qE 'MODE|GROUP|OWNER' || fail "the rule sets a mode, group or owner"

desktop-file-validate "usr/share/applications/$id.desktop"
appstreamcli validate --no-net --strict "usr/share/metainfo/$id.metainfo.xml"
grep -qx "Exec=VexloSoft" "usr/share/applications/$id.desktop" || fail "the entry starts no VexloSoft"
grep -qx "Icon=$id" "usr/share/applications/$id.desktop" || fail "the entry names another icon"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
    "usr/share/metainfo/$id.metainfo.xml" || fail "the metainfo launches another entry"
for size in 48 128 256; do
    file -b "usr/share/icons/hicolor/${size}x${size}/apps/$id.png" |
        grep -q "PNG image data, $size x $size" || fail "the ${size}x$size icon has another size"
done

zcat usr/share/man/man1/vexlo.1.gz | groff -man -Tutf8 -ww -z 2>"$root/man.log"
[ ! -s "$root/man.log" ] || fail "the man page does not render cleanly: $(cat "$root/man.log")"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libusb-1.0-0 libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins fonts-liberation2 \
    libsqlite3-0 libssl3 libpq5; do
    grep -q "\b$package\b" <<<"$depends" || fail "Depends lacks $package: $depends"
done
[ -x "$root/control/postinst" ] || fail "no postinst reloads the udev rules"

echo "check-package: $(basename "$deb") holds $(wc -l <<<"$actual") files, all where they belong"
