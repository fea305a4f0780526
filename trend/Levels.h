// VexloSoft — alert and action levels: set per room, per location (or all of them) and per
// particle size, each setting a version that holds from a moment on; a sample is judged against
// the levels in force at its sampling time, never against today's.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "trend/Room.h"

struct CLevelVersion {
    std::int64_t nId = 0;  // the archive's; 0 before it is kept
    std::int64_t nRoomId = 0;
    int nLocation = 0;  // 0: every location of the room
    double dSizeUm = 0;
    double dAlert = 0;   // particles/m³; 0: no alert level
    double dAction = 0;  // particles/m³; 0: the room's limit (RoomLimit)
    // From when it holds, on the counter's clock: "YYYY-MM-DD HH:MM:SS".
    std::string strFrom;
    std::string strReason, strUser, strSetAt;  // why, who, and when (UTC) it was set
};

struct CLevelsInForce {
    bool bAlert = false;
    double dAlert = 0;
    bool bAction = false;
    double dAction = 0;
    bool bActionIsLimit = false;  // the action level is the room's limit
    std::int64_t nVersion = 0;    // the version in force; 0: none set (the room's limit alone)
};

// What is wrong with a version before it is kept, for the user; empty when it may be kept: a
// reason, a real time, a size, levels above zero, and the alert level below the action level
// (the room's limit where the version sets none).
std::string LevelProblem(const CRoom& room, const CLevelVersion& version);

// A room's versions, ready to answer for any sample.
class CLevelBook {
public:
    CLevelBook(CRoom room, const std::vector<CLevelVersion>& versions);

    // The levels for a sample at the location, of the size, taken at t (ParseClockTime): of
    // the latest version from before or at t for that location or for all of them (the
    // location's own where both start at the same moment); else the room's limit alone.
    // pFrom and pUntil, when given, receive the span of time around t over which the same
    // levels hold there (from inclusive, until exclusive; infinite where no version bounds it).
    CLevelsInForce At(int nLocation, double dSizeUm, double t, double* pFrom = nullptr,
                      double* pUntil = nullptr) const;

    const CRoom& Room() const { return m_room; }
    // The versions, in the order they start (versions whose time cannot be read are left out).
    const std::vector<CLevelVersion>& Versions() const { return m_versions; }
    // When each version starts, in the same order.
    const std::vector<double>& Starts() const { return m_starts; }

private:
    // The latest of the group's versions (indices in start order) that started by t; -1: none.
    std::ptrdiff_t Latest(const std::vector<std::size_t>& group, double t) const;

    CRoom m_room;
    std::vector<CLevelVersion> m_versions;
    std::vector<double> m_starts;
    // Per location (0: all) and size (in nanometres), the indices of its versions in start
    // order.
    std::map<std::pair<int, long long>, std::vector<std::size_t>> m_groups;
};
