// VexloSoft — adverse-trend flags.
#include "trend/TrendFlags.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "chart/ChartTicks.h"
#include "device/TextFormat.h"
#include "trend/TrendTime.h"
#include "verdict/Verdict.h"

namespace {

std::string SizeKeyText(double dSizeUm) {
    return FixedText(dSizeUm, 1);
}

// Runs of at least nLength samples in a row of one location (in the order of samples) for which
// bHit holds; each maximal run once.
template <typename THit>
void FindRuns(const std::vector<CTrendSample>& samples, int nLength, THit bHit,
              const std::function<void(int, const std::vector<std::size_t>&)>& report) {
    if (nLength <= 0)
        return;
    std::map<int, std::vector<std::size_t>> running;  // per location, its current run
    const auto Close = [&](int nLocation, std::vector<std::size_t>& run) {
        if (static_cast<int>(run.size()) >= nLength)
            report(nLocation, run);
        run.clear();
    };
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int nLocation = samples[i].nLocation;
        std::vector<std::size_t>& run = running[nLocation];
        const int nHit = bHit(i);
        if (nHit < 0)
            continue;  // no value here: neither extends nor breaks the run
        if (nHit > 0)
            run.push_back(i);
        else
            Close(nLocation, run);
    }
    for (auto& [nLocation, run] : running)
        Close(nLocation, run);
}

}  // namespace

std::vector<CTrendFlag> FindFlags(const CRoom& room, const std::vector<CTrendSample>& samples,
                                  const std::vector<CExcursion>& excursions, double tNow) {
    std::vector<CTrendFlag> flags;
    const CFlagRules& rules = room.rules;

    // The sizes that have an excursion, and per sample and size whether it has one.
    std::set<long long> sizes;
    std::set<std::pair<std::size_t, long long>> hit;
    for (const CExcursion& excursion : excursions) {
        const long long nSize = std::llround(excursion.dSizeUm * 1000.0);
        sizes.insert(nSize);
        hit.insert({excursion.nSample, nSize});
    }

    // Excursions on N samples in a row at a location, per size.
    for (const long long nSize : sizes) {
        const double dSizeUm = static_cast<double>(nSize) / 1000.0;
        FindRuns(
            samples, rules.nConsecutiveExcursions,
            [&](std::size_t i) {
                if (!std::isfinite(ValueAtSize(samples[i], dSizeUm)))
                    return -1;
                return hit.count({i, nSize}) > 0 ? 1 : 0;
            },
            [&](int nLocation, const std::vector<std::size_t>& run) {
                CTrendFlag flag;
                flag.kind = CFlagKind::ConsecutiveExcursions;
                flag.nLocation = nLocation;
                flag.dSizeUm = dSizeUm;
                flag.samples = run;
                flag.tFirst = samples[run.front()].t;
                flag.tLast = samples[run.back()].t;
                flag.strKey = "consecutive/" + IntText(nLocation) + "/" + SizeKeyText(dSizeUm) +
                              "/" + IntText(samples[run.front()].nRecordId);
                flag.strText = IntText(static_cast<long long>(run.size())) +
                               " samples in a row above the alert level at location " +
                               LocationName(room, nLocation) + ", " + SizeName(dSizeUm) +
                               ", from " + ClockText(flag.tFirst) + " to " + ClockText(flag.tLast);
                flags.push_back(std::move(flag));
            });
    }

    // Excursions at N or more locations on one day.
    if (rules.nLocationsOneDay > 0) {
        std::map<long long, std::map<int, std::vector<std::size_t>>> days;
        for (const CExcursion& excursion : excursions) {
            const CTrendSample& sample = samples[excursion.nSample];
            std::vector<std::size_t>& at = days[DayOf(sample.t)][sample.nLocation];
            if (at.empty() || at.back() != excursion.nSample)
                at.push_back(excursion.nSample);
        }
        for (const auto& [nDay, locations] : days) {
            if (static_cast<int>(locations.size()) < rules.nLocationsOneDay)
                continue;
            CTrendFlag flag;
            flag.kind = CFlagKind::LocationsOneDay;
            std::string strLocations;
            for (const auto& [nLocation, at] : locations) {
                flag.samples.insert(flag.samples.end(), at.begin(), at.end());
                strLocations += (strLocations.empty() ? "" : ", ") + IntText(nLocation);
            }
            std::sort(flag.samples.begin(), flag.samples.end());
            flag.tFirst = samples[flag.samples.front()].t;
            flag.tLast = samples[flag.samples.back()].t;
            const std::string strDay = ClockText(flag.tFirst, true);
            flag.strKey = "locations/" + strDay;
            flag.strText = "Excursions at " + IntText(static_cast<long long>(locations.size())) +
                           " locations on " + strDay + " (" + strLocations + ")";
            flags.push_back(std::move(flag));
        }
    }

    // Grade A: counts at 5 µm on N samples in a row at a location.
    if (room.scheme == CRoomScheme::Gmp && room.nGrade == 0) {
        FindRuns(
            samples, rules.nConsecutiveFiveMicron,
            [&](std::size_t i) {
                const double dValue = ValueAtSize(samples[i], 5.0);
                if (!std::isfinite(dValue))
                    return -1;
                return dValue > 0 ? 1 : 0;
            },
            [&](int nLocation, const std::vector<std::size_t>& run) {
                CTrendFlag flag;
                flag.kind = CFlagKind::FiveMicronRecurring;
                flag.nLocation = nLocation;
                flag.dSizeUm = 5.0;
                flag.samples = run;
                flag.tFirst = samples[run.front()].t;
                flag.tLast = samples[run.back()].t;
                flag.strKey = "five-micron/" + IntText(nLocation) + "/" +
                              IntText(samples[run.front()].nRecordId);
                flag.strText = "Counts at 5 µm on " + IntText(static_cast<long long>(run.size())) +
                               " samples in a row at location " + LocationName(room, nLocation) +
                               " (grade A), from " + ClockText(flag.tFirst) + " to " +
                               ClockText(flag.tLast);
                flags.push_back(std::move(flag));
            });
    }

    // More excursions in the last N days than in the N days before. One excursion is one sample
    // with a value above a level, whatever the number of its sizes above.
    if (rules.nWindowDays > 0) {
        const double dWindow = rules.nWindowDays * 86400.0;
        std::vector<std::size_t> recent;
        int nBefore = 0;
        for (std::size_t i = 0; i < excursions.size(); ++i) {
            const std::size_t nSample = excursions[i].nSample;
            if (i > 0 && excursions[i - 1].nSample == nSample)
                continue;
            const double t = samples[nSample].t;
            if (t > tNow - dWindow && t <= tNow)
                recent.push_back(nSample);
            else if (t > tNow - 2 * dWindow && t <= tNow - dWindow)
                ++nBefore;
        }
        if (static_cast<int>(recent.size()) > nBefore) {
            CTrendFlag flag;
            flag.kind = CFlagKind::Rising;
            flag.samples = recent;
            flag.tFirst = samples[recent.front()].t;
            flag.tLast = samples[recent.back()].t;
            // Until another excursion comes, the same flag.
            flag.strKey = "rising/" + IntText(samples[recent.back()].nRecordId);
            flag.strText = "More excursions in the last " + IntText(rules.nWindowDays) + " days (" +
                           IntText(static_cast<long long>(recent.size())) + ") than in the " +
                           IntText(rules.nWindowDays) + " days before (" + IntText(nBefore) + ")";
            flags.push_back(std::move(flag));
        }
    }

    std::stable_sort(flags.begin(), flags.end(),
                     [](const CTrendFlag& a, const CTrendFlag& b) { return a.tLast < b.tLast; });
    return flags;
}
