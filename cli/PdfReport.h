// VexloSoft — `vexlo report --pdf`: the printed pages of a report as a PDF document.
#pragma once

#include <string>

#include "cli/PdfModule.h"
#include "report/ReportLineTable.h"

// Renders the report that the build lays out, or the counter's report of nSlot, on "A4" or "Letter"
// paper through the PDF module, which is loaded here and only here. False, with the reason, when
// the module is missing or the report cannot be rendered.
// charts follow the report's pages, one a page.
bool RenderPdfDocument(const CReportBuild& build, const std::string& strPageSize,
                       std::string& strPdf, std::string& strError, int& nPageCount,
                       const std::vector<CChartModel>& charts = {},
                       const std::string& strChartHeader = {});
bool RenderReportPdfDocument(int nSlot, const std::string& strPageSize, std::string& strPdf,
                             std::string& strError, int& nPageCount);
// Renders a chart as PNG or PDF through the same module.
bool RenderChartImage(const CChartImageJob& job, std::string& strData, std::string& strError);
