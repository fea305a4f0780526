// VexloSoft — the contract between `vexlo` and its PDF module, which alone loads Qt. vexlo loads
// the module only for `report --pdf`, `verdict --pdf` and `graph`, so that every other command
// starts without Qt.
#pragma once

#include <string>
#include <vector>

#include "chart/ChartModel.h"
#include "report/ReportLineTable.h"

struct CPdfReportJob {
    CReportBuild build;    // runs in vexlo's own code, on the record store of vexlo's download
    bool bLetter = false;  // US Letter paper; A4 otherwise
    // Charts after the report's pages, one a page (a trend report's), drawn as shown whole.
    std::vector<CChartModel> charts;
    std::string strChartHeader;  // above each chart
};

// Renders the job as a PDF document in memory; false, with the reason, when it cannot.
using PdfRenderFunction = bool (*)(const CPdfReportJob& job, std::string& strPdf,
                                   std::string& strError, int& nPageCount);

constexpr const char* PDF_RENDER_SYMBOL = "VexloRenderReportPdf";

// A chart as a PNG image of nWidth x nHeight pixels, or as a one-page PDF document.
enum class CChartFormat { Png, Pdf };
struct CChartImageJob {
    CChartModel model;  // built in vexlo's own code, from the record store of vexlo's download
    CChartView view;
    CChartFormat format = CChartFormat::Png;
    int nWidth = 1200, nHeight = 700;
    bool bLetter = false;   // the PDF's paper: US Letter, else A4 (landscape)
    std::string strHeader;  // the line above the title
};

using ChartRenderFunction = bool (*)(const CChartImageJob& job, std::string& strData,
                                     std::string& strError);

constexpr const char* CHART_RENDER_SYMBOL = "VexloRenderChart";

// How the module exports its one function.
#if defined(_WIN32)
#define VEXLO_PDF_EXPORT __declspec(dllexport)
#else
#define VEXLO_PDF_EXPORT __attribute__((visibility("default")))
#endif
