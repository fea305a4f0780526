// VexloSoft — a report written line by line.
#include "report/ReportLines.h"

#include <algorithm>

namespace {

// Writes a report from top to bottom: Line and Banner move down to a new line, and At, Second and
// Column add cells to the current one, so a Line or Banner has to come first. Wrapped splits a
// long text and passes each piece to Line.
constexpr int SECOND_COLUMN = 50;  // widths of "0" from the left edge

}  // namespace

std::string RightAligned(std::string strText, std::size_t nWidth) {
    if (strText.size() < nWidth)
        strText.insert(0, nWidth - strText.size(), ' ');
    return strText;
}

CReportLines& CReportLines::Line(const std::string& strText) {
    ++m_nLine;
    // An empty text still uses up a line, which makes a blank one.
    if (!strText.empty())
        At(m_layout.x0, strText);
    return *this;
}

CReportLines& CReportLines::At(int x, std::string strText, CCellStyle style) {
    m_table.AddCell(m_nLine, x, m_layout.LineY(m_nLine), std::move(strText), style);
    return *this;
}

CReportLines& CReportLines::Banner(std::string strText, CCellStyle style) {
    ++m_nLine;
    return At(m_layout.x0, std::move(strText), style);
}

CReportLines& CReportLines::Second(std::string strText) {
    return At(m_layout.x0 + SECOND_COLUMN * m_layout.w0, std::move(strText));
}

CReportLines& CReportLines::Column(int n, std::string strText) {
    return At(m_layout.x0 + n * m_layout.step, std::move(strText));
}

void CReportLines::Wrapped(const std::string& strLead, const std::string& strText) {
    std::string strLine = strLead;
    const std::size_t nWidth = std::max<std::size_t>(REPORT_LINE_WIDTH - strLead.size(), 40);
    std::size_t nStart = 0;
    while (nStart < strText.size()) {
        std::size_t nEnd = strText.size();
        if (nEnd - nStart > nWidth) {
            // The search starts at nStart + nWidth, so a space just after a full line still
            // counts. With none in reach, the word is cut.
            nEnd = strText.rfind(' ', nStart + nWidth);
            if (nEnd == std::string::npos || nEnd <= nStart)
                nEnd = nStart + nWidth;
        }
        // On paper, no wider than the text's width either.
        while (!Fits(strLine + strText.substr(nStart, nEnd - nStart))) {
            // Starts before nEnd, or it would find the same space again. When no earlier space is
            // left, the piece is written although it is too wide.
            const std::size_t nSpace = strText.rfind(' ', nEnd - 1);
            if (nSpace == std::string::npos || nSpace <= nStart)
                break;
            nEnd = nSpace;
        }
        Line(strLine + strText.substr(nStart, nEnd - nStart));
        strLine = std::string(strLead.size(), ' ');
        // Drops the one space at the break, so the next line does not start with it.
        nStart = nEnd < strText.size() && strText[nEnd] == ' ' ? nEnd + 1 : nEnd;
    }
}

bool CReportLines::Fits(const std::string& strLine) const {
    return !m_target.IsPrinting() ||
           m_target.TextWidth(strLine) <= m_target.GetPrintLayout().nTextWidth;
}
