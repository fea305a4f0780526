// VexloSoft — the report on a character grid, for a terminal.
#include "report/TextReport.h"

#include <algorithm>

namespace {

// The text's characters, each as its UTF-8 bytes: a grid column holds a character, not a byte.
void SplitCharacters(const std::string& strText, std::vector<std::string>& characters) {
    characters.clear();
    for (std::size_t n = 0; n < strText.size();) {
        std::size_t nLength = 1;
        const unsigned char ch = static_cast<unsigned char>(strText[n]);
        // The lead byte tells the length: 0xE2 opens a character of 3 bytes. A byte below 0xC0,
        // ASCII or a stray continuation byte, counts as one character by itself.
        if (ch >= 0xF0)
            nLength = 4;
        else if (ch >= 0xE0)
            nLength = 3;
        else if (ch >= 0xC0)
            nLength = 2;
        // A sequence cut off at the end of the text is taken as short as it is, so n never passes
        // the size.
        nLength = std::min(nLength, strText.size() - n);
        characters.push_back(strText.substr(n, nLength));
        n += nLength;
    }
}

}  // namespace

int CGridReportTarget::TextWidth(const std::string& strText) const {
    int nWidth = 0;
    // Counts every byte but the continuation bytes (10xxxxxx): "é" is two bytes and one column.
    // For well-formed UTF-8 this agrees with SplitCharacters, so a text fills as many columns as
    // the builders were told.
    for (const char ch : strText)
        nWidth += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
    return nWidth;
}

std::string RenderReportLines(const ReportLineTable& table) {
    std::string strOut;
    std::vector<std::string> row, characters;
    for (int nLine = 0; nLine < table.LineCount() && nLine < table.Capacity(); ++nLine) {
        row.clear();
        const std::vector<CReportCell>& cells = table.Line(nLine);
        const std::size_t nCells =
            std::min<std::size_t>(cells.size(), ReportLineTable::CELLS_DRAWN);
        for (std::size_t n = 0; n < nCells; ++n) {
            const CReportCell& cell = cells[n];
            // A negative column has no place in the row, and the cast below would turn it into a
            // huge index.
            if (cell.x < 0)
                continue;
            SplitCharacters(cell.strText, characters);
            const std::size_t x = static_cast<std::size_t>(cell.x);
            // The row grows and never shrinks: a cell of 3 characters at column 5 needs 8 columns,
            // and blanks fill the gap before it.
            if (row.size() < x + characters.size())
                row.resize(x + characters.size(), " ");
            std::copy(characters.begin(), characters.end(), row.begin() + static_cast<long>(x));
        }
        while (!row.empty() && row.back() == " ")
            row.pop_back();
        for (const std::string& strCharacter : row)
            strOut += strCharacter;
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
