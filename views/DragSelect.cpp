// VexloSoft — selecting a range of list rows by dragging over them, and the Ctrl rule.
#include "views/DragSelect.h"

#include <algorithm>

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

void OnListBeginDrag(int nPressedRow) {
    g_bDragSelect = true;
    g_nDragRow = -1;
    g_nDragHigh = g_nDragLow = g_nDragAnchor = nPressedRow;
}

void EndDragSelect() {
    g_bDragSelect = false;
}

void OnDragMove(int r, CDragRows& rows) {
    if (!g_bDragSelect || r < 0)
        return;
    if (g_nDragAnchor < 0)
        g_nDragHigh = g_nDragLow = g_nDragAnchor = r;
    g_nDragRow = r;
    // Every row from the anchor to the pointer's, however many rows a quick move passed over.
    const int nOldLow = g_nDragLow, nOldHigh = g_nDragHigh;
    const int nLow = std::min(g_nDragAnchor, r), nHigh = std::max(g_nDragAnchor, r);
    for (int n = nLow; n <= nHigh; ++n)
        if (!rows.IsSelected(n))
            rows.Select(n);
    // What the range left, from its old end inwards.
    for (int n = nOldHigh; n > nHigh; --n)
        if (rows.IsSelected(n))
            rows.Release(n);
    for (int n = nOldLow; n < nLow; ++n)
        if (rows.IsSelected(n))
            rows.Release(n);
    g_nDragLow = nLow;
    g_nDragHigh = nHigh;
    // The next row in the move's direction comes into view, never past the list's ends.
    if ((nHigh > nOldHigh || nLow > nOldLow) && r < g_nLastRow)
        rows.ScrollIntoView(r + 1);
    else if ((nLow < nOldLow || nHigh < nOldHigh) && r > 0)
        rows.ScrollIntoView(r - 1);
}
