// VexloSoft — `vexlo report --pdf`: the printed pages of a report as a PDF document.
#include "cli/PdfReport.h"

#include "cli/PdfModule.h"
#include "device/SharedLibrary.h"
#include "report/ReportContent.h"

namespace {

// The module lies beside vexlo in the build (and on Windows), and in the package's library
// folder once installed on Linux.
PdfRenderFunction LoadRenderer(std::string& strError) {
    static PdfRenderFunction s_pRender = nullptr;
    if (s_pRender != nullptr)
        return s_pRender;
    std::string strTried;
    for (const char* pszRelative : {VEXLO_PDF_MODULE_NAME, VEXLO_PDF_MODULE_INSTALLED}) {
        const std::string strPath = ProgramFolder() + pszRelative;
        void* pModule = LoadSharedLibrary(strPath, strTried);
        if (pModule == nullptr)
            continue;
        s_pRender = FindSharedFunction<PdfRenderFunction>(pModule, PDF_RENDER_SYMBOL);
        if (s_pRender != nullptr)
            return s_pRender;
        strTried = strPath + " has no " + PDF_RENDER_SYMBOL;
    }
    strError = "the PDF module cannot be loaded: " + strTried;
    return nullptr;
}

}  // namespace

bool RenderPdfDocument(const CReportBuild& build, const std::string& strPageSize,
                       std::string& strPdf, std::string& strError, int& nPageCount) {
    const PdfRenderFunction pRender = LoadRenderer(strError);
    if (pRender == nullptr)
        return false;
    CPdfReportJob job;
    job.bLetter = strPageSize == "Letter";
    job.build = build;
    return pRender(job, strPdf, strError, nPageCount);
}

bool RenderReportPdfDocument(int nSlot, const std::string& strPageSize, std::string& strPdf,
                             std::string& strError, int& nPageCount) {
    CReportSource source;
    source.nSlot = nSlot;
    return RenderPdfDocument(
        [source](const CReportTarget& target, ReportLineTable& table, std::string& strBuildError) {
            return BuildWholeReport(target, source, table, strBuildError);
        },
        strPageSize, strPdf, strError, nPageCount);
}
