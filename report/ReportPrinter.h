// VexloSoft — printing the report through QPrinter: paper, PDF and the print preview share it.
#pragma once

#include <QFont>
#include <string>

#include "report/ReportContent.h"
#include "report/ReportTarget.h"

class QPrinter;

// The report font: 10-point "Times New Roman" (Liberation Serif stands in on Linux), sized for
// whatever device it is measured on.
QFont ReportFont();

// The layout of a job on this printer for a report of nLineCount lines.
PrintLayout ReportPrintLayout(QPrinter& printer, int nLineCount);

// Builds the report of source.nSlot for the printer and draws pages nFromPage to nToPage (from
// 1; 0 for either end means the first or the last page). False, with the reason, when there is
// nothing to print or the record lacks a field of its report.
bool PrintReportPages(QPrinter& printer, const CReportSource& source, int nFromPage, int nToPage,
                      std::string& strError, int* pnPageCount = nullptr);
