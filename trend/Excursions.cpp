// VexloSoft — excursions above alert and action levels.
#include "trend/Excursions.h"

#include <cmath>
#include <unordered_map>

#include "device/TextFormat.h"

std::string ExcursionKey(const CTrendSample& sample, const CExcursion& excursion) {
    return "excursion/" + IntText(sample.nRecordId) + "/" + FixedText(excursion.dSizeUm, 1);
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
        double tFrom = 0, tUntil = -1;
        CLevelsInForce levels;
    };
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
            if (last.dSizeUm != dSizeUm || !(sample.t >= last.tFrom && sample.t < last.tUntil)) {
                last.dSizeUm = dSizeUm;
                last.levels =
                    levels.At(sample.nLocation, dSizeUm, sample.t, &last.tFrom, &last.tUntil);
            }
            const CLevelsInForce& inForce = last.levels;
            CExcursion excursion;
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
