// VexloSoft tests — the print layout and the slice of lines on each page.
#include <gtest/gtest.h>

#include "report/PrintPages.h"

// Checks how a report is divided into pages and which cells each page receives. ComputePrintLayout
// turns the page and character sizes into margins, lines per page and a page count; PageCells then
// picks one page's cells from the line table. A page takes twelve lines fewer than its height
// holds, but at least one: 7000 / 100 - 12 = 58. The text width is the page width less two left
// margins, 4800 - 2 * 620 = 3560.
TEST(PrintLayout, PagesMarginsAndTextWidth) {
    struct Case {
        int nWidth, nHeight, nLine, nChar, nLines;
        int nPerPage, nPages, nTextWidth, nLeft, nTop;
    } const kCases[] = {
        {4800, 7000, 100, 40, 2, 58, 1, 3560, 620, 300},    // a two-line report: one page
        {4800, 7000, 100, 40, 116, 58, 3, 3560, 620, 300},  // 116 / 58 + 1: the last page empty
        {4800, 7000, 100, 40, 0, 58, 1, 3560, 620, 300},
        {4800, 1300, 100, 40, 5, 1, 6, 3560, 620, 300},  // 13 lines high: one line a page
        {4800, 900, 100, 40, 5, 1, 6, 3560, 620, 300},
    };
    for (const Case& c : kCases) {
        const PrintLayout layout =
            ComputePrintLayout(c.nWidth, c.nHeight, c.nLine, c.nChar, c.nLines);
        EXPECT_EQ(layout.nLinesPerPage, c.nPerPage) << c.nHeight << "/" << c.nLines;
        EXPECT_EQ(layout.nPageCount, c.nPages) << c.nHeight << "/" << c.nLines;
        EXPECT_EQ(layout.nTextWidth, c.nTextWidth);
        EXPECT_EQ(layout.nLeftMargin, c.nLeft);
        EXPECT_EQ(layout.nTopMargin, c.nTop);
    }
}

TEST(PrintLayout, EveryPageStartsAtTheTopMargin) {
    const PrintLayout layout = ComputePrintLayout(4800, 300 + 12 * 100, 100, 40, 7);  // 3 a page
    ASSERT_EQ(layout.nLinesPerPage, 3);
    ASSERT_EQ(layout.nPageCount, 3);
    ReportLineTable table;
    for (int nLine = 0; nLine < 7; ++nLine)
        table.AddCell(nLine, layout.nLeftMargin, layout.nTopMargin + nLine * 100,
                      "line " + std::to_string(nLine));
    table.SetLineCount(7);
    for (int nPage = 1; nPage <= 3; ++nPage) {
        const std::vector<CReportCell> cells = PageCells(table, layout, nPage);
        ASSERT_FALSE(cells.empty()) << nPage;
        EXPECT_EQ(cells.front().strText, "line " + std::to_string(3 * (nPage - 1)));
        EXPECT_EQ(cells.front().y, layout.nTopMargin) << nPage;
        // Seven lines at three a page fall into 3, 3 and 1.
        EXPECT_EQ(cells.size(), nPage < 3 ? 3u : 1u);
    }
    // Pages count from 1; a number outside the range gives no cells.
    EXPECT_TRUE(PageCells(table, layout, 4).empty());
    EXPECT_TRUE(PageCells(table, layout, 0).empty());
}
