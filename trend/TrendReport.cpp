// VexloSoft — a room's trend report.
#include "trend/TrendReport.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "device/ClockTime.h"
#include "device/TextFormat.h"
#include "device/UtcTime.h"
#include "report/ReportLines.h"
#include "trend/PlanSketch.h"
#include "trend/TrendChart.h"
#include "trend/TrendText.h"
#include "trend/TrendTime.h"
#include "verdict/Verdict.h"

namespace {

// Lays out two reports as lines in a ReportLineTable, the trend report and the shorter sampling
// plan report, and makes the chart models for the trend report. Both builders write through a
// CReportLines and share AddPlanSection; they end by giving the table its line count, page header
// and number of pages after the lines. Excursions, flags and the indexes of their acknowledgements
// arrive ready in CRoomTrend, the plan's check in the facts. The page count and the charts both
// rest on TrendReportSizes and on a plan version above 0, so a change to one must be made to the
// other.
const std::string SOLID_RULE = "|" + std::string(122, '-') + "|";
constexpr int FACT_COLUMN = 18;  // widths of "0" from the left edge

// The sizes a room is judged at: those of its limit among the counter's channel sizes.
constexpr double JUDGED_SIZES[] = {0.1, 0.2, 0.3, 0.5, 1.0, 5.0};

std::string AcknowledgedText(const CAcknowledgement& ack) {
    return AcknowledgementText(ack);
}

// The room's sampling plan and what of it was done over the period: each schedule, the counts,
// every period not done as planned (with its acknowledgement) and the classification runs
// against the plan.
void AddPlanSection(CReportLines& out, const CRoomTrend& trend, const CPlanCheck& check) {
    const CSamplingPlan& plan = trend.plan;
    out.Line();
    out.Line(SOLID_RULE);
    // One entry for each planned sample, at the same index as in check.planned: 0 or more is a
    // place in trend.acknowledgements, -1 is an open flag, and another negative value gets a blank
    // lead below.
    const std::vector<int> acknowledgements = PlanAcknowledgements(check, trend);
    out.Wrapped("", "SAMPLING PLAN, version " + IntText(plan.nVersion) + ": " +
                        IntText(static_cast<long long>(check.planned.size())) +
                        " samples planned in the period; done " +
                        IntText(check.Count(CPlannedOutcome::Done)) + ", late " +
                        IntText(check.Count(CPlannedOutcome::Late)) + ", missed " +
                        IntText(check.Count(CPlannedOutcome::Missed)) + ", too small " +
                        IntText(check.Count(CPlannedOutcome::TooSmall)) + ", due " +
                        IntText(check.Count(CPlannedOutcome::Due)) + "; unplanned " +
                        IntText(static_cast<long long>(check.unplanned.size())) + "; " +
                        IntText(OpenPlanFlags(check, trend)) + " open");
    // Starts from the plan's own volume, and the loop raises it to the largest that a planned
    // location needs, so that one figure covers them all. With no plan volume (0) and locations
    // needing 2 L and 28.3 L, the result is 28.3 L.
    double dLeastLitres = plan.dClassificationLitres;
    for (const CPlanLocation& location : plan.locations)
        dLeastLitres = std::max(dLeastLitres, ClassificationLitres(trend.room, location));
    // The volume is rounded up to a hundredth, not to the nearest, so that the printed minimum
    // does not fall below the one required: 2.831 L becomes 2.84 L.
    out.Wrapped("  ",
                "Classification: " + CountText(plan.nSamplesPerLocation, "sample", "samples") +
                    " at each planned location, each at least 1 minute and " +
                    ShortestText(std::ceil(dLeastLitres * 100) / 100) + " L" +
                    (plan.dClassificationLitres > 0 ? std::string(" (the plan's)")
                                                    : std::string(" (ISO 14644-1 A.4.4)")));
    // One entry for each location, its schedules joined by "; ". A least volume or time of 0 means
    // that the schedule sets none, and its words are left out; a location without schedules reads
    // "not monitored".
    for (const CPlanLocation& location : plan.locations) {
        std::string strSchedules;
        for (const CPlanSchedule& schedule : location.schedules)
            strSchedules +=
                std::string(strSchedules.empty() ? "" : "; ") + OccupancyText(schedule.occupancy) +
                " every " + PlanEveryText(schedule) +
                (schedule.dVolumeLitres > 0
                     ? ", at least " + ShortestText(schedule.dVolumeLitres) + " L"
                     : std::string()) +
                (schedule.dMinutes > 0 ? ", at least " + ShortestText(schedule.dMinutes) + " min"
                                       : std::string());
        out.Wrapped("  ", LocationName(trend.room, location.nLocation) +
                              (location.bPlaced ? " (at " + ShortestText(location.dXm) + ", " +
                                                      ShortestText(location.dYm) + " m)"
                                                : std::string()) +
                              ": " + (strSchedules.empty() ? "not monitored" : strSchedules));
    }
    for (std::size_t n = 0; n < check.planned.size(); ++n) {
        const CPlannedSample& planned = check.planned[n];
        // Only outcomes that depart from the plan get a line of their own. Done and due samples
        // appear just in the counts above.
        if (planned.outcome == CPlannedOutcome::Done || planned.outcome == CPlannedOutcome::Due)
            continue;
        // The three leads have the same eight characters' length, as has the lead of the
        // acknowledgement below, so keep them equal when changing one.
        const char* pszLead = acknowledgements[n] == -1  ? "  OPEN  "
                              : acknowledgements[n] >= 0 ? "  ACK   "
                                                         : "        ";
        out.Wrapped(pszLead, std::string(PlannedOutcomeText(planned.outcome)) + ": " +
                                 LocationName(trend.room, planned.nLocation) + ", " +
                                 OccupancyText(planned.occupancy) + ", " +
                                 ClockText(planned.tFrom) + " to " + ClockText(planned.tUntil));
        if (acknowledgements[n] >= 0)
            out.Wrapped("        ",
                        AcknowledgedText(
                            trend.acknowledgements[static_cast<std::size_t>(acknowledgements[n])]));
    }
    // The runs are looked for in the same samples as the rest of the report. An empty list of
    // shortfalls means that the run met the plan; otherwise each shortfall follows on its own
    // line, indented further.
    for (const CRunAgainstPlan& run : CheckRunsAgainstPlan(trend.room, plan, trend.samples)) {
        out.Wrapped("  ", "Classification run of entry " + IntText(run.nRun) + ", " +
                              ClockText(run.tFirst) + " to " + ClockText(run.tLast) + ": " +
                              (run.shortfalls.empty() ? std::string("as the plan asks")
                                                      : "short of the plan"));
        for (const std::string& strShortfall : run.shortfalls)
            out.Wrapped("      ", strShortfall);
    }
    for (const std::string& strNote : check.notes)
        out.Wrapped("Note: ", strNote);
}

}  // namespace

// Empties the table before filling it, so the same table can be used again for another trend. The
// caller must pass excursionAcknowledgements and flagAcknowledgements with one entry for each
// excursion and flag, in the same order, and excursions whose nSample is a valid index into
// trend.samples, since the loops below index them directly.
void BuildTrendReport(const CReportTarget& target, const CRoomTrend& trend,
                      const CTrendReportFacts& facts, ReportLineTable& table) {
    const ReportLayout layout = ReportLayout::For(target);
    table.EmptyLines();
    CReportLines out(target, layout, table);
    // Starts a line with the name and puts the value at a fixed column, so that values line up
    // however long the name is. It captures out and layout by reference and can only be used while
    // they live.
    const auto Fact = [&](const std::string& strName, const std::string& strValue) {
        out.Line(strName).At(layout.x0 + FACT_COLUMN * layout.w0, strValue);
    };

    out.Line("|=========+=========+++ TREND REPORT +++==========+========|");
    out.Line();
    Fact("Room:", RoomLine(trend.room));
    std::string strLocations;
    // Locations are numbered from 1, since a level uses 0 to mean every location. A room with none
    // leaves the text empty, and the "Locations:" line is then dropped.
    for (int n = 1; n <= trend.room.nLocations; ++n)
        strLocations += (n > 1 ? "; " : "") + LocationName(trend.room, n);
    if (!strLocations.empty())
        Fact("Locations:", strLocations);
    Fact("Period:", facts.strPeriod);
    // front() and back() are read only when there are samples. They give the first and last time
    // because the samples stand in time order.
    Fact("Samples:",
         IntText(static_cast<long long>(trend.samples.size())) +
             (trend.samples.empty() ? std::string()
                                    : ", taken from " + ClockText(trend.samples.front().t) +
                                          " to " + ClockText(trend.samples.back().t)));
    Fact("Report made by:", facts.strMadeBy);
    Fact("Report made on:", facts.strMadeAt);
    for (const std::string& strNote : trend.notes)
        out.Wrapped("Note: ", strNote);

    out.Line();
    out.Line(SOLID_RULE);
    out.Line(
        "ALERT AND ACTION LEVELS (every version; a sample is judged against the version in "
        "force at its sampling time)");
    if (trend.levels.empty())
        out.Wrapped("  ",
                    "None set: the room's limit is its action level, without an alert level.");
    for (const CLevelVersion& version : trend.levels)
        out.Wrapped("  ", LevelLine(trend.room, version));

    out.Line();
    out.Line(SOLID_RULE);
    // An index of -1 marks an excursion that nobody has acknowledged, so counting that value gives
    // the open ones: indexes -1, 4, -1 make 2 not acknowledged.
    const auto nOpenExcursions = std::count(trend.excursionAcknowledgements.begin(),
                                            trend.excursionAcknowledgements.end(), -1);
    out.Line("EXCURSIONS: " + IntText(static_cast<long long>(trend.excursions.size())) + ", " +
             IntText(static_cast<long long>(nOpenExcursions)) + " not acknowledged");
    if (!trend.excursions.empty()) {
        // Columns at widths of "0" from the left edge: the times are the widest.
        const auto Column = [&](int nAt, const std::string& strText) {
            out.At(layout.x0 + nAt * layout.w0, strText);
        };
        // Line starts a row and Column adds cells to the row started last, so Line has to come
        // first in the header and in each row below.
        out.Line("  Sampled at");
        Column(26, "Location");
        Column(36, "Size, level");
        Column(54, "Value above level, /m³");  // a line draws five cells at most
        Column(80, "Download, record");
        // Kept now because Current() moves on with each line added; the table's range needs the
        // header's own number after the rows are written.
        const int nHeaderLine = out.Current();
        for (std::size_t n = 0; n < trend.excursions.size(); ++n) {
            const CExcursion& excursion = trend.excursions[n];
            const CTrendSample& sample = trend.samples[excursion.nSample];
            out.Line("  " + ClockText(sample.t));
            Column(26, IntText(sample.nLocation));
            Column(36, SizeName(excursion.dSizeUm) +
                           (excursion.level == CExcursionLevel::Action ? ", ACTION" : ", alert"));
            // Both figures are printed without decimals, the measured value first and the level it
            // passed second, such as "3600 > 3520".
            Column(54, FixedText(excursion.dValue, 0) + " > " + FixedText(excursion.dLevel, 0));
            // Slots count from 0 but records are shown from 1, so slot 0 prints as record 1.
            Column(80, IntText(sample.nDownloadId) + ", " + IntText(sample.nSlot + 1));
            if (trend.excursionAcknowledgements[n] >= 0)
                out.Wrapped("      ",
                            AcknowledgedText(trend.acknowledgements[static_cast<std::size_t>(
                                trend.excursionAcknowledgements[n])]));
        }
        // The range runs from the header to the last line written, which takes in the wrapped
        // acknowledgements between the rows. It is registered only when there are excursions, so
        // an empty table is not announced.
        table.AddTable(nHeaderLine, out.Current());
    }

    out.Line();
    out.Line(SOLID_RULE);
    out.Line("ADVERSE-TREND FLAGS: " + IntText(static_cast<long long>(trend.flags.size())) + ", " +
             IntText(trend.OpenFlags()) + " open");
    for (std::size_t n = 0; n < trend.flags.size(); ++n) {
        // A negative index means that no acknowledgement names this flag; only otherwise may it be
        // used to index trend.acknowledgements.
        const bool bOpen = trend.flagAcknowledgements[n] < 0;
        out.Wrapped(bOpen ? "  OPEN  " : "  ACK   ", trend.flags[n].strText);
        if (!bOpen)
            out.Wrapped("        ",
                        AcknowledgedText(trend.acknowledgements[static_cast<std::size_t>(
                            trend.flagAcknowledgements[n])]));
    }

    // Version 0 stands for a room without a plan. The closing sentence, the page count and
    // TrendReportCharts make the same test, and they must agree or the text would announce a
    // sketch that does not follow.
    if (trend.plan.nVersion > 0)
        AddPlanSection(out, trend, facts.planCheck);

    const std::vector<double> sizes = TrendReportSizes(trend);
    if (!sizes.empty()) {
        std::string strSizes;
        for (double dSize : sizes)
            strSizes += (strSizes.empty() ? "" : ", ") + SizeName(dSize);
        out.Line();
        out.Wrapped("", "The charts of every location at " + strSizes +
                            " follow on their own pages, the levels drawn over the spans they "
                            "held" +
                            (trend.plan.nVersion > 0
                                 ? std::string("; then the floor sketch of the sampling plan.")
                                 : std::string(".")));
    } else if (trend.plan.nVersion > 0) {
        out.Line();
        out.Wrapped("", "The floor sketch of the sampling plan follows on its own page.");
    }
    out.Line(SOLID_RULE);
    table.SetLineCount(out.Count());
    table.SetPageHeader(TrendChartHeader(trend.room, facts));
    // One page for each charted size and one more for the floor sketch where there is a plan: two
    // sizes and a plan make 3. This has to equal the number of models that TrendReportCharts
    // returns for the same trend.
    table.SetPagesAfter(static_cast<int>(sizes.size()) + (trend.plan.nVersion > 0 ? 1 : 0));
}

// Unlike BuildTrendReport, this does not test the plan's version: it writes the plan's section and
// announces one page after the lines whatever the version is, so it is meant for a room with a
// plan. That page is the sketch alone; TrendReportCharts would put the size charts before it.
void BuildPlanReport(const CReportTarget& target, const CRoomTrend& trend,
                     const CTrendReportFacts& facts, ReportLineTable& table) {
    const ReportLayout layout = ReportLayout::For(target);
    table.EmptyLines();
    CReportLines out(target, layout, table);
    const auto Fact = [&](const std::string& strName, const std::string& strValue) {
        out.Line(strName).At(layout.x0 + FACT_COLUMN * layout.w0, strValue);
    };
    out.Line("|=======+=======+++ SAMPLING PLAN REPORT +++=======+=======|");
    out.Line();
    Fact("Room:", RoomLine(trend.room));
    Fact("Period:", facts.strPeriod);
    Fact("Samples:", IntText(static_cast<long long>(trend.samples.size())));
    Fact("Report made by:", facts.strMadeBy);
    Fact("Report made on:", facts.strMadeAt);
    for (const std::string& strNote : trend.notes)
        out.Wrapped("Note: ", strNote);
    AddPlanSection(out, trend, facts.planCheck);
    out.Line();
    out.Wrapped("", "The floor sketch follows on its own page.");
    out.Line(SOLID_RULE);
    table.SetLineCount(out.Count());
    table.SetPageHeader(PlanReportHeader(trend.room, facts));
    table.SetPagesAfter(1);
}

std::string PlanReportHeader(const CRoom& room, const CTrendReportFacts& facts) {
    return "Sampling plan report, " + room.strName + ", " + facts.strPeriod;
}

std::string TrendChartHeader(const CRoom& room, const CTrendReportFacts& facts) {
    return "Trend report, " + room.strName + ", " + facts.strPeriod;
}

// Gathers the candidate sizes from the levels and the room's limit, then drops those at which no
// sample has a value, as their charts would have nothing measured to show. An empty result means
// no size charts and no sentence about them.
std::vector<double> TrendReportSizes(const CRoomTrend& trend) {
    // Whole nanometres make equal sizes compare equal even if their doubles differ in the last
    // bits: 0.3 µm from a level and from JUDGED_SIZES both become 300. The set also drops
    // duplicates and keeps the sizes in rising order.
    std::set<long long> named;  // in nanometres
    for (const CLevelVersion& version : trend.levels)
        named.insert(std::llround(version.dSizeUm * 1000));
    for (double dSize : JUDGED_SIZES) {
        double dLimit = 0;
        // Only the answer matters here, whether the room has a limit at this size; the limit's
        // value in dLimit is not used.
        if (RoomLimit(trend.room, dSize, dLimit))
            named.insert(std::llround(dSize * 1000));
    }
    std::vector<double> sizes;
    for (long long nNm : named) {
        const double dSize = static_cast<double>(nNm) / 1000;
        // ValueAtSize gives NaN for a sample without a value at the size, and one sample with a
        // value is enough to keep it. The size goes back to µm first, 300 becoming 0.3.
        if (std::any_of(trend.samples.begin(), trend.samples.end(), [dSize](const CTrendSample& s) {
                return !std::isnan(ValueAtSize(s, dSize));
            }))
            sizes.push_back(dSize);
    }
    return sizes;
}

// The models come in page order, the sizes from the smallest and the sketch last, as the report's
// closing sentence says. One level book serves every chart, so they all draw their levels from the
// same versions.
std::vector<CChartModel> TrendReportCharts(const CRoomTrend& trend,
                                           const CTrendReportFacts& facts) {
    const CLevelBook book(trend.room, trend.levels);
    std::vector<CChartModel> charts;
    for (double dSize : TrendReportSizes(trend)) {
        CTrendChartRequest request;
        request.dSizeUm = dSize;
        charts.push_back(BuildTrendChart(book, trend.samples, trend.excursions, request));
    }
    if (trend.plan.nVersion > 0)
        charts.push_back(BuildPlanSketch(trend, facts.planCheck, facts.strPeriod));
    return charts;
}
