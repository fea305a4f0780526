// VexloSoft — selecting a range of list rows by dragging over them, and the Ctrl rule.
#include "views/DragSelect.h"

#include "views/RecordList.h"

// Follows one drag over the list in global state. OnListBeginDrag arms it, each OnDragMove selects
// or releases rows through CDragRows, and EndDragSelect disarms it; moves outside a drag or off
// the rows are ignored.
bool g_bDragSelect = false;
int g_nDragRow = -1;
int g_nDragHigh = -1;
int g_nDragLow = -1;
int g_nDragAnchor = -1;
bool g_bCtrlDown = false;

void OnListBeginDrag() {
    g_bDragSelect = true;
    // The anchor needs no reset: row -1 makes the next move set it along with both ends.
    g_nDragRow = g_nDragHigh = g_nDragLow = -1;
}

void EndDragSelect() {
    g_bDragSelect = false;
}

void OnDragMove(int r, CDragRows& rows) {
    if (!g_bDragSelect || r < 0)
        return;
    if (g_nDragRow == -1)
        g_nDragHigh = g_nDragLow = g_nDragAnchor = r;
    g_nDragRow = r;
    if (!rows.IsSelected(r)) {
        rows.Select(r);
        if (r > g_nDragHigh) {
            g_nDragHigh = r;
            if (r < g_nLastRow)
                rows.ScrollIntoView(r + 1);
        }
        if (r < g_nDragLow) {
            g_nDragLow = r;
            if (r > 0)
                rows.ScrollIntoView(r - 1);
        }
    }
    // Moving back towards the anchor shrinks the range: with anchor 3 and high end 7, a move to 6
    // releases row 7 and makes 6 the high end.
    if (rows.IsSelected(r) && g_nDragAnchor <= r && r < g_nDragHigh) {
        if (rows.IsSelected(g_nDragHigh)) {
            rows.Release(g_nDragHigh);
            g_nDragHigh = r;
            if (r > 0)
                rows.ScrollIntoView(r - 1);
        }
    } else if (rows.IsSelected(r) && g_nDragLow < r && r <= g_nDragAnchor) {
        if (rows.IsSelected(g_nDragLow)) {
            rows.Release(g_nDragLow);
            g_nDragLow = r;
            if (r < g_nLastRow)
                rows.ScrollIntoView(r + 1);
        }
    }
}
