// VexloSoft — the floor sketch of a room's sampling plan.
#include "trend/PlanSketch.h"

#include <algorithm>
#include <map>

#include "device/TextFormat.h"

namespace {

// The series of each state, and its style (ChartStyle.h): bluish green triangles for sampled,
// vermilion squares for missed, orange crosses for an excursion, sky-blue triangles for not
// sampled.
struct CStateSeries {
    CLocationState state;
    const char* pszName;
    int nStyle;
};
// A row's place in this table is also the index of its series in the sketch's model, and every
// CLocationState needs a row: a state without one would give BuildPlanSketch an index past the
// last series.
constexpr CStateSeries STATE_SERIES[] = {
    {CLocationState::Sampled, "Sampled", 2},
    {CLocationState::Missed, "Missed or too small", 1},
    {CLocationState::Excursion, "Excursion", 4},
    {CLocationState::NotSampled, "Not sampled", 5},
};

}  // namespace

// Takes the text from the series table, so the notes and the legend use the same words.
const char* LocationStateText(CLocationState state) {
    for (const CStateSeries& series : STATE_SERIES)
        if (series.state == state)
            return series.pszName;
    return "";
}

std::vector<CLocationOverPeriod> LocationStates(const CRoomTrend& trend, const CPlanCheck& check) {
    // Keyed by number, which gives the result its order and lets the passes below add to a
    // location in whatever sequence they meet it.
    std::map<int, CLocationOverPeriod> states;
    const auto At = [&states](int nLocation) -> CLocationOverPeriod& {
        CLocationOverPeriod& location = states[nLocation];
        location.nLocation = nLocation;
        return location;
    };
    // Enters the room's locations first, so that one with neither samples nor a plan still
    // appears, as not sampled.
    for (int n = 1; n <= trend.room.nLocations; ++n)
        At(n);
    // The pointers lead into trend.plan.locations, so the trend must outlive the returned list.
    for (const CPlanLocation& planned : trend.plan.locations)
        At(planned.nLocation).pPlanned = &planned;
    // Counts classification samples as well, while the missed and due numbers come from the
    // monitoring schedules alone.
    for (const CTrendSample& sample : trend.samples)
        ++At(sample.nLocation).nSamples;
    // The index is checked against the samples first; an excursion that points outside them is
    // left out.
    for (const CExcursion& excursion : trend.excursions)
        if (excursion.nSample < trend.samples.size())
            ++At(trend.samples[excursion.nSample].nLocation).nExcursions;
    // Done and late entries add nothing, as their samples were counted above.
    for (const CPlannedSample& planned : check.planned) {
        if (planned.outcome == CPlannedOutcome::Missed ||
            planned.outcome == CPlannedOutcome::TooSmall)
            ++At(planned.nLocation).nMissed;
        else if (planned.outcome == CPlannedOutcome::Due)
            ++At(planned.nLocation).nDue;
    }
    std::vector<CLocationOverPeriod> locations;
    for (auto& [nLocation, location] : states) {
        // The worst finding decides: five samples with one missed and no excursion make the
        // location missed. nDue has no say, so a location with nothing but due samples is not
        // sampled.
        location.state = location.nExcursions > 0 ? CLocationState::Excursion
                         : location.nMissed > 0   ? CLocationState::Missed
                         : location.nSamples > 0  ? CLocationState::Sampled
                                                  : CLocationState::NotSampled;
        locations.push_back(location);
    }
    return locations;
}

CChartModel BuildPlanSketch(const CRoomTrend& trend, const CPlanCheck& check,
                            const std::string& strPeriod) {
    const CSamplingPlan& plan = trend.plan;
    CChartModel model;
    model.xKind = CChartXKind::Floor;
    model.strTitle = trend.room.strName + ": sampling plan version " + IntText(plan.nVersion) +
                     " over " + strPeriod;
    model.strYTitle = "metres";
    // A series is made for every state, even one that stays empty, so that the indices match the
    // table.
    for (const CStateSeries& state : STATE_SERIES) {
        CChartSeries series;
        series.strName = state.pszName;
        series.nStyle = state.nStyle;
        model.series.push_back(series);
    }
    // Both sides must be above zero to draw the outline; with one missing, a note says so instead.
    if (plan.dWidthM > 0 && plan.dDepthM > 0) {
        CChartBand floor;
        floor.x0 = 0;
        floor.x1 = plan.dWidthM;
        floor.y0 = 0;
        floor.y1 = plan.dDepthM;
        floor.nRgb = 0xC8C8C8;
        floor.strLabel = trend.room.strName;
        model.bands.push_back(floor);
    } else {
        model.notes.push_back(
            "The plan gives no size of the floor: the sketch spans the locations' places.");
    }
    std::string strUnplaced;
    for (const CLocationOverPeriod& location : LocationStates(trend, check)) {
        const std::size_t nSeries = static_cast<std::size_t>(
            std::find_if(std::begin(STATE_SERIES), std::end(STATE_SERIES),
                         [&location](const CStateSeries& s) { return s.state == location.state; }) -
            std::begin(STATE_SERIES));
        const std::string strName = LocationName(trend.room, location.nLocation);
        // The null test comes first, since a location outside the plan has no bPlaced to read. Its
        // state goes into the note, so it is not lost from the sketch.
        if (location.pPlanned == nullptr || !location.pPlanned->bPlaced) {
            strUnplaced += (strUnplaced.empty() ? "" : "; ") + strName + " (" +
                           LocationStateText(location.state) + ")";
            continue;
        }
        CChartPoint point;
        point.x = location.pPlanned->dXm;
        point.y = location.pPlanned->dYm;
        point.nRecord = -1;
        model.series[nSeries].points.push_back(point);
        // The label carries its own coordinates, so sorting the points afterwards does not part it
        // from its marker.
        model.labels.push_back({point.x, point.y, strName});
    }
    // A series holds its points in increasing x.
    for (CChartSeries& series : model.series)
        std::stable_sort(series.points.begin(), series.points.end(),
                         [](const CChartPoint& a, const CChartPoint& b) { return a.x < b.x; });
    if (!strUnplaced.empty())
        model.notes.push_back("Without a place on the floor: " + strUnplaced + ".");
    return model;
}
