// VexloSoft — the report on paper: the print layout and the cells of each page.
#pragma once

#include <vector>

#include "report/ReportLineTable.h"
#include "report/ReportTarget.h"

// From the printable area and the report font's metrics on the printer, all in printer pixels.
// A printable height of 13 lines or fewer still prints one line a page.
PrintLayout ComputePrintLayout(int nPrintableWidth, int nPrintableHeight, int nLineHeight,
                               int nAvgCharWidth, int nLineCount);

// The cells of page nPage (from 1): its slice of lines, moved up so that its first line sits at
// the top margin. Lines without cells are skipped; at most five cells a line.
std::vector<CReportCell> PageCells(const ReportLineTable& table, const PrintLayout& layout,
                                   int nPage);
