#!/usr/bin/env bash
# Times whole `vexlo` processes, medians over several runs: `vexlo --help`, and `vexlo read
# --device sim:DUMP --csv` of a full counter (9,999 records) with its peak memory. Run after
# building the default preset.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/default
runs="${1:-11}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints the median wall time (ms) and the median peak RSS (MB) of a command run $runs times.
measure() {
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s%N)
        /usr/bin/time -f "%M" -o "$work/time.txt" "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        echo "$(( (end - start) / 1000 )) $(cat "$work/time.txt")"
    done | awk '{ print $1 / 1000, $2 / 1024 }' >"$work/runs.txt"
    local ms mb
    ms=$(sort -n -k1 "$work/runs.txt" | awk '{ a[NR] = $1 } END { printf "%.1f", a[int((NR + 1) / 2)] }')
    mb=$(sort -n -k2 "$work/runs.txt" | awk '{ a[NR] = $2 } END { printf "%.1f", a[int((NR + 1) / 2)] }')
    echo "$ms ms, $mb MB"
}

"$build/bench/vexlo_make_dump" "$work/full.raw" 9999
echo "vexlo --help: $(measure "$build/vexlo" --help) (median of $runs)"
echo "vexlo read of 9999 records to CSV: $(measure "$build/vexlo" read --device "sim:$work/full.raw" --csv "$work/out.csv") (median of $runs)"
echo "CSV lines: $(wc -l <"$work/out.csv")"
