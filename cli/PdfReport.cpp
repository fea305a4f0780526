// VexloSoft — `vexlo report --pdf`: the printed pages of a report as a PDF document.
#include "cli/PdfReport.h"

#include "cli/PdfModule.h"
#include "device/SharedLibrary.h"
#include "report/ReportContent.h"

namespace {

// The module lies beside vexlo in the build (and on Windows), and in the package's library
// folder once installed on Linux.
void* LoadModule(std::string& strError) {
    static void* s_pModule = nullptr;
    if (s_pModule != nullptr)
        return s_pModule;
    // Every place tried is named: the one beside vexlo may be there and fail for a reason of
    // its own.
    std::string strTried;
    for (const char* pszRelative : {VEXLO_PDF_MODULE_NAME, VEXLO_PDF_MODULE_INSTALLED}) {
        std::string strWhy;
        s_pModule = LoadSharedLibrary(ProgramFolder() + pszRelative, strWhy);
        if (s_pModule != nullptr)
            return s_pModule;
        strTried += (strTried.empty() ? "" : "; ") + strWhy;
    }
    strError = "the PDF module cannot be loaded: " + strTried;
    return nullptr;
}

template <typename TFunction>
TFunction LoadFunction(const char* pszSymbol, std::string& strError) {
    void* pModule = LoadModule(strError);
    if (pModule == nullptr)
        return nullptr;
    const TFunction pFunction = FindSharedFunction<TFunction>(pModule, pszSymbol);
    if (pFunction == nullptr)
        strError = std::string("the PDF module has no ") + pszSymbol;
    return pFunction;
}

}  // namespace

bool RenderPdfDocument(const CReportBuild& build, const std::string& strPageSize,
                       std::string& strPdf, std::string& strError, int& nPageCount,
                       const std::vector<CChartModel>& charts, const std::string& strChartHeader) {
    const PdfRenderFunction pRender = LoadFunction<PdfRenderFunction>(PDF_RENDER_SYMBOL, strError);
    if (pRender == nullptr)
        return false;
    CPdfReportJob job;
    job.bLetter = strPageSize == "Letter";
    job.build = build;
    job.charts = charts;
    job.strChartHeader = strChartHeader;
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

bool RenderChartImage(const CChartImageJob& job, std::string& strData, std::string& strError) {
    const ChartRenderFunction pRender =
        LoadFunction<ChartRenderFunction>(CHART_RENDER_SYMBOL, strError);
    return pRender != nullptr && pRender(job, strData, strError);
}
