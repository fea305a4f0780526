// VexloSoft — excursions above alert and action levels.
#include "trend/Excursions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "device/TextFormat.h"

// Finds where a room's samples went above the levels in force and averages classification runs per
// location. FindExcursions asks CLevelBook::At for levels and keeps the answer with its time span,
// so that later samples inside the span need no new lookup. Each excursion refers to its sample by
// index, so it is only meaningful beside the same vector, and ExcursionKey must be given that
// sample. RunMeans returns ordinary samples, which ValueAtSize and FindExcursions can take like
// measured ones.
std::string ExcursionKey(const CTrendSample& sample, const CExcursion& excursion) {
    return "excursion/" + IntText(sample.nRecordId) + "/" + FixedText(excursion.dSizeUm, 1);
}

std::vector<CTrendSample> RunMeans(const std::vector<CTrendSample>& samples) {
    struct CSum {
        CTrendSample first;  // the mean stands for it, and keeps its channels
        double tLast = 0;
        std::array<double, TREND_CHANNELS> sums{};
        std::array<int, TREND_CHANNELS> counts{};
    };
    std::map<std::pair<std::int64_t, int>, CSum> sums;
    for (const CTrendSample& sample : samples) {
        if (sample.nRun == 0)
            continue;
        // A missing key gets a zeroed CSum, and bNew tells the first sample of a run and location
        // from the later ones.
        const auto [it, bNew] = sums.try_emplace({sample.nRun, sample.nLocation});
        CSum& sum = it->second;
        // The samples may come in any order: the earliest supplies the record and sizes, and on
        // equal times the one given first stays.
        if (bNew || sample.t < sum.first.t)
            sum.first = sample;
        sum.tLast = bNew ? sample.t : std::max(sum.tLast, sample.t);
        // Channels are added up by index, and NaN counts neither in the sum nor in the number:
        // 100, NaN and 200 give 300 / 2 = 150.
        for (std::size_t k = 0; k < TREND_CHANNELS; ++k)
            if (static_cast<int>(k) < sample.nChannels && !std::isnan(sample.values[k])) {
                sum.sums[k] += sample.values[k];
                ++sum.counts[k];
            }
    }
    std::vector<CTrendSample> means;
    means.reserve(sums.size());
    for (const auto& [key, sum] : sums) {
        CTrendSample mean = sum.first;
        mean.t = sum.tLast;
        for (std::size_t k = 0; k < TREND_CHANNELS; ++k)
            mean.values[k] = sum.counts[k] > 0 ? sum.sums[k] / sum.counts[k] : std::nan("");
        means.push_back(mean);
    }
    // The map yields run and location order; the stable sort keeps that order for means of the
    // same time.
    std::stable_sort(means.begin(), means.end(),
                     [](const CTrendSample& a, const CTrendSample& b) { return a.t < b.t; });
    return means;
}

double ValueAtSize(const CTrendSample& sample, double dSizeUm) {
    for (int k = 0; k < sample.nChannels && k < TREND_CHANNELS; ++k)
        if (std::fabs(sample.sizesUm[static_cast<std::size_t>(k)] - dSizeUm) < 1e-9)
            return sample.values[static_cast<std::size_t>(k)];
    return NAN;
}

std::vector<CExcursion> FindExcursions(const CLevelBook& levels,
                                       const std::vector<CTrendSample>& samples) {
    std::vector<CExcursion> excursions;
    // The levels last found per location and size, and the span they hold over: samples come
    // in time order, and versions change seldom.
    struct CFound {
        double dSizeUm = 0;
        // An empty span: no time is both >= 0 and < -1, so the first sample always causes a
        // lookup.
        double tFrom = 0, tUntil = -1;
        CLevelsInForce levels;
    };
    // Rows are kept by index because found may move its elements when it grows.
    std::unordered_map<int, std::size_t> places;  // location -> its row of found
    std::vector<std::array<CFound, TREND_CHANNELS>> found;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const CTrendSample& sample = samples[i];
        const auto [itPlace, bNew] = places.emplace(sample.nLocation, found.size());
        if (bNew)
            found.emplace_back();
        std::array<CFound, TREND_CHANNELS>& row = found[itPlace->second];
        for (int k = 0; k < sample.nChannels && k < TREND_CHANNELS; ++k) {
            const double dValue = sample.values[static_cast<std::size_t>(k)];
            if (!std::isfinite(dValue))
                continue;
            const double dSizeUm = sample.sizesUm[static_cast<std::size_t>(k)];
            CFound& last = row[static_cast<std::size_t>(k)];
            // The span is half open: with versions starting at 100 and 200, a sample at 199 reuses
            // the levels and one at 200 looks them up again.
            if (last.dSizeUm != dSizeUm || !(sample.t >= last.tFrom && sample.t < last.tUntil)) {
                last.dSizeUm = dSizeUm;
                last.levels =
                    levels.At(sample.nLocation, dSizeUm, sample.t, &last.tFrom, &last.tUntil);
            }
            const CLevelsInForce& inForce = last.levels;
            CExcursion excursion;
            // Action is tested first, so a value yields at most one excursion. With alert 100 and
            // action 200, 100 gives none, 150 an alert and 250 an action.
            if (inForce.bAction && dValue > inForce.dAction) {
                excursion.level = CExcursionLevel::Action;
                excursion.dLevel = inForce.dAction;
            } else if (inForce.bAlert && dValue > inForce.dAlert) {
                excursion.level = CExcursionLevel::Alert;
                excursion.dLevel = inForce.dAlert;
            } else {
                continue;
            }
            excursion.nSample = i;
            excursion.nChannel = k;
            excursion.dSizeUm = dSizeUm;
            excursion.dValue = dValue;
            excursion.nLevelVersion = inForce.nVersion;
            excursions.push_back(excursion);
        }
    }
    return excursions;
}
