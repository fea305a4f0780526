// VexloSoft — the report on paper: the print layout and the cells of each page.
#include "report/PrintPages.h"

#include <algorithm>
#include <string>

// Splits a report's lines into pages and turns a page number into cells placed on that page.
// ComputePrintLayout derives the line, margin and page figures that ReportPageCount and PageCells
// work from. A table with a page header is cut by PagedSlices, which both of them run so that
// count and content agree; one without is cut into runs of nLinesPerPage. Either way cells keep
// their x and shift by whole lines, so the layout's line height must match the one used for the
// table's y values.
PrintLayout ComputePrintLayout(int nPrintableWidth, int nPrintableHeight, int nLineHeight,
                               int nAvgCharWidth, int nLineCount) {
    PrintLayout layout;
    layout.nLineHeight = std::max(nLineHeight, 1);
    layout.nAvgCharWidth = std::max(nAvgCharWidth, 1);
    // Twelve lines of the page are margin; a page too small for that still takes one line,
    // so that the page count is finite and every line is printed.
    layout.nLinesPerPage =
        std::max((nPrintableHeight - 12 * layout.nLineHeight) / layout.nLineHeight, 1);
    // Takes 31 average characters off the width and rounds down to whole ones: width 1000 with
    // characters of 10 gives (100 - 31) * 10 = 690, hence a left margin of 155.
    layout.nTextWidth = (nPrintableWidth / layout.nAvgCharWidth - 31) * layout.nAvgCharWidth;
    layout.nLeftMargin = (nPrintableWidth - layout.nTextWidth) / 2;
    layout.nTopMargin = 3 * layout.nLineHeight;
    layout.nPageCount = nLineCount > 0 ? nLineCount / layout.nLinesPerPage + 1 : 1;
    return layout;
}

namespace {

// The page header and the blank line under it.
constexpr int PAGE_HEADER_LINES = 2;

bool IsPaged(const ReportLineTable& table) {
    return !table.PageHeader().empty();
}

// Cells of line nLine, moved to row nRow of the page.
void AddLineAt(const ReportLineTable& table, const PrintLayout& layout, int nLine, int nRow,
               std::vector<CReportCell>& cells) {
    if (nLine < 0 || nLine >= table.Capacity())
        return;
    const std::vector<CReportCell>& line = table.Line(nLine);
    const long long nShift = static_cast<long long>(nLine - nRow) * layout.nLineHeight;
    const std::size_t nCells = std::min<std::size_t>(line.size(), ReportLineTable::CELLS_DRAWN);
    for (std::size_t n = 0; n < nCells; ++n)
        cells.push_back(CReportCell{line[n].x, static_cast<int>(line[n].y - nShift),
                                    line[n].strText, line[n].style});
}

}  // namespace

std::vector<CPageSlice> PagedSlices(const ReportLineTable& table, int nLinesPerPage) {
    std::vector<CPageSlice> pages;
    const int nLines = std::min(table.LineCount(), table.Capacity());
    // Two body lines at least, so that a page which gives one to a repeated header still holds a
    // row and nStart advances.
    const int nBody = std::max(nLinesPerPage - PAGE_HEADER_LINES, 2);
    int nStart = 0;
    while (nStart < nLines) {
        CPageSlice page;
        page.nFirstLine = nStart;
        for (const ReportLineTable::CTableSpan& span : table.Tables()) {
            // The page begins inside this table, below its header. A header that is itself the
            // page's first line fails the first test and is not drawn twice.
            if (span.nHeaderLine < nStart && nStart <= span.nLastLine)
                page.nRepeatedHeader = span.nHeaderLine;
        }
        page.nEndLine = std::min(nLines, nStart + nBody - (page.nRepeatedHeader >= 0 ? 1 : 0));
        // A table's header never ends a page: it goes with its first row to the next one.
        for (const ReportLineTable::CTableSpan& span : table.Tables()) {
            // The last condition leaves a header that opens the page where it is; moving it would
            // make an empty page and the loop would not end.
            if (page.nEndLine < nLines && span.nHeaderLine == page.nEndLine - 1 &&
                page.nEndLine - 1 > nStart)
                page.nEndLine = span.nHeaderLine;
        }
        pages.push_back(page);
        nStart = page.nEndLine;
    }
    // An empty report still yields one slice, so its page count is 1 and not 0.
    if (pages.empty())
        pages.push_back(CPageSlice{});
    return pages;
}

int ReportPageCount(const ReportLineTable& table, const PrintLayout& layout) {
    if (!IsPaged(table))
        return layout.nPageCount;
    return static_cast<int>(PagedSlices(table, layout.nLinesPerPage).size());
}

std::vector<CReportCell> PageCells(const ReportLineTable& table, const PrintLayout& layout,
                                   int nPage) {
    std::vector<CReportCell> cells;
    if (nPage < 1 || layout.nLinesPerPage < 1)
        return cells;
    if (IsPaged(table)) {
        const std::vector<CPageSlice> pages = PagedSlices(table, layout.nLinesPerPage);
        if (nPage > static_cast<int>(pages.size()))
            return cells;
        const CPageSlice& page = pages[static_cast<std::size_t>(nPage - 1)];
        // The printed total adds PagesAfter(), so it can exceed ReportPageCount, which counts this
        // table's slices alone.
        cells.push_back(CReportCell{
            layout.nLeftMargin, layout.nTopMargin,
            table.PageHeader() + "  -  page " + std::to_string(nPage) + " of " +
                std::to_string(pages.size() + static_cast<std::size_t>(table.PagesAfter()))});
        int nRow = PAGE_HEADER_LINES;
        if (page.nRepeatedHeader >= 0)
            AddLineAt(table, layout, page.nRepeatedHeader, nRow++, cells);
        for (int nLine = page.nFirstLine; nLine < page.nEndLine; ++nLine)
            AddLineAt(table, layout, nLine, nRow++, cells);
        return cells;
    }
    const long long nFirst = static_cast<long long>(layout.nLinesPerPage) * (nPage - 1);
    long long nEnd = nFirst + layout.nLinesPerPage;  // one past the page's last line
    if (nPage == layout.nPageCount)
        nEnd = table.LineCount();
    nEnd = std::min<long long>({nEnd, table.LineCount(), table.Capacity()});
    const long long nShift = nFirst * layout.nLineHeight;
    for (long long nLine = nFirst; nLine < nEnd; ++nLine) {
        const std::vector<CReportCell>& line = table.Line(static_cast<int>(nLine));
        const std::size_t nCells = std::min<std::size_t>(line.size(), ReportLineTable::CELLS_DRAWN);
        for (std::size_t n = 0; n < nCells; ++n)
            cells.push_back(CReportCell{line[n].x, static_cast<int>(line[n].y - nShift),
                                        line[n].strText, line[n].style});
    }
    return cells;
}
