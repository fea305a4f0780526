// VexloSoft — a room's sampling plan against what was done.
#include "trend/PlanCheck.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "device/ClockTime.h"
#include "device/TextFormat.h"

namespace {

// Lays the plan's monitoring schedules out as periods, matches the samples to them, and separately
// holds classification runs against the volumes and numbers asked. CheckPlan steps from period to
// period with PeriodAround; its CPlanCheck then feeds the due list, the flag keys and the count of
// open flags. Times are seconds from 1970-01-01, and the samples must come in time order, since
// the searches and the first and last times of a run rely on it. A planned entry names its sample
// by index, so a check must be read with the samples it was made from.
constexpr double HOUR = 3600.0;
constexpr double SHIFT = 8 * HOUR;
constexpr double FIRST_SHIFT = 6 * HOUR;
constexpr double FIRST_DAYS_FROM = 4 * 86400.0;  // Monday 1970-01-05: where N days count from

// The start of the period of the schedule that holds t, and the start of the next.
void PeriodAround(const CPlanSchedule& schedule, double tFirstDay, double t, double& tFrom,
                  double& tUntil) {
    const double tDay = std::floor(t / CLOCK_DAY) * CLOCK_DAY;
    switch (schedule.every) {
        case CPlanEvery::Shift:
            // Shifts are counted from 06:00, so the early hours fall to the night shift of the day
            // before: at 03:00, (3 - 6) / 8 floors to -1, which gives 22:00 yesterday until 06:00
            // today.
            tFrom = std::floor((t - FIRST_SHIFT) / SHIFT) * SHIFT + FIRST_SHIFT;
            tUntil = tFrom + SHIFT;
            return;
        case CPlanEvery::Day:
            tFrom = tDay;
            tUntil = tDay + CLOCK_DAY;
            return;
        case CPlanEvery::Week: {
            // 1970-01-01 was a Thursday: three days after a Monday.
            const long long nDay = static_cast<long long>(tDay / CLOCK_DAY);
            // The second modulo keeps the result in 0 to 6 for days before 1970, where % alone
            // goes negative: day 0 gives 3, day 4 gives 0 (a Monday), and day -5 gives 5, back to
            // Monday, day -10.
            const long long nSinceMonday = ((nDay + 3) % 7 + 7) % 7;
            tFrom = tDay - static_cast<double>(nSinceMonday) * CLOCK_DAY;
            tUntil = tFrom + 7 * CLOCK_DAY;
            return;
        }
        case CPlanEvery::Month: {
            long long y = 0;
            unsigned m = 0, d = 0;
            CivilFromDays(static_cast<long long>(tDay / CLOCK_DAY), y, m, d);
            tFrom = static_cast<double>(DaysFromCivil(y, m, 1)) * CLOCK_DAY;
            // The length of a month varies, so the end is computed as the first of the next month,
            // with December rolling over to January of the next year.
            tUntil =
                static_cast<double>(DaysFromCivil(m == 12 ? y + 1 : y, m == 12 ? 1 : m + 1, 1)) *
                CLOCK_DAY;
            return;
        }
        case CPlanEvery::Days: {
            // At least one day, since a length of 0 would divide by zero below. With N = 3, a time
            // in the middle of day 8 gives floor(4.5 / 3) = 1, the period from day 7 to day 10.
            const double dLength = std::max(1, schedule.nDays) * CLOCK_DAY;
            tFrom = tFirstDay + std::floor((t - tFirstDay) / dLength) * dLength;
            tUntil = tFrom + dLength;
            return;
        }
    }
}

bool LargeEnough(const CTrendSample& sample, const CPlanSchedule& schedule) {
    // Both the volume and the duration must be met. The 1e-9 keeps a sample that equals the demand
    // from failing on floating-point rounding.
    return sample.dLitres + 1e-9 >= schedule.dVolumeLitres &&
           sample.dMinutes + 1e-9 >= schedule.dMinutes;
}

}  // namespace

int CPlanCheck::Count(CPlannedOutcome outcome) const {
    return static_cast<int>(
        std::count_if(planned.begin(), planned.end(),
                      [outcome](const CPlannedSample& p) { return p.outcome == outcome; }));
}

const char* PlannedOutcomeText(CPlannedOutcome outcome) {
    switch (outcome) {
        case CPlannedOutcome::Done:
            return "done";
        case CPlannedOutcome::Late:
            return "late";
        case CPlannedOutcome::Missed:
            return "missed";
        case CPlannedOutcome::TooSmall:
            return "too small";
        case CPlannedOutcome::Due:
            return "due";
    }
    return "";
}

std::string PlannedKey(const CPlannedSample& planned, const std::vector<CTrendSample>& samples) {
    // The period's start and the record's number stay the same when the check is run again over
    // another span, while an index into the samples may not; an acknowledgement therefore finds
    // its flag again.
    if (planned.outcome == CPlannedOutcome::Missed)
        return "missed/" + IntText(planned.nLocation) + "/" + ClockText(planned.tFrom);
    if (planned.outcome == CPlannedOutcome::TooSmall && planned.nSample >= 0 &&
        static_cast<std::size_t>(planned.nSample) < samples.size())
        return "small/" + IntText(samples[static_cast<std::size_t>(planned.nSample)].nRecordId);
    return "";
}

CPlanCheck CheckPlan(const CRoom& room, const CSamplingPlan& plan,
                     const std::vector<CTrendSample>& samples, double tSince, double tUntil,
                     double tNow) {
    CPlanCheck check;
    check.nPlanVersion = plan.nVersion;
    // The monitoring samples of each location and occupancy state (the assignment's, else the
    // room's), in time order (a classification run's are checked by CheckRunsAgainstPlan).
    std::map<std::pair<int, COccupancy>, std::vector<std::size_t>> byLocation;
    // Indices are added in rising order, so each list stays in time order, which the binary search
    // below needs.
    for (std::size_t n = 0; n < samples.size(); ++n)
        if (samples[n].nRun == 0 && samples[n].t >= tSince && samples[n].t < tUntil)
            byLocation[{samples[n].nLocation,
                        samples[n].bState ? samples[n].occupancy : room.occupancy}]
                .push_back(n);
    const double tFirstDay = FIRST_DAYS_FROM;
    std::map<std::pair<int, COccupancy>, bool> scheduled;
    for (const CPlanLocation& location : plan.locations) {
        for (const CPlanSchedule& schedule : location.schedules) {
            // Noted even if no period of the schedule falls in the span, so that samples taken
            // here in this state do not count as unplanned.
            scheduled[{location.nLocation, schedule.occupancy}] = true;
            // The lookup adds an empty list where nothing was sampled; the reference stays good,
            // as later insertions into a std::map do not move its elements.
            const std::vector<std::size_t>& own =
                byLocation[{location.nLocation, schedule.occupancy}];
            const auto FirstFrom = [&](double t) {
                return std::lower_bound(own.begin(), own.end(), t, [&](std::size_t n, double tAt) {
                    return samples[n].t < tAt;
                });
            };
            double tFrom = 0, tEnd = 0;
            // A period already running at tSince is left out, as its earlier samples lie outside
            // the span: a weekly schedule checked from a Wednesday starts with the Monday after.
            PeriodAround(schedule, tFirstDay, tSince, tFrom, tEnd);
            // The first whole period from the check's start on.
            if (tFrom < tSince)
                PeriodAround(schedule, tFirstDay, tEnd, tFrom, tEnd);
            // tEnd is passed both as the time to look up, by value, and as the end to overwrite,
            // by reference; the copy keeps the new period from disturbing its own computation. A
            // period's end belongs to the next one, so the walk leaves no gaps.
            for (; tFrom < tUntil; PeriodAround(schedule, tFirstDay, tEnd, tFrom, tEnd)) {
                CPlannedSample planned{location.nLocation,
                                       schedule.occupancy,
                                       tFrom,
                                       tEnd,
                                       CPlannedOutcome::Missed,
                                       -1};
                // The largest sample of the period serves it.
                for (auto it = FirstFrom(tFrom); it != own.end() && samples[*it].t < tEnd; ++it)
                    if (planned.nSample < 0 ||
                        samples[*it].dLitres >
                            samples[static_cast<std::size_t>(planned.nSample)].dLitres)
                        planned.nSample = static_cast<std::ptrdiff_t>(*it);
                // Volumes are not added up: where 80 L are asked, samples of 50 and 100 L make it
                // done, but two of 50 L are too small. Among equal volumes the earliest stays. A
                // sample found settles the outcome even while the period still runs.
                if (planned.nSample >= 0) {
                    planned.outcome =
                        LargeEnough(samples[static_cast<std::size_t>(planned.nSample)], schedule)
                            ? CPlannedOutcome::Done
                            : CPlannedOutcome::TooSmall;
                } else if (tEnd > tNow) {
                    // Tested before the cut at tUntil, so a period still running now is kept
                    // although it ends after the span; DueSamples depends on finding it.
                    planned.outcome = CPlannedOutcome::Due;
                } else if (tEnd > tUntil) {
                    continue;  // its end lies after the check's: not judged
                } else {
                    // A quarter of the period: 2 hours for a shift, 6 for a day. The sample must
                    // come before that moment, so one at exactly 06:00 does not save the day
                    // before. It is not used up either: taken at 03:00, it makes yesterday late
                    // and can also serve today. Until such a sample arrives, the ended period
                    // counts as missed.
                    const double tGrace = tEnd + (tEnd - tFrom) / 4;
                    const auto it = FirstFrom(tEnd);
                    if (it != own.end() && samples[*it].t < std::min(tGrace, tUntil)) {
                        planned.nSample = static_cast<std::ptrdiff_t>(*it);
                        planned.outcome = CPlannedOutcome::Late;
                    }
                }
                check.planned.push_back(planned);
            }
        }
    }
    // The key includes the occupancy state, so a sample at a planned location is still unplanned
    // if no schedule there asks for its state.
    for (const auto& [where, own] : byLocation)
        if (!scheduled.count(where))
            check.unplanned.insert(check.unplanned.end(), own.begin(), own.end());
    // The groups were appended by location and state; sorting the indices brings them back into
    // time order.
    std::sort(check.unplanned.begin(), check.unplanned.end());
    return check;
}

CPlanCheck CheckRoomPlan(const CRoomTrend& trend, double tSince, double tUntil, double tNow) {
    if (trend.plan.nVersion <= 0)
        return CPlanCheck();
    // Taken back to midnight because CheckPlan skips a period that began before tSince: with a
    // first sample at 09:30, a daily schedule would otherwise lose that whole day. A NaN counts as
    // open too.
    if (!std::isfinite(tSince))
        tSince = trend.samples.empty()
                     ? std::floor(tNow / CLOCK_DAY) * CLOCK_DAY
                     : std::floor(trend.samples.front().t / CLOCK_DAY) * CLOCK_DAY;
    if (!std::isfinite(tUntil))
        tUntil = tNow;
    return CheckPlan(trend.room, trend.plan, trend.samples, tSince, tUntil, tNow);
}

double EarliestPeriodAt(const CSamplingPlan& plan, double t) {
    // Starting from midnight gives a result for a plan without schedules as well, and means the
    // answer is never later than the start of t's day.
    double tEarliest = std::floor(t / CLOCK_DAY) * CLOCK_DAY;
    for (const CPlanLocation& location : plan.locations)
        for (const CPlanSchedule& schedule : location.schedules) {
            double tFrom = 0, tUntil = 0;
            // Uses the same origin for N-day periods as CheckPlan, so the starts agree and a check
            // from here on keeps the periods running at t. On the 20th a monthly schedule reaches
            // back to the 1st.
            PeriodAround(schedule, FIRST_DAYS_FROM, t, tFrom, tUntil);
            tEarliest = std::min(tEarliest, tFrom);
        }
    return tEarliest;
}

double DueUntil(double tNow, int nDays) {
    // Today counts in addition to nDays: on a Tuesday at 15:00 with nDays = 2 the look ends on
    // Friday at 00:00.
    return std::floor(tNow / CLOCK_DAY) * CLOCK_DAY + (nDays + 1) * CLOCK_DAY;
}

std::vector<CPlannedSample> DueSamples(const CPlanCheck& check, double tUntil) {
    std::vector<CPlannedSample> due;
    for (const CPlannedSample& planned : check.planned)
        if (planned.outcome == CPlannedOutcome::Due && planned.tFrom < tUntil)
            due.push_back(planned);
    // Ties in the end go by location number, and what still ties keeps the order of the check.
    std::stable_sort(due.begin(), due.end(), [](const CPlannedSample& a, const CPlannedSample& b) {
        return a.tUntil != b.tUntil ? a.tUntil < b.tUntil : a.nLocation < b.nLocation;
    });
    return due;
}

// The result runs parallel to check.planned, index for index, which is why an entry without a key
// gets -2 instead of being skipped.
std::vector<int> PlanAcknowledgements(const CPlanCheck& check, const CRoomTrend& trend) {
    std::vector<int> acknowledgements;
    for (const CPlannedSample& planned : check.planned) {
        const std::string strKey = PlannedKey(planned, trend.samples);
        acknowledgements.push_back(strKey.empty() ? -2 : trend.AcknowledgementOf(strKey));
    }
    return acknowledgements;
}

int OpenPlanFlags(const CPlanCheck& check, const CRoomTrend& trend) {
    const std::vector<int> acknowledgements = PlanAcknowledgements(check, trend);
    return static_cast<int>(std::count(acknowledgements.begin(), acknowledgements.end(), -1));
}

namespace {

// The least volume of a classification sample at the location, as the plan asks it.
double RunLitres(const CRoom& room, const CSamplingPlan& plan, int nLocation) {
    // Stands in for a location the plan does not list, so that its least volume can still be
    // worked out.
    CPlanLocation none;
    none.nLocation = nLocation;
    const CPlanLocation* pPlanned = PlanLocation(plan, nLocation);
    // The plan's own volume can raise the minimum but not lower it: with 5.69 L worked out for the
    // location, a plan of 10 L asks for 10 and a plan of 0 for 5.69.
    return std::max(plan.dClassificationLitres,
                    ClassificationLitres(room, pPlanned != nullptr ? *pPlanned : none));
}

std::string LitresText(double dLitres) {
    // Rounded up, so that the printed demand is never below the real one: 5.682 L reads as 5.69 L.
    return ShortestText(std::ceil(dLitres * 100) / 100) + " L";
}

}  // namespace

std::string RunAskedText(const CRoom& room, const CSamplingPlan& plan) {
    std::string strVolumes;
    bool bSame = true;
    for (int n = 1; n <= room.nLocations; ++n) {
        const double dLitres = RunLitres(room, plan, n);
        // Compares the printed texts, not the numbers, so volumes that differ only beyond the
        // second decimal count as the same.
        bSame = bSame && LitresText(dLitres) == LitresText(RunLitres(room, plan, 1));
        strVolumes += (n > 1 ? "; " : "") + IntText(n) + ": " + LitresText(dLitres);
    }
    // A room without locations leaves bSame true, so the test of nLocations keeps a volume for
    // location 1 from being quoted.
    return CountText(plan.nSamplesPerLocation, "sample", "samples") + " at each of the room's " +
           CountText(room.nLocations, "location", "locations") + ", each at least " +
           (bSame && room.nLocations > 0 ? LitresText(RunLitres(room, plan, 1))
                                         : "the volume of its location (" + strVolumes + ")") +
           " and a minute long";
}

std::vector<std::string> RunPlanLines(const CRoom& room, const CSamplingPlan& plan,
                                      const std::vector<CTrendSample>& run) {
    std::vector<std::string> lines = {room.strName + ", version " + IntText(plan.nVersion) + ": " +
                                      RunAskedText(room, plan)};
    // The samples are expected to be of one run, so the first result is the one reported; the list
    // is empty when no sample carries a run number.
    const std::vector<CRunAgainstPlan> checked = CheckRunsAgainstPlan(room, plan, run);
    if (checked.empty()) {
        lines.push_back("This run has no samples the plan can be checked against.");
        return lines;
    }
    const std::vector<std::string>& shortfalls = checked.front().shortfalls;
    lines.push_back(shortfalls.empty() ? std::string("This run is as the plan asks.")
                                       : "This run falls short of the plan: " +
                                             CountText(static_cast<long long>(shortfalls.size()),
                                                       "shortfall", "shortfalls") +
                                             ".");
    lines.insert(lines.end(), shortfalls.begin(), shortfalls.end());
    return lines;
}

std::vector<CRunAgainstPlan> CheckRunsAgainstPlan(const CRoom& room, const CSamplingPlan& plan,
                                                  const std::vector<CTrendSample>& samples) {
    // Holds pointers into the caller's samples, which stay valid because that vector is not
    // changed here.
    std::map<std::int64_t, std::vector<const CTrendSample*>> runs;
    for (const CTrendSample& sample : samples)
        if (sample.nRun != 0)
            runs[sample.nRun].push_back(&sample);
    std::vector<CRunAgainstPlan> checked;
    for (const auto& [nRun, own] : runs) {
        CRunAgainstPlan run;
        run.nRun = nRun;
        // A run exists here only once a sample was added, so front and back are there; they are
        // the first and last in time because the samples are.
        run.tFirst = own.front()->t;
        run.tLast = own.back()->t;
        std::map<int, std::vector<const CTrendSample*>> byLocation;
        for (const CTrendSample* pSample : own)
            byLocation[pSample->nLocation].push_back(pSample);
        for (int nLocation = 1; nLocation <= room.nLocations; ++nLocation) {
            const double dLitres = RunLitres(room, plan, nLocation);
            // A location without samples gets an empty list here, and so is reported with 0
            // samples below.
            const std::vector<const CTrendSample*>& taken = byLocation[nLocation];
            const std::string strWhere = "location " + IntText(nLocation);
            if (static_cast<int>(taken.size()) < plan.nSamplesPerLocation)
                run.shortfalls.push_back(
                    strWhere + ": " +
                    CountText(static_cast<long long>(taken.size()), "sample", "samples") +
                    ", the plan asks for " + IntText(plan.nSamplesPerLocation));
            // Each sample is judged by itself, including those beyond the number asked: one short
            // sample is a shortfall even beside enough good ones.
            for (const CTrendSample* pSample : taken)
                if (pSample->dLitres + 1e-9 < dLitres || pSample->dMinutes + 1e-9 < 1)
                    run.shortfalls.push_back(
                        strWhere + ": a sample of " +
                        ShortestText(std::round(pSample->dLitres * 100) / 100) + " L in " +
                        ShortestText(std::round(pSample->dMinutes * 100) / 100) +
                        " min, the plan asks for " + LitresText(dLitres) +
                        " and a minute at least (ISO 14644-1:2015 A.4.4)");
        }
        // The empty lists added above lie within 1 to nLocations, so what is caught here comes
        // from real samples, one line a location however many there are.
        for (const auto& [nLocation, taken] : byLocation)
            if (nLocation < 1 || nLocation > room.nLocations)
                run.shortfalls.push_back("location " + IntText(nLocation) +
                                         " is no location of the room");
        checked.push_back(run);
    }
    return checked;
}
