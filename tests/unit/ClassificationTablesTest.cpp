// VexloSoft tests — ISO 14644-1 limits and volumes, the EC GMP tables.
#include <gtest/gtest.h>

#include <cstdio>

#include "report/ClassificationTables.h"

TEST(ClassificationTables, SizeCodesAndValues) {
    struct Case {
        const char* pszText;
        int nCode;
        double dValue;
    } const kCases[] = {{"0.3um", 3, 0.3},  {"0.5um", 5, 0.5},  {"0.7um", 7, 0.7},
                        {"1.0um", 10, 1.0}, {"2.0um", 20, 2.0}, {"2.5um", 25, 2.5},
                        {"3.0um", 30, 3.0}, {"5.0um", 50, 5.0}, {"10.0um", 100, 10.0}};
    for (const Case& c : kCases) {
        double dValue = 0;
        EXPECT_EQ(ParticleSizeCode(c.pszText, &dValue), c.nCode) << c.pszText;
        EXPECT_DOUBLE_EQ(dValue, c.dValue) << c.pszText;
    }
}

TEST(ClassificationTables, IsoLimitTextsAndVolumes) {
    struct Case {
        int nClass;
        const char* pszSize;
        const char* pszLimit;
        const char* pszVolume;  // "%.3f" litres
    } const kCases[] = {
        {5, "0.5um", "3520", "5.687"},   {9, "0.5um", "35200000", "2.000"},
        {5, "5.0um", "29", "683.735"},   {6, "3.0um", "846", "23.629"},
        {7, "3.0um", "8460", "2.363"},   {9, "3.0um", "846000", "2.000"},
        {4, "0.3um", "1020", "19.654"},  {5, "0.3um", "10200", "2.000"},
        {8, "0.3um", "NA", "2.000"},     {7, "0.3um", "NA", "2.000"},
        {5, "10.0um", "NA", "2890.880"}, {6, "10.0um", "69", "289.088"},
        {4, "10.0um", "1", "28908.795"}, {7, "1.0um", "83200", "2.000"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(IsoLimitText(c.nClass, c.pszSize), c.pszLimit) << c.nClass << " " << c.pszSize;
        double dSize = 0;
        ParticleSizeCode(c.pszSize, &dSize);
        char szVolume[32];
        std::snprintf(szVolume, sizeof szVolume, "%.3f", IsoRequiredVolume(c.nClass, dSize));
        EXPECT_STREQ(szVolume, c.pszVolume) << c.nClass << " " << c.pszSize;
    }
    // Rounding up at the fourth digit carries into the magnitude.
    EXPECT_EQ(IsoLimitText(8, "0.5um"), "3520000");
}

TEST(ClassificationTables, GmpLookups) {
    struct Case {
        const char *pszGrade, *pszOccupancy, *pszSize;
        const char *pszLimit, *pszVolume;  // nullptr: no entry
    } const kCases[] = {
        {"GMP A", "At rest", "0.5um", "3520", "5.687"},
        {"GMP A", "In operation", "5.0um", "20", "1000.000"},
        {"GMP B", "At rest", "5.0um", "29", "683.735"},
        {"GMP B", "In operation", "0.5um", "352000", "2.000"},
        {"GMP C", "In operation", "5.0um", "29000", "2.000"},
        {"GMP D", "At rest", "0.5um", "3520000", "2.000"},
        {"GMP D", "In operation", "0.5um", "NA", "NA"},
        {"GMP D", "In operation", "5.0um", "NA", "NA"},
        {"GMP B", "As built", "0.5um", nullptr, nullptr},
        {"GMP B", "", "0.5um", nullptr, nullptr},
        {"GMP B", "At rest", "10.0um", nullptr, nullptr},
        {"GMP E", "At rest", "0.5um", nullptr, nullptr},
        {"gmp a", "At rest", "0.5um", nullptr, nullptr},
    };
    for (const Case& c : kCases) {
        const int nGrade = GmpGradeIndex(c.pszGrade);
        const int nCode = ParticleSizeCode(c.pszSize);
        const char* pszLimit = GmpLimitText(nGrade, c.pszOccupancy, nCode);
        const char* pszVolume = GmpRequiredVolumeText(nGrade, c.pszOccupancy, nCode);
        const std::string strCase =
            std::string(c.pszGrade) + "/" + c.pszOccupancy + "/" + c.pszSize;
        EXPECT_EQ(pszLimit == nullptr, c.pszLimit == nullptr) << strCase;
        EXPECT_EQ(pszVolume == nullptr, c.pszVolume == nullptr) << strCase;
        if (pszLimit != nullptr && c.pszLimit != nullptr) {
            EXPECT_STREQ(pszLimit, c.pszLimit) << strCase;
        }
        if (pszVolume != nullptr && c.pszVolume != nullptr) {
            EXPECT_STREQ(pszVolume, c.pszVolume) << strCase;
        }
    }
    EXPECT_EQ(GmpGradeIndex("GMP C"), 2);
    EXPECT_EQ(GmpGradeIndex(""), -1);
}

// Each GMP volume is the ISO minimum-volume rule applied to its cell's limit, with 3520 and 29
// taken unrounded from class 5.
TEST(ClassificationTables, GmpVolumesFollowFromTheLimits) {
    for (int nGrade = 0; nGrade < 4; ++nGrade) {
        for (int nColumn = 0; nColumn < 4; ++nColumn) {
            const std::string strLimit = GmpLimits[nGrade][nColumn];
            if (strLimit == "NA") {
                EXPECT_STREQ(GmpRequiredVolumes[nGrade][nColumn], "NA");
                continue;
            }
            double dLimit = std::stod(strLimit);
            if (strLimit == "3520")
                dLimit = IsoClassLimit(5, 0.5);
            if (strLimit == "29")
                dLimit = IsoClassLimit(5, 5.0);
            char szVolume[32];
            std::snprintf(szVolume, sizeof szVolume, "%.3f", std::max(20.0 / dLimit * 1000.0, 2.0));
            EXPECT_STREQ(GmpRequiredVolumes[nGrade][nColumn], szVolume) << nGrade << "," << nColumn;
        }
    }
}
