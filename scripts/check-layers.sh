#!/bin/sh
# VexloSoft — draws the include graph between the source folders and checks it against the
# layers: core <- gui <- app, device never names sim, the core never includes Qt, and the graph
# has no circle (checked on the includes found, not inferred from the table). The core's tests
# and benchmarks use the core alone; the window's use anything.
# Prints the graph (one "from -> to" edge per line, with its count); exits 1 on a wrong edge,
# a circle, or Qt where it may not be.
#   scripts/check-layers.sh [SOURCE_ROOT]
set -eu
cd "${1:-$(dirname "$0")/..}"

# The folders that each folder may include, besides itself.
allowed() {
    case "$1" in
    device) echo "" ;;
    sim) echo "device" ;;
    store) echo "device" ;;
    link) echo "device sim store archive" ;;
    document | report) echo "device" ;;
    views) echo "device report verdict chart" ;;
    archive) echo "device store" ;;
    access) echo "device store archive" ;;
    verdict) echo "device report" ;;
    chart) echo "device" ;;
    trend) echo "device report views verdict chart" ;;
    chart/qt) echo "device chart views gui" ;;
    trend/qt) echo "device store archive access session document report verdict chart trend gui report/qt chart/qt" ;;
    session) echo "device store archive access link report verdict chart trend" ;;
    gui) echo "" ;;
    access/qt) echo "device store archive access session gui" ;;
    document/qt) echo "device archive access link session document verdict gui" ;;
    archive/qt) echo "device sim store archive access session gui" ;;
    views/qt) echo "device document views gui" ;;
    report/qt) echo "device archive access session document report verdict gui" ;;
    app) echo "device store archive access link document session report views verdict chart trend gui archive/qt document/qt views/qt report/qt chart/qt trend/qt access/qt" ;;
    cli) echo "device store archive access link session document report views verdict chart trend report/qt chart/qt" ;;
    setup) echo "" ;;
    *) echo "?" ;;
    esac
}

FOLDERS="device sim store archive access link session document report views verdict chart trend gui archive/qt document/qt views/qt report/qt chart/qt trend/qt access/qt app cli setup"
CORE="device sim store archive access link session document report views verdict chart trend"
# Tests and benchmarks of the core: core folders (and cli, which has no Qt) alone.
CORE_TESTS="tests/unit tests/db tests/fuzz tests/usb tests/support bench"
CORE_TEST_FOLDERS="$CORE cli"

# Every quoted include of a file, whatever its spacing and whatever follows it (a comment):
# the folder part of the path, one per line.
included_folders() {
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)\/[^/"]*".*$/\1/p' "$1"
}
includes_qt() {
    grep -Eq '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$1"
}
member() {
    for item in $2; do
        [ "$item" = "$1" ] && return 0
    done
    return 1
}

status=0
edges=$(mktemp)
problems=$(mktemp)
trap 'rm -f "$edges" "$problems"' EXIT
for folder in $FOLDERS; do
    [ -d "$folder" ] || continue
    for file in "$folder"/*.cpp "$folder"/*.h; do
        [ -f "$file" ] || continue
        if member "$folder" "$CORE" && includes_qt "$file"; then
            echo "Qt in the core: $file" >>"$problems"
        fi
        for target in $(included_folders "$file"); do
            [ "$target" = "$folder" ] && continue
            echo "$folder -> $target" >>"$edges"
            member "$target" "$(allowed "$folder")" ||
                echo "WRONG $file includes $target/" >>"$problems"
        done
    done
done
for folder in $CORE_TESTS; do
    [ -d "$folder" ] || continue
    for file in "$folder"/*.cpp "$folder"/*.h; do
        [ -f "$file" ] || continue
        [ "$file" = bench/GuiBench.cpp ] && continue  # the window's benchmark
        includes_qt "$file" && echo "Qt in a test of the core: $file" >>"$problems"
        for target in $(included_folders "$file"); do
            case "$target" in ../* | tests/* | gtest | benchmark | "$folder") continue ;; esac
            member "$target" "$CORE_TEST_FOLDERS" ||
                echo "WRONG $file (a test of the core) includes $target/" >>"$problems"
        done
    done
done
sort "$edges" | uniq -c | sort -k2
# A circle of folders, whatever the table allows: tsort names the folders on it.
if ! sed 's/ -> / /' "$edges" | sort -u | tsort >/dev/null 2>"$edges.loop"; then
    echo "circle: $(grep -v 'input contains a loop' "$edges.loop" | sed 's/^tsort: //' |
        tr '\n' ' ')" >>"$problems"
fi
rm -f "$edges.loop"
if [ -s "$problems" ]; then
    cat "$problems" >&2
    status=1
fi
[ "$status" -eq 0 ] && echo "layers: every include points down; no circle"
exit "$status"
