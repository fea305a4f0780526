// VexloSoft — the tables of the current standards: ISO 14644-1:2015 (Table 1, Table A.1, the
// sample volume of A.4.4) and EU GMP Annex 1 (2022), Tables 1 and 5.
#pragma once

// The sizes of ISO 14644-1:2015 Table 1, micrometres.
constexpr int ISO_SIZE_COUNT = 6;
extern const double g_IsoSizesUm[ISO_SIZE_COUNT];  // 0.1, 0.2, 0.3, 0.5, 1, 5

// Table 1 as the standard prints it: particles/m³ at or above the size; 0 for a blank cell (no
// limit at that size for that class). Rows ISO Class 1 to 9.
extern const double g_IsoTable1[9][ISO_SIZE_COUNT];

// 10^N x (0.1 / D)^2.08, unrounded.
double IsoClassConcentration(int nClass, double dSizeUm);
// The column of dSizeUm in Table 1, or -1 for a size that is not a classification size.
int IsoSizeColumn(double dSizeUm);
// The Table 1 limit of the class at the size; 0 when the cell is blank, the class is not 1 to 9
// or the size is not in the table.
double IsoTable1Limit(int nClass, double dSizeUm);
// Table A.1: the minimum number of sampling locations for a room of dAreaM2; 0 for no area.
int MinimumLocations(double dAreaM2);
// The smallest single-sample volume, litres, for the limit at the largest size judged:
// 20 / limit x 1000, at least 2 L (A.4.4).
double RequiredSampleVolumeLitres(double dLimitOfLargestSize);
constexpr double MINIMUM_SAMPLE_LITRES = 2.0;
constexpr double MINIMUM_SAMPLE_MINUTES = 1.0;

// EU GMP Annex 1 (2022): grades A to D (0 to 3), at rest or in operation, 0.5 um or 5 um.
enum class CGmpCell { Limit, NotSpecified, NotPredetermined };
struct CGmpLimit {
    CGmpCell cell = CGmpCell::NotPredetermined;
    double dLimit = 0;  // particles/m³ when cell is Limit
};
// Table 1 (classification); Table 5 (monitoring: 29 at 5 um for grade A, and B at rest).
enum class CGmpTable { Classification, Monitoring };
// bInOperation false: at rest; bFiveMicron false: 0.5 um.
CGmpLimit GmpLimit(CGmpTable table, int nGrade, bool bInOperation, bool bFiveMicron);
