// VexloSoft — ISO 14644-1 class limits and volumes, and the EC GMP grade tables.
#include "report/ClassificationTables.h"

#include <algorithm>
#include <cmath>

#include "device/TextFormat.h"

// Supplies cleanroom particle limits and sample volumes in two ways. ISO figures are calculated
// from a power law: IsoRequiredVolume divides by the unrounded IsoClassLimit, while IsoLimitText
// rounds it for display. GMP figures are ready-made text in two tables of the same shape, with the
// row given by GmpGradeIndex and the column by GmpColumn.
const char* const GmpLimits[4][4] = {
    {"3520", "20", "3520", "20"},
    {"3520", "29", "352000", "2900"},
    {"352000", "2900", "3520000", "29000"},
    {"3520000", "29000", "NA", "NA"},
};

const char* const GmpRequiredVolumes[4][4] = {
    {"5.687", "1000.000", "5.687", "1000.000"},
    {"5.687", "683.735", "2.000", "6.897"},
    {"2.000", "6.897", "2.000", "2.000"},
    {"2.000", "2.000", "NA", "NA"},
};

namespace {

constexpr double MIN_SAMPLE_LITRES = 2.0;

// The table column, or -1 when the occupancy or the size has none.
int GmpColumn(const std::string& strOccupancy, int nSizeCode) {
    // Each occupancy owns two neighbouring columns, 0.5 um first: "In operation" with size code 50
    // gives 2 + 1 = 3.
    int nColumn;
    if (strOccupancy == "At rest")
        nColumn = 0;
    else if (strOccupancy == "In operation")
        nColumn = 2;
    else
        return -1;
    if (nSizeCode == 5)
        return nColumn;
    if (nSizeCode == 50)
        return nColumn + 1;
    return -1;
}

}  // namespace

int ParticleSizeCode(const std::string& strSizeText, double* pdSizeValue) {
    const double dValue = DoubleFromText(strSizeText.substr(0, 3));
    if (pdSizeValue != nullptr)
        *pdSizeValue = dValue;
    return static_cast<int>(dValue * 10);
}

double IsoClassLimit(int nClass, double dSizeUm) {
    return std::pow(10.0, nClass) * std::pow(0.1 / dSizeUm, 2.08);
}

std::string IsoLimitText(int nClass, const std::string& strSizeText) {
    double dSize = 0;
    const int nCode = ParticleSizeCode(strSizeText, &dSize);
    if ((nCode == 3 && nClass >= 7 && nClass <= 9) || (nCode == 100 && nClass == 5))
        return "NA";
    const std::string w = FixedText(IsoClassLimit(nClass, dSize), 0);
    if (w.size() <= 3 || w.find_first_not_of("0123456789") != std::string::npos)
        return w;
    // Rounds on the decimal text: class 5 at 0.5 um gives "3517", so 351 goes up to 352 because of
    // the 7, and one zero restores the magnitude as "3520".
    long long r = IntFromText(w.substr(0, 3));
    if (w[3] >= '5')
        ++r;
    return IntText(r) + std::string(w.size() - 3, '0');
}

double IsoRequiredVolume(int nClass, double dSizeUm) {
    // Class 5 at 0.5 um needs 20 / 3516.8 * 1000 = 5.687 litres; class 6 would need 0.569 and is
    // raised to 2.0.
    return std::max(20.0 / IsoClassLimit(nClass, dSizeUm) * 1000.0, MIN_SAMPLE_LITRES);
}

int GmpGradeIndex(const std::string& strClassLevel) {
    static const char* const kGrades[] = {"GMP A", "GMP B", "GMP C", "GMP D"};
    for (int n = 0; n < 4; ++n)
        if (strClassLevel == kGrades[n])
            return n;
    return -1;
}

const char* GmpLimitText(int nGrade, const std::string& strOccupancy, int nSizeCode) {
    const int nColumn = GmpColumn(strOccupancy, nSizeCode);
    if (nGrade < 0 || nGrade > 3 || nColumn < 0)
        return nullptr;
    return GmpLimits[nGrade][nColumn];
}

const char* GmpRequiredVolumeText(int nGrade, const std::string& strOccupancy, int nSizeCode) {
    const int nColumn = GmpColumn(strOccupancy, nSizeCode);
    if (nGrade < 0 || nGrade > 3 || nColumn < 0)
        return nullptr;
    return GmpRequiredVolumes[nGrade][nColumn];
}
