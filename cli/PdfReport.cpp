// VexloSoft — `vexlo report --pdf`: the printed pages of a report as a PDF document.
#include "cli/PdfReport.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "cli/PdfModule.h"
#include "report/ReportContent.h"

namespace {

// The module lies beside vexlo in the build, and in the package's library folder once installed.
std::string ModuleBeside(const char* pszRelative) {
    char szSelf[PATH_MAX];
    const ssize_t nLength = ::readlink("/proc/self/exe", szSelf, sizeof szSelf - 1);
    if (nLength <= 0)
        return pszRelative;
    const std::string strSelf(szSelf, static_cast<std::size_t>(nLength));
    return strSelf.substr(0, strSelf.rfind('/') + 1) + pszRelative;
}

PdfRenderFunction LoadRenderer(std::string& strError) {
    static PdfRenderFunction s_pRender = nullptr;
    if (s_pRender != nullptr)
        return s_pRender;
    std::string strTried;
    for (const char* pszRelative : {VEXLO_PDF_MODULE_NAME, VEXLO_PDF_MODULE_INSTALLED}) {
        const std::string strPath = ModuleBeside(pszRelative);
        void* pModule = ::dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (pModule == nullptr) {
            const char* pszError = ::dlerror();
            strTried = pszError != nullptr ? pszError : strPath;
            continue;
        }
        s_pRender = reinterpret_cast<PdfRenderFunction>(::dlsym(pModule, PDF_RENDER_SYMBOL));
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
