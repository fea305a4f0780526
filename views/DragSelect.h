// VexloSoft — selecting a range of list rows by dragging over them, and the Ctrl rule.
#pragma once

// GUI thread only.
extern bool g_bDragSelect;  // a drag selection is in progress
extern int g_nDragRow;      // row under the pointer at the last move of this drag; -1 before
extern int g_nDragHigh;     // highest row of the dragged range; -1 when unset
extern int g_nDragLow;      // lowest row of the dragged range; -1 when unset
extern int g_nDragAnchor;   // row at which the drag began
extern bool g_bCtrlDown;    // the Ctrl key is held, as the record list view sees it

// The rows of the list as the drag sees them.
class CDragRows {
public:
    virtual ~CDragRows() = default;
    virtual bool IsSelected(int nRow) const = 0;
    virtual void Select(int nRow) = 0;
    virtual void Release(int nRow) = 0;  // clears every state of the row
    virtual void ScrollIntoView(int nRow) = 0;
};

// A drag begins from the row that the button was pressed on (-1: from the row of its first
// move): the pointer may be rows away by the time the move counts as a drag.
void OnListBeginDrag(int nPressedRow = -1);
// One mouse move over row nRow while a drag runs: the range becomes every row from the drag's
// first row to nRow (a quick move that skipped rows takes them too; the rows it leaves are
// released), scrolling the next row in the move's direction into view but never past the
// list's ends.
void OnDragMove(int nRow, CDragRows& rows);
void EndDragSelect();
