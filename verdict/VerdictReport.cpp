// VexloSoft — the verdict report's lines.
#include "verdict/VerdictReport.h"

#include <algorithm>

#include "device/TextFormat.h"
#include "report/ReportContent.h"
#include "report/ReportLines.h"

namespace {

// Writes a verdict into a report table from top to bottom: the banner, the standard, the facts and
// evidence of the run, a block for each size, the numbered reasons, and the closing test report.
// BuildVerdictReport works through a single CReportLines, and Second and Column add to the line
// begun last, so the order of the calls is the order on the page. Headline and Statement put the
// same outcome into words, one for the top and one for the end.
const std::string SOLID_RULE = "|" + std::string(122, '-') + "|";
const std::string DASHED_RULE = "  " + std::string(80, '-');
// The "  --  " in each text is more than decoration: BuildVerdictReport searches for it to split
// the result from its meaning on paper. A new wording must keep it, with two spaces on both sides.
std::string Headline(const CVerdict& v) {
    switch (v.outcome) {
        case COutcome::Pass:
            return "RESULT : PASS  --  the room meets " + v.strDesignation;
        case COutcome::Fail:
            return "RESULT : FAIL  --  the room does not meet " + v.strDesignation;
        case COutcome::NotValid:
            break;
    }
    return "RESULT : NOT VALID  --  this run cannot show whether the room meets " +
           v.strDesignation;
}

// A run that is not valid supports neither compliance nor its opposite, so that text leaves out
// the designation and points to the reasons.
std::string Statement(const CVerdict& v) {
    const std::string strAfter = std::string(" after ") + StandardTitle(v.standard) + ".";
    switch (v.outcome) {
        case COutcome::Pass:
            return "The room complies with " + v.strDesignation + strAfter;
        case COutcome::Fail:
            return "The room does not comply with " + v.strDesignation + strAfter;
        case COutcome::NotValid:
            break;
    }
    return std::string("No statement of compliance: the test does not follow the procedure of ") +
           StandardTitle(v.standard) + " (see the reasons).";
}

}  // namespace

void BuildVerdictReport(const CReportTarget& target, const CVerdict& v,
                        const std::string& strModelText, const CVerdictEvidence& evidence,
                        ReportLineTable& table) {
    const ReportLayout layout = ReportLayout::For(target);
    table.EmptyLines();
    CReportLines out(target, layout, table);
    // Each test of bIso treats whatever is not ISO as Annex 1, so a third standard would need its
    // own branch at those places.
    const bool bIso = v.standard == CStandard::Iso14644_1_2015;

    out.Line(std::string("|=========+=========+++ ") + StandardTitle(v.standard) +
             " VERDICT +++==========+========|");
    const CCellStyle banner = v.outcome == COutcome::Pass   ? CCellStyle::PassBanner
                              : v.outcome == COutcome::Fail ? CCellStyle::FailBanner
                                                            : CCellStyle::NotValidBanner;
    // On paper a banner too wide for the text's width (bold, after its symbol: about a fifth
    // wider than the text) keeps the result alone, and what it means goes on below.
    const std::string strHeadline = Headline(v);
    // For "RESULT : PASS  --  the room meets ..." this is 13: the first 13 characters are the
    // result, and the meaning starts at 19, after the six characters of the separator.
    const std::size_t nDash = strHeadline.find("  --  ");
    // The width is multiplied before it is divided, because 6 / 5 alone is 1 in whole numbers. A
    // text 500 wide counts as 600, plus four times w0. On screen the headline stays in one piece.
    if (target.IsPrinting() && nDash != std::string::npos &&
        target.TextWidth(strHeadline) * 6 / 5 + 4 * layout.w0 >
            target.GetPrintLayout().nTextWidth) {
        out.Banner(strHeadline.substr(0, nDash), banner);
        // Nine blanks, the length of "RESULT : ".
        out.Wrapped("         ", strHeadline.substr(nDash + 6));
    } else {
        out.Banner(strHeadline, banner);
    }
    if (bIso) {
        out.Line(
            "Standard : ISO 14644-1:2015, Classification of air cleanliness by particle "
            "concentration");
    } else {
        out.Line(
            "Standard : EU GMP Annex 1 (2022), Manufacture of Sterile Medicinal Products, in "
            "force since 25 August 2023");
        out.Line("           locations, sample volumes and acceptance after ISO 14644-1:2015");
    }
    out.Line(SOLID_RULE);
    out.Line("Designation : " + v.strDesignation);
    out.Line("Counter : Pelkor Technology Particle Counter " + strModelText +
             ", Serial # : " + v.strSerial);
    // A run in slots 4 to 12 that slot 12 closes prints as record 13, records 5 to 13.
    out.Line("Record : " + IntText(v.nSlot + 1) + " (the run's records " +
             IntText(v.run.nFirstSlot + 1) + " to " + IntText(v.run.nLastSlot + 1) + ")");
    out.Line("Tested : " + v.strFirstSampledAt + " to " + v.strLastSampledAt);
    out.Line("Locations : " + IntText(v.nSampledLocations) + " sampled, " +
             IntText(v.nRequiredLocations) + " required")
        .Second("Room Area : " + FixedText(v.dAreaM2, 2) + " m²");
    out.Line("Sample : " + FixedText(v.dSampleLitres, 3) + " L in " +
             FixedText(v.dSampleMinutes, 3) + " min")
        .Second("Required : " + FixedText(v.dRequiredLitres, 3) + " L and 1.000 min");
    if (evidence.nDownloadId > 0) {
        out.Line("Archived download : " + IntText(evidence.nDownloadId));
        out.Line("SHA-256 of the run's records : " + evidence.strRunSha256);
    }
    // Only the first entry carries the label; the later ones get blanks of the same length. The
    // signatures below are set out in the same way.
    for (std::size_t n = 0; n < evidence.planLines.size(); ++n)
        out.Wrapped(n == 0 ? "Sampling plan : " : "                ", evidence.planLines[n]);
    // The two "none" lines tell a run that cannot be signed here from one that still can be. The
    // loop after them depends on the list alone, not on the access flag.
    if (!evidence.bAccessControlled)
        out.Line("Signatures : none, not under access control");
    else if (evidence.signatures.empty())
        out.Line("Signatures : none yet");
    for (std::size_t n = 0; n < evidence.signatures.size(); ++n)
        out.Wrapped(n == 0 ? "Signatures : " : "             ", evidence.signatures[n]);

    for (const CSizeResult& size : v.sizes) {
        out.Line(SOLID_RULE);
        out.Line("Particle Size : ≥" + SizeName(size.dSizeUm) + " (Ch" + IntText(size.nChannel) +
                 ")");
        // The limit is short and shares the line of the size, while a reason can be long and is
        // therefore wrapped.
        if (size.bJudged)
            out.Second("Limit : " + FixedText(size.dLimit, 0) + " particles/m³");
        else
            out.Wrapped("Not judged : ", size.strWhyNot);
        // Without locations the block ends here, so no table consisting of a header alone is
        // registered.
        if (size.locations.empty())
            continue;
        out.Line("Location")
            .Column(1, "  Samples")
            .Column(2, "Mean /m³")
            .Column(3, "Limit /m³")
            .Column(4, "Result");
        // Current() moves on with each row, so the header's line is kept now for AddTable, which
        // takes the first and last line of the table.
        const int nHeaderLine = out.Current();
        for (const CLocationResult& location : size.locations) {
            // In the result column bJudged is tested before bPass: an unjudged location has bPass
            // false and would otherwise print as FAIL. Dashes stand for a mean or limit that does
            // not exist.
            out.Line(RightAligned(IntText(location.nLocation), 15))
                .Column(1, RightAligned(IntText(location.nSamples), 15))
                .Column(2,
                        RightAligned(location.bHasMean ? FixedText(location.dMean, 1) : "----", 14))
                .Column(3, RightAligned(size.bJudged ? FixedText(size.dLimit, 0) : "----", 14))
                .Column(4, !location.bJudged ? "not judged"
                           : location.bPass  ? "PASS"
                                             : "FAIL");
        }
        table.AddTable(nHeaderLine, out.Current());
        out.Line(DASHED_RULE);
    }

    out.Line(SOLID_RULE);
    out.Line("Reasons :");
    for (std::size_t n = 0; n < v.reasons.size(); ++n)
        out.Wrapped("  " + IntText(static_cast<long long>(n + 1)) + ". ", v.reasons[n]);

    out.Line(SOLID_RULE);
    out.Line("Test report after ISO 14644-1:2015, 5.4");
    out.Line("Standard : " + std::string(StandardTitle(v.standard)) +
             (bIso ? "" : ", with ISO 14644-1:2015"));
    out.Line("Designation : " + v.strDesignation);
    // Ten characters hold a date with a four-digit year, two-digit month and day, and two
    // separators. A shorter text is taken whole, and an empty one stays empty.
    out.Line("Date of the test : " + v.strFirstSampledAt.substr(0, 10));
    out.Line("Instrument : Pelkor " + strModelText + " laser particle counter, Serial # : " +
             v.strSerial + ", " + FixedText(SampleFlowLitresPerMinute, 2) + " L/min");
    out.Line("Concentrations : every location's mean at every size, above");
    out.Wrapped("Statement of compliance : ", Statement(v));
    out.Line();
    out.Line("Testing organisation : ______________________________________________");
    out.Line("Cleanroom identity : ______________________________________________");
    out.Line("Coordinates of the sampling locations : __________________________________");
    out.Line("Calibration certificate of the counter : ________________________________");
    out.Line("Departures from the test method : ______________________________________");
    out.Line("Tested by : ______________________   Signature : ______________________");
    // Must come after the last line is written, since lines added later would not be in the count.
    table.SetLineCount(out.Count());
    table.SetPageHeader("Record " + IntText(v.nSlot + 1) + ", " + StandardTitle(v.standard) +
                        " verdict (" + OutcomeText(v.outcome) + ")");
}
