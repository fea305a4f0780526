// VexloSoft — what the report builders need to know of the device they lay the report out for.
#pragma once

#include <string>

// The layout of a print job, in printer device units (worked out by the report view).
struct PrintLayout {
    int nLineHeight = 0;
    int nAvgCharWidth = 0;
    int nLinesPerPage = 0;
    int nTextWidth = 0;
    int nLeftMargin = 0;
    int nTopMargin = 0;
    int nPageCount = 1;
};

// The screen, the printer or a character grid: text extents in the target's units with the
// report font selected.
class CReportTarget {
public:
    virtual ~CReportTarget() = default;
    virtual int TextWidth(const std::string& strText) const = 0;
    virtual int TextHeight(const std::string& strText) const = 0;
    virtual int ClientWidth() const = 0;
    virtual bool IsPrinting() const = 0;
    // Valid while printing.
    virtual PrintLayout GetPrintLayout() const { return PrintLayout{}; }
    // The first line's y on screen.
    virtual int ScreenTop() const { return 25; }
};
