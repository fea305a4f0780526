// VexloSoft benchmarks — a year of a 20-location room: its samples judged against the levels in
// force (several versions), its adverse-trend flags found, and its sampling plan checked.
#include <benchmark/benchmark.h>

#include <random>

#include "trend/Excursions.h"
#include "trend/PlanCheck.h"
#include "trend/TrendFlags.h"
#include "trend/TrendTime.h"

namespace {

// A grade B room in operation, 20 locations, sampled every 15 minutes at each location for a
// year (701,280 samples of six channels), with a level version a month per location.
struct CYearOfRoom {
    CRoom room;
    std::vector<CLevelVersion> versions;
    std::vector<CTrendSample> samples;

    CYearOfRoom() {
        room.strName = "Filling room";
        room.scheme = CRoomScheme::Gmp;
        room.nGrade = 1;
        room.occupancy = COccupancy::InOperation;
        room.nLocations = 20;
        double t0 = 0;
        ParseClockTime("2026-01-01 00:00:00", t0);
        for (int nMonth = 0; nMonth < 12; ++nMonth)
            for (int nLocation = 0; nLocation <= 20; ++nLocation) {
                CLevelVersion version;
                version.nId = static_cast<std::int64_t>(versions.size()) + 1;
                version.nLocation = nLocation;
                version.dSizeUm = 0.5;
                version.dAlert = 150000 + 1000 * nLocation + 500 * nMonth;
                version.strFrom = "2026-" + std::string(nMonth < 9 ? "0" : "") +
                                  std::to_string(nMonth + 1) + "-01 00:00:00";
                versions.push_back(version);
            }
        std::mt19937 random(3);
        std::lognormal_distribution<double> noise(11, 0.6);
        for (int nStep = 0; nStep < 365 * 24 * 4; ++nStep)
            for (int nLocation = 1; nLocation <= 20; ++nLocation) {
                CTrendSample sample;
                sample.nRecordId = static_cast<std::int64_t>(samples.size()) + 1;
                sample.t = t0 + nStep * 900.0 + nLocation;
                sample.nLocation = nLocation;
                sample.nChannels = 6;
                sample.sizesUm = {0.3, 0.5, 1.0, 2.0, 5.0, 10.0};
                const double dHalf = noise(random);
                sample.values = {dHalf * 3, dHalf, dHalf / 3, dHalf / 10, dHalf / 100, 0};
                samples.push_back(sample);
            }
    }
};

const CYearOfRoom& Year() {
    static const CYearOfRoom s_year;
    return s_year;
}

// The samples judged against the levels in force at their times.
void BM_ExcursionsYearOf20Locations(benchmark::State& state) {
    const CYearOfRoom& year = Year();
    std::size_t nExcursions = 0;
    for (auto _ : state) {
        const CLevelBook book(year.room, year.versions);
        const std::vector<CExcursion> excursions = FindExcursions(book, year.samples);
        nExcursions = excursions.size();
        benchmark::DoNotOptimize(excursions.data());
    }
    state.counters["samples"] = static_cast<double>(year.samples.size());
    state.counters["excursions"] = static_cast<double>(nExcursions);
}
BENCHMARK(BM_ExcursionsYearOf20Locations)->Unit(benchmark::kMillisecond);

// The adverse-trend flags of those excursions.
void BM_FlagsYearOf20Locations(benchmark::State& state) {
    const CYearOfRoom& year = Year();
    const CLevelBook book(year.room, year.versions);
    const std::vector<CExcursion> excursions = FindExcursions(book, year.samples);
    double tNow = 0;
    ParseClockTime("2026-12-31 23:59:59", tNow);
    std::size_t nFlags = 0;
    for (auto _ : state) {
        const std::vector<CTrendFlag> flags = FindFlags(year.room, year.samples, excursions, tNow);
        nFlags = flags.size();
        benchmark::DoNotOptimize(flags.data());
    }
    state.counters["samples"] = static_cast<double>(year.samples.size());
    state.counters["flags"] = static_cast<double>(nFlags);
}
BENCHMARK(BM_FlagsYearOf20Locations)->Unit(benchmark::kMillisecond);

// The year against a plan that asks each location for a sample every shift (21,900 periods),
// at least 28.3 L: each period matched to its samples.
void BM_PlanCheckYearOf20Locations(benchmark::State& state) {
    const CYearOfRoom& year = Year();
    std::vector<CTrendSample> samples = year.samples;
    for (CTrendSample& sample : samples) {
        sample.dLitres = 28.3;
        sample.dMinutes = 10;
    }
    CSamplingPlan plan;
    plan.nVersion = 1;
    for (int nLocation = 1; nLocation <= 20; ++nLocation) {
        CPlanLocation location;
        location.nLocation = nLocation;
        CPlanSchedule schedule;
        schedule.occupancy = year.room.occupancy;
        schedule.every = CPlanEvery::Shift;
        schedule.dVolumeLitres = 28.3;
        location.schedules.push_back(schedule);
        plan.locations.push_back(location);
    }
    double tSince = 0, tUntil = 0;
    ParseClockTime("2026-01-01 00:00:00", tSince);
    ParseClockTime("2027-01-01 00:00:00", tUntil);
    std::size_t nPlanned = 0;
    for (auto _ : state) {
        const CPlanCheck check = CheckPlan(year.room, plan, samples, tSince, tUntil, tUntil);
        nPlanned = check.planned.size();
        benchmark::DoNotOptimize(check.planned.data());
    }
    state.counters["samples"] = static_cast<double>(samples.size());
    state.counters["periods"] = static_cast<double>(nPlanned);
}
BENCHMARK(BM_PlanCheckYearOf20Locations)->Unit(benchmark::kMillisecond);

}  // namespace
