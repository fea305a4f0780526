// VexloSoft — the report on paper: the print layout and the cells of each page.
#pragma once

#include <vector>

#include "report/ReportLineTable.h"
#include "report/ReportTarget.h"

// From the printable area and the report font's metrics on the printer, all in printer pixels.
// A printable height of 13 lines or fewer still prints one line a page.
PrintLayout ComputePrintLayout(int nPrintableWidth, int nPrintableHeight, int nLineHeight,
                               int nAvgCharWidth, int nLineCount);

// How many pages the table prints on: the original's count for the counter's report, the count
// of PagedSlices for a report with a page header.
int ReportPageCount(const ReportLineTable& table, const PrintLayout& layout);

// A page of a report with a page header: its lines nFirstLine to nEndLine - 1, after the
// header line of the table it starts inside (nRepeatedHeader, or -1).
struct CPageSlice {
    int nFirstLine = 0;
    int nEndLine = 0;
    int nRepeatedHeader = -1;
};
std::vector<CPageSlice> PagedSlices(const ReportLineTable& table, int nLinesPerPage);

// The cells of page nPage (from 1): its slice of lines, moved up so that its first line sits at
// the top margin (under the page header and a repeated table header, for a report that has
// them). Lines without cells are skipped; at most five cells a line.
std::vector<CReportCell> PageCells(const ReportLineTable& table, const PrintLayout& layout,
                                   int nPage);
