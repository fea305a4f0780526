// A room's sampling plan against the samples of its assigned records: each period that a
// schedule asks for a sample in, done, late, missed, too small or still due; the unplanned.
#include <gtest/gtest.h>

#include "chart/ChartFrame.h"
#include "device/ClockTime.h"
#include "trend/PlanCheck.h"
#include "trend/PlanSketch.h"
#include "trend/TrendTime.h"

namespace {

double At(const char* pszTime) {
    double t = 0;
    EXPECT_TRUE(ParseClockTime(pszTime, t)) << pszTime;
    return t;
}

CTrendSample Sample(int nLocation, const char* pszTime, double dLitres = 30, double dMinutes = 1,
                    std::int64_t nRun = 0) {
    static std::int64_t s_nRecord = 0;
    CTrendSample sample;
    sample.nRecordId = ++s_nRecord;
    sample.nLocation = nLocation;
    sample.t = At(pszTime);
    sample.dLitres = dLitres;
    sample.dMinutes = dMinutes;
    sample.nRun = nRun;
    return sample;
}

CPlanLocation Scheduled(int nLocation, const char* pszEvery,
                        COccupancy occupancy = COccupancy::AtRest) {
    CPlanLocation location;
    location.nLocation = nLocation;
    CPlanSchedule schedule;
    EXPECT_TRUE(ParsePlanEvery(pszEvery, schedule));
    schedule.occupancy = occupancy;
    schedule.dVolumeLitres = 28.3;
    schedule.dMinutes = 1;
    location.schedules.push_back(schedule);
    return location;
}

CRoom Room() {
    CRoom room;
    room.strName = "Filling room";
    room.nIsoClass = 7;
    room.dAreaM2 = 24;
    room.nLocations = 6;
    return room;
}

// What became of each period of location nLocation, in time order.
std::vector<CPlannedOutcome> Outcomes(const CPlanCheck& check, int nLocation) {
    std::vector<CPlannedOutcome> outcomes;
    for (const CPlannedSample& planned : check.planned)
        if (planned.nLocation == nLocation)
            outcomes.push_back(planned.outcome);
    return outcomes;
}

using O = CPlannedOutcome;

TEST(PlanCheck, EachPeriodOfEachScheduleIsDoneLateMissedTooSmallOrDue) {
    CSamplingPlan plan;
    plan.nVersion = 3;
    plan.locations = {Scheduled(1, "day"), Scheduled(3, "week"), Scheduled(4, "3 days"),
                      Scheduled(5, "day", COccupancy::InOperation)};
    std::vector<CTrendSample> samples = {
        // 2026-11-02 is a Monday.
        Sample(1, "2026-11-02 10:00:00"),
        Sample(1, "2026-11-03 10:00:00", 20),  // a smaller one the same day: the larger serves
        Sample(1, "2026-11-03 11:00:00"),
        Sample(4, "2026-11-03 12:00:00"),
        Sample(5, "2026-11-03 13:00:00"),  // at rest (the room's state): no schedule asks
        Sample(1, "2026-11-04 10:00:00"),
        Sample(5, "2026-11-04 10:00:00"),            // assigned as taken in operation (below)
        Sample(6, "2026-11-04 11:00:00"),            // location 6 has no schedule
        Sample(6, "2026-11-04 11:30:00", 30, 1, 7),  // a classification run's
        Sample(1, "2026-11-05 10:00:00", 10),        // too small
        Sample(3, "2026-11-05 10:00:00"),            // the week of the 2nd
        Sample(1, "2026-11-07 02:00:00"),            // the 6th's, late; and the 7th's
        Sample(1, "2026-11-07 10:00:00", 30, 0.5),   // too short, but the earlier serves
    };
    samples[6].bState = true;
    samples[6].occupancy = COccupancy::InOperation;
    // Checked over two weeks as of Sunday the 8th at noon: the 8th is due.
    const CPlanCheck check = CheckPlan(Room(), plan, samples, At("2026-11-02"), At("2026-11-16"),
                                       At("2026-11-08 12:00:00"));
    EXPECT_EQ(check.nPlanVersion, 3);
    EXPECT_EQ(Outcomes(check, 1),
              (std::vector<O>{O::Done, O::Done, O::Done, O::TooSmall, O::Late, O::Done, O::Due,
                              O::Due, O::Due, O::Due, O::Due, O::Due, O::Due, O::Due}));
    EXPECT_EQ(Outcomes(check, 3), (std::vector<O>{O::Done, O::Due}));
    // Every 3 days, counted from Monday 1970-01-05: the 1st to the 3rd began before the check
    // (its sample on the 3rd is not judged); the 4th to the 6th missed; from the 7th on due.
    EXPECT_EQ(Outcomes(check, 4), (std::vector<O>{O::Missed, O::Due, O::Due, O::Due}));
    // In operation, while the room is kept at rest: served by the sample assigned as taken in
    // operation alone.
    std::vector<O> inOperation = {O::Missed, O::Missed, O::Done, O::Missed, O::Missed, O::Missed};
    inOperation.resize(14, O::Due);
    EXPECT_EQ(Outcomes(check, 5), inOperation);
    EXPECT_TRUE(check.notes.empty());
    ASSERT_EQ(check.unplanned.size(), 2u);
    EXPECT_EQ(check.unplanned[0], 4u);  // location 5 at rest
    EXPECT_EQ(check.unplanned[1], 7u);  // location 6, not the run's sample
    EXPECT_EQ(check.Count(O::Done), 6);
    EXPECT_EQ(check.Count(O::Missed), 6);
    // The flags' keys: the missed period's start, the too small sample's record.
    std::vector<std::string> keys;
    for (const CPlannedSample& planned : check.planned)
        if (!PlannedKey(planned, samples).empty() && planned.nLocation != 5)
            keys.push_back(PlannedKey(planned, samples));
    EXPECT_EQ(keys, (std::vector<std::string>{"small/" + std::to_string(samples[9].nRecordId),
                                              "missed/4/2026-11-04 00:00:00"}));
}

TEST(PlanCheck, ShiftsWeeksAndMonthsStartWhereTheyDo) {
    CSamplingPlan plan;
    plan.nVersion = 1;
    plan.locations = {Scheduled(2, "shift"), Scheduled(3, "week"), Scheduled(5, "month")};
    const std::vector<CTrendSample> samples = {
        Sample(2, "2026-11-02 07:00:00"),  // 06:00 to 14:00
        Sample(2, "2026-11-02 23:00:00"),  // 22:00 to 06:00; and late for 14:00 to 22:00
        Sample(3, "2026-11-08 23:59:59"),  // Sunday: still the week from Monday the 2nd
        Sample(3, "2026-11-09 00:00:00"),  // Monday: the next week
        Sample(5, "2026-12-31 23:00:00"),
    };
    const CPlanCheck shifts =
        CheckPlan(Room(), plan, samples, At("2026-11-02"), At("2026-11-03"), At("2027-06-01"));
    EXPECT_EQ(Outcomes(shifts, 2), (std::vector<O>{O::Done, O::Late, O::Done}));
    const CPlanCheck months =
        CheckPlan(Room(), plan, samples, At("2026-11-01"), At("2027-01-01"), At("2027-06-01"));
    EXPECT_EQ(Outcomes(months, 5), (std::vector<O>{O::Missed, O::Done}));
    // Weeks from the first Monday on: the 2nd and the 9th, each with its sample; the six from
    // the 16th to the 21st of December without one, missed; the 28th's ends after the check's
    // end, not judged.
    EXPECT_EQ(Outcomes(months, 3), (std::vector<O>{O::Done, O::Done, O::Missed, O::Missed,
                                                   O::Missed, O::Missed, O::Missed, O::Missed}));
}

// What a look at the periods due needs to read back to: the start of the longest period that
// holds now (the month's here), never before it; a plan of shifts alone, today's shift.
TEST(PlanCheck, WhatIsDueReadsBackToTheEarliestPeriodThatHoldsNow) {
    CSamplingPlan plan;
    plan.locations = {Scheduled(1, "shift"), Scheduled(2, "week")};
    EXPECT_EQ(EarliestPeriodAt(plan, At("2026-11-18 12:00:00")), At("2026-11-16 00:00:00"));
    plan.locations.push_back(Scheduled(3, "month"));
    EXPECT_EQ(EarliestPeriodAt(plan, At("2026-11-18 12:00:00")), At("2026-11-01 00:00:00"));
    plan.locations = {Scheduled(1, "shift")};
    EXPECT_EQ(EarliestPeriodAt(plan, At("2026-11-18 03:00:00")), At("2026-11-17 22:00:00"));
    EXPECT_EQ(EarliestPeriodAt(plan, At("2026-11-18 12:00:00")), At("2026-11-18 00:00:00"));
}

// A classification run against the plan's locations, samples and volumes (ISO 7 judged at
// 0.5, 1 and 5 µm: 20 particles at 2,930 /m³ ask for 6.83 L).
TEST(PlanCheck, AClassificationRunIsCheckedAgainstThePlan) {
    CRoom room = Room();
    room.dAreaM2 = 8;
    room.nLocations = 4;
    CSamplingPlan plan;
    plan.nVersion = 1;
    plan.nSamplesPerLocation = 2;
    std::vector<CTrendSample> samples = {
        Sample(1, "2026-11-02 08:00:00", 28.3, 10, 5),
        Sample(1, "2026-11-02 08:10:00", 28.3, 10, 5),
        Sample(2, "2026-11-02 08:20:00", 28.3, 10, 5),
        Sample(3, "2026-11-02 08:30:00", 28.3, 10, 5), Sample(3, "2026-11-02 08:40:00", 2.83, 1, 5),
        Sample(9, "2026-11-02 08:50:00", 28.3, 10, 5),
        // A second run, as planned; and monitoring, which is no run.
        Sample(1, "2026-11-03 08:00:00", 6.84, 2.5, 6), Sample(1, "2026-11-03 08:05:00", 7, 2.5, 6),
        Sample(2, "2026-11-03 08:10:00", 7, 2.5, 6), Sample(2, "2026-11-03 08:15:00", 7, 2.5, 6),
        Sample(3, "2026-11-03 08:20:00", 7, 2.5, 6), Sample(3, "2026-11-03 08:25:00", 7, 2.5, 6),
        Sample(4, "2026-11-03 08:30:00", 7, 2.5, 6), Sample(4, "2026-11-03 08:35:00", 7, 2.5, 6),
        Sample(4, "2026-11-04 08:00:00", 1, 1)};
    const std::vector<CRunAgainstPlan> runs = CheckRunsAgainstPlan(room, plan, samples);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].nRun, 5);
    EXPECT_EQ(runs[0].shortfalls,
              (std::vector<std::string>{
                  "location 2: 1 sample, the plan asks for 2",
                  "location 3: a sample of 2.83 L in 1 min, the plan asks for 6.83 L and a minute "
                  "at least (ISO 14644-1:2015 A.4.4)",
                  "location 4: 0 samples, the plan asks for 2",
                  "location 9 is no location of the room"}));
    EXPECT_TRUE(runs[1].shortfalls.empty());
    EXPECT_EQ(runs[1].tFirst, At("2026-11-03 08:00:00"));
    // What the verdict of a run says: what the plan asks, then the run against it.
    const std::vector<CTrendSample> second(samples.begin() + 6, samples.begin() + 14);
    EXPECT_EQ(RunPlanLines(room, plan, second),
              (std::vector<std::string>{"Filling room, version 1: 2 samples at each of the "
                                        "room's 4 locations, each at least 6.83 L and a minute "
                                        "long",
                                        "This run is as the plan asks."}));
    // A location judged at 0.5 µm alone asks less (A.4.4's 2 L at least): each its own.
    plan.locations.resize(1);
    plan.locations[0].nLocation = 2;
    plan.locations[0].sizesUm = {0.5};
    EXPECT_EQ(RunAskedText(room, plan),
              "2 samples at each of the room's 4 locations, each at least the volume of its "
              "location (1: 6.83 L; 2: 2 L; 3: 6.83 L; 4: 6.83 L) and a minute long");
    // A plan that asks for more than A.4.4: the second run's samples fall short of it.
    plan.dClassificationLitres = 10;
    EXPECT_EQ(CheckRunsAgainstPlan(room, plan, samples)[1].shortfalls.size(), 8u);
    EXPECT_EQ(RunPlanLines(room, plan, second)[1],
              "This run falls short of the plan: 8 shortfalls.");
}

}  // namespace

// The floor sketch: each location in its worst state over the period (an excursion, then a
// missed or too small sample, then sampled), a placed one as a marker of that state's series,
// one without a place named in a note; the floor's outline a band, both axes metres from 0.
TEST(PlanSketch, EachLocationIsDrawnInItsWorstStateOverThePeriod) {
    CRoomTrend trend;
    trend.room = Room();
    trend.room.labels[2] = "Filling line";
    CSamplingPlan& plan = trend.plan;
    plan.nVersion = 2;
    plan.dWidthM = 6;
    plan.dDepthM = 4;
    plan.locations = {Scheduled(1, "day"), Scheduled(2, "day"), Scheduled(3, "day"),
                      Scheduled(4, "day")};
    const double places[][2] = {{1, 1}, {5.5, 3.5}, {3, 2}};
    for (std::size_t n = 0; n < 3; ++n) {
        plan.locations[n].bPlaced = true;
        plan.locations[n].dXm = places[n][0];
        plan.locations[n].dYm = places[n][1];
    }
    trend.samples = {Sample(1, "2026-11-02 10:00:00"), Sample(1, "2026-11-03 10:00:00"),
                     Sample(2, "2026-11-02 10:00:00"), Sample(4, "2026-11-02 10:00:00"),
                     Sample(4, "2026-11-03 10:00:00")};
    CExcursion excursion;
    excursion.nSample = 1;  // location 1's second sample
    trend.excursions = {excursion};
    const CPlanCheck check = CheckPlan(trend.room, plan, trend.samples, At("2026-11-02 00:00:00"),
                                       At("2026-11-04 00:00:00"), At("2026-12-01 00:00:00"));

    const std::vector<CLocationOverPeriod> states = LocationStates(trend, check);
    ASSERT_EQ(states.size(), 6u);  // the room's six, planned or not
    using S = CLocationState;
    const S expected[] = {S::Excursion, S::Missed,     S::Missed,
                          S::Sampled,   S::NotSampled, S::NotSampled};
    for (std::size_t n = 0; n < states.size(); ++n) {
        EXPECT_EQ(states[n].nLocation, static_cast<int>(n) + 1);
        EXPECT_EQ(states[n].state, expected[n]) << "location " << n + 1;
    }
    EXPECT_EQ(states[1].nMissed, 1);  // the 3rd
    EXPECT_EQ(states[0].nSamples, 2);
    EXPECT_EQ(states[4].pPlanned, nullptr);

    const CChartModel sketch = BuildPlanSketch(trend, check, "2026-11-02 to 2026-11-03");
    EXPECT_EQ(sketch.xKind, CChartXKind::Floor);
    EXPECT_EQ(sketch.strTitle,
              "Filling room: sampling plan version 2 over 2026-11-02 to 2026-11-03");
    ASSERT_EQ(sketch.series.size(), 4u);
    const auto Places = [&sketch](const char* pszSeries) {
        std::vector<std::pair<double, double>> places;
        for (const CChartSeries& series : sketch.series)
            if (series.strName == pszSeries)
                for (const CChartPoint& point : series.points)
                    places.emplace_back(point.x, point.y);
        return places;
    };
    using P = std::vector<std::pair<double, double>>;
    EXPECT_EQ(Places("Excursion"), (P{{1, 1}}));
    EXPECT_EQ(Places("Missed or too small"), (P{{3, 2}, {5.5, 3.5}}));  // in increasing x
    EXPECT_TRUE(Places("Sampled").empty());
    ASSERT_EQ(sketch.labels.size(), 3u);
    EXPECT_EQ(sketch.labels[1].strText, "2: Filling line");
    ASSERT_EQ(sketch.bands.size(), 1u);
    EXPECT_EQ(sketch.bands[0].x1, 6);
    EXPECT_EQ(sketch.bands[0].y1, 4);
    EXPECT_EQ(sketch.notes,
              (std::vector<std::string>{"Without a place on the floor: 4 (Sampled); 5 (Not "
                                        "sampled); 6 (Not sampled)."}));

    // Both axes metres, linear from the corner past the far wall, whatever the view's scale.
    CChartView view;  // logarithmic by default
    const CChartFrame frame = FrameChart(sketch, view, CChartRect{0, 0, 600, 400});
    EXPECT_FALSE(frame.y.IsLogarithmic());
    EXPECT_EQ(frame.x0, 0);
    EXPECT_GT(frame.x1, 6);
    EXPECT_EQ(frame.y.Low(), 0);
    EXPECT_GT(frame.y.High(), 4);
}
