// VexloSoft — a room's trend as a chart.
#include "trend/TrendChart.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "chart/ChartDecimate.h"
#include "chart/ChartStyle.h"
#include "device/TextFormat.h"
#include "verdict/Verdict.h"

namespace {

bool SameSize(double a, double b) {
    return std::fabs(a - b) < 1e-9;
}

std::string LevelLabel(const char* pszWhat, double dLevel) {
    return std::string(pszWhat) + " " + FixedText(dLevel, 0);
}

}  // namespace

// Builds the series first, then their points, then the excursion marks, and last the level lines
// and version starts, which need the time span t0 to t1 that the points give.
CChartModel BuildTrendChart(const CLevelBook& levels, const std::vector<CTrendSample>& samples,
                            const std::vector<CExcursion>& excursions,
                            const CTrendChartRequest& request) {
    CChartModel model;
    const CRoom& room = levels.Room();
    model.xKind = CChartXKind::Time;
    model.strYTitle = "particles/m³";
    model.strTitle = room.strName + " (" + RoomClassText(room) + "), " + SizeName(request.dSizeUm);
    const auto Shown = [&request](int nLocation) {
        return request.locations.empty() ||
               std::find(request.locations.begin(), request.locations.end(), nLocation) !=
                   request.locations.end();
    };
    // A series per location, in the order of their numbers.
    std::map<int, int> seriesOf;
    // The map first gathers the locations shown and then numbers them in ascending order: samples
    // at 3, 1, 3 give location 1 series 0 and location 3 series 1.
    for (const CTrendSample& sample : samples)
        if (Shown(sample.nLocation))
            seriesOf.emplace(sample.nLocation, 0);
    for (auto& [nLocation, nSeries] : seriesOf) {
        nSeries = static_cast<int>(model.series.size());
        CChartSeries series;
        series.strName = "Location " + LocationName(room, nLocation);
        series.nStyle = nSeries;
        model.series.push_back(std::move(series));
    }
    double t0 = 0, t1 = 0;
    bool bAny = false;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const CTrendSample& sample = samples[i];
        const auto it = seriesOf.find(sample.nLocation);
        const double dValue = ValueAtSize(sample, request.dSizeUm);
        // A sample without a value at this size adds no point and does not widen the time span,
        // but its location keeps its series, which may stay empty.
        if (it == seriesOf.end() || std::isnan(dValue))
            continue;
        // The point carries the index into the whole samples list, not its position within the
        // series, so it can be traced back to its sample.
        model.series[static_cast<std::size_t>(it->second)].points.push_back(
            {sample.t, dValue, static_cast<int>(i)});
        t0 = bAny ? std::min(t0, sample.t) : sample.t;
        t1 = bAny ? std::max(t1, sample.t) : sample.t;
        bAny = true;
    }
    for (CChartSeries& series : model.series)
        SummariseSeries(series);
    for (const CExcursion& excursion : excursions) {
        // nSample is used as an index unchecked, so the excursions must have been found from this
        // same samples list.
        const CTrendSample& sample = samples[excursion.nSample];
        const auto it = seriesOf.find(sample.nLocation);
        if (it == seriesOf.end() || !SameSize(excursion.dSizeUm, request.dSizeUm))
            continue;
        model.marks.push_back({it->second,
                               excursion.level == CExcursionLevel::Action
                                   ? CMarkKind::ActionExcursion
                                   : CMarkKind::AlertExcursion,
                               {sample.t, excursion.dValue, static_cast<int>(excursion.nSample)}});
    }
    // Without a point t0 and t1 are both still 0 and no real time, so the levels must not be
    // looked up; the series go back without lines.
    if (!bAny) {
        model.notes.push_back("No sample of " + SizeName(request.dSizeUm) + " in the period.");
        return model;
    }
    // The levels of the location shown alone, else of all of them, span by span: a span ends
    // where a version starts.
    const int nLocation = request.locations.size() == 1 ? request.locations.front() : 0;
    double t = t0;
    // Each pass draws the levels in force at t and then jumps to where they end. With t0 = 100, t1
    // = 500 and one version starting at 300, the lines run from 100 to 300 and from 300 to 500.
    while (t <= t1) {
        double tFrom = 0, tUntil = 0;
        const CLevelsInForce inForce = levels.At(nLocation, request.dSizeUm, t, &tFrom, &tUntil);
        const double tEnd = std::min(tUntil, t1);
        if (inForce.bAlert)
            model.limits.push_back(
                {-1, inForce.dAlert, t, tEnd, LevelLabel("Alert", inForce.dAlert), ALERT_RGB});
        if (inForce.bAction)
            model.limits.push_back(
                {-1, inForce.dAction, t, tEnd, LevelLabel("Action", inForce.dAction), ACTION_RGB});
        // An infinite end stops the loop here. An end equal to t1 still gets one more pass,
        // because a version that starts at the last sample's time already holds for that sample;
        // its line has no length.
        if (!(tUntil <= t1))
            break;
        t = tUntil;
    }
    for (std::size_t n = 0; n < levels.Versions().size(); ++n) {
        const CLevelVersion& version = levels.Versions()[n];
        const double tStart = levels.Starts()[n];
        // Starts outside the plotted span are dropped. With one location shown, versions for all
        // locations count as well as its own; otherwise the versions of every location are marked.
        if (tStart >= t0 && tStart <= t1 && SameSize(version.dSizeUm, request.dSizeUm) &&
            (version.nLocation == 0 || version.nLocation == nLocation || nLocation == 0))
            model.moments.push_back({tStart, "Levels entry " + IntText(version.nId)});
    }
    return model;
}
