// VexloSoft — ISO 14644-1 class limits and volumes, and the EC GMP grade tables.
#pragma once

#include <string>

// Size code of a channel's size text: its first three characters as a number in micrometres,
// times 10, truncated ("10.0um" gives 10.0 and 100). pdSizeValue receives the micrometres.
int ParticleSizeCode(const std::string& strSizeText, double* pdSizeValue = nullptr);

// Particles per cubic metre: 10^N x (0.1 / D)^2.08.
double IsoClassLimit(int nClass, double dSizeUm);
// The limit to three significant figures with its magnitude kept, or "NA" where the class
// has no limit at that size.
std::string IsoLimitText(int nClass, const std::string& strSizeText);
// Litres: 20 / limit x 1000 from the unrounded limit, at least 2.0.
double IsoRequiredVolume(int nClass, double dSizeUm);

// 0 to 3 for "GMP A" to "GMP D"; -1 for no grade.
int GmpGradeIndex(const std::string& strClassLevel);
// The table cell for the grade, occupancy ("At rest" / "In operation") and size code (5 or
// 50); nullptr when the table has no entry.
const char* GmpLimitText(int nGrade, const std::string& strOccupancy, int nSizeCode);
const char* GmpRequiredVolumeText(int nGrade, const std::string& strOccupancy, int nSizeCode);

// Rows "GMP A" to "GMP D"; columns at rest 0.5 um, at rest 5.0 um, in operation 0.5 um,
// in operation 5.0 um.
extern const char* const GmpLimits[4][4];
extern const char* const GmpRequiredVolumes[4][4];
