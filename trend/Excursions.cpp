// VexloSoft — excursions above alert and action levels.
#include "trend/Excursions.h"

#include <cmath>

double ValueAtSize(const CTrendSample& sample, double dSizeUm) {
    for (int k = 0; k < sample.nChannels && k < TREND_CHANNELS; ++k)
        if (std::fabs(sample.sizesUm[static_cast<std::size_t>(k)] - dSizeUm) < 1e-9)
            return sample.values[static_cast<std::size_t>(k)];
    return NAN;
}

std::vector<CExcursion> FindExcursions(const CLevelBook& levels,
                                       const std::vector<CTrendSample>& samples) {
    std::vector<CExcursion> excursions;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const CTrendSample& sample = samples[i];
        for (int k = 0; k < sample.nChannels && k < TREND_CHANNELS; ++k) {
            const double dValue = sample.values[static_cast<std::size_t>(k)];
            if (!std::isfinite(dValue))
                continue;
            const double dSizeUm = sample.sizesUm[static_cast<std::size_t>(k)];
            const CLevelsInForce inForce = levels.At(sample.nLocation, dSizeUm, sample.t);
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
