// VexloSoft — a room's trend.
#include "trend/RoomTrend.h"

#include <algorithm>

// Counts the -1 entries as open flags, and finds acknowledgements by key.
int CRoomTrend::OpenFlags() const {
    return static_cast<int>(
        std::count(flagAcknowledgements.begin(), flagAcknowledgements.end(), -1));
}

int CRoomTrend::AcknowledgementOf(const std::string& strKey) const {
    // Walks backwards so that the last entry with the key wins; testing before decrementing ends
    // the unsigned index at 0 and copes with an empty list.
    for (std::size_t n = acknowledgements.size(); n-- > 0;)
        if (acknowledgements[n].strFlagKey == strKey)
            return static_cast<int>(n);
    return -1;
}
