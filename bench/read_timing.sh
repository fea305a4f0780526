#!/usr/bin/env bash
# Times whole `vexlo` processes, medians over several runs: `vexlo --help`, `vexlo read --device
# sim:DUMP --csv` of a full counter (9,999 distinct records) with its peak memory, without and
# with the SQLite archive (a new one, and one that holds the same records), and the same download
# reopened from the archive. Run after building the default preset.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/default
runs="${1:-11}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints the median wall time (ms, bash's own clock: no timing process in the way) and the
# median peak RSS (MB, from /usr/bin/time in separate runs) of a command run $runs times.
median() { sort -n | awk '{ a[NR] = $1 } END { printf "%.1f", a[int((NR + 1) / 2)] }'; }
measure() {
    local TIMEFORMAT=%R
    for _ in $(seq "$runs"); do
        { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ print $1 * 1000 }'
    done >"$work/ms.txt"
    for _ in $(seq "$runs"); do
        /usr/bin/time -f "%M" -o "$work/kb.txt" "$@" >/dev/null 2>&1
        awk '{ print $1 / 1024 }' "$work/kb.txt"
    done >"$work/mb.txt"
    echo "$(median <"$work/ms.txt") ms, $(median <"$work/mb.txt") MB"
}

"$build/bench/vexlo_make_dump" "$work/full.raw" 9999
echo "vexlo --help: $(measure "$build/vexlo" --help) (median of $runs)"
echo "vexlo read of 9999 records to CSV, no archive: $(measure "$build/vexlo" read --archive none --device "sim:$work/full.raw" --csv "$work/out.csv") (median of $runs)"
echo "CSV lines: $(wc -l <"$work/out.csv")"
echo "vexlo graph of 9999 records to PNG, no archive: $(measure "$build/vexlo" graph --archive none --device "sim:$work/full.raw" --out "$work/graph.png") (median of $runs)"
# With the archive: a new one each run, as the first download of a counter is.
printf 'rm -f "%s"/archive.sqlite*\nexec "%s" read --archive "sqlite:%s/archive.sqlite" --device "sim:%s/full.raw" --csv "%s/out.csv"\n' \
    "$work" "$build/vexlo" "$work" "$work" "$work" >"$work/archived.sh"
echo "vexlo read of 9999 records to CSV, SQLite archive: $(measure sh "$work/archived.sh") (median of $runs)"
sh "$work/archived.sh" >/dev/null 2>&1
# The same counter downloaded again into that archive: its records are there, only the download
# and its links are new.
echo "vexlo read of the same 9999 records again, into that archive: $(measure "$build/vexlo" read --archive "sqlite:$work/archive.sqlite" --device "sim:$work/full.raw" --csv "$work/out.csv") (median of $runs)"
rm -f "$work"/archive.sqlite*
sh "$work/archived.sh" >/dev/null 2>&1
echo "vexlo list of the download reopened from the archive: $(measure "$build/vexlo" list --archive "sqlite:$work/archive.sqlite" --device archive:1) (median of $runs)"
