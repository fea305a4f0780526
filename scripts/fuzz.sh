#!/usr/bin/env bash
# Runs every libFuzzer target for a bounded time (seconds each, default 30) on its corpus and
# seeds, and prints what it reached: runs, runs a minute, code paths (coverage counters) and
# features. A crash stops the script with the target's report and the input that caused it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
for target in build/fuzz/tests/fuzz/*_fuzzer; do
    name=$(basename "$target")
    corpus="build/fuzz/corpus/$name"
    mkdir -p "$corpus" build/fuzz/crashes
    # Inputs up to a full counter's raw dump (9,999 records of 192 bytes) for the dump reader;
    # the others reach long runs through their compact inputs.
    max_len=8192
    [ "$name" = raw_dump_fuzzer ] && max_len=$((9999 * 192))
    log="build/fuzz/$name.log"
    if ! "$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=20 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix=build/fuzz/crashes/ \
        "$corpus" "tests/fuzz/seeds/$name" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzz: $name failed; the input is in build/fuzz/crashes/" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    echo "fuzz: $name: ${runs:-0} runs in ${seconds}s ($(( ${runs:-0} * 60 / seconds )) a minute), cov ${cov:-?}, ft ${ft:-?}"
done
