// VexloSoft — a room's sampling plan: where, how much and how often the room is sampled. Each
// location's place on the floor and the sizes judged there; for classification the samples
// taken at each location and the least volume of one (ISO 14644-1:2015 A.4.4), the number of
// locations checked against Table A.1; for monitoring each location's schedule in the occupancy
// states it is sampled in. Kept with the room's definition in the rooms' ledger, so that every
// version of the room is a version of its plan, with who, when and why.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "trend/Room.h"

// How often a location is sampled in one occupancy state.
enum class CPlanEvery { Shift, Day, Week, Month, Days };

struct CPlanSchedule {
    COccupancy occupancy = COccupancy::AtRest;
    CPlanEvery every = CPlanEvery::Day;
    int nDays = 0;             // every N days (CPlanEvery::Days)
    double dVolumeLitres = 0;  // the least volume of a sample; 0: any
    double dMinutes = 0;       // the least duration of a sample; 0: any
};

struct CPlanLocation {
    int nLocation = 0;  // 1 to the room's number of locations
    bool bPlaced = false;
    double dXm = 0, dYm = 0;      // on the room's floor, metres from its corner
    std::vector<double> sizesUm;  // the sizes judged, smallest first; empty: the standard's
    std::vector<CPlanSchedule> schedules;  // monitoring, one per occupancy state at most
};

struct CSamplingPlan {
    int nVersion = 0;  // 0: the room has no plan; then 1, 2, ... with each change
    // The floor's outline for the sketch, metres; 0: not drawn.
    double dWidthM = 0, dDepthM = 0;
    // Classification: the samples at each location, and the least volume of one (0: A.4.4's).
    int nSamplesPerLocation = 1;
    double dClassificationLitres = 0;
    std::vector<CPlanLocation> locations;  // by number, each once
};

// "shift", "day", "week", "month", "3 days".
std::string PlanEveryText(const CPlanSchedule& schedule);
// "shift", "day", "week", "month", "3d", "3 days", "every 3 days" (case aside).
bool ParsePlanEvery(const std::string& strText, CPlanSchedule& schedule);

// The sizes judged at a location: the plan's, else those of the room's standard that set a
// limit for its class or grade (ISO: Table 1; GMP: 0.5 and 5 µm).
std::vector<double> JudgedSizes(const CRoom& room, const CPlanLocation& location);
// ISO 14644-1:2015 A.4.4: the least volume of a classification sample at the location, litres:
// 20 particles at the room's classification limit of the largest size judged that classification
// sets a limit for, at least 2 L.
double ClassificationLitres(const CRoom& room, const CPlanLocation& location);
// The plan's location nLocation, or nullptr.
const CPlanLocation* PlanLocation(const CSamplingPlan& plan, int nLocation);

// What is wrong with the plan for the room, for the user; empty when it may be kept: fewer
// locations than Table A.1 asks for the room's area (with the table's number), a location the
// room does not have or planned twice, a place off the floor, a size the standard does not judge,
// a classification volume below A.4.4's or a duration below a minute, a schedule without its
// interval or planned twice for a state.
std::string PlanProblem(const CRoom& room, const CSamplingPlan& plan);

// The plan's canonical text, "plan." lines that the room's content carries (none without a
// plan), and the plan read back from the content's fields (key -> value); false when a plan line
// cannot be read. Numbers are written as the shortest text that reads back as the same double.
std::string PlanContent(const CSamplingPlan& plan);
bool ReadPlanContent(const std::map<std::string, std::string>& fields, CSamplingPlan& plan);
