#!/usr/bin/env bash
# Times `vexlo read --device sim:DUMP --csv` of a full counter (9,999 records) as a whole
# process: wall time and peak memory, best of several runs. Run after building the default preset.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/default
runs="${1:-10}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/vexlo_make_dump" "$work/full.raw" 9999
best_ms=""
peak_kb=0
for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e %M" -o "$work/time.txt" \
        "$build/vexlo" read --device "sim:$work/full.raw" --csv "$work/out.csv" >/dev/null
    read -r seconds kb <"$work/time.txt"
    ms=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 1000 }')
    if [ -z "$best_ms" ] || [ "$ms" -lt "$best_ms" ]; then best_ms=$ms; fi
    if [ "$kb" -gt "$peak_kb" ]; then peak_kb=$kb; fi
done
echo "vexlo read of 9999 records: best wall ${best_ms} ms over $runs runs, peak RSS $((peak_kb / 1024)) MB"
echo "CSV lines: $(wc -l <"$work/out.csv")"
