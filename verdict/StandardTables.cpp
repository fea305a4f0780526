// VexloSoft — the tables of ISO 14644-1:2015 and EU GMP Annex 1 (2022).
#include "verdict/StandardTables.h"

#include <cmath>

const double g_IsoSizesUm[ISO_SIZE_COUNT] = {0.1, 0.2, 0.3, 0.5, 1.0, 5.0};

// ISO 14644-1:2015, Table 1. Class 5 at 5 um is blank: that size serves only the macroparticle
// descriptor there.
const double g_IsoTable1[9][ISO_SIZE_COUNT] = {
    {10, 0, 0, 0, 0, 0},
    {100, 24, 10, 0, 0, 0},
    {1000, 237, 102, 35, 0, 0},
    {10000, 2370, 1020, 352, 83, 0},
    {100000, 23700, 10200, 3520, 832, 0},
    {1000000, 237000, 102000, 35200, 8320, 293},
    {0, 0, 0, 352000, 83200, 2930},
    {0, 0, 0, 3520000, 832000, 29300},
    {0, 0, 0, 35200000, 8320000, 293000},
};

double IsoClassConcentration(int nClass, double dSizeUm) {
    return std::pow(10.0, nClass) * std::pow(0.1 / dSizeUm, 2.08);
}

int IsoSizeColumn(double dSizeUm) {
    for (int n = 0; n < ISO_SIZE_COUNT; ++n)
        if (std::fabs(dSizeUm - g_IsoSizesUm[n]) < 1e-9)
            return n;
    return -1;
}

double IsoTable1Limit(int nClass, double dSizeUm) {
    const int nColumn = IsoSizeColumn(dSizeUm);
    if (nClass < 1 || nClass > 9 || nColumn < 0)
        return 0;
    return g_IsoTable1[nClass - 1][nColumn];
}

int MinimumLocations(double dAreaM2) {
    // Table A.1: the upper bound of each row's area, and its number of locations.
    static const struct {
        double dUpTo;
        int nLocations;
    } kRows[] = {{2, 1},    {4, 2},    {6, 3},    {8, 4},    {10, 5},   {24, 6},   {28, 7},
                 {32, 8},   {36, 9},   {52, 10},  {56, 11},  {64, 12},  {68, 13},  {72, 14},
                 {76, 15},  {104, 16}, {108, 17}, {116, 18}, {148, 19}, {156, 20}, {192, 21},
                 {232, 22}, {276, 23}, {352, 24}, {436, 25}, {636, 26}, {1000, 27}};
    if (!(dAreaM2 > 0))
        return 0;
    for (const auto& row : kRows)
        if (dAreaM2 <= row.dUpTo)
            return row.nLocations;
    // Above 1000 m²: 27 x A / 1000, rounded up.
    return static_cast<int>(std::ceil(27.0 * dAreaM2 / 1000.0 - 1e-9));
}

double RequiredSampleVolumeLitres(double dLimitOfLargestSize) {
    if (!(dLimitOfLargestSize > 0))
        return MINIMUM_SAMPLE_LITRES;
    const double dLitres = 20.0 / dLimitOfLargestSize * 1000.0;
    return dLitres < MINIMUM_SAMPLE_LITRES ? MINIMUM_SAMPLE_LITRES : dLitres;
}

CGmpLimit GmpLimit(CGmpTable table, int nGrade, bool bInOperation, bool bFiveMicron) {
    constexpr CGmpCell L = CGmpCell::Limit, NS = CGmpCell::NotSpecified,
                       NP = CGmpCell::NotPredetermined;
    // [grade][at rest 0.5, at rest 5, in operation 0.5, in operation 5]
    static const CGmpLimit kClassification[4][4] = {
        {{L, 3520}, {NS, 0}, {L, 3520}, {NS, 0}},
        {{L, 3520}, {NS, 0}, {L, 352000}, {L, 2930}},
        {{L, 352000}, {L, 2930}, {L, 3520000}, {L, 29300}},
        {{L, 3520000}, {L, 29300}, {NP, 0}, {NP, 0}},
    };
    if (nGrade < 0 || nGrade > 3)
        return {};
    CGmpLimit limit = kClassification[nGrade][(bInOperation ? 2 : 0) + (bFiveMicron ? 1 : 0)];
    // Monitoring (Table 5) sets 29 at 5 um where classification specifies nothing: grade A,
    // and grade B at rest.
    if (table == CGmpTable::Monitoring && limit.cell == NS)
        limit = {L, 29};
    return limit;
}
