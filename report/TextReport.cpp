// VexloSoft — the report on a character grid, for a terminal.
#include "report/TextReport.h"

#include <algorithm>

std::string RenderReportLines(const ReportLineTable& table) {
    std::string strOut;
    std::string strRow;
    for (int nLine = 0; nLine < table.m_nLineCount && nLine < table.Capacity(); ++nLine) {
        strRow.clear();
        const std::vector<CReportCell>& cells = table.Line(nLine);
        const std::size_t nCells =
            std::min<std::size_t>(cells.size(), ReportLineTable::CELLS_DRAWN);
        for (std::size_t n = 0; n < nCells; ++n) {
            const CReportCell& cell = cells[n];
            if (cell.x < 0)
                continue;
            const std::size_t x = static_cast<std::size_t>(cell.x);
            if (strRow.size() < x + cell.strText.size())
                strRow.resize(x + cell.strText.size(), ' ');
            strRow.replace(x, cell.strText.size(), cell.strText);
        }
        const std::size_t nEnd = strRow.find_last_not_of(' ');
        strRow.resize(nEnd == std::string::npos ? 0 : nEnd + 1);
        strOut += strRow;
        strOut += '\n';
    }
    return strOut;
}

std::string TextReport(int nSlot, const std::string& strModelText) {
    CGridReportTarget target;
    CReportSource source;
    source.nSlot = nSlot;
    source.strModelText = strModelText;
    ReportLineTable table;
    BuildReportHeader(target, source, table);
    BuildReportBody(target, source, table);
    return RenderReportLines(table);
}
