#!/usr/bin/env bash
# Tests the Windows build (scripts/windows.sh) under wine: the unit tests, the window's and
# Setup's tests on a virtual X display, then vexlo.exe's output for the same commands compared
# byte for byte with the Linux build's (build/default/vexlo), the report's PDF pages compared as
# text, files written with UTF-8 names and over earlier files; then the installation medium:
# Setup.msi installed, used and removed.
set -euo pipefail

# The windows need a display: one virtual display, private to this run, for all of it. wine's
# desktop process stays bound to the display it started on, so a second display for the same
# wine server can cost the first window started there.
if [ -z "${VEXLO_WINDOWS_TEST_DISPLAY:-}" ]; then
    export VEXLO_WINDOWS_TEST_DISPLAY=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
cd "$(dirname "$0")/.."

export WINEPREFIX=$PWD/build/windows/wine WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
mkdir -p "$WINEPREFIX"
# wine's server and prefix before any test, with no pipe of ours inherited: otherwise tests
# fail with "recvmsg: Connection reset", or ctest waits for wine's services to close its pipe.
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot --init </dev/null >/dev/null 2>&1
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

rm -f build/windows/gui.*.txt
status=0
ctest --preset windows || status=$?
echo "Setup's tests under wine: $(grep -a -h -E '^Totals' build/windows/gui.Setup.txt || echo 'no report')"
[ "$status" -eq 0 ]
scripts/windows-gui-tests.sh

linux=build/default/vexlo
windows=build/windows/vexlo.exe
work=build/windows/compare
rm -rf "$work"
mkdir -p "$work"
# Both builds keep their downloads in the comparison's own folder, never in the user's.
export XDG_DATA_HOME=$PWD/$work/data
"$linux" read --device sim --raw "$work/demo.raw" >/dev/null 2>&1

failures=0
# Runs one command on both builds: the same standard output, byte for byte, and exit status.
# The outputs are compared without an archive (VEXLO_ARCHIVE=none): the archive on Windows has a
# test of its own below. A difference shows both builds' messages.
compare() {
    local linux_status=0 windows_status=0
    VEXLO_ARCHIVE=none "$linux" "$@" >"$work/linux.out" 2>"$work/linux.err" </dev/null ||
        linux_status=$?
    VEXLO_ARCHIVE=none wine "$windows" "$@" >"$work/windows.out" 2>"$work/windows.err" \
        </dev/null || windows_status=$?
    if [ "$linux_status" != "$windows_status" ] || ! cmp -s "$work/linux.out" "$work/windows.out"; then
        echo "DIFFERS: vexlo $* (exit $linux_status on Linux, $windows_status on Windows)"
        cmp "$work/linux.out" "$work/windows.out" | head -n 1 || true
        echo "  Linux said: $(head -c 400 "$work/linux.err")"
        echo "  Windows said: $(head -c 400 "$work/windows.err")"
        failures=$((failures + 1))
    fi
    compared=$((compared + 1))
}

compared=0
for dump in tests/data/fixture.raw tests/data/gmp.raw "$work/demo.raw"; do
    device=sim:$dump
    records=$("$linux" count --device "$device")
    compare read --device "$device" --csv -
    compare read --device "$device" --raw -
    compare list --device "$device"
    compare list --device "$device" --stats
    for ((record = 1; record <= records; record++)); do
        compare report --device "$device" --record "$record"
        compare info --device "$device" --record "$record"
        compare verdict --device "$device" --record "$record"
    done
    compare verdict --device "$device" --record "$records" --json
    compare report --device "$device" --record $((records + 1))
done
compare count --device sim:no-such.raw
compare read --device sim --yes=no

# Files: a UTF-8 name kept as given, an earlier file replaced whole, the null device in place.
name=$'\xce\xa9mega.csv'
"$linux" read --device sim --csv "$work/linux.csv" >/dev/null 2>&1
echo "an earlier, longer export that the new one replaces whole........................." \
    >"$work/$name"
wine "$windows" read --device sim --csv "$work/$name" >/dev/null 2>&1
if ! cmp -s "$work/linux.csv" "$work/$name"; then
    echo "DIFFERS: vexlo read --csv $name"
    failures=$((failures + 1))
fi
wine "$windows" read --device sim --csv NUL >/dev/null 2>&1 ||
    { echo "FAILED: vexlo read --csv NUL"; failures=$((failures + 1)); }
# The archive on Windows: a download kept, verified, and exported byte for byte as received.
archive="--archive sqlite:$work/windows.sqlite"
wine "$windows" read --device sim:tests/data/fixture.raw $archive >/dev/null 2>&1 &&
    wine "$windows" archive verify $archive >/dev/null 2>&1 &&
    wine "$windows" archive export 1 --raw - $archive >"$work/exported.raw" 2>/dev/null &&
    cmp -s "$work/exported.raw" tests/data/fixture.raw ||
    { echo "FAILED: the archive round trip on Windows"; failures=$((failures + 1)); }
# A facility's PostgreSQL archive from a Windows desk: the server of libpq's environment
# (pg_virtualenv in scripts/test.sh), through the libpq.dll shipped beside vexlo.exe; then TLS
# against a server of its own (tests/db/tls-test.sh).
if [ -n "${PGHOST:-}" ]; then
    pg=postgresql://
    wine "$windows" read --device sim:tests/data/gmp.raw --archive $pg >/dev/null 2>&1 &&
        wine "$windows" archive verify --archive $pg >/dev/null 2>&1 &&
        id=$(wine "$windows" archive list --archive $pg --json 2>/dev/null |
            grep -o '"id": *[0-9]*' | head -n 1 | grep -o '[0-9]*$') &&
        wine "$windows" archive export "$id" --raw - --archive $pg >"$work/exported.raw" \
            2>/dev/null && cmp -s "$work/exported.raw" tests/data/gmp.raw ||
        { echo "FAILED: the PostgreSQL archive round trip on Windows"; failures=$((failures + 1)); }
    tests/db/tls-test.sh wine "$windows" || failures=$((failures + 1))
elif [ "${VEXLO_REQUIRE_POSTGRES:-}" = 1 ]; then
    echo "FAILED: no PostgreSQL server for the Windows archive test"
    failures=$((failures + 1))
fi

# The report on paper: every record of the demo counter, the same text on the same lines and
# pages (the font is bundled, so the lines break alike). The text is compared in the order it
# is drawn, a form feed between pages: where a column starts may differ by a fraction of a
# character, as the platforms' font engines round the same metrics each their own way.
pages=0
records=$("$linux" count --device sim)
for ((record = 1; record <= records; record++)); do
    VEXLO_ARCHIVE=none "$linux" report --device sim --record "$record" --pdf "$work/linux.pdf" \
        >/dev/null 2>&1
    VEXLO_ARCHIVE=none wine "$windows" report --device sim --record "$record" \
        --pdf "$work/windows.pdf" >/dev/null 2>&1 </dev/null || true
    pdftotext -raw "$work/linux.pdf" "$work/linux.txt"
    if ! pdftotext -raw "$work/windows.pdf" "$work/windows.txt" 2>/dev/null ||
        ! cmp -s "$work/linux.txt" "$work/windows.txt"; then
        echo "DIFFERS: the pages of vexlo report --record $record --pdf"
        failures=$((failures + 1))
    fi
    pages=$((pages + $(pdfinfo "$work/linux.pdf" | sed -n 's/^Pages: *//p')))
done
echo "vexlo.exe report --pdf: $records reports, $pages pages compared with Linux's as text"

# The graph: the same refusals; the same words on a PDF page; a PNG of the size asked for.
compare graph --device sim --out "$work/g.png" --range 30-99
compare graph --device sim --out "$work/g.svg"
compare graph --device sim --out "$work/g.png" --record 3
for args in "--record 42" "--range 12-21 --linear"; do
    # shellcheck disable=SC2086
    VEXLO_ARCHIVE=none "$linux" graph --device sim $args --out "$work/linux-graph.pdf" \
        >/dev/null 2>&1
    # shellcheck disable=SC2086
    VEXLO_ARCHIVE=none wine "$windows" graph --device sim $args --out "$work/windows-graph.pdf" \
        >/dev/null 2>&1 </dev/null || true
    pdftotext -raw "$work/linux-graph.pdf" "$work/linux.txt"
    if ! pdftotext -raw "$work/windows-graph.pdf" "$work/windows.txt" 2>/dev/null ||
        ! cmp -s "$work/linux.txt" "$work/windows.txt"; then
        echo "DIFFERS: the page of vexlo graph $args --out FILE.pdf"
        failures=$((failures + 1))
    fi
done
rm -f "$work/windows-graph.png"
VEXLO_ARCHIVE=none wine "$windows" graph --device sim --size 640x400 \
    --out "$work/windows-graph.png" >/dev/null 2>&1 </dev/null || true
if [ "$(head -c 24 "$work/windows-graph.png" 2>/dev/null | tail -c 8 | od -An -tx1 | tr -d ' \n')" \
    != "0000028000000190" ]; then
    echo "FAILED: vexlo.exe graph --out FILE.png --size 640x400"
    failures=$((failures + 1))
fi
# Rooms: the same steps on each build's own archive, then the same trend (who and when aside),
# with the same exit status (7: a flag open).
rooms() {
    local program=$1 archive="--archive sqlite:$work/$2-rooms.sqlite" status=0
    $program read --device sim $archive &&
        $program room add "Filling room" --class "Grade B" --occupancy at-rest --area 24 \
            --locations 2 --label "1=by the door" $archive &&
        $program room assign --device archive:1 --record 25 --room "Filling room" $archive &&
        $program levels set --room "Filling room" --size 0.5 --alert 1000 --from 2026-01-01 \
            --reason "last year" $archive || return 1
    $program trend --room "Filling room" --until 2026-11-30 --json $archive \
        >"$work/$2-trend.json" || status=$?
    sed -E -i 's/"(user|set_at|at)": "[^"]*"/"\1": ""/g' "$work/$2-trend.json"
    return "$status"
}
linux_status=0 windows_status=0
rooms "$linux" linux >/dev/null 2>&1 </dev/null || linux_status=$?
rooms "wine $windows" windows >/dev/null 2>&1 </dev/null || windows_status=$?
if [ "$linux_status" != 7 ] || [ "$windows_status" != 7 ] ||
    ! cmp -s "$work/linux-trend.json" "$work/windows-trend.json"; then
    echo "DIFFERS: vexlo trend (exit $linux_status on Linux, $windows_status on Windows)"
    failures=$((failures + 1))
fi
compared=$((compared + 1))
leftovers=$(find "$work" -name '.vexlo-*' | wc -l)
[ "$leftovers" -eq 0 ] || { echo "LEFT BEHIND: $leftovers temporary files"; failures=$((failures + 1)); }

# vexlo.exe needs only the system's DLLs (but for --pdf).
dlls=$(x86_64-w64-mingw32-objdump -p build/windows/vexlo.exe | sed -n 's/.*DLL Name: //p' |
    tr 'A-Z' 'a-z' | grep -Ev '^(kernel32|msvcrt|shell32|user32|advapi32|setupapi|ole32|bcrypt)\.dll$' || true)
if [ -n "$dlls" ]; then
    echo "vexlo.exe needs DLLs beyond the system's: $dlls"
    failures=$((failures + 1))
fi

echo "vexlo.exe against vexlo: $compared commands compared, $failures differ"
[ "$failures" -eq 0 ]

scripts/windows-medium-test.sh
