// VexloSoft — a report of our own written line by line into a line table: cells at the layout's
// columns, banners, and long texts wrapped to the page's width.
#pragma once

#include <string>

#include "report/ReportLineTable.h"
#include "report/ReportTarget.h"

// Characters of a line before it wraps: the width of a solid rule, which the paper holds.
constexpr std::size_t REPORT_LINE_WIDTH = 118;

// strText padded on the left to nWidth characters.
std::string RightAligned(std::string strText, std::size_t nWidth);

class CReportLines {
public:
    CReportLines(const CReportTarget& target, const ReportLayout& layout, ReportLineTable& table)
        : m_target(target), m_layout(layout), m_table(table) {}
    // The next line, with strText at the left edge.
    CReportLines& Line(const std::string& strText = std::string());
    CReportLines& At(int x, std::string strText, CCellStyle style = CCellStyle::Text);
    // A line of its own drawn as a banner.
    CReportLines& Banner(std::string strText, CCellStyle style);
    // The second column, 50 widths of "0" in: wider than the counter's report's, for longer
    // texts.
    CReportLines& Second(std::string strText);
    // Column n of a table.
    CReportLines& Column(int n, std::string strText);
    // A text longer than a line goes on, indented by strLead's width, on the lines below.
    void Wrapped(const std::string& strLead, const std::string& strText);
    int Count() const { return m_nLine + 1; }
    int Current() const { return m_nLine; }

private:
    // Whether a line of text fits the width of the page's text (always, off paper).
    bool Fits(const std::string& strLine) const;

    const CReportTarget& m_target;
    const ReportLayout& m_layout;
    ReportLineTable& m_table;
    int m_nLine = -1;
};
