// VexloSoft — `vexlo graph`.
#include "cli/GraphCommand.h"

#include <cstdio>

#include "cli/CliOutput.h"
#include "cli/PdfReport.h"
#include "cli/StandardOutput.h"
#include "device/TextFormat.h"
#include "views/RecordChart.h"

namespace {

// Turns the graph options into a checked request, then builds a chart model and writes it as one
// PNG or PDF. CheckGraph fills the request or returns a usage message; WriteGraph relies on that
// request, chooses between the run chart and the record chart, renders the image in memory and
// only then writes it to the target. Slots count from 0 here, while the texts name records from 1.
// Without VEXLO_WITH_PDF the model is still built, but the command then ends with EXIT_USAGE.
constexpr int MIN_SIDE = 200, MAX_SIDE = 10000;

// Compares the tail of strText with pszEnd, lowering only the letters A to Z of strText, so pszEnd
// must be given in lower case: "Plot.PNG" ends with ".png".
bool EndsWith(const std::string& strText, const char* pszEnd) {
    const std::string strEnd(pszEnd);
    if (strText.size() < strEnd.size())
        return false;
    for (std::size_t i = 0; i < strEnd.size(); ++i) {
        char ch = strText[strText.size() - strEnd.size() + i];
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
        if (ch != strEnd[i])
            return false;
    }
    return true;
}

// A whole number of digits alone, within nMin to nMax; false for anything else.
bool ReadNumber(const std::string& strText, int nMin, int nMax, int& n) {
    // Six digits at most keep n within 999999, so the sum below cannot overflow an int. Leading
    // zeros count as digits: "000005" reads as 5, "0000005" is refused.
    if (strText.empty() || strText.size() > 6)
        return false;
    n = 0;
    for (char ch : strText) {
        if (ch < '0' || ch > '9')
            return false;
        n = n * 10 + (ch - '0');
    }
    return n >= nMin && n <= nMax;
}

}  // namespace

std::string CheckGraph(const CGraphOptions& options, CGraphRequest& request) {
    if (options.strFormat.empty()) {
        if (options.strOutPath == STDOUT_NAME)
            return "--out - wants --format png or --format pdf";
        if (EndsWith(options.strOutPath, ".png"))
            request.bPdf = false;
        else if (EndsWith(options.strOutPath, ".pdf"))
            request.bPdf = true;
        else
            return "--out wants a file ending in .png or .pdf, or --format png|pdf";
    } else {
        // A format given outright wins over the file's ending: --out a.png with --format pdf gives
        // a PDF. Any value but "pdf" means PNG here.
        request.bPdf = options.strFormat == "pdf";
    }
    if (!options.strChannels.empty()) {
        // The list replaces the default 0x3F, which has all six channel bits set, instead of
        // adding to it.
        request.nChannels = 0;
        std::size_t nAt = 0;
        // The bound is <= so that a trailing comma is caught: after "1," nAt is 2, the length of
        // the text, and the empty part that is left fails ReadNumber.
        while (nAt <= options.strChannels.size()) {
            const std::size_t nComma = options.strChannels.find(',', nAt);
            const std::string strChannel = options.strChannels.substr(
                nAt, nComma == std::string::npos ? std::string::npos : nComma - nAt);
            int nChannel = 0;
            if (!ReadNumber(strChannel, 1, 6, nChannel))
                return "--channels wants channel numbers 1 to 6 separated by commas, for example "
                       "--channels 1,3";
            // Channel n is bit n - 1: "1,3" gives 1 | 4 = 5. A channel named twice sets the same
            // bit again.
            request.nChannels |= 1u << (nChannel - 1);
            if (nComma == std::string::npos)
                break;
            nAt = nComma + 1;
        }
    }
    if (!options.strSize.empty()) {
        const std::size_t nX = options.strSize.find_first_of("xX");
        // Split at the first x: "1600x900" gives 1600 and 900. A second x stays in the height's
        // part, where it is refused as a non-digit.
        if (nX == std::string::npos ||
            !ReadNumber(options.strSize.substr(0, nX), MIN_SIDE, MAX_SIDE, request.nWidth) ||
            !ReadNumber(options.strSize.substr(nX + 1), MIN_SIDE, MAX_SIDE, request.nHeight))
            return "--size wants WIDTHxHEIGHT in pixels, each " + IntText(MIN_SIDE) + " to " +
                   IntText(MAX_SIDE) + ", for example --size 1600x900";
    }
    // Only the dash is looked for; the numbers around it are not checked here.
    if (!options.strRange.empty() && options.strRange.find('-') == std::string::npos)
        return "--range wants START-END, for example --range 5-12";
    return {};
}

int WriteGraph(const CGraphOptions& options, const CGraphRequest& request, int nFirstSlot,
               int nLastSlot, int nRunSlot, std::string* pstrExported) {
    CChartImageJob job;
    std::string strError;
    std::string strWhat;
    // A run slot of 0 or more takes precedence: the first and last slots and the chosen channels
    // are then not used.
    if (nRunSlot >= 0) {
        if (!BuildRunChart(nRunSlot, job.model, strError))
            return Fail(strError, "");
        strWhat = "the location chart of the run that record " + IntText(nRunSlot + 1) + " closes";
    } else {
        CRecordChartRequest chart;
        chart.nFirst = nFirstSlot;
        chart.nLast = nLastSlot;
        chart.nChannels = request.nChannels;
        if (!BuildRecordChart(chart, job.model, strError))
            return Fail(strError, "");
        strWhat =
            "the graph of records " + IntText(nFirstSlot + 1) + " to " + IntText(nLastSlot + 1);
    }
    job.view.bLogarithmic = !options.bLinear;
    job.format = request.bPdf ? CChartFormat::Pdf : CChartFormat::Png;
    job.nWidth = request.nWidth;
    job.nHeight = request.nHeight;
    job.strHeader = ProgramName();
    // Notes go to standard error, since standard output may be carrying the image itself.
    for (const std::string& strNote : job.model.notes)
        std::fprintf(stderr, "Note: %s.\n", strNote.c_str());
#ifdef VEXLO_WITH_PDF
    std::string strData;
    if (!RenderChartImage(job, strData, strError))
        return FailToSave("The graph cannot be drawn.", strError);
    if (!WriteTarget(options.strOutPath, strData, strError))
        return FailToSave("Failed to save the graph!", strError);
    const std::string strFormat = request.bPdf ? "PDF" : "PNG";
    const std::string strWhere = options.strOutPath == STDOUT_NAME
                                     ? std::string("standard output")
                                     : AbsolutePath(options.strOutPath);
    Tell("Saved " + strWhat + " as " + strFormat + " to " + strWhere + ".\n");
    // Reached only after the target was written, so a failed graph leaves the caller's text
    // untouched.
    if (pstrExported != nullptr)
        *pstrExported = strWhat + " as " + strFormat + " to " + strWhere;
    return EXIT_OK;
#else
    (void)pstrExported;
    return Fail("This vexlo was built without graphs.", "", EXIT_USAGE);
#endif
}
