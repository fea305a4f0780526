#!/usr/bin/env bash
# The window's tests (the main window's, the Data Graph's, then the trends') as Windows programs under wine
# (on the X display of the caller), one test function at a time, each with a time limit: a
# function that hangs in wine's window handling costs its own run, not the rest. A function that hangs, or whose run ends before the function
# reports (wine's start-up failed, or initTestCase did), is run once more; one that fails is not.
# Prints each failure and skip (the tests that cannot run under wine are skipped by name, with
# the reason in the test file), what a run that ended early left in its report and on its error
# output, and the totals; exits 1 when a function failed or hung twice.
set -uo pipefail
cd "$(dirname "$0")/.."

work=build/windows/gui-tests
rm -rf "$work"
mkdir -p "$work"
export QTEST_FUNCTION_TIMEOUT=120000
passed=0 failed=0 skipped=0 retried=0

# run_suite EXE CLASS: every test function of the program, one run each.
run_suite() {
    local exe=$1 class=$2
    # QtTest's reports reach a file, not a pipe, from a Windows program under wine.
    wine "$exe" -functions >"$work/$class-functions.txt" 2>/dev/null </dev/null
    local functions
    functions=$(sed -n 's/()\r\{0,1\}$//p' "$work/$class-functions.txt")
    [ -n "$functions" ] || { echo "$class lists no functions"; failed=$((failed + 1)); return; }
    local function report errors attempt status hung early pass skip fail
    for function in $functions; do
        report=$work/$class-$function.txt
        errors=$work/$class-$function.err
        for attempt in 1 2; do
            rm -f "$report"
            timeout -k 10 180 wine "$exe" "$function" -o "$report,txt" >/dev/null 2>"$errors" </dev/null
            status=$?
            hung=0 early=0
            { [ "$status" -eq 124 ] || [ "$status" -eq 137 ] ||
                grep -a -q 'Test function timed out' "$report" 2>/dev/null; } && hung=1
            [ "$status" -ne 0 ] && ! grep -a -q -E "^[A-Z!]+ +: $class::$function\(" \
                "$report" 2>/dev/null && early=1
            [ "$hung" -eq 1 ] || [ "$early" -eq 1 ] || break
            [ "$attempt" -eq 1 ] || break
            if [ "$hung" -eq 1 ]; then
                echo "  $function hung under wine; run again"
            else
                echo "  $function ended (exit $status) before it reported; run again. It left:"
                grep -a -E '^(FAIL!|QFATAL|QCRITICAL|   Loc)' "$report" 2>/dev/null | sed 's/^/    /'
                tail -n 5 "$errors" | sed 's/^/    /'
            fi
            retried=$((retried + 1))
        done
        # initTestCase and cleanupTestCase report too: only this function's lines count.
        pass=$(grep -a -c "^PASS   : $class::$function(" "$report" 2>/dev/null)
        skip=$(grep -a -c "^SKIP   : $class::$function(" "$report" 2>/dev/null)
        fail=$(grep -a -c -E "^(FAIL!  |XPASS  ): $class::$function(" "$report" 2>/dev/null)
        if [ "$status" -ne 0 ] && [ "${fail:-0}" -eq 0 ]; then
            fail=1
            echo "  FAILED: $function (exit $status$([ "$hung" -eq 1 ] && echo ', hung'))"
            grep -a -E '^(FAIL!|QFATAL|   Loc)' "$report" 2>/dev/null | sed 's/^/    /'
            tail -n 5 "$errors" | sed 's/^/    /'
        fi
        grep -a -E "^SKIP   : $class::$function\(" "$report" 2>/dev/null | sed 's/^/  /'
        grep -a -A3 -E "^FAIL!  : $class::$function\(" "$report" 2>/dev/null |
            grep -a -v -E '^(QCRITICAL|QWARN|QDEBUG|PASS|SKIP|--)' | sed 's/^/  /'
        passed=$((passed + ${pass:-0}))
        skipped=$((skipped + ${skip:-0}))
        failed=$((failed + ${fail:-0}))
    done
}

exe=build/windows/vexlo_gui_tests.exe
run_suite "$exe" MainWindowTest
run_suite build/windows/vexlo_graph_tests.exe DataGraphTest
run_suite build/windows/vexlo_trends_tests.exe TrendsTest
run_suite build/windows/vexlo_access_tests.exe AccessTest

# The start size once more at 200 % scaling: the virtual screen (1280 x 1024) is then smaller
# than the window's start size. Wine hands a QT_ variable to a Windows program only by its
# WINE-prefixed name.
report=$work/StartSizeAt200Percent.txt
if WINEQT_SCALE_FACTOR=2 VEXLO_TEST_SCALE=2 timeout -k 10 180 wine "$exe" theStartSizeFitsTheScreen \
    -o "$report,txt" >/dev/null 2>/dev/null </dev/null; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    echo "  FAILED: theStartSizeFitsTheScreen at 200 % scaling"
    grep -a -E '^(FAIL!|QFATAL|   Loc)' "$report" 2>/dev/null | sed 's/^/    /'
fi
echo "The window's tests under wine: $passed passed, $skipped skipped, $failed failed" \
    "($retried functions run again after a hang or an early end)"
[ "$failed" -eq 0 ]
