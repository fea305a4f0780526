// VexloSoft — a cleanroom as the trends know it: its name, its ISO class or GMP grade, its
// occupancy state, its area and its locations, and the limits that its standard sets.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// How the room's adverse trends are found (TrendFlags.h); a count of 0 switches a rule off.
struct CFlagRules {
    int nConsecutiveExcursions = 2;  // excursions on that many samples in a row at a location
    int nLocationsOneDay = 2;        // excursions at that many locations on one day
    int nConsecutiveFiveMicron = 2;  // grade A: counts at 5 µm on that many samples in a row
    int nWindowDays = 30;            // more excursions in the last N days than in the N before

    bool operator==(const CFlagRules& other) const {
        return nConsecutiveExcursions == other.nConsecutiveExcursions &&
               nLocationsOneDay == other.nLocationsOneDay &&
               nConsecutiveFiveMicron == other.nConsecutiveFiveMicron &&
               nWindowDays == other.nWindowDays;
    }
};

enum class CRoomScheme { Iso, Gmp };
enum class COccupancy { AtRest, InOperation };

struct CRoom {
    std::int64_t nId = 0;  // the archive's; 0 before the room is kept
    std::string strName;
    CRoomScheme scheme = CRoomScheme::Iso;
    int nIsoClass = 7;  // 1 to 9, for an ISO room
    int nGrade = 1;     // 0 to 3 (A to D), for a GMP room
    COccupancy occupancy = COccupancy::AtRest;
    double dAreaM2 = 0;
    int nLocations = 0;
    std::map<int, std::string> labels;  // location number -> "beside the filling line"
    CFlagRules rules;
};

// "ISO 7", "Grade B".
std::string RoomClassText(const CRoom& room);
// "ISO 7", "iso7", "ISO-7", "Grade B", "B", "gmp-b" (case aside): sets the room's scheme and
// class or grade; false for anything else.
bool ParseRoomClass(const std::string& strText, CRoom& room);
// "at rest", "in operation".
const char* OccupancyText(COccupancy occupancy);
// "at-rest", "at rest", "in-operation", "in operation", "operational" (case aside).
bool ParseOccupancy(const std::string& strText, COccupancy& occupancy);

// The room's limit at a particle size, particles/m³: EU GMP Annex 1 (2022) Table 5 (monitoring)
// for a grade in its occupancy state, ISO 14644-1:2015 Table 1 for a class. False where the
// standard sets none (a size it does not name, a blank cell, "not predetermined").
bool RoomLimit(const CRoom& room, double dSizeUm, double& dLimit);

// The location's name: "3: beside the filling line", or "3" without a label.
std::string LocationName(const CRoom& room, int nLocation);
