// VexloSoft — printing the report of a downloaded record: paper, PDF and the print preview.
#pragma once

#include <string>

#include "report/ReportContent.h"
#include "report/qt/ReportPainter.h"

class QPageLayout;
class QPrinter;

// Builds the report for the printer and draws pages nFromPage to nToPage (from 1; 0 for either
// end means the first or the last page). False, with the reason, when there is nothing to print
// or the record lacks a field of its report.
bool PrintReportPages(QPrinter& printer, const CReportBuild& build, int nFromPage, int nToPage,
                      std::string& strError, int* pnPageCount = nullptr);

// The same pages as a PDF file at strPath, laid out as pageLayout at nResolution. The file is
// written as every export is: an earlier file is replaced only by a complete new one.
bool SaveReportPdf(const QPageLayout& pageLayout, int nResolution, const CReportBuild& build,
                   int nFromPage, int nToPage, const std::string& strPath, std::string& strError,
                   int* pnPageCount = nullptr);
