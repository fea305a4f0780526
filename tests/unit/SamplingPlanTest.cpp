// A room's sampling plan: what ISO 14644-1:2015 asks of it (Table A.1, A.4.4), what is refused,
// and its text in the rooms' ledger.
#include <gtest/gtest.h>

#include "trend/Ledger.h"
#include "trend/SamplingPlan.h"
#include "verdict/StandardTables.h"

namespace {

// The room's name is fixed, so entries built from different Room() calls land under the same key
// in the ledger state. The class is parsed with EXPECT_TRUE, because ASSERT_TRUE cannot be used in
// a function that returns a value: a bad class text fails the test, but the room is still
// returned.
CRoom Room(const char* pszClass, COccupancy occupancy, double dArea, int nLocations) {
    CRoom room;
    room.strName = "Filling room";
    EXPECT_TRUE(ParseRoomClass(pszClass, room));
    room.occupancy = occupancy;
    room.dAreaM2 = dArea;
    room.nLocations = nLocations;
    return room;
}

// An empty size list means that the location is judged at the sizes its room's class sets limits
// for, not that it is judged at none.
CPlanLocation Location(int nLocation, std::vector<double> sizes = {}) {
    CPlanLocation location;
    location.nLocation = nLocation;
    location.sizesUm = std::move(sizes);
    return location;
}

// Every row of Table A.1 at its upper bound and just above it, and the formula beyond
// 1,000 m² (27 x A / 1,000, rounded up).
TEST(SamplingPlan, TableA1EveryRowAndTheFormulaBeyond) {
    const struct {
        double dUpTo;
        int nLocations;
    } kRows[] = {{2, 1},    {4, 2},    {6, 3},    {8, 4},    {10, 5},   {24, 6},   {28, 7},
                 {32, 8},   {36, 9},   {52, 10},  {56, 11},  {64, 12},  {68, 13},  {72, 14},
                 {76, 15},  {104, 16}, {108, 17}, {116, 18}, {148, 19}, {156, 20}, {192, 21},
                 {232, 22}, {276, 23}, {352, 24}, {436, 25}, {636, 26}, {1000, 27}};
    // Zero marks the first row, which has no earlier count to compare with.
    int nBefore = 0;
    for (const auto& row : kRows) {
        EXPECT_EQ(MinimumLocations(row.dUpTo), row.nLocations) << row.dUpTo << " m²";
        // The bound belongs to its own row, and so does an area 0.01 m² smaller: 24 and 23.99 m²
        // both need 6 locations.
        EXPECT_EQ(MinimumLocations(row.dUpTo - 0.01), row.nLocations) << row.dUpTo << " m²";
        if (nBefore > 0) {
            // The counts must rise strictly from row to row, which catches a row typed twice or
            // out of order in the list above.
            EXPECT_LT(nBefore, row.nLocations);
        }
        nBefore = row.nLocations;
    }
    // Areas on both sides of a rounding step: 1037 m² gives 27.999 and so 28, 1038 m² gives 28.026
    // and so 29. 2000 m² gives exactly 54, which must not be rounded up to 55.
    for (const auto& [dArea, nLocations] : std::vector<std::pair<double, int>>{
             {1000.5, 28}, {1037, 28}, {1038, 29}, {2000, 54}, {5000, 135}, {12345, 334}})
        EXPECT_EQ(MinimumLocations(dArea), nLocations) << dArea << " m²";
}

// A.4.4: 20 particles at the classification limit of the largest size judged, at least 2 L.
TEST(SamplingPlan, TheLeastClassificationVolumeIsA44s) {
    // The expected litres are 20 / limit x 1000, with the limit in particles per m³. A larger size
    // has a lower limit and so needs more air, which is why the largest size decides: ISO 7 at 5
    // µm needs 20 / 2930 x 1000, about 6.83 L. Where the result falls below 2 L, the expected
    // value is the floor of 2.0.
    const struct {
        const char* pszClass;
        COccupancy occupancy;
        std::vector<double> sizes;
        double dLitres;
    } kCases[] = {
        // ISO 5 judged at every size it sets a limit for: 1 µm (832) is the largest.
        {"ISO 5", COccupancy::AtRest, {}, 20.0 / 832 * 1000},
        {"ISO 5", COccupancy::AtRest, {0.5}, 20.0 / 3520 * 1000},
        {"ISO 7", COccupancy::AtRest, {0.5, 5}, 20.0 / 2930 * 1000},
        {"ISO 8", COccupancy::AtRest, {}, 2.0},
        // Grade A at 0.5 µm (3,520); its 5 µm is monitored, not classified.
        {"Grade A", COccupancy::InOperation, {0.5, 5}, 20.0 / 3520 * 1000},
        {"Grade B", COccupancy::AtRest, {0.5, 5}, 20.0 / 3520 * 1000},
        {"Grade B", COccupancy::InOperation, {0.5, 5}, 20.0 / 2930 * 1000},
        {"Grade C", COccupancy::AtRest, {}, 20.0 / 2930 * 1000},
        {"Grade D", COccupancy::AtRest, {0.5}, 2.0},
    };
    for (const auto& c : kCases) {
        const CRoom room = Room(c.pszClass, c.occupancy, 10, 5);
        EXPECT_NEAR(ClassificationLitres(room, Location(1, c.sizes)), c.dLitres, 1e-9)
            << c.pszClass << " " << OccupancyText(c.occupancy);
    }
    // Checks the arithmetic alone: 5.6818 lies within 0.005 of 5.68.
    EXPECT_NEAR(20.0 / 3520 * 1000, 5.68, 0.005);  // the figure the standard's users know
}

TEST(SamplingPlan, WhatCannotBeKeptIsToldWithWhatTheStandardAsks) {
    const CRoom room = Room("ISO 5", COccupancy::AtRest, 24, 6);
    // Fields other than the locations keep their defaults, so a case sets just what its rule looks
    // at.
    const auto Plan = [](std::vector<CPlanLocation> locations) {
        CSamplingPlan plan;
        plan.locations = std::move(locations);
        return plan;
    };
    // Location 1 lies off the floor by its y alone: 4.5 m is beyond the depth of 4 m, while x = 6
    // is right on the edge. Location 2 is left unplaced.
    CSamplingPlan placed = Plan({Location(1), Location(2)});
    placed.dWidthM = 6;
    placed.dDepthM = 4;
    placed.locations[0].bPlaced = true;
    placed.locations[0].dXm = 6;
    placed.locations[0].dYm = 4.5;
    // At 0.5 µm ISO 5 needs 5.6818 L, so 5 L is refused. The message below asks for 5.69 L,
    // rounded up, because a sample of 5.68 L would still fall short.
    CSamplingPlan small = Plan({Location(1, {0.5})});
    small.dClassificationLitres = 5;
    // Both schedules are for the default occupancy, which the message shows to be at rest. A
    // location may have one schedule for each state, as location 1 has in the ledger test below.
    CSamplingPlan twice = Plan({Location(2)});
    CPlanSchedule daily;
    twice.locations[0].schedules = {daily, daily};
    // Location 6 names no sizes, so 1 µm counts with its limit of 832: 20 / 832 x 1000 is 24.04 L,
    // and 24.05 just suffices. The plan is accepted although it lists two of the room's six
    // locations.
    CSamplingPlan good = Plan({Location(1, {0.3, 0.5}), Location(6)});
    good.dClassificationLitres = 24.05;  // location 6 judges 1 µm too
    good.locations[1].schedules = {daily};
    const struct {
        CRoom room;
        CSamplingPlan plan;
        const char* pszProblem;  // the start of what is told; "" for none
    } kCases[] = {
        {Room("ISO 5", COccupancy::AtRest, 24, 2), Plan({}),
         "the room's 24 m² need 6 sampling locations (ISO 14644-1:2015 Table A.1), and it has 2"},
        {Room("ISO 5", COccupancy::AtRest, 1500, 40), Plan({}),
         "the room's 1500 m² need 41 sampling locations"},
        {room, Plan({Location(7)}), "the room has no location 7 (it has 6 locations)"},
        {room, Plan({Location(2), Location(2)}), "location 2 is planned twice"},
        {room, placed, "location 1 at 6, 4.5 m lies off the floor (6 x 4 m)"},
        {room, Plan({Location(3, {5})}), "ISO 5 sets no limit at 5 µm (location 3)"},
        {room, Plan({Location(3, {0.5, 0.3})}), "the sizes of location 3 go from the smallest up"},
        {room, small,
         "a classification sample of 5 L is too small at location 1: ISO 14644-1:2015 A.4.4 asks "
         "for 5.69 L"},
        {room, twice, "location 2 has two schedules at rest"},
        {room, good, ""},
    };
    for (const auto& c : kCases) {
        const std::string strProblem = PlanProblem(c.room, c.plan);
        // An empty prefix matches any text, so the case without a problem is compared whole;
        // otherwise a wrongly reported problem would pass.
        if (*c.pszProblem == '\0')
            EXPECT_EQ(strProblem, "");
        else
            EXPECT_EQ(strProblem.rfind(c.pszProblem, 0), 0u) << strProblem;
    }
}

// The id also serves as the day in the timestamp, so it must stay between 1 and 9 for a
// well-formed date, and entries with rising ids have rising times.
CLedgerEntry RoomEntry(std::int64_t nId, const CRoom& room, const CSamplingPlan& plan,
                       const char* pszReason) {
    CLedgerEntry entry;
    entry.nId = nId;
    entry.strAt = "2027-01-0" + std::to_string(nId) + "T08:00:00Z";
    entry.strUser = "qa";
    entry.strKind = LEDGER_ROOM;
    entry.strRoom = room.strName;
    entry.strReason = pszReason;
    entry.strContent = RoomContent(room, plan);
    return entry;
}

// The plan rides in the room's definition: read back as it was kept, a version of its own
// only where it changed; a room kept without it (as older programs keep it) has none.
TEST(SamplingPlan, ThePlanIsReadBackFromTheRoomsLedger) {
    const CRoom room = Room("Grade B", COccupancy::AtRest, 24, 12);
    CSamplingPlan plan;
    plan.nVersion = 1;
    plan.dWidthM = 6;
    plan.dDepthM = 4.25;
    plan.nSamplesPerLocation = 3;
    plan.dClassificationLitres = 28.3;
    // Sorted as numbers these read back as 1, 2, 10; sorted as text they would come as 1, 10, 2.
    for (const int n : {10, 2, 1}) {  // out of order, past 9
        CPlanLocation location =
            Location(n, n == 1 ? std::vector<double>{0.5, 5} : std::vector<double>{});
        location.bPlaced = n != 2;
        location.dXm = 0.1 * n;
        // A third has no finite decimal form, so the exact comparison further down holds only if
        // the text keeps enough digits to give back the same double.
        location.dYm = 1.0 / 3;
        CPlanSchedule schedule;
        schedule.occupancy = COccupancy::InOperation;
        schedule.every = CPlanEvery::Days;
        schedule.nDays = n;
        schedule.dVolumeLitres = 100;
        schedule.dMinutes = 1.5;
        location.schedules.push_back(schedule);
        // Location 1 gets a second schedule for the other state, placed in front, since the
        // at-rest schedule is expected first on reading. The push_back above stored a copy, so
        // changing the variable leaves the in-operation schedule as it was.
        if (n == 1) {
            schedule.occupancy = COccupancy::AtRest;
            schedule.every = CPlanEvery::Shift;
            location.schedules.insert(location.schedules.begin(), schedule);
        }
        plan.locations.push_back(location);
    }
    CSamplingPlan second = plan;
    second.nVersion = 2;
    // The last location pushed is number 1, so locations 10 and 2 remain.
    second.locations.pop_back();
    CRoom wider = room;
    wider.dAreaM2 = 30;
    const CLedgerState state = ReadLedger({
        RoomEntry(1, room, CSamplingPlan(), "new room"),
        RoomEntry(2, room, plan, "first plan"),
        RoomEntry(3, wider, plan, "a wall moved"),  // the same plan
        RoomEntry(4, wider, second, "location 1 given up"),
    });
    EXPECT_TRUE(state.problems.empty());
    // Four entries make two versions: entry 1 has no plan, entry 2 brings the first, entry 3
    // changes the area alone, and entry 4 brings the second.
    ASSERT_EQ(state.planVersions.at(room.strName).size(), 2u);
    const CPlanVersion& first = state.planVersions.at(room.strName)[0];
    EXPECT_EQ(first.nEntry, 2);
    EXPECT_EQ(first.strReason, "first plan");
    const CSamplingPlan& read = first.plan;
    // Compared as text, because the locations were added as 10, 2, 1 and are read back sorted; the
    // text must not depend on that order.
    EXPECT_EQ(PlanContent(read), PlanContent(plan));
    ASSERT_EQ(read.locations.size(), 3u);
    EXPECT_EQ(read.locations[0].nLocation, 1);
    EXPECT_EQ(read.locations[2].nLocation, 10);
    EXPECT_EQ(read.locations[0].sizesUm, (std::vector<double>{0.5, 5}));
    EXPECT_EQ(read.locations[0].schedules.size(), 2u);
    EXPECT_EQ(read.locations[0].schedules[0].every, CPlanEvery::Shift);
    EXPECT_FALSE(read.locations[1].bPlaced);
    EXPECT_EQ(read.locations[2].dYm, 1.0 / 3);
    EXPECT_EQ(read.locations[2].schedules[0].nDays, 10);
    EXPECT_EQ(read.dDepthM, 4.25);
    // The plans map holds the latest plan, while planVersions keeps the earlier one too.
    EXPECT_EQ(state.plans.at(room.strName).nVersion, 2);
    EXPECT_EQ(state.plans.at(room.strName).locations.size(), 2u);
    // Kept again without a plan: the room has none from then on.
    const CLedgerState without = ReadLedger(
        {RoomEntry(1, room, plan, "planned"), RoomEntry(2, room, CSamplingPlan(), "no plan")});
    EXPECT_EQ(without.plans.count(room.strName), 0u);
    // A plan line that cannot be read (a schedule of another interval, of a location not
    // planned, of no occupancy state) leaves the entry out, named.
    for (const char* pszLine : {"plan.location.1.in-operation=fortnightly; 1 L; 1 min\n",
                                "plan.location.3.at-rest=day; 1 L; 1 min\n",
                                "plan.location.1.at-noon=day; 1 L; 1 min\n"}) {
        CLedgerEntry garbled = RoomEntry(1, room, plan, "garbled");
        garbled.strContent += pszLine;
        const CLedgerState bad = ReadLedger({garbled});
        // The room itself is missing as well, not just its plan: one bad line drops the whole
        // entry and is reported as a single problem.
        EXPECT_EQ(bad.rooms.count(room.strName), 0u) << pszLine;
        EXPECT_EQ(bad.problems.size(), 1u) << pszLine;
    }
}

TEST(SamplingPlan, IntervalsAsTyped) {
    const struct {
        const char* pszText;
        bool bRead;
        CPlanEvery every;
        int nDays;
        const char* pszShown;
    } kCases[] = {{"shift", true, CPlanEvery::Shift, 0, "shift"},
                  {"Daily", true, CPlanEvery::Day, 0, "day"},
                  {"every week", true, CPlanEvery::Week, 0, "week"},
                  {"month", true, CPlanEvery::Month, 0, "month"},
                  {"3d", true, CPlanEvery::Days, 3, "3 days"},
                  {"every 14 days", true, CPlanEvery::Days, 14, "14 days"},
                  {"0d", false, CPlanEvery::Day, 0, ""},
                  {"1.5 days", false, CPlanEvery::Day, 0, ""},
                  {"fortnightly", false, CPlanEvery::Day, 0, ""}};
    for (const auto& c : kCases) {
        // A fresh schedule for each case keeps a count such as 14 from carrying over into the
        // next.
        CPlanSchedule schedule;
        EXPECT_EQ(ParsePlanEvery(c.pszText, schedule), c.bRead) << c.pszText;
        // After a refusal the schedule's contents are not checked, so the interval and count in
        // those rows are mere fillers.
        if (!c.bRead)
            continue;
        EXPECT_EQ(schedule.every, c.every) << c.pszText;
        EXPECT_EQ(schedule.nDays, c.nDays) << c.pszText;
        // Different spellings come back in one form: "Daily" is shown as "day" and "3d" as "3
        // days".
        EXPECT_EQ(PlanEveryText(schedule), c.pszShown) << c.pszText;
    }
}

}  // namespace
