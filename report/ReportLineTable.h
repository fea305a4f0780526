// VexloSoft — the report as lines of positioned text cells, and their layout on a target.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "report/ReportTarget.h"

// How a cell is drawn: as text, or as the banner of a verdict (bold, in the outcome's colour,
// after its symbol, so that no reader depends on the colour alone). Text output ignores it.
enum class CCellStyle { Text, PassBanner, FailBanner, NotValidBanner };

struct CReportCell {
    int x = 0;
    int y = 0;
    std::string strText;
    CCellStyle style = CCellStyle::Text;
};

// At least 500 lines; a report with more lines grows the table instead of losing them.
// Lines are emptied, never freed, between builds.
class ReportLineTable {
public:
    static constexpr int INITIAL_LINES = 500;
    static constexpr int CELLS_DRAWN = 5;  // the drawing shows at most this many cells a line

    ReportLineTable();

    void EmptyLines();
    void AddCell(int nLine, int x, int y, std::string strText, CCellStyle style = CCellStyle::Text);
    const std::vector<CReportCell>& Line(int nLine) const { return m_lines[nLine]; }
    int Capacity() const { return static_cast<int>(m_lines.size()); }

    // Lines 0 to LineCount() - 1 are drawn.
    int LineCount() const { return m_nLineCount; }
    void SetLineCount(int nLineCount) { m_nLineCount = nLineCount; }

    // A report of our own (a verdict) on paper: every page starts with this header and its
    // page number, and a page that starts inside a table repeats the table's header line. The
    // counter's report sets neither and is paginated as the original paginates it.
    struct CTableSpan {
        int nHeaderLine = 0;
        int nLastLine = 0;
    };
    void SetPageHeader(std::string strHeader) { m_strPageHeader = std::move(strHeader); }
    const std::string& PageHeader() const { return m_strPageHeader; }
    void AddTable(int nHeaderLine, int nLastLine) { m_tables.push_back({nHeaderLine, nLastLine}); }
    // Pages printed after the report's own (a trend report's charts), counted in "page N of M".
    void SetPagesAfter(int nPages) { m_nPagesAfter = nPages; }
    int PagesAfter() const { return m_nPagesAfter; }
    const std::vector<CTableSpan>& Tables() const { return m_tables; }

private:
    int m_nLineCount = 0;
    std::string m_strPageHeader;
    int m_nPagesAfter = 0;
    std::vector<CTableSpan> m_tables;
    std::vector<std::vector<CReportCell>> m_lines;
};

// Positions of one build, worked out from the target with the report font selected.
struct ReportLayout {
    int w0 = 0;     // width of "0"
    int x0 = 0;     // left edge of the text
    int top = 0;    // y of line 0
    int pitch = 0;  // distance between lines
    int x2 = 0;     // second column
    int step = 0;   // column step of the tables

    static ReportLayout For(const CReportTarget& target);
    int LineY(int nLine) const { return top + nLine * pitch; }
};

// Fills the table with a report's lines as laid out for the target; false, with the reason,
// when there is nothing to report.
using CReportBuild =
    std::function<bool(const CReportTarget& target, ReportLineTable& table, std::string& strError)>;
