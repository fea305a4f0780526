// VexloSoft — `vexlo verdict`.
#include "cli/VerdictCommand.h"

#include <vector>

#include "cli/CliOutput.h"
#include "cli/JsonText.h"
#include "cli/PdfReport.h"
#include "cli/StandardOutput.h"
#include "device/TextFormat.h"
#include "report/TextReport.h"

namespace {

std::string VerdictJson(const CVerdict& v, const CVerdictEvidence& evidence) {
    std::vector<std::string> reasons, sizes;
    for (const std::string& strReason : v.reasons)
        reasons.push_back(JsonString(strReason));
    for (const CSizeResult& size : v.sizes) {
        std::vector<std::string> locations;
        for (const CLocationResult& l : size.locations) {
            CJsonObject location;
            location.Add("location", l.nLocation).Add("samples", l.nSamples);
            if (l.bHasMean)
                location.AddNumber("mean", l.dMean, 1);
            else
                location.AddNull("mean");
            if (l.bJudged)
                location.AddBool("pass", l.bPass);
            else
                location.AddNull("pass");
            locations.push_back(location.Text());
        }
        CJsonObject object;
        object.Add("channel", size.nChannel).AddNumber("size_um", size.dSizeUm, 1);
        if (size.bJudged)
            object.AddNumber("limit", size.dLimit, 0);
        else
            object.AddNull("limit");
        object.AddBool("judged", size.bJudged);
        if (size.bJudged)
            object.AddNull("why_not");
        else
            object.Add("why_not", size.strWhyNot);
        object.AddRaw("locations", JsonList(locations));
        sizes.push_back(object.Text());
    }
    CJsonObject json;
    json.Add("record", v.nSlot + 1)
        .Add("standard", StandardKey(v.standard))
        .Add("standard_title", StandardTitle(v.standard))
        .Add("designation", v.strDesignation)
        .Add("verdict", OutcomeText(v.outcome))
        .AddRaw("reasons", JsonList(reasons))
        .AddRaw("locations", CJsonObject()
                                 .Add("required", v.nRequiredLocations)
                                 .Add("sampled", v.nSampledLocations)
                                 .AddNumber("area_m2", v.dAreaM2, 2)
                                 .Text())
        .AddRaw("sample", CJsonObject()
                              .AddNumber("volume_l", v.dSampleLitres, 3)
                              .AddNumber("required_volume_l", v.dRequiredLitres, 3)
                              .AddNumber("minutes", v.dSampleMinutes, 3)
                              .Text())
        .AddRaw("sizes", JsonList(sizes))
        .Add("counter", v.strSerial)
        .Add("first_sample", v.run.nFirstSlot + 1)
        .Add("last_sample", v.run.nLastSlot + 1);
    if (evidence.nDownloadId > 0)
        json.Add("archived_download", evidence.nDownloadId)
            .Add("run_sha256", evidence.strRunSha256);
    else
        json.AddNull("archived_download").AddNull("run_sha256");
    return json.Text() + "\n";
}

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
    switch (JudgeRun(nSlot, bStandard ? &standard : nullptr, verdict, strError)) {
        case CJudgement::Judged:
            break;
        case CJudgement::NoRun:
            return Fail(strError, "");
        case CJudgement::WrongStandard:
            return Fail(strError, "", EXIT_USAGE);
    }
    const CVerdictEvidence evidence = evidenceOf(verdict.run);
    const int nExit = ExitOf(verdict.outcome);
    if (options.bJson) {
        PrintOut(VerdictJson(verdict, evidence));
        return nExit;
    }
    const CReportBuild build = [&verdict, &evidence](const CReportTarget& target,
                                                     ReportLineTable& table, std::string&) {
        BuildVerdictReport(target, verdict, "K508", evidence, table);
        return true;
    };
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
    if (!WriteTarget(options.strPdfPath, strPdf, strError))
        return FailToSave("Failed to save the verdict!", strError);
    Tell("Saved the verdict of record " + IntText(nSlot + 1) + " (" +
         std::string(OutcomeText(verdict.outcome)) + ", " + IntText(nPages) + " pages) to " +
         (options.strPdfPath == STDOUT_NAME ? "standard output."
                                            : AbsolutePath(options.strPdfPath)) +
         "\n");
    if (pstrPrinted != nullptr)
        *pstrPrinted = std::string("the ") + StandardTitle(verdict.standard) + " verdict (" +
                       OutcomeText(verdict.outcome) + ") of record " + IntText(nSlot + 1) +
                       " as PDF to " +
                       (options.strPdfPath == STDOUT_NAME ? std::string("standard output")
                                                          : AbsolutePath(options.strPdfPath));
    return nExit;
#else
    (void)pstrPrinted;
    return Fail("This vexlo was built without PDF output.", "", EXIT_USAGE);
#endif
}
