// VexloSoft — the report on a character grid, for a terminal.
#pragma once

#include <string>

#include "report/ReportContent.h"
#include "report/ReportLineTable.h"
#include "report/ReportTarget.h"

// Every character one unit wide and one unit high; 71 columns, so that the 61-character
// report starts at column 5; line 0 at row 0.
class CGridReportTarget : public CReportTarget {
public:
    static constexpr int GRID_COLUMNS = 71;
    // One unit a character (UTF-8 decoded).
    int TextWidth(const std::string& strText) const override;
    int TextHeight(const std::string&) const override { return 1; }
    int ClientWidth() const override { return GRID_COLUMNS; }
    bool IsPrinting() const override { return false; }
    int ScreenTop() const override { return 0; }
};

// Each line a row of blanks with its cells written in from their columns (a later cell over
// an earlier one; a column holds one UTF-8 character), trailing blanks removed, "\n" after each.
std::string RenderReportLines(const ReportLineTable& table);

// The report of the record in nSlot as text. Throws CReportFieldError for a slot that lacks
// a field the report needs.
std::string TextReport(int nSlot, const std::string& strModelText = "K508");
