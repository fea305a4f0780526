// VexloSoft — the contract between `vexlo` and its PDF module, which alone loads Qt. vexlo loads
// the module only for `report --pdf`, so that every other command starts without Qt.
#pragma once

#include <string>

#include "report/ReportLineTable.h"

struct CPdfReportJob {
    CReportBuild build;    // runs in vexlo's own code, on the record store of vexlo's download
    bool bLetter = false;  // US Letter paper; A4 otherwise
};

// Renders the job as a PDF document in memory; false, with the reason, when it cannot.
using PdfRenderFunction = bool (*)(const CPdfReportJob& job, std::string& strPdf,
                                   std::string& strError, int& nPageCount);

constexpr const char* PDF_RENDER_SYMBOL = "VexloRenderReportPdf";

// How the module exports its one function.
#if defined(_WIN32)
#define VEXLO_PDF_EXPORT __declspec(dllexport)
#else
#define VEXLO_PDF_EXPORT __attribute__((visibility("default")))
#endif
