// VexloSoft — a room's sampling plan against what was done: every sample that the plan's
// monitoring schedules ask for over a period, matched to the samples of the records assigned to
// the room; the missed, late, too small and unplanned ones. A missed or too small sample is a
// flag, acknowledged as the adverse-trend flags are.
//
// The periods that a schedule asks for a sample in, on the counter's clock: a shift is one of
// three of 8 hours from 06:00 (06:00, 14:00, 22:00); a day from midnight; a week from Monday; a
// month from its first; N days in steps of N from Monday 1970-01-05 (so that the periods are
// the same whatever span is checked). A sample
// in its period serves it; one that comes within a quarter of the period after it, where none
// came in it, serves it late. A period that has not ended by now is due, not missed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "trend/Excursions.h"
#include "trend/RoomTrend.h"
#include "trend/SamplingPlan.h"

enum class CPlannedOutcome { Done, Late, Missed, TooSmall, Due };

struct CPlannedSample {
    int nLocation = 0;
    COccupancy occupancy = COccupancy::AtRest;
    double tFrom = 0, tUntil = 0;  // the period it is asked for in
    CPlannedOutcome outcome = CPlannedOutcome::Missed;
    std::ptrdiff_t nSample = -1;  // the sample that served it (the largest); -1: none
};

struct CPlanCheck {
    int nPlanVersion = 0;
    std::vector<CPlannedSample> planned;  // by location, state and time
    std::vector<std::size_t> unplanned;   // samples at a location that no schedule asks for
    std::vector<std::string> notes;       // what the check could not judge, and why
    int Count(CPlannedOutcome outcome) const;
};

// "missed/LOCATION/YYYY-MM-DD HH:MM:SS" (the period's start), "small/RECORD": the keys that
// acknowledge a missed or too small sample; empty for a sample that raises no flag.
std::string PlannedKey(const CPlannedSample& planned, const std::vector<CTrendSample>& samples);
const char* PlannedOutcomeText(CPlannedOutcome outcome);

// The plan's monitoring schedules over [tSince, tUntil) against the samples (in time order, of
// records assigned to the room), as of tNow: a schedule in an occupancy state is served by the
// samples taken in it, as their assignment says (the records of monitoring do not say it), else
// in the room's state.
CPlanCheck CheckPlan(const CRoom& room, const CSamplingPlan& plan,
                     const std::vector<CTrendSample>& samples, double tSince, double tUntil,
                     double tNow);

// The start of the earliest period of the plan's schedules that holds at t: what a look at the
// periods due from t on needs to read back to.
double EarliestPeriodAt(const CSamplingPlan& plan, double t);

// What is due from now to nDays ahead: the end of the look (the midnight after the last day),
// and, from a check of the plan from EarliestPeriodAt(now) to that end as of now, the planned
// samples still due that begin before it, the soonest to end first.
double DueUntil(double tNow, int nDays);
std::vector<CPlannedSample> DueSamples(const CPlanCheck& check, double tUntil);

// The room's plan against the trend's samples over [tSince, tUntil) as of tNow; an open end is
// the first sample's day, or now. Empty for a room without a plan.
CPlanCheck CheckRoomPlan(const CRoomTrend& trend, double tSince, double tUntil, double tNow);
// Per planned sample, its acknowledgement in the trend; -1: open (a flag not acknowledged); -2:
// no flag (done, late or due).
std::vector<int> PlanAcknowledgements(const CPlanCheck& check, const CRoomTrend& trend);
int OpenPlanFlags(const CPlanCheck& check, const CRoomTrend& trend);

// A classification run assigned to the room against the plan: the run's samples (nRun) at each
// planned location, as many as the plan asks, each at least the volume it asks (A.4.4's, or
// more) and a minute long. What falls short, a line each; empty when the run is as planned.
struct CRunAgainstPlan {
    std::int64_t nRun = 0;  // the assignment
    double tFirst = 0, tLast = 0;
    std::vector<std::string> shortfalls;
};
std::vector<CRunAgainstPlan> CheckRunsAgainstPlan(const CRoom& room, const CSamplingPlan& plan,
                                                  const std::vector<CTrendSample>& samples);
// What the plan asks of a classification run of the room: "1 sample at each of the room's 6
// locations, each at least 5.69 L and a minute long" (a volume a location where they differ).
std::string RunAskedText(const CRoom& room, const CSamplingPlan& plan);
// For a verdict: what the plan asks of the run of samples (all of one run), and whether the run
// is as planned, with what falls short; the lines as a report prints them.
std::vector<std::string> RunPlanLines(const CRoom& room, const CSamplingPlan& plan,
                                      const std::vector<CTrendSample>& run);
