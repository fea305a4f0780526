#!/bin/sh
# VexloSoft — draws the include graph between the source folders and checks it against the
# layers: core <- gui <- app, no circle, device never names sim, the core never includes Qt.
# Prints the graph (one "from -> to" edge per line, with its count); exits 1 on a wrong edge.
#   scripts/check-layers.sh [SOURCE_ROOT]
set -eu
cd "${1:-$(dirname "$0")/..}"

# The folders that each folder may include, besides itself.
allowed() {
    case "$1" in
    device) echo "" ;;
    sim) echo "device" ;;
    link) echo "device sim archive" ;;
    document | report | views | archive) echo "device" ;;
    verdict) echo "device report" ;;
    gui) echo "" ;;
    document/qt) echo "device archive link document gui" ;;
    archive/qt) echo "device sim archive gui" ;;
    views/qt) echo "device document views gui" ;;
    report/qt) echo "device archive document report verdict gui" ;;
    app) echo "device archive link document report views verdict gui archive/qt document/qt views/qt report/qt" ;;
    cli) echo "device sim archive link document report views verdict report/qt" ;;
    setup) echo "" ;;
    *) echo "?" ;;
    esac
}

status=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
for folder in device sim archive link document report views verdict gui archive/qt document/qt views/qt report/qt app cli setup; do
    [ -d "$folder" ] || continue
    for file in "$folder"/*.cpp "$folder"/*.h; do
        [ -f "$file" ] || continue
        case "$folder" in
        device | sim | archive | link | document | report | views | verdict)
            if grep -Eq '^#include <Q' "$file"; then
                echo "Qt in the core: $file" >&2
                status=1
            fi
            ;;
        esac
        sed -n 's/^#include "\(.*\)\/[^/]*"$/\1/p' "$file" | while read -r target; do
            [ "$target" = "$folder" ] && continue
            echo "$folder -> $target"
            ok=no
            for permitted in $(allowed "$folder"); do
                [ "$permitted" = "$target" ] && ok=yes
            done
            [ "$ok" = yes ] || echo "WRONG $file includes $target/" >&2
        done
    done
done >"$edges" 2>"$edges.err" || true
sort "$edges" | uniq -c | sort -k2
if [ -s "$edges.err" ]; then
    cat "$edges.err" >&2
    status=1
fi
rm -f "$edges.err"
[ "$status" -eq 0 ] && echo "layers: every include points down; no circle"
exit "$status"
