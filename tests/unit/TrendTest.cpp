// Rooms, alert and action levels, excursions and adverse-trend flags.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "chart/ChartTicks.h"
#include "device/CommFuntion.h"
#include "device/RecordFields.h"
#include "device/RecordUnits.h"
#include "device/TextFormat.h"
#include "sim/DemoRecords.h"
#include "trend/Excursions.h"
#include "trend/Levels.h"
#include "trend/RecordSamples.h"
#include "trend/Room.h"
#include "trend/TrendFlags.h"
#include "trend/TrendTime.h"

namespace {

double T(const std::string& strText) {
    double t = 0;
    EXPECT_TRUE(ParseClockTime(strText, t)) << strText;
    return t;
}

CRoom GradeB() {
    CRoom room;
    room.nId = 1;
    room.strName = "Filling room";
    EXPECT_TRUE(ParseRoomClass("Grade B", room));
    room.occupancy = COccupancy::AtRest;
    room.nLocations = 5;
    room.labels[3] = "beside the filling line";
    return room;
}

TEST(TrendRoom, ClassesAndTheLimitsOfTheirStandards) {
    const struct {
        const char* pszClass;
        COccupancy occupancy;
        double dSizeUm;
        bool bLimit;
        double dLimit;
    } cases[] = {
        {"Grade A", COccupancy::AtRest, 0.5, true, 3520},
        {"grade-a", COccupancy::InOperation, 5.0, true, 29},  // monitoring: 29 at 5 µm
        {"B", COccupancy::AtRest, 5.0, true, 29},
        {"GMP B", COccupancy::InOperation, 0.5, true, 352000},
        {"gmp-c", COccupancy::InOperation, 5.0, true, 29300},
        {"Grade D", COccupancy::InOperation, 0.5, false, 0},  // not predetermined
        {"Grade B", COccupancy::AtRest, 1.0, false, 0},       // a size Annex 1 does not name
        {"ISO 7", COccupancy::AtRest, 0.5, true, 352000},
        {"iso8", COccupancy::InOperation, 5.0, true, 29300},
        {"ISO-5", COccupancy::AtRest, 5.0, false, 0},  // blank in Table 1
        {"ISO 7", COccupancy::AtRest, 0.3, false, 0},
    };
    for (const auto& c : cases) {
        CRoom room;
        ASSERT_TRUE(ParseRoomClass(c.pszClass, room)) << c.pszClass;
        room.occupancy = c.occupancy;
        double dLimit = -1;
        EXPECT_EQ(RoomLimit(room, c.dSizeUm, dLimit), c.bLimit) << c.pszClass << " " << c.dSizeUm;
        EXPECT_EQ(dLimit, c.dLimit) << c.pszClass << " " << c.dSizeUm;
    }
    CRoom room;
    for (const char* pszBad : {"", "ISO 0", "ISO 10", "Grade E", "class", "7"})
        EXPECT_FALSE(ParseRoomClass(pszBad, room)) << pszBad;
    ASSERT_TRUE(ParseRoomClass("ISO 6", room));
    EXPECT_EQ(RoomClassText(room), "ISO 6");
    ASSERT_TRUE(ParseRoomClass("c", room));
    EXPECT_EQ(RoomClassText(room), "Grade C");
    EXPECT_EQ(LocationName(GradeB(), 3), "3: beside the filling line");
    EXPECT_EQ(LocationName(GradeB(), 4), "4");
}

TEST(TrendLevels, AVersionIsCheckedBeforeItIsKept) {
    const CRoom room = GradeB();  // at rest: 3,520 at 0.5 µm, 29 at 5 µm
    CLevelVersion good;
    good.dSizeUm = 0.5;
    good.dAlert = 2000;
    good.strFrom = "2026-01-01 00:00:00";
    good.strReason = "from the first quarter's data";
    EXPECT_EQ(LevelProblem(room, good), "");
    const struct {
        const char* pszWhat;
        void (*change)(CLevelVersion&);
        const char* pszProblem;
    } cases[] = {
        {"no reason", [](CLevelVersion& v) { v.strReason = "  "; },
         "a change of levels needs a reason"},
        {"no time", [](CLevelVersion& v) { v.strFrom = "2026-02-30 00:00:00"; },
         "\"2026-02-30 00:00:00\" is no date and time (YYYY-MM-DD HH:MM:SS)"},
        {"alert at the limit", [](CLevelVersion& v) { v.dAlert = 3520; },
         "the alert level (3520 particles/m³) must be below the action level (3520 "
         "particles/m³, the room's limit)"},
        {"alert above its action", [](CLevelVersion& v) { v.dAction = 1500; },
         "the alert level (2000 particles/m³) must be below the action level (1500 "
         "particles/m³)"},
        {"a negative level", [](CLevelVersion& v) { v.dAlert = -1; },
         "a level is a concentration of 0 or more particles/m³"},
        {"no level", [](CLevelVersion& v) { v.dAlert = 0; }, "the version sets no level"},
        {"no such location", [](CLevelVersion& v) { v.nLocation = 6; },
         "the room Filling room has no location 6"},
        {"no size", [](CLevelVersion& v) { v.dSizeUm = 0; }, "a level needs a particle size in µm"},
    };
    for (const auto& c : cases) {
        CLevelVersion version = good;
        c.change(version);
        EXPECT_EQ(LevelProblem(room, version), c.pszProblem) << c.pszWhat;
    }
    // Where the standard sets no limit, the user's action level is the only one.
    CLevelVersion free = good;
    free.dSizeUm = 1.0;
    free.dAlert = 5000;
    free.dAction = 8000;
    EXPECT_EQ(LevelProblem(room, free), "");
}

TEST(TrendLevels, ASampleIsJudgedByTheLevelsInForceAtItsTime) {
    std::vector<CLevelVersion> versions(5);
    // Stored out of order: the book orders them by their start.
    versions[0] = {11, 1, 0, 0.5, 1000, 0, "2026-01-01 00:00:00", "first", "qa", ""};
    versions[1] = {13, 1, 0, 0.5, 800, 3000, "2026-03-01 00:00:00", "tightened", "qa", ""};
    versions[2] = {12, 1, 3, 0.5, 500, 0, "2026-02-01 00:00:00", "location 3", "qa", ""};
    versions[3] = {14, 1, 0, 0.5, 700, 0, "2026-04-01 00:00:00", "all", "qa", ""};
    versions[4] = {15, 1, 3, 0.5, 400, 0, "2026-04-01 00:00:00", "location 3 again", "qa", ""};
    const CLevelBook book(GradeB(), versions);
    const struct {
        int nLocation;
        const char* pszAt;
        double dSizeUm;
        bool bAlert;
        double dAlert, dAction;
        std::int64_t nVersion;
    } cases[] = {
        {3, "2025-12-31 23:59:59", 0.5, false, 0, 3520, 0},     // before any: the limit alone
        {3, "2026-01-01 00:00:00", 0.5, true, 1000, 3520, 11},  // from the moment it holds
        {3, "2026-02-01 00:00:00", 0.5, true, 500, 3520, 12},   // the location's own
        {2, "2026-02-15 12:00:00", 0.5, true, 1000, 3520, 11},  // other locations keep theirs
        {3, "2026-03-01 00:00:00", 0.5, true, 800, 3000, 13},   // a later one for all holds
        {3, "2026-04-01 00:00:00", 0.5, true, 400, 3520, 15},   // same start: the location's
        {2, "2026-04-01 00:00:00", 0.5, true, 700, 3520, 14},
        {3, "2026-06-01 00:00:00", 5.0, false, 0, 29, 0},  // another size: its limit alone
        {3, "2026-06-01 00:00:00", 1.0, false, 0, 0, 0},   // neither a level nor a limit
    };
    for (const auto& c : cases) {
        const CLevelsInForce levels = book.At(c.nLocation, c.dSizeUm, T(c.pszAt));
        SCOPED_TRACE(std::string(c.pszAt) + " at location " + std::to_string(c.nLocation));
        EXPECT_EQ(levels.bAlert, c.bAlert);
        EXPECT_EQ(levels.dAlert, c.dAlert);
        EXPECT_EQ(levels.bAction, c.dAction > 0);
        EXPECT_EQ(levels.dAction, c.dAction);
        EXPECT_EQ(levels.nVersion, c.nVersion);
    }

    // The same value before and after a change: an excursion only where the level in force
    // is below it; above the action level it is an action excursion.
    std::vector<CTrendSample> samples;
    for (const auto& [pszAt, dValue] :
         std::vector<std::pair<const char*, double>>{{"2026-02-20 08:00:00", 900},
                                                     {"2026-03-20 08:00:00", 900},
                                                     {"2026-03-21 08:00:00", 3200},
                                                     {"2026-03-22 08:00:00", NAN}}) {
        CTrendSample sample;
        sample.nLocation = 2;
        sample.t = T(pszAt);
        sample.nChannels = 2;
        sample.sizesUm = {0.5, 5.0};
        sample.values = {dValue, 0};
        samples.push_back(sample);
    }
    const std::vector<CExcursion> excursions = FindExcursions(book, samples);
    ASSERT_EQ(excursions.size(), 2u);
    EXPECT_EQ(excursions[0].nSample, 1u);
    EXPECT_EQ(excursions[0].level, CExcursionLevel::Alert);
    EXPECT_EQ(excursions[0].dLevel, 800);
    EXPECT_EQ(excursions[0].nLevelVersion, 13);
    EXPECT_EQ(excursions[1].nSample, 2u);
    EXPECT_EQ(excursions[1].level, CExcursionLevel::Action);
    EXPECT_EQ(excursions[1].dLevel, 3000);
}

// A grade A room whose alert level at 0.5 µm is 1,000 from the start; samples are
// (location, time, value at 0.5 µm, value at 5 µm).
struct CSampleSpec {
    int nLocation;
    const char* pszAt;
    double dHalf, dFive;
};
std::vector<CTrendFlag> FlagsOf(const std::vector<CSampleSpec>& specs,
                                const char* pszNow = "2026-06-30 00:00:00", int nGrade = 0) {
    CRoom room = GradeB();
    room.nGrade = nGrade;
    room.rules.nWindowDays = 0;  // the rolling windows have a test of their own
    CLevelVersion version{1, 1, 0, 0.5, 1000, 0, "2026-01-01 00:00:00", "set", "qa", ""};
    const CLevelBook book(room, {version});
    std::vector<CTrendSample> samples;
    for (const CSampleSpec& spec : specs) {
        CTrendSample sample;
        sample.nRecordId = static_cast<std::int64_t>(samples.size()) + 100;
        sample.nLocation = spec.nLocation;
        sample.t = T(spec.pszAt);
        sample.nChannels = 2;
        sample.sizesUm = {0.5, 5.0};
        sample.values = {spec.dHalf, spec.dFive};
        samples.push_back(sample);
    }
    return FindFlags(room, samples, FindExcursions(book, samples), T(pszNow));
}

std::vector<std::string> Keys(const std::vector<CTrendFlag>& flags) {
    std::vector<std::string> keys;
    for (const CTrendFlag& flag : flags)
        keys.push_back(flag.strKey);
    return keys;
}

TEST(TrendFlags, EachRuleAtItsBoundary) {
    using V = std::vector<std::string>;
    const struct {
        const char* pszWhat;
        std::vector<CSampleSpec> samples;
        int nGrade;
        V keys;
    } cases[] = {
        {"one excursion", {{1, "2026-05-01 08:00:00", 1500, 0}}, 0, V{}},
        {"at the alert level is no excursion",
         {{1, "2026-05-01 08:00:00", 1000, 0}, {1, "2026-05-02 08:00:00", 1000, 0}},
         0,
         V{}},
        {"two in a row at one location",
         {{1, "2026-05-01 08:00:00", 1500, 0}, {1, "2026-05-02 08:00:00", 4000, 0}},
         0,
         V{"consecutive/1/0.5/100"}},
        {"a clean sample between breaks the row",
         {{1, "2026-05-01 08:00:00", 1500, 0},
          {1, "2026-05-02 08:00:00", 10, 0},
          {1, "2026-05-03 08:00:00", 1500, 0}},
         0,
         V{}},
        {"another location's sample between does not",
         {{1, "2026-05-01 08:00:00", 1500, 0},
          {2, "2026-05-02 08:00:00", 10, 0},
          {1, "2026-05-03 08:00:00", 1500, 0}},
         0,
         V{"consecutive/1/0.5/100"}},
        {"three in a row are one flag",
         {{1, "2026-05-01 08:00:00", 1500, 0},
          {1, "2026-05-02 08:00:00", 1500, 0},
          {1, "2026-05-03 08:00:00", 1500, 0}},
         0,
         V{"consecutive/1/0.5/100"}},
        {"two locations on one day",
         {{1, "2026-05-01 08:00:00", 1500, 0}, {2, "2026-05-01 23:59:59", 1500, 0}},
         0,
         V{"locations/2026-05-01"}},
        {"two locations on two days",
         {{1, "2026-05-01 23:59:59", 1500, 0}, {2, "2026-05-02 00:00:00", 1500, 0}},
         0,
         V{}},
        {"grade A: counts at 5 µm twice in a row",
         {{1, "2026-05-01 08:00:00", 10, 1}, {1, "2026-05-02 08:00:00", 10, 35}},
         0,
         V{"five-micron/1/100"}},
        {"grade A: a zero between",
         {{1, "2026-05-01 08:00:00", 10, 1},
          {1, "2026-05-02 08:00:00", 10, 0},
          {1, "2026-05-03 08:00:00", 10, 35}},
         0,
         V{}},
        {"grade B: counts at 5 µm are no flag of their own",
         {{1, "2026-05-01 08:00:00", 10, 1}, {1, "2026-05-02 08:00:00", 10, 1}},
         1,
         V{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Keys(FlagsOf(c.samples, "2026-06-30 00:00:00", c.nGrade)), c.keys) << c.pszWhat;

    // What the flag says.
    const std::vector<CTrendFlag> flags =
        FlagsOf({{3, "2026-05-01 08:00:00", 1500, 0}, {3, "2026-05-02 08:00:00", 1500, 0}});
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].strText,
              "2 samples in a row above the alert level at location 3: beside the filling line, "
              "0.5 µm, from 2026-05-01 08:00:00 to 2026-05-02 08:00:00");
    EXPECT_EQ(flags[0].samples, (std::vector<std::size_t>{0, 1}));
}

TEST(TrendFlags, MoreExcursionsInTheLastWindowThanInTheOneBefore) {
    CRoom room = GradeB();
    room.rules = CFlagRules{0, 0, 0, 30};
    const CLevelBook book(room, {{1, 1, 0, 0.5, 1000, 0, "2026-01-01 00:00:00", "set", "", ""}});
    const auto Flags = [&](const std::vector<const char*>& times) {
        std::vector<CTrendSample> samples;
        for (const char* pszAt : times) {
            CTrendSample sample;
            sample.nRecordId = static_cast<std::int64_t>(samples.size()) + 1;
            sample.nLocation = 1;
            sample.t = T(pszAt);
            sample.nChannels = 2;
            sample.sizesUm = {0.5, 5.0};
            sample.values = {1500, 50};  // above at both sizes: one excursion of the sample
            samples.push_back(sample);
        }
        return Keys(
            FindFlags(room, samples, FindExcursions(book, samples), T("2026-06-30 00:00:00")));
    };
    using V = std::vector<std::string>;
    // The last 30 days are (2026-05-31 00:00:00, 2026-06-30 00:00:00].
    EXPECT_EQ(Flags({"2026-06-10 08:00:00"}), V{"rising/1"});
    EXPECT_EQ(Flags({"2026-05-10 08:00:00", "2026-06-10 08:00:00"}), V{});
    EXPECT_EQ(Flags({"2026-05-10 08:00:00", "2026-06-10 08:00:00", "2026-06-11 08:00:00"}),
              V{"rising/3"});
    EXPECT_EQ(Flags({"2026-05-31 00:00:00", "2026-06-10 08:00:00"}), V{});  // the one before
    EXPECT_EQ(Flags({"2026-04-30 23:59:59", "2026-06-10 08:00:00"}), V{"rising/2"});  // older
    EXPECT_EQ(Flags({"2026-06-30 00:00:01"}), V{});  // after the window's end
}

class TrendSamples : public CStoreTest {};

// Every demo record as a trend sample: the values, sizes, place and time that the list shows.
TEST_F(TrendSamples, AnArchivedRecordIsTheSampleTheListShows) {
    const std::vector<CRecordBlock> blocks = DemoRecords();
    ResetRecordSlots(static_cast<int>(blocks.size()));
    int nTimed = 0;
    for (std::size_t n = 0; n < blocks.size(); ++n) {
        const int nSlot = static_cast<int>(n);
        ASSERT_TRUE(CCommFuntion::DecodeRecord(nSlot, blocks[n].data()));
        const CRecordFields& fields = g_RecordFields[nSlot];
        CTrendSample sample;
        double t = 0;
        const bool bTimed = ClockSeconds(std::string(fields[FIELD_SAMPLING_DATE]),
                                         std::string(fields[FIELD_SAMPLING_CLOCK]), t);
        ASSERT_EQ(TrendSampleOf(blocks[n], 1000 + nSlot, 7, nSlot, sample), bTimed) << n;
        if (!bTimed)
            continue;
        ++nTimed;
        EXPECT_EQ(sample.t, t);
        EXPECT_EQ(sample.nRecordId, 1000 + nSlot);
        EXPECT_EQ(sample.nDownloadId, 7);
        EXPECT_EQ(sample.nLocation, IntFromText(fields[FIELD_LOCATION])) << n;
        const std::string strUnit(fields[FIELD_UNIT]);
        const long long nSeconds = DurationSeconds(fields[FIELD_SAMPLING_DURATION]);
        for (int k = 0; k < TREND_CHANNELS; ++k) {
            const auto nK = static_cast<std::size_t>(k);
            EXPECT_EQ(sample.sizesUm[nK], DoubleFromText(fields[FIELD_CH1_SIZE + k]));
            const double dShown = DoubleFromText(fields[FIELD_CH1_DATA + k]);
            const double dExpected = PerCubicMetre(strUnit) > 0
                                         ? dShown * PerCubicMetre(strUnit)
                                         : ShownValue(dShown, "/m^3", nSeconds);
            if (nSeconds <= 0 && PerCubicMetre(strUnit) == 0)
                EXPECT_TRUE(std::isnan(sample.values[nK])) << n << " " << k;
            else
                EXPECT_DOUBLE_EQ(sample.values[nK], dExpected) << n << " " << k;
        }
    }
    EXPECT_GT(nTimed, 40);
}

}  // namespace
