// VexloSoft — adverse-trend flags.
#include "trend/TrendFlags.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "device/ClockTime.h"
#include "device/TextFormat.h"
#include "trend/TrendTime.h"
#include "verdict/Verdict.h"

namespace {

// The size as it stands in a flag's key. Acknowledgements are found by key, so another format
// would part the flags from those already given.
std::string SizeKeyText(double dSizeUm) {
    return FixedText(dSizeUm, 1);
}

// Runs of at least nLength samples in a row of one location (in the order of samples) for which
// bHit holds (1; 0 breaks a run; -1, no value, neither extends nor breaks it); each maximal run
// once.
template <typename THit, typename TReport>
void FindRuns(const std::vector<CTrendSample>& samples, int nLength, THit bHit, TReport report) {
    // A length of 0 or less turns the rule off; otherwise even an empty run would be long enough
    // to report.
    if (nLength <= 0)
        return;
    // Samples of several locations may alternate, so each location keeps its own open run. pRun
    // remembers the run of the last location to save a lookup while it stays the same; the pointer
    // stays valid as the map grows, since an unordered_map does not move its elements.
    std::unordered_map<int, std::vector<std::size_t>> running;  // per location, its current run
    std::vector<std::size_t>* pRun = nullptr;
    int nRunLocation = 0;
    // Ends a run, reporting it only if it is long enough. The list is cleared right after the
    // report, so a report that keeps the samples has to copy them.
    const auto Close = [&](int nLocation, std::vector<std::size_t>& run) {
        if (static_cast<int>(run.size()) >= nLength)
            report(nLocation, run);
        run.clear();
    };
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int nHit = bHit(i);
        if (nHit < 0)
            continue;
        const int nLocation = samples[i].nLocation;
        if (pRun == nullptr || nLocation != nRunLocation) {
            pRun = &running[nLocation];
            nRunLocation = nLocation;
        }
        // With a length of 3 and the hits 1, 1, -1, 1, 0 at one location, the run holds samples 0,
        // 1 and 3 and is reported once, when the 0 at sample 4 closes it.
        if (nHit > 0)
            pRun->push_back(i);
        else if (!pRun->empty())
            Close(nLocation, *pRun);
    }
    // Runs still open after the last sample are reported too. The map has no set order, so the
    // locations are sorted first to give the same flags in the same order each time.
    std::vector<int> locations;
    for (const auto& entry : running)
        locations.push_back(entry.first);
    std::sort(locations.begin(), locations.end());
    for (const int nLocation : locations)
        Close(nLocation, running[nLocation]);
}

}  // namespace

// Applies each rule in turn and then orders the flags by time. The samples have to be in time
// order and each excursion's nSample an index into them, with the excursions of one sample next to
// each other. Only the rising rule uses tNow.
std::vector<CTrendFlag> FindFlags(const CRoom& room, const std::vector<CTrendSample>& samples,
                                  const std::vector<CExcursion>& excursions, double tNow) {
    std::vector<CTrendFlag> flags;
    const CFlagRules& rules = room.rules;

    // The sizes that have an excursion, and per sample a bit for each of them that it has one
    // at (the first 64 sizes; a counter has six).
    std::vector<long long> sizes;
    for (const CExcursion& excursion : excursions) {
        // Sizes are compared as whole thousandths of a µm, 0.3 becoming 300, so that equal sizes
        // match exactly despite rounding in the doubles.
        const long long nSize = std::llround(excursion.dSizeUm * 1000.0);
        if (std::find(sizes.begin(), sizes.end(), nSize) == sizes.end())
            sizes.push_back(nSize);
    }
    std::sort(sizes.begin(), sizes.end());
    // Without excursions the list stays empty. That is fine because sizes is empty too, so the
    // loop that reads hit does not run.
    std::vector<std::uint64_t> hit(excursions.empty() ? 0 : samples.size());
    for (const CExcursion& excursion : excursions) {
        // The bit is the size's position in the sorted list: with 300, 500 and 5000, an excursion
        // at 0.5 µm sets bit 1. The search needs the sort above.
        const auto nBit = static_cast<std::size_t>(
            std::lower_bound(sizes.begin(), sizes.end(), std::llround(excursion.dSizeUm * 1000.0)) -
            sizes.begin());
        if (nBit < 64)
            hit[excursion.nSample] |= std::uint64_t{1} << nBit;
    }

    // Excursions on N samples in a row at a location, per size.
    for (std::size_t nBit = 0; nBit < sizes.size() && nBit < 64; ++nBit) {
        const double dSizeUm = static_cast<double>(sizes[nBit]) / 1000.0;
        FindRuns(
            samples, rules.nConsecutiveExcursions,
            [&](std::size_t i) {
                if ((hit[i] >> nBit & 1) != 0)
                    return 1;
                // A sample measured at this size without an excursion breaks the run, while one
                // with no value there is passed over.
                return std::isfinite(ValueAtSize(samples[i], dSizeUm)) ? 0 : -1;
            },
            [&](int nLocation, const std::vector<std::size_t>& run) {
                CTrendFlag flag;
                flag.kind = CFlagKind::ConsecutiveExcursions;
                flag.nLocation = nLocation;
                flag.dSizeUm = dSizeUm;
                flag.samples = run;
                flag.tFirst = samples[run.front()].t;
                flag.tLast = samples[run.back()].t;
                // The key names the record of the run's first sample, not its length or end, so a
                // run that grows from three samples to four keeps its key and its acknowledgement.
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
            // A sample above a level at several sizes has several excursions but is listed once.
            // Comparing with the last entry is enough while the excursions of a sample follow one
            // another.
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
            // The indices were joined location by location. Sorted, they are in time order again,
            // so the front and back give the first and last time.
            std::sort(flag.samples.begin(), flag.samples.end());
            flag.tFirst = samples[flag.samples.front()].t;
            flag.tLast = samples[flag.samples.back()].t;
            const std::string strDay = ClockText(flag.tFirst, true);
            // The day alone is the key, so a further excursion on that day changes the text but
            // not the key.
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
                // This rule does not look at the levels or excursions: a value above 0 is a hit, 0
                // breaks the run, and a sample without a value at 5 µm does neither.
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
        // The two windows meet without overlapping. With 30 days each is 2592000 s long: a sample
        // exactly 30 days old belongs to the earlier one, one exactly 60 days old to neither, and
        // one later than tNow to neither.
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
        // Equal numbers raise no flag, while 1 against 0 does. As nBefore is never negative,
        // passing this test also means recent is not empty, which front and back need.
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

    // Flags that end at the same time keep the order in which the rules added them.
    std::stable_sort(flags.begin(), flags.end(),
                     [](const CTrendFlag& a, const CTrendFlag& b) { return a.tLast < b.tLast; });
    return flags;
}
