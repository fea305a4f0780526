// VexloSoft tests — the drag selection's move rule.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "views/DragSelect.h"
#include "views/RecordList.h"

namespace {

// Replays mouse drags over a list without a window and checks which rows end up selected, released
// and scrolled to. CFakeRows stands in for the list and records the calls that OnDragMove makes.
// Drag plays one whole gesture: begin, a move for each row, end. The drag state and g_nLastRow are
// globals, so Drag sets the last row anew each time.
class CFakeRows : public CDragRows {
public:
    std::set<int> selected;
    std::vector<int> scrolled;
    std::vector<int> released;
    bool IsSelected(int nRow) const override { return selected.count(nRow) != 0; }
    void Select(int nRow) override { selected.insert(nRow); }
    void Release(int nRow) override {
        selected.erase(nRow);
        released.push_back(nRow);
    }
    void ScrollIntoView(int nRow) override { scrolled.push_back(nRow); }
};

// A drag over the rows in order, on a list whose last row is nLastRow.
CFakeRows Drag(const std::vector<int>& path, int nLastRow = 20) {
    g_nLastRow = nLastRow;
    CFakeRows rows;
    rows.selected.insert(path.front());  // the press selected the first row
    OnListBeginDrag();
    for (int nRow : path)
        OnDragMove(nRow, rows);
    EndDragSelect();
    return rows;
}

}  // namespace

TEST(DragSelect, DownThenBackReleasesOneRowAtTheOldEndPerMove) {
    CFakeRows rows = Drag({3, 4, 5, 6, 7});
    EXPECT_EQ(rows.selected, (std::set<int>{3, 4, 5, 6, 7}));
    rows = Drag({3, 4, 5, 6, 7, 6, 5});
    // Moving back from 7 to 6 releases row 7, and moving on to 5 releases row 6.
    EXPECT_EQ(rows.released, (std::vector<int>{7, 6}));
    EXPECT_EQ(rows.selected, (std::set<int>{3, 4, 5}));
    EXPECT_EQ(g_nDragHigh, 5);
}

TEST(DragSelect, UpThenBackReleasesFromTheTop) {
    CFakeRows rows = Drag({7, 6, 5, 4, 3});
    EXPECT_EQ(rows.selected, (std::set<int>{3, 4, 5, 6, 7}));
    rows = Drag({7, 6, 5, 4, 3, 4, 5});
    EXPECT_EQ(rows.released, (std::vector<int>{3, 4}));
    // The mirror case: the start row 7 stays selected and the top end shrinks from 3 to 5.
    EXPECT_EQ(rows.selected, (std::set<int>{5, 6, 7}));
    EXPECT_EQ(g_nDragLow, 5);
}

// A quick drag reports every other row, or jumps: the range is every row from the first to the
// pointer's all the same, and a jump back across the first row releases what it left.
TEST(DragSelect, AQuickMoveTakesEveryRowItPassedOver) {
    EXPECT_EQ(Drag({2, 4, 6, 8}).selected, (std::set<int>{2, 3, 4, 5, 6, 7, 8}));
    CFakeRows rows = Drag({2, 8, 4});
    EXPECT_EQ(rows.selected, (std::set<int>{2, 3, 4}));
    EXPECT_EQ(rows.released, (std::vector<int>{8, 7, 6, 5}));
    rows = Drag({5, 8, 3});
    EXPECT_EQ(rows.selected, (std::set<int>{3, 4, 5}));
    EXPECT_EQ(g_nDragLow, 3);
    EXPECT_EQ(g_nDragHigh, 5);
}

TEST(DragSelect, ScrollsNoFurtherThanTheFirstOrLastRow) {
    CFakeRows rows = Drag({8, 9, 10}, 10);
    // Each move brings the next row in the drag's direction into view.
    EXPECT_EQ(rows.scrolled, (std::vector<int>{10}));  // row 9 showed row 10; row 10 is the last
    rows = Drag({2, 1, 0}, 10);
    EXPECT_EQ(rows.scrolled, (std::vector<int>{0}));
}

TEST(DragSelect, NothingMovesWithoutADrag) {
    CFakeRows rows;
    // Ends any drag an earlier test may have left in the globals.
    EndDragSelect();
    OnDragMove(4, rows);
    EXPECT_TRUE(rows.selected.empty());
}
