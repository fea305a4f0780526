// VexloSoft — printing the report of a downloaded record: paper, PDF and the print preview.
#include "report/qt/ReportPrinter.h"

#include <QPrinter>

#include "device/AtomicFile.h"

// Sends the report's pages either straight to a printer or, through a PDF rendered in memory, to a
// file.
bool PrintReportPages(QPrinter& printer, const CReportBuild& build, int nFromPage, int nToPage,
                      std::string& strError, int* pnPageCount) {
    return PaintReportPages(printer, build, nFromPage, nToPage, strError, pnPageCount);
}

bool SaveReportPdf(const QPageLayout& pageLayout, int nResolution, const CReportBuild& build,
                   int nFromPage, int nToPage, const std::string& strPath, std::string& strError,
                   int* pnPageCount) {
    std::string strPdf;
    // The file is touched only once the whole PDF exists, so a failed build leaves an earlier file
    // alone; whichever step fails fills strError.
    return RenderReportPdf(pageLayout, nResolution, build, nFromPage, nToPage, strPdf, strError,
                           pnPageCount) &&
           WriteFileAtomically(strPath, strPdf, strError);
}
