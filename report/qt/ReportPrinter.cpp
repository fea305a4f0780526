// VexloSoft — printing the report of a downloaded record: paper, PDF and the print preview.
#include "report/qt/ReportPrinter.h"

#include <QPrinter>

#include "document/AtomicFile.h"

namespace {

CReportBuild BuildOf(const CReportSource& source) {
    return [source](const CReportTarget& target, ReportLineTable& table, std::string& strError) {
        return BuildWholeReport(target, source, table, strError);
    };
}

}  // namespace

bool PrintReportPages(QPrinter& printer, const CReportSource& source, int nFromPage, int nToPage,
                      std::string& strError, int* pnPageCount) {
    return PaintReportPages(printer, BuildOf(source), nFromPage, nToPage, strError, pnPageCount);
}

bool SaveReportPdf(const QPageLayout& pageLayout, int nResolution, const CReportSource& source,
                   int nFromPage, int nToPage, const std::string& strPath, std::string& strError,
                   int* pnPageCount) {
    std::string strPdf;
    return RenderReportPdf(pageLayout, nResolution, BuildOf(source), nFromPage, nToPage, strPdf,
                           strError, pnPageCount) &&
           WriteFileAtomically(strPath, strPdf, strError);
}
