// VexloSoft — adverse trends: the patterns of a room's excursions that QA must look into, found
// after the room's rules (CFlagRules):
// - excursions on N samples in a row at one location, at one size;
// - excursions at N or more locations on one day;
// - in grade A, counts at 5 µm above zero on N samples in a row at one location;
// - more excursions in the last N days than in the N days before.
// Each flag has a key that stays the same while the data it stands on stays, so that an
// acknowledgement keeps naming it.
#pragma once

#include <string>
#include <vector>

#include "trend/Excursions.h"

enum class CFlagKind { ConsecutiveExcursions, LocationsOneDay, FiveMicronRecurring, Rising };

struct CTrendFlag {
    CFlagKind kind = CFlagKind::ConsecutiveExcursions;
    std::string strKey;   // what an acknowledgement names
    std::string strText;  // for the user
    double tFirst = 0, tLast = 0;
    int nLocation = 0;                 // 0: several
    double dSizeUm = 0;                // 0: every size
    std::vector<std::size_t> samples;  // in the samples given, in time order
};

// The flags of a room's samples (in time order) and their excursions (FindExcursions), with the
// rolling windows ending at tNow; in the order of their last sample.
std::vector<CTrendFlag> FindFlags(const CRoom& room, const std::vector<CTrendSample>& samples,
                                  const std::vector<CExcursion>& excursions, double tNow);
