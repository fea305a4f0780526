// VexloSoft — the report as lines of positioned text cells, and their layout on a target.
#include "report/ReportLineTable.h"

#include <algorithm>

namespace {
// Measured, never drawn: the report is laid out to be 61 characters wide.
const char* const RULER_TEXT = "|=========|=========|=========|=========|=========|=========|";
}  // namespace

ReportLineTable::ReportLineTable() : m_lines(INITIAL_LINES) {}

void ReportLineTable::EmptyLines() {
    for (auto& line : m_lines)
        line.clear();
    m_strPageHeader.clear();
    m_tables.clear();
    m_nPagesAfter = 0;
}

void ReportLineTable::AddCell(int nLine, int x, int y, std::string strText, CCellStyle style) {
    if (nLine < 0)
        return;
    if (nLine >= Capacity())
        m_lines.resize(std::max<std::size_t>(nLine + 1, m_lines.size() * 2));
    m_lines[nLine].push_back(CReportCell{x, y, std::move(strText), style});
}

ReportLayout ReportLayout::For(const CReportTarget& target) {
    ReportLayout layout;
    layout.w0 = target.TextWidth("0");
    if (target.IsPrinting()) {
        const PrintLayout print = target.GetPrintLayout();
        layout.x0 = print.nLeftMargin;
        layout.top = print.nTopMargin;
        layout.pitch = print.nLineHeight;
    } else {
        layout.x0 =
            std::max((target.ClientWidth() - target.TextWidth(RULER_TEXT)) / 2, 5 * layout.w0);
        layout.top = target.ScreenTop();
        layout.pitch = target.TextHeight(RULER_TEXT);
    }
    layout.x2 = layout.x0 + 25 * layout.w0;
    layout.step = 17 * layout.w0;
    return layout;
}
