#!/usr/bin/env bash
# Runs a Windows program of the build under wine, for ctest and GoogleTest's discovery (the
# cross-build's emulator). Under load wine now and then fails to start a program at all: it
# returns at once, the program having printed nothing (WINEDEBUG=-all silences wine's own
# reason). Such a start is tried once more, and said so; a program that ran and failed, printing
# anything, is never run again, and a second start that fails the same way fails the test.
set -uo pipefail
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2; do
    status=0
    wine "$@" >"$out" 2>"$err" || status=$?
    if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ] || [ "$attempt" -eq 2 ]; then
        cat "$out"
        cat "$err" >&2
        exit "$status"
    fi
    echo "wine-run: wine did not start $1 (exit $status, nothing printed): starting it again" >&2
done
