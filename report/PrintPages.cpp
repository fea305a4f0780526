// VexloSoft — the report on paper: the print layout and the cells of each page.
#include "report/PrintPages.h"

#include <algorithm>

PrintLayout ComputePrintLayout(int nPrintableWidth, int nPrintableHeight, int nLineHeight,
                               int nAvgCharWidth, int nLineCount) {
    PrintLayout layout;
    layout.nLineHeight = std::max(nLineHeight, 1);
    layout.nAvgCharWidth = std::max(nAvgCharWidth, 1);
    // Twelve lines of the page are margin; a page too small for that still takes one line,
    // so that the page count is finite and every line is printed.
    layout.nLinesPerPage =
        std::max((nPrintableHeight - 12 * layout.nLineHeight) / layout.nLineHeight, 1);
    layout.nTextWidth = (nPrintableWidth / layout.nAvgCharWidth - 31) * layout.nAvgCharWidth;
    layout.nLeftMargin = (nPrintableWidth - layout.nTextWidth) / 2;
    layout.nTopMargin = 3 * layout.nLineHeight;
    layout.nPageCount = nLineCount > 0 ? nLineCount / layout.nLinesPerPage + 1 : 1;
    return layout;
}

std::vector<CReportCell> PageCells(const ReportLineTable& table, const PrintLayout& layout,
                                   int nPage) {
    std::vector<CReportCell> cells;
    if (nPage < 1 || layout.nLinesPerPage < 1)
        return cells;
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
            cells.push_back(
                CReportCell{line[n].x, static_cast<int>(line[n].y - nShift), line[n].strText});
    }
    return cells;
}
