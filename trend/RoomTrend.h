// VexloSoft — a room's trend over a period as read from the archive: its samples, the levels'
// versions, the excursions and flags, and their acknowledgements.
#pragma once

#include <string>
#include <vector>

#include "trend/Ledger.h"
#include "trend/TrendFlags.h"

// A room's trend over a period, with the levels, excursions and flags as of tNow.
struct CRoomTrend {
    CRoom room;
    CSamplingPlan plan;                 // the room's latest plan; nVersion 0: none
    std::vector<CLevelVersion> levels;  // every version, in the order they start
    std::vector<CTrendSample> samples;  // in time order
    std::vector<CExcursion> excursions;
    std::vector<CTrendFlag> flags;
    std::vector<int> flagAcknowledgements;       // per flag, its acknowledgement; -1: open
    std::vector<int> excursionAcknowledgements;  // per excursion (ExcursionKey), the same way
    std::vector<CAcknowledgement> acknowledgements;
    std::vector<std::string> notes;  // what was left out, and why
    int OpenFlags() const;
    // The latest acknowledgement of a flag's or an excursion's key; -1: none.
    int AcknowledgementOf(const std::string& strKey) const;
};
