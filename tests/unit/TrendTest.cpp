// Rooms, alert and action levels, excursions and adverse-trend flags.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "device/ClockTime.h"
#include "device/CommFuntion.h"
#include "device/RecordFields.h"
#include "device/RecordUnits.h"
#include "device/TextFormat.h"
#include "report/TextReport.h"
#include "sim/DemoRecords.h"
#include "trend/Excursions.h"
#include "trend/Ledger.h"
#include "trend/Levels.h"
#include "trend/RecordSamples.h"
#include "trend/Room.h"
#include "trend/TrendChart.h"
#include "trend/TrendFlags.h"
#include "trend/TrendReport.h"
#include "trend/TrendTime.h"

namespace {

// Turns a clock text into the number that samples and levels are compared by. It uses EXPECT
// because an ASSERT needs a function that returns void, so after a text that does not parse the
// test goes on with whatever t holds, and the failure names the text.
double T(const std::string& strText) {
    double t = 0;
    EXPECT_TRUE(ParseClockTime(strText, t)) << strText;
    return t;
}

// The room that the tests here start from. Several of them compare whole messages, labels or
// levels with its name, its grade at rest, its five locations and the label of location 3, so a
// change here means a change to their expected values. The labels are keyed by the location's
// number, which starts at 1.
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

// Each row gives a spelling of a class, a state and a size, and the limit that must follow. The
// spellings vary in case, separator and prefix on purpose. The same size can have a limit in one
// state and none in another: grade B at 0.5 µm has 3520 at rest and 352000 in operation, while
// grade D in operation has none.
TEST(TrendRoom, ClassesAndTheLimitsOfTheirStandards) {
    const struct {
        const char* pszClass;
        COccupancy occupancy;
        double dSizeUm;
        bool bLimit;
        // Stays 0 in the rows without a limit, which is also what RoomLimit has to write there.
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
        // A class that does not parse ends the test, since the limits read from such a room would
        // say nothing about the row.
        ASSERT_TRUE(ParseRoomClass(c.pszClass, room)) << c.pszClass;
        room.occupancy = c.occupancy;
        // Starts at a value that no row expects. The rows without a limit expect 0, so they pass
        // only if RoomLimit sets its output even when it returns false.
        double dLimit = -1;
        EXPECT_EQ(RoomLimit(room, c.dSizeUm, dLimit), c.bLimit) << c.pszClass << " " << c.dSizeUm;
        EXPECT_EQ(dLimit, c.dLimit) << c.pszClass << " " << c.dSizeUm;
    }
    CRoom room;
    // The ISO numbers just outside 1 to 9, a letter past D, and a word or a bare number without
    // its standard are all refused. A bare letter is enough for a grade, but a bare 7 is not
    // enough for an ISO class.
    for (const char* pszBad : {"", "ISO 0", "ISO 10", "Grade E", "class", "7"})
        EXPECT_FALSE(ParseRoomClass(pszBad, room)) << pszBad;
    ASSERT_TRUE(ParseRoomClass("ISO 6", room));
    EXPECT_EQ(RoomClassText(room), "ISO 6");
    // Parses into the room that was ISO 6 a moment ago: the grade has to replace the ISO class, or
    // the text would still name the old one. The lower-case letter comes back in the full form.
    ASSERT_TRUE(ParseRoomClass("c", room));
    EXPECT_EQ(RoomClassText(room), "Grade C");
    // A location with a label shows its number and the label, one without a label only its number.
    EXPECT_EQ(LocationName(GradeB(), 3), "3: beside the filling line");
    EXPECT_EQ(LocationName(GradeB(), 4), "4");
}

// LevelProblem returns an empty text for a version that can be kept and otherwise the sentence
// shown to the user, so the cases compare the whole sentence.
TEST(TrendLevels, AVersionIsCheckedBeforeItIsKept) {
    const CRoom room = GradeB();  // at rest: 3,520 at 0.5 µm, 29 at 5 µm
    // A version with an alert level only. Without an action level of its own, the room's limit of
    // 3520 takes that place, and the alert level of 2000 has to lie below it.
    CLevelVersion good;
    good.dSizeUm = 0.5;
    good.dAlert = 2000;
    good.strFrom = "2026-01-01 00:00:00";
    good.strReason = "from the first quarter's data";
    EXPECT_EQ(LevelProblem(room, good), "");
    const struct {
        const char* pszWhat;
        // Spoils one thing in a copy of the good version, so the problem reported can come from
        // that change alone. The lambdas capture nothing, which is what lets them convert to this
        // plain function pointer.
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
        // A fresh copy for each case; otherwise the change of one case would carry over to the
        // next.
        CLevelVersion version = good;
        c.change(version);
        EXPECT_EQ(LevelProblem(room, version), c.pszProblem) << c.pszWhat;
    }
    // Where the standard sets no limit, the user's action level is the only one.
    CLevelVersion free = good;
    // At 1.0 µm a grade B room has no limit. An alert level of 5000 would be refused at 0.5 µm,
    // where the limit is 3520, but here it is compared with the action level of 8000 only.
    free.dSizeUm = 1.0;
    free.dAlert = 5000;
    free.dAction = 8000;
    EXPECT_EQ(LevelProblem(room, free), "");
}

// Of the versions that apply to a location and size, the one that started last at or before the
// sample's time holds, whether it was set for the location or for all of them. When two start
// together, the location's own wins: on 2026-04-01 location 3 gets version 15 and location 2 gets
// version 14.
TEST(TrendLevels, ASampleIsJudgedByTheLevelsInForceAtItsTime) {
    // The values of a version are, after its own number and one more: location (0 for all), size,
    // alert level, action level (0 for none of its own), start, reason, user and time of entry.
    std::vector<CLevelVersion> versions(5);
    // Stored out of order: the book orders them by their start.
    versions[0] = {11, 1, 0, 0.5, 1000, 0, "2026-01-01 00:00:00", "first", "qa", ""};
    // The only version here with an action level of its own. A later version replaces it as a
    // whole: from 2026-04-01 the action level is the room's 3520 again, not the 3000 set here.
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
        // An action level of 0 stands for none, and the check of bAction below is derived from it.
        double dAlert, dAction;
        // The version that set the levels, or 0 where no version holds and at most the room's
        // limit applies.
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
        // Asks for the moment exactly as the row states it. The row at 2026-01-01 00:00:00 and the
        // one a second earlier fix that a version holds from its start on, the start included.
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
    // All at location 2, so version 12, set for location 3, plays no part. In February 900 is
    // below 1000; in March the same 900 is above 800. 3200 is above the version's 3000 though
    // still below the room's 3520, which shows that the version's own action level judges it. The
    // sample without a value gives no excursion.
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
        // The 0 at 5 µm stays below the limit of 29, so the excursions found come from 0.5 µm
        // alone.
        sample.values = {dValue, 0};
        samples.push_back(sample);
    }
    // The value 3200 is above both the alert and the action level but counts once, at the higher
    // level, so four samples give two excursions.
    const std::vector<CExcursion> excursions = FindExcursions(book, samples);
    ASSERT_EQ(excursions.size(), 2u);
    // nSample is the position in the vector passed in, not a record number.
    EXPECT_EQ(excursions[0].nSample, 1u);
    EXPECT_EQ(excursions[0].level, CExcursionLevel::Alert);
    EXPECT_EQ(excursions[0].dLevel, 800);
    EXPECT_EQ(excursions[0].nLevelVersion, 13);
    EXPECT_EQ(excursions[1].nSample, 2u);
    EXPECT_EQ(excursions[1].level, CExcursionLevel::Action);
    EXPECT_EQ(excursions[1].dLevel, 3000);
}

// A sample at one location with values at 0.5 µm and 5 µm.
CTrendSample Sample(std::int64_t nRecordId, int nLocation, const char* pszAt, double dHalf,
                    double dFive) {
    // Fields not set here, such as the run, the download and the slot, keep their defaults; tests
    // that need them set them afterwards.
    CTrendSample sample;
    sample.nRecordId = nRecordId;
    sample.nLocation = nLocation;
    sample.t = T(pszAt);
    sample.nChannels = 2;
    sample.sizesUm = {0.5, 5.0};
    sample.values = {dHalf, dFive};
    return sample;
}

// A grade A room whose alert level at 0.5 µm is 1,000 from the start; samples are
// (location, time, value at 0.5 µm, value at 5 µm).
struct CSampleSpec {
    int nLocation;
    const char* pszAt;
    double dHalf, dFive;
};
// Runs the whole chain for a list of samples: levels into a book, excursions from the book, flags
// from both. Records are numbered from 100 in the order given, so a key ending in 100 names the
// first sample. Grade 0 is A and 1 is B.
std::vector<CTrendFlag> FlagsOf(const std::vector<CSampleSpec>& specs,
                                const char* pszNow = "2026-06-30 00:00:00", int nGrade = 0) {
    CRoom room = GradeB();
    room.nGrade = nGrade;
    room.rules.nWindowDays = 0;  // the rolling windows have a test of their own
    CLevelVersion version{1, 1, 0, 0.5, 1000, 0, "2026-01-01 00:00:00", "set", "qa", ""};
    const CLevelBook book(room, {version});
    std::vector<CTrendSample> samples;
    for (const CSampleSpec& spec : specs)
        samples.push_back(Sample(static_cast<std::int64_t>(samples.size()) + 100, spec.nLocation,
                                 spec.pszAt, spec.dHalf, spec.dFive));
    // The excursions refer to samples by position, so FindFlags must get the same vector that
    // FindExcursions was given.
    return FindFlags(room, samples, FindExcursions(book, samples), T(pszNow));
}

// Reduces flags to their keys, so that one comparison checks which flags were raised, how many and
// in what order.
std::vector<std::string> Keys(const std::vector<CTrendFlag>& flags) {
    std::vector<std::string> keys;
    for (const CTrendFlag& flag : flags)
        keys.push_back(flag.strKey);
    return keys;
}

// Pairs of cases stand on either side of each rule. A key says the rule, then what it is about:
// "consecutive/1/0.5/100" is location 1, 0.5 µm, the row that began with record 100. A third
// excursion lengthens the row but leaves the key alone, which matters because an acknowledgement
// refers to a flag by its key.
TEST(TrendFlags, EachRuleAtItsBoundary) {
    using V = std::vector<std::string>;
    const struct {
        const char* pszWhat;
        // Given in order of time. The alert level is 1000 and a value has to be above it: 1000
        // twice in a row raises nothing, while 1500 followed by 4000 is a row although the second
        // value is far higher. Two locations count as the same day by the date alone, so 23:59:59
        // and 00:00:00 a second later are two days.
        std::vector<CSampleSpec> samples;
        // Matters for the last cases: in grade A any count above 0 at 5 µm in two samples running
        // is a flag, so 1 and then 35 is enough. The same kind of row in grade B raises none.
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
    // Positions in the vector of samples, not the record numbers, which would be 100 and 101 here.
    EXPECT_EQ(flags[0].samples, (std::vector<std::size_t>{0, 1}));
}

// Compares the number of samples with an excursion in the last 30 days with that of the 30 days
// before; only a higher number raises the flag. Up to 2026-06-30 00:00:00 the earlier window runs
// from 2026-05-01 00:00:00 to 2026-05-31 00:00:00.
TEST(TrendFlags, MoreExcursionsInTheLastWindowThanInTheOneBefore) {
    CRoom room = GradeB();
    // The zeros switch the other rules off. With them on, the neighbouring excursions at one
    // location would raise flags of their own and the lists of keys would not match.
    room.rules = CFlagRules{0, 0, 0, 30};
    const CLevelBook book(room, {{1, 1, 0, 0.5, 1000, 0, "2026-01-01 00:00:00", "set", "", ""}});
    // Returns the keys for samples at the given times, all at location 1 and numbered from 1. The
    // number at the end of a rising key is, in these cases, that of the latest record in the
    // window.
    const auto Flags = [&](const std::vector<const char*>& times) {
        std::vector<CTrendSample> samples;
        // Above at both sizes: one excursion of the sample.
        for (const char* pszAt : times)
            samples.push_back(
                Sample(static_cast<std::int64_t>(samples.size()) + 1, 1, pszAt, 1500, 50));
        return Keys(
            FindFlags(room, samples, FindExcursions(book, samples), T("2026-06-30 00:00:00")));
    };
    using V = std::vector<std::string>;
    // The last 30 days are (2026-05-31 00:00:00, 2026-06-30 00:00:00].
    EXPECT_EQ(Flags({"2026-06-10 08:00:00"}), V{"rising/1"});
    // One against one is no rise. The next case adds a second sample in the last window, two
    // against one, and raises the flag.
    EXPECT_EQ(Flags({"2026-05-10 08:00:00", "2026-06-10 08:00:00"}), V{});
    EXPECT_EQ(Flags({"2026-05-10 08:00:00", "2026-06-10 08:00:00", "2026-06-11 08:00:00"}),
              V{"rising/3"});
    // Exactly 30 days before the end belongs to the earlier window, so this is one against one. In
    // the next case 2026-04-30 23:59:59 is a second too old for either window, which leaves one
    // against none.
    EXPECT_EQ(Flags({"2026-05-31 00:00:00", "2026-06-10 08:00:00"}), V{});  // the one before
    EXPECT_EQ(Flags({"2026-04-30 23:59:59", "2026-06-10 08:00:00"}), V{"rising/2"});  // older
    EXPECT_EQ(Flags({"2026-06-30 00:00:01"}), V{});  // after the window's end
}

// Uses the store fixture because the test below decodes into the global record slots, which have
// to be reset before and after it.
class TrendSamples : public CStoreTest {};

// Every demo record as a trend sample: the values, sizes, place and time that the list shows.
TEST_F(TrendSamples, AnArchivedRecordIsTheSampleTheListShows) {
    // Takes each block down two paths: decoded into a slot and read back as the texts of the list,
    // and turned into a sample directly. The two have to agree, so a change to units or decoding
    // in one path alone shows up here.
    const std::vector<CRecordBlock> blocks = DemoRecords();
    // Prepares one slot for each block before the loop decodes into them.
    ResetRecordSlots(static_cast<int>(blocks.size()));
    int nTimed = 0;
    for (std::size_t n = 0; n < blocks.size(); ++n) {
        const int nSlot = static_cast<int>(n);
        ASSERT_TRUE(CCommFuntion::DecodeRecord(nSlot, blocks[n].data()));
        const CRecordFields& fields = g_RecordFields[nSlot];
        CTrendSample sample;
        double t = 0;
        // The date and clock texts decide whether a record can be a sample at all. TrendSampleOf
        // has to return the same answer, and a record without a usable time is then skipped.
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
            // Reads the channels by adding k to the first channel's field, which relies on the
            // size fields, and likewise the data fields, standing next to each other in channel
            // order.
            EXPECT_EQ(sample.sizesUm[nK], DoubleFromText(fields[FIELD_CH1_SIZE + k]));
            const double dShown = DoubleFromText(fields[FIELD_CH1_DATA + k]);
            // A unit with a factor above 0 is already a concentration and is only multiplied. A
            // unit without one needs the sampling time to become a value per cubic metre, which
            // ShownValue works out from the seconds.
            const double dExpected = PerCubicMetre(strUnit) > 0
                                         ? dShown * PerCubicMetre(strUnit)
                                         : ShownValue(dShown, "/m^3", nSeconds);
            // Without a sampling time there is nothing to work out a concentration from, so the
            // value has to be missing. NaN is not equal even to itself and therefore needs isnan;
            // the other branch allows the last-digit rounding that two ways of calculating can
            // cause.
            if (nSeconds <= 0 && PerCubicMetre(strUnit) == 0)
                EXPECT_TRUE(std::isnan(sample.values[nK])) << n << " " << k;
            else
                EXPECT_DOUBLE_EQ(sample.values[nK], dExpected) << n << " " << k;
        }
    }
    // Keeps the test from passing with nearly every record skipped: at least 41 of the demo
    // records must have a usable time.
    EXPECT_GT(nTimed, 40);
}

// An entry as the ledger holds it. The user and time are the same for each, since the tests that
// use it do not check them.
CLedgerEntry Entry(std::int64_t nId, const char* pszKind, const std::string& strRoom,
                   std::int64_t nDownloadId, const std::string& strReason,
                   const std::string& strContent) {
    CLedgerEntry entry;
    entry.nId = nId;
    entry.strAt = "2026-12-17T10:00:00Z";
    entry.strUser = "qa";
    entry.strKind = pszKind;
    entry.strRoom = strRoom;
    entry.nDownloadId = nDownloadId;
    entry.strReason = strReason;
    entry.strContent = strContent;
    return entry;
}

// The first and last record are slots counted from 0, both included, while messages count from 1:
// slots 1 to 9 read as "records 2 to 10". nReplaces names the entry that this one corrects, with 0
// for a new assignment.
CAssignment Assign(const char* pszRoom, std::int64_t nDownload, int nFirst, int nLast,
                   std::int64_t nReplaces = 0, const char* pszReason = "") {
    CAssignment assignment;
    assignment.strRoom = pszRoom;
    assignment.nDownloadId = nDownload;
    assignment.nFirst = nFirst;
    assignment.nLast = nLast;
    assignment.nReplaces = nReplaces;
    assignment.strReason = pszReason;
    return assignment;
}

// The ledger's entries add up to rooms (their latest definitions), levels, assignments in force
// and acknowledgements; every text survives the round trip.
TEST(TrendLedger, EntriesAddUpToTheState) {
    // Nine entries are reduced to one room, one version of levels, one assignment, one
    // acknowledgement and one problem. What an entry carries itself, such as its number and
    // reason, is not in the content: it has to be brought back from the entry when the ledger is
    // read.
    CRoom room = GradeB();
    room.dAreaM2 = 42.5;
    // The content is written as lines of name=value, so a line break, a backslash and an equals
    // sign inside a label would be taken for structure unless they are escaped and restored.
    room.labels[1] = "door\nside\\ with = and\nbreak";
    room.labels[2] = "line one\nline two";
    room.rules = CFlagRules{3, 0, 2, 14};
    CRoom changed = room;
    changed.occupancy = COccupancy::InOperation;
    // Number and reason are left empty here and are expected below as 2 and "first levels", both
    // taken from the entry.
    CLevelVersion level{0, 0, 3, 0.5, 1234.5, 0, "2026-03-01 00:00:00", "", "", ""};
    CAcknowledgement ack;
    ack.strFlagKey = "consecutive/3/0.5/100";
    const std::vector<CLedgerEntry> entries = {
        Entry(1, LEDGER_ROOM, room.strName, 0, "new room", RoomContent(room)),
        Entry(2, LEDGER_LEVELS, room.strName, 0, "first levels", LevelContent(level)),
        Entry(3, LEDGER_ASSIGNMENT, room.strName, 12, "", AssignmentContent(Assign("", 12, 0, 9))),
        Entry(4, LEDGER_ASSIGNMENT, room.strName, 13, "", AssignmentContent(Assign("", 13, 0, 4))),
        Entry(5, LEDGER_ROOM, room.strName, 0, "now in operation", RoomContent(changed)),
        // Entry 3 corrected: records 2 to 10 only; entry 4 taken back from every room.
        Entry(6, LEDGER_ASSIGNMENT, room.strName, 12, "the first was a test",
              AssignmentContent(Assign("", 12, 1, 9, 3))),
        Entry(7, LEDGER_ASSIGNMENT, "", 13, "another room's samples",
              AssignmentContent(Assign("", 13, 0, 4, 4))),
        Entry(8, LEDGER_ACKNOWLEDGEMENT, room.strName, 0, "cleaned the filter",
              AcknowledgementContent(ack)),
        Entry(9, LEDGER_LEVELS, room.strName, 0, "garbled", "location=x\n"),
    };
    const CLedgerState state = ReadLedger(entries);
    ASSERT_EQ(state.rooms.size(), 1u);
    const CRoom& kept = state.rooms.at(room.strName);
    EXPECT_EQ(kept.nId, 1);  // a room keeps the number of its first definition
    EXPECT_EQ(kept.occupancy, COccupancy::InOperation);
    EXPECT_EQ(kept.dAreaM2, 42.5);
    EXPECT_EQ(kept.nLocations, 5);
    EXPECT_EQ(kept.labels, room.labels);
    EXPECT_EQ(kept.rules, room.rules);
    // The garbled second entry of levels adds no version; it is reported among the problems
    // instead.
    ASSERT_EQ(state.levels.at(room.strName).size(), 1u);
    const CLevelVersion& version = state.levels.at(room.strName)[0];
    EXPECT_EQ(version.nId, 2);
    EXPECT_EQ(version.nLocation, 3);
    EXPECT_EQ(version.dAlert, 1234.5);
    EXPECT_EQ(version.strFrom, "2026-03-01 00:00:00");
    EXPECT_EQ(version.strReason, "first levels");
    // Four assignment entries leave one in force. Entry 6 takes the place of entry 3, and entry 7,
    // which names no room, takes entry 4 away without putting anything in its place.
    ASSERT_EQ(state.assignments.size(), 1u);
    EXPECT_EQ(state.assignments[0].nId, 6);
    EXPECT_EQ(state.assignments[0].nFirst, 1);
    EXPECT_EQ(state.assignments[0].strReason, "the first was a test");
    ASSERT_EQ(state.acknowledgements.size(), 1u);
    EXPECT_EQ(state.acknowledgements[0].strFlagKey, ack.strFlagKey);
    EXPECT_EQ(state.acknowledgements[0].strComment, "cleaned the filter");
    // An entry that cannot be read is named with its number and kind, and the rest of the ledger
    // still counts.
    EXPECT_EQ(state.problems, std::vector<std::string>{"room entry 9 (levels) cannot be read"});

    // A new assignment is checked against what is in force.
    const struct {
        // Checked against entry 6, which holds slots 1 to 9 of download 12. Slots 10 to 20 lie
        // beside it and are accepted; 9 to 20 share slot 9 and are refused. A correction may
        // overlap the entry it replaces, but it needs a reason, and that entry must still be in
        // force, which entry 3 no longer is.
        CAssignment assignment;
        const char* pszProblem;
    } cases[] = {
        {Assign("Filling room", 12, 10, 20), ""},
        {Assign("Filling room", 12, 9, 20),
         "records 2 to 10 of download 12 are assigned to Filling room (entry 6): correct that "
         "assignment instead"},
        {Assign("Filling room", 12, 0, 3, 6, "only the first four"), ""},
        {Assign("Filling room", 12, 0, 3, 6), "a correction of an assignment needs a reason"},
        {Assign("Filling room", 12, 0, 3, 3, "again"), "entry 3 is no assignment in force"},
        {Assign("Store", 14, 0, 3), "there is no room \"Store\""},
        {Assign("", 14, 0, 3), "an assignment names a room"},
        {Assign("Filling room", 14, 0, 50),
         "records 1 to 51 are not among the 50 records of download 14"},
        {Assign("Filling room", 14, 3, 2),
         "records 4 to 3 are not among the 50 records of download 14"},
    };
    // The 50 is the number of records in the download, so the last valid slot is 49. Slots 0 to 50
    // are refused as records 1 to 51, and a range whose end comes before its start gets the same
    // message.
    for (const auto& c : cases)
        EXPECT_EQ(AssignmentProblem(state, c.assignment, 50), c.pszProblem)
            << c.assignment.nFirst << "-" << c.assignment.nLast;
}

// An assignment may say the occupancy state its records were taken in; one kept before it could
// says none, and a state that is none is no assignment.
TEST(TrendLedger, AnAssignmentKeepsTheStateItsRecordsWereTakenIn) {
    CAssignment inOperation = Assign("Filling room", 12, 0, 9);
    // The state counts only together with this flag, which tells a stated occupancy from a default
    // one.
    inOperation.bState = true;
    inOperation.occupancy = COccupancy::InOperation;
    const CAssignment older = Assign("Filling room", 13, 0, 4);
    // Valid content with one bad line added, so the unknown state alone makes the entry
    // unreadable.
    CLedgerEntry garbled =
        Entry(4, LEDGER_ASSIGNMENT, "Filling room", 14, "",
              AssignmentContent(Assign("Filling room", 14, 0, 4)) + "state=as built\n");
    const CLedgerState state = ReadLedger(
        {Entry(1, LEDGER_ROOM, "Filling room", 0, "new room", RoomContent(GradeB())),
         Entry(2, LEDGER_ASSIGNMENT, "Filling room", 12, "", AssignmentContent(inOperation)),
         Entry(3, LEDGER_ASSIGNMENT, "Filling room", 13, "", AssignmentContent(older)), garbled});
    ASSERT_EQ(state.assignments.size(), 2u);
    EXPECT_TRUE(state.assignments[0].bState);
    EXPECT_EQ(state.assignments[0].occupancy, COccupancy::InOperation);
    EXPECT_FALSE(state.assignments[1].bState);
    // An assignment without a state writes no state line, so it reads back as having none.
    EXPECT_EQ(AssignmentContent(older).find("state="), std::string::npos);
    EXPECT_EQ(state.problems.size(), 1u);
}

// Class, area and number of locations decide whether a room matches, while occupancy only sets the
// order: Fill B, at rest like the run, comes before Fill A. The grade B room is not proposed for
// an ISO 7 run although its area and locations agree.
TEST(TrendLedger, ARunIsProposedTheRoomsThatMatchIt) {
    CLedgerState state;
    // Puts rooms straight into the state, without going through ledger entries.
    const auto Add = [&state](const char* pszName, const char* pszClass, COccupancy occupancy,
                              double dArea, int nLocations) {
        CRoom room;
        room.strName = pszName;
        EXPECT_TRUE(ParseRoomClass(pszClass, room));
        room.occupancy = occupancy;
        room.dAreaM2 = dArea;
        room.nLocations = nLocations;
        state.rooms[pszName] = room;
    };
    Add("Fill A", "ISO 7", COccupancy::InOperation, 30, 9);
    Add("Fill B", "ISO 7", COccupancy::AtRest, 30, 9);
    Add("Bigger", "ISO 7", COccupancy::AtRest, 60, 10);
    Add("Grade", "Grade B", COccupancy::AtRest, 30, 9);
    Add("Other class", "ISO 8", COccupancy::AtRest, 30, 9);
    CRoom run;
    ASSERT_TRUE(ParseRoomClass("ISO 7", run));
    run.occupancy = COccupancy::AtRest;
    run.dAreaM2 = 30;
    run.nLocations = 9;
    EXPECT_EQ(ProposeRooms(state, run), (std::vector<std::string>{"Fill B", "Fill A"}));
    // One location fewer than the rooms have is enough to propose none.
    run.nLocations = 8;
    EXPECT_TRUE(ProposeRooms(state, run).empty());
}

// The chart of a trend: a series per location, the levels as lines over the spans they held,
// the excursions marked by their level, the change of levels on the time axis.
TEST(TrendChart, LocationsLevelsExcursionsAndChanges) {
    // The third version is for location 2 only. It marks a change on the time axis of the full
    // chart, but its lines are drawn only when that location is chosen alone.
    const CLevelBook book(GradeB(),
                          {{5, 1, 0, 0.5, 1000, 0, "2026-01-01 00:00:00", "set", "", ""},
                           {6, 1, 0, 0.5, 800, 3000, "2026-03-01 00:00:00", "tightened", "", ""},
                           {7, 1, 2, 0.5, 500, 0, "2026-03-10 00:00:00", "location 2", "", ""}});
    const std::vector<CTrendSample> samples = {
        Sample(1, 1, "2026-02-20 08:00:00", 900, 0), Sample(2, 2, "2026-02-21 08:00:00", 50, 0),
        Sample(3, 1, "2026-03-20 08:00:00", 900, 0), Sample(4, 2, "2026-03-21 08:00:00", 3600, 0),
        Sample(5, 1, "2026-03-22 08:00:00", NAN, 0)};
    const std::vector<CExcursion> excursions = FindExcursions(book, samples);
    CTrendChartRequest request;
    CChartModel model = BuildTrendChart(book, samples, excursions, request);
    EXPECT_EQ(model.strTitle, "Filling room (Grade B), 0.5 µm");
    ASSERT_EQ(model.series.size(), 2u);
    EXPECT_EQ(model.series[0].strName, "Location 1");
    EXPECT_EQ(model.series[0].points.size(), 2u);  // the sample without a value is left out
    // The position in the samples passed in: the second point of location 2 is record 4, at
    // position 3.
    EXPECT_EQ(model.series[1].points[1].nRecord, 3);
    // The levels for all locations: 1000 and the limit to March, then 800 and 3000.
    ASSERT_EQ(model.limits.size(), 4u);
    EXPECT_EQ(model.limits[0].y, 1000);
    // The version has held since January, but its line starts at the first sample drawn.
    EXPECT_EQ(model.limits[0].x0, T("2026-02-20 08:00:00"));
    EXPECT_EQ(model.limits[0].x1, T("2026-03-01 00:00:00"));
    EXPECT_EQ(model.limits[1].y, 3520);
    EXPECT_EQ(model.limits[2].strLabel, "Alert 800");
    EXPECT_EQ(model.limits[3].strLabel, "Action 3000");
    // The sample of 2026-03-22 has no value and is not drawn, so it does not stretch the lines
    // either.
    EXPECT_EQ(model.limits[3].x1, T("2026-03-21 08:00:00"));  // the last sample drawn
    // Sample 3 above 800 (alert); sample 4 above its location's own levels, set last: 500 and
    // the room's limit.
    ASSERT_EQ(model.marks.size(), 2u);
    // Record 3 is 900 against 800. Record 4 is 3600, above the 3520 that version 7 leaves in force
    // at location 2.
    EXPECT_EQ(model.marks[0].kind, CMarkKind::AlertExcursion);
    EXPECT_EQ(model.marks[1].kind, CMarkKind::ActionExcursion);
    EXPECT_EQ(model.marks[1].nSeries, 1);
    // The start of the first version lies before the first sample, so it gives no moment.
    ASSERT_EQ(model.moments.size(), 2u);
    EXPECT_EQ(model.moments[0].x, T("2026-03-01 00:00:00"));
    EXPECT_EQ(model.moments[1].strLabel, "Levels entry 7");

    // Location 2 alone: its own levels from 2026-03-10.
    request.locations = {2};
    model = BuildTrendChart(book, samples, excursions, request);
    ASSERT_EQ(model.series.size(), 1u);
    // Three spans with an alert and an action line each. In the last span the action line is the
    // room's 3520, not the 3000 of the version before, because version 7 sets no action level.
    ASSERT_EQ(model.limits.size(), 6u);
    EXPECT_EQ(model.limits[4].strLabel, "Alert 500");
    EXPECT_EQ(model.limits[4].x0, T("2026-03-10 00:00:00"));
    EXPECT_EQ(model.limits[5].strLabel, "Action 3520");
    // A size without samples says so.
    request.dSizeUm = 10;
    EXPECT_EQ(BuildTrendChart(book, samples, excursions, request).notes,
              std::vector<std::string>{"No sample of 10 µm in the period."});
}

// A run's location means: one a run and location, at its last sample's time, standing for its
// first record; values missing at one sample leave that sample out of the channel's mean;
// samples of no run are left out.
TEST(TrendRunMeans, OneARunAndLocation) {
    std::vector<CTrendSample> samples = {
        Sample(1, 1, "2026-03-01 08:00:00", 1000, NAN),
        Sample(2, 1, "2026-03-01 08:01:00", 2000, 4), Sample(3, 2, "2026-03-01 08:02:00", 500, 0),
        Sample(4, 1, "2026-03-02 08:00:00", 9000, 9), Sample(5, 1, "2026-03-03 08:00:00", 700, 1)};
    for (std::size_t n : {0, 1, 2})
        samples[n].nRun = 3;
    // Positions and record numbers differ by one: this is record 5. Record 4, at position 3, keeps
    // no run and so gets no mean.
    samples[4].nRun = 9;  // sample 4 is routine monitoring
    const std::vector<CTrendSample> means = RunMeans(samples);
    ASSERT_EQ(means.size(), 3u);
    EXPECT_EQ(means[0].nRecordId, 1);
    EXPECT_EQ(means[0].t, T("2026-03-01 08:01:00"));
    // (1000 + 2000) / 2. At 5 µm the first sample has no value, so the mean is the 4 of the second
    // alone, not 2.
    EXPECT_EQ(ValueAtSize(means[0], 0.5), 1500);
    EXPECT_EQ(ValueAtSize(means[0], 5.0), 4);
    EXPECT_EQ(means[1].nLocation, 2);
    EXPECT_EQ(ValueAtSize(means[1], 0.5), 500);
    EXPECT_EQ(means[2].nRecordId, 5);
    EXPECT_TRUE(RunMeans({samples[3]}).empty());
}

// The trend report states the room, the period, who made it and when, every version of the
// levels, each excursion with its acknowledgement, and the flags open or acknowledged; its charts
// are of the sizes the room is judged at that samples have, and counted in its pages.
TEST(TrendReport, StatesWhatAnAuditorAsksFor) {
    // Builds by hand what the report is given, then looks for single phrases in the rendered text,
    // so the layout between them can change without breaking the test.
    CRoomTrend trend;
    trend.room = GradeB();
    trend.room.nLocations = 3;
    trend.levels = {{5, 1, 0, 0.5, 1000, 0, "2026-01-01 00:00:00", "from last year", "ann",
                     "2026-01-02T09:00:00Z"}};
    trend.samples = {Sample(11, 1, "2026-02-20 08:00:00", 900, 0),
                     Sample(12, 3, "2026-02-21 08:00:00", 2500, 0),
                     Sample(13, 3, "2026-02-22 08:00:00", 4000, 40)};
    trend.samples[2].nDownloadId = 7;
    // Slots count from 0 and the report from 1, so this record is expected as "7, 42", after its
    // download.
    trend.samples[2].nSlot = 41;
    const CLevelBook book(trend.room, trend.levels);
    trend.excursions = FindExcursions(book, trend.samples);
    ASSERT_EQ(trend.excursions.size(), 3u);  // 2500 alert; 4000 and 40 (at 5 µm) action
    trend.acknowledgements = {
        {1, "Filling room", "excursion/12/0.5", "gowning checked", "bob", "2026-02-23T10:00:00Z"}};
    // One element for each excursion, in the same order: the position of its acknowledgement in
    // the list above, or -1 for none. The excursion of record 12 is acknowledged, which gives the
    // "3, 2 not acknowledged" looked for below.
    trend.excursionAcknowledgements = {0, -1, -1};
    trend.flags = FindFlags(trend.room, trend.samples, trend.excursions, T("2026-02-23 00:00:00"));
    trend.flagAcknowledgements.assign(trend.flags.size(), -1);
    // The phrases below read the first flag, which must therefore exist. Location 3 has two
    // excursions in a row at 0.5 µm.
    ASSERT_FALSE(trend.flags.empty());

    CTrendReportFacts facts;
    facts.strPeriod = "2026-02-01 to 2026-02-28";
    facts.strMadeBy = "carol on LAB-PC-3, with vexlo";
    facts.strMadeAt = "2026-03-01 12:00:00";
    ReportLineTable table;
    BuildTrendReport(CGridReportTarget(), trend, facts, table);
    const std::string strText = RenderReportLines(table);
    for (const std::string& strPart :
         {std::string("Filling room (Grade B, at rest, 0 m², 3 locations)"),
          std::string("1; 2; 3: beside the filling line"), facts.strPeriod,
          std::string("3, taken from 2026-02-20 08:00:00 to 2026-02-22 08:00:00"), facts.strMadeBy,
          facts.strMadeAt,
          std::string("entry 5, from 2026-01-01 00:00:00, every location, 0.5 µm: alert 1000 /m³, "
                      "action 3520 /m³ (the room's limit);"),
          std::string("set by ann on "), std::string("EXCURSIONS: 3, 2 not acknowledged"),
          std::string("0.5 µm, ACTION    4000 > 3520"),
          std::string("5 µm, ACTION      40 > 29                   7, 42"),
          std::string("acknowledged by bob on "), std::string(": gowning checked"),
          "ADVERSE-TREND FLAGS: " + std::to_string(trend.flags.size()) + ", " +
              std::to_string(trend.flags.size()) + " open",
          std::string("OPEN  ") + trend.flags.front().strText.substr(0, 20),
          std::string("at 0.5 µm, 5 µm follow on their own pages")})
        EXPECT_NE(strText.find(strPart), std::string::npos) << strPart << "\n" << strText;
    EXPECT_EQ(table.PageHeader(), "Trend report, Filling room, 2026-02-01 to 2026-02-28");
    // One page for each of the two charts checked next; the table has to know of them for its page
    // count.
    EXPECT_EQ(table.PagesAfter(), 2);
    ASSERT_EQ(TrendReportCharts(trend, facts).size(), 2u);
    EXPECT_EQ(TrendReportCharts(trend, facts)[1].strTitle, "Filling room (Grade B), 5 µm");

    // An ISO room is judged at the sizes of its class that samples have: 0.5 µm and 5 µm here
    // (1 µm has no value), and at a size its levels name.
    ASSERT_TRUE(ParseRoomClass("ISO 7", trend.room));
    EXPECT_EQ(TrendReportSizes(trend), (std::vector<double>{0.5, 5.0}));
    // Without levels no size is named by them, and at 0.5 µm the one sample has no value, so 5 µm
    // is the only size left.
    trend.levels.clear();
    trend.samples = {Sample(1, 1, "2026-02-20 08:00:00", NAN, 3)};
    EXPECT_EQ(TrendReportSizes(trend), (std::vector<double>{5.0}));
}

}  // namespace
