// VexloSoft — `vexlo verdict`.
#include "cli/VerdictCommand.h"

#include <vector>

#include "cli/CliOutput.h"
#include "cli/PdfReport.h"
#include "cli/StandardOutput.h"
#include "device/TextFormat.h"
#include "report/JsonText.h"
#include "report/TextReport.h"
#include "verdict/VerdictJson.h"

namespace {

// Judges the run in one slot and puts out the verdict as JSON, text or PDF, with an exit status
// that tells the outcome. PrintVerdict judges first, then asks evidenceOf for the evidence of that
// verdict, and both feed whichever form was chosen. JSON takes precedence over a PDF path, and
// text is the form when neither is given. ExitOf lets a script tell pass, fail and not valid apart
// without reading the output.
int ExitOf(COutcome outcome) {
    switch (outcome) {
        case COutcome::Pass:
            return EXIT_OK;
        case COutcome::Fail:
            return EXIT_VERDICT_FAIL;
        case COutcome::NotValid:
            break;
    }
    return EXIT_VERDICT_NOT_VALID;
}

}  // namespace

int PrintVerdict(const CVerdictOptions& options, int nSlot, const CEvidenceLookup& evidenceOf,
                 std::string* pstrPrinted) {
    CStandard standard = CStandard::Iso14644_1_2015;
    const bool bStandard = !options.strStandard.empty();
    if (bStandard && !ParseStandard(options.strStandard, standard))
        return Fail("--standard wants iso14644-1:2015 or eu-gmp-annex1:2022", "", EXIT_USAGE);
    CVerdict verdict;
    std::string strError;
    // A null standard is passed when none was typed. A missing run and an unsuitable standard both
    // end here before anything is printed, but only the second counts as a usage error.
    switch (JudgeRun(nSlot, bStandard ? &standard : nullptr, verdict, strError)) {
        case CJudgement::Judged:
            break;
        case CJudgement::NoRun:
            return Fail(strError, "");
        case CJudgement::WrongStandard:
            return Fail(strError, "", EXIT_USAGE);
    }
    const CVerdictEvidence evidence = evidenceOf(verdict);
    const int nExit = ExitOf(verdict.outcome);
    if (options.bJson) {
        PrintOut(VerdictJson(verdict, evidence));
        return nExit;
    }
    // Text and PDF share this builder, so both show the same report. It holds verdict and evidence
    // by reference, so it must not be used after this function returns.
    const CReportBuild build = [&verdict, &evidence](const CReportTarget& target,
                                                     ReportLineTable& table, std::string&) {
        BuildVerdictReport(target, verdict, "K508", evidence, table);
        return true;
    };
    // Text needs no PDF support, so this branch stays outside the conditional part and works in
    // every build.
    if (options.strPdfPath.empty()) {
        ReportLineTable table;
        build(CGridReportTarget(), table, strError);
        PrintOut(RenderReportLines(table));
        return nExit;
    }
#ifdef VEXLO_WITH_PDF
    std::string strPdf;
    int nPages = 0;
    if (!RenderPdfDocument(build, options.strPageSize.empty() ? "A4" : options.strPageSize, strPdf,
                           strError, nPages))
        return FailToSave("The verdict cannot be printed.", strError);
    // A failure to render or save replaces the outcome's status: a passing verdict whose PDF could
    // not be written does not exit as a pass.
    if (!WriteTarget(options.strPdfPath, strPdf, strError))
        return FailToSave("Failed to save the verdict!", strError);
    Tell("Saved the verdict of record " + IntText(nSlot + 1) + " (" +
         std::string(OutcomeText(verdict.outcome)) + ", " + CountText(nPages, "page", "pages") +
         ") to " +
         (options.strPdfPath == STDOUT_NAME ? "standard output."
                                            : AbsolutePath(options.strPdfPath)) +
         "\n");
    // Filled only once the PDF has been written; after text, JSON or a failure the caller's string
    // is untouched. The record is counted from 1, so slot 11 reads as record 12.
    if (pstrPrinted != nullptr)
        *pstrPrinted = std::string("the ") + StandardTitle(verdict.standard) + " verdict (" +
                       OutcomeText(verdict.outcome) + ") of record " + IntText(nSlot + 1) +
                       " as PDF to " +
                       (options.strPdfPath == STDOUT_NAME ? std::string("standard output")
                                                          : AbsolutePath(options.strPdfPath));
    return nExit;
#else
    (void)pstrPrinted;
    // Reached only when a PDF was asked for, since JSON and text have returned by now.
    return Fail("This vexlo was built without PDF output.", "", EXIT_USAGE);
#endif
}
