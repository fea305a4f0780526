#!/usr/bin/env bash
# Runs every libFuzzer target for a bounded time (seconds, default 60) on its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
for target in build/fuzz/tests/fuzz/*_fuzzer; do
    name=$(basename "$target")
    corpus="build/fuzz/corpus/$name"
    mkdir -p "$corpus"
    echo "fuzzing $name for ${seconds}s"
    "$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 -print_final_stats=1 \
        "$corpus" tests/data 2>&1 | tail -n 12
done
