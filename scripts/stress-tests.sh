#!/usr/bin/env bash
# Runs every window test program N times (default 20) beside two busy loops, so that a test that
# passes only when the machine is idle shows itself. Not part of the test command: run it after
# changing a window test, and before calling one reliable.
#   scripts/stress-tests.sh [N] [CTEST-REGEX]     (default regex: ^gui\.)
# Needs the default build (scripts/test.sh or cmake --build --preset default). Prints each test's
# failures out of N and exits 1 if any test failed once.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-20}
regex=${2:-'^gui\.'}
build=build/default
[ -d "$build" ] || { echo "stress-tests: build the default preset first" >&2; exit 2; }

busy=()
stop_busy() { [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null || true; }
trap stop_busy EXIT
for _ in 1 2; do
    (while :; do :; done) &
    busy+=($!)
done

mapfile -t tests < <(ctest --test-dir "$build" -N -R "$regex" | sed -n 's/^ *Test *#[0-9]*: //p')
[ ${#tests[@]} -gt 0 ] || { echo "stress-tests: no test matches $regex" >&2; exit 2; }

log=$(mktemp -d)
failed=0
for test in "${tests[@]}"; do
    failures=0
    start=$SECONDS
    # The name as a regular expression that matches it alone (a parameterised GoogleTest's name
    # holds '/', '(', ')' and '"'), and as a file name.
    pattern=$(printf '%s' "$test" | sed 's/[][\\.*^$()+?{}|]/\\&/g')
    file=$(printf '%s' "$test" | tr -c 'A-Za-z0-9._-' '_')
    for ((n = 1; n <= runs; ++n)); do
        if ! ctest --test-dir "$build" -R "^${pattern}\$" --output-on-failure \
            >"$log/$file.$n.txt" 2>&1; then
            failures=$((failures + 1))
            echo "  $test run $n failed: $log/$file.$n.txt"
        else
            rm -f "$log/$file.$n.txt"
        fi
    done
    printf '%-32s %2d of %d failed  (%d s)\n' "$test" "$failures" "$runs" $((SECONDS - start))
    [ "$failures" -eq 0 ] || failed=1
done
[ "$failed" -eq 0 ] && rmdir "$log" 2>/dev/null || true
exit "$failed"
