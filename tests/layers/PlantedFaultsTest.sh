#!/bin/sh
# VexloSoft tests — the layer check is not fooled: faults planted in a copy of the tree (an
# include with a trailing comment, a circle of folders, Qt in a test of the core) each fail it
# with their own message, and the tree as it is passes.
#   tests/layers/PlantedFaultsTest.sh SOURCE_ROOT
set -eu
root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fresh_copy() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree"
    (cd "$root" && tar cf - --exclude=build --exclude=.git scripts device sim store archive access link \
        document report views verdict chart gui app cli setup tests bench) | (cd "$work/tree" && tar xf -)
}

# expect NAME STATUS TEXT: the check's exit status, and TEXT in what it printed ("" for none).
expect() {
    status=0
    sh "$work/tree/scripts/check-layers.sh" "$work/tree" >"$work/out" 2>&1 || status=$?
    if [ "$status" -ne "$2" ] || { [ -n "$3" ] && ! grep -qF -- "$3" "$work/out"; }; then
        echo "FAIL: $1: exit $status (wanted $2), output:"
        sed 's/^/    /' "$work/out"
        failures=$((failures + 1))
    else
        echo "ok: $1"
    fi
}

fresh_copy
expect "the tree as it is" 0 "no circle"

fresh_copy
printf '#include "sim/SimCounter.h"  // only for a test\n' >>"$work/tree/device/RecordStore.h"
expect "an include with a trailing comment" 1 "WRONG device/RecordStore.h includes sim/"

fresh_copy
printf '  #  include   "app/MainFrame.h"\n' >>"$work/tree/report/ReportContent.h"
expect "an include spaced out" 1 "WRONG report/ReportContent.h includes app/"

fresh_copy
printf '#include "views/RecordList.h"\n' >>"$work/tree/document/CsvExport.h"
printf '#include "document/CsvExport.h"\n' >>"$work/tree/views/RecordList.h"
expect "a circle of two folders" 1 "circle: "

fresh_copy
printf '#include "access/UserRoles.h"\n' >>"$work/tree/archive/Archive.h"
expect "the archive reaching up into access control" 1 "WRONG archive/Archive.h includes access/"

fresh_copy
printf '#include <QString>\n' >>"$work/tree/tests/unit/CsvExportTest.cpp"
expect "Qt in a test of the core" 1 "Qt in a test of the core: tests/unit/CsvExportTest.cpp"

fresh_copy
printf '#include "app/MainFrame.h"\n' >>"$work/tree/bench/CoreBench.cpp"
expect "the window in a benchmark of the core" 1 "WRONG bench/CoreBench.cpp (a test of the core) includes app/"

[ "$failures" -eq 0 ]
