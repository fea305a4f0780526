// VexloSoft — rooms and their standards' limits.
#include "trend/Room.h"

#include <cctype>
#include <cmath>

#include "device/TextFormat.h"
#include "verdict/StandardTables.h"

namespace {

// Lower case, without spaces, dashes and underscores: "Grade B" and "grade-b" read alike.
std::string Folded(const std::string& strText) {
    std::string strFolded;
    for (const char ch : strText)
        if (ch != ' ' && ch != '-' && ch != '_')
            strFolded.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    return strFolded;
}

}  // namespace

// nGrade is added to 'A' unchecked, so it must be 0 to 3: 1 gives "Grade B".
std::string RoomClassText(const CRoom& room) {
    if (room.scheme == CRoomScheme::Gmp)
        return std::string("Grade ") + static_cast<char>('A' + room.nGrade);
    return "ISO " + IntText(room.nIsoClass);
}

// The room is written only on a match, and then only its scheme and the matching class or grade;
// its other fields stay as they were.
bool ParseRoomClass(const std::string& strText, CRoom& room) {
    const std::string strFolded = Folded(strText);
    // The text must be a prefix plus exactly one digit from 1 to 9. "ISO Class 7" folds to
    // "isoclass7", 9 characters against a prefix of 8, and gives 7; "ISO 10" leaves two characters
    // after "iso" and is refused.
    for (const char* pszPrefix : {"iso", "isoclass", "class"}) {
        const std::string strPrefix = pszPrefix;
        if (strFolded.size() == strPrefix.size() + 1 &&
            strFolded.compare(0, strPrefix.size(), strPrefix) == 0 && strFolded.back() >= '1' &&
            strFolded.back() <= '9') {
            room.scheme = CRoomScheme::Iso;
            room.nIsoClass = strFolded.back() - '0';
            return true;
        }
    }
    // The empty prefix accepts the bare letter. "GMP-B" folds to "gmpb", and 'b' - 'a' gives grade
    // 1.
    for (const char* pszPrefix : {"", "grade", "gmp", "gmpgrade"}) {
        const std::string strPrefix = pszPrefix;
        if (strFolded.size() == strPrefix.size() + 1 &&
            strFolded.compare(0, strPrefix.size(), strPrefix) == 0 && strFolded.back() >= 'a' &&
            strFolded.back() <= 'd') {
            room.scheme = CRoomScheme::Gmp;
            room.nGrade = strFolded.back() - 'a';
            return true;
        }
    }
    return false;
}

const char* OccupancyText(COccupancy occupancy) {
    return occupancy == COccupancy::AtRest ? "at rest" : "in operation";
}

bool ParseOccupancy(const std::string& strText, COccupancy& occupancy) {
    const std::string strFolded = Folded(strText);
    if (strFolded == "atrest") {
        occupancy = COccupancy::AtRest;
        return true;
    }
    if (strFolded == "inoperation" || strFolded == "operational") {
        occupancy = COccupancy::InOperation;
        return true;
    }
    return false;
}

bool RoomLimit(const CRoom& room, double dSizeUm, double& dLimit) {
    // Zeroed first, so a caller that gets false from the GMP branch reads 0 and not an old limit.
    dLimit = 0;
    if (room.scheme == CRoomScheme::Gmp) {
        // Sizes are doubles, so they are matched within a tiny tolerance instead of exactly.
        const bool bHalf = std::fabs(dSizeUm - 0.5) < 1e-9;
        const bool bFive = std::fabs(dSizeUm - 5.0) < 1e-9;
        if (!bHalf && !bFive)
            return false;
        const CGmpLimit limit = GmpLimit(CGmpTable::Monitoring, room.nGrade,
                                         room.occupancy == COccupancy::InOperation, bFive);
        if (limit.cell != CGmpCell::Limit)
            return false;
        dLimit = limit.dLimit;
        return true;
    }
    // A table result that is not above zero is taken as no limit.
    dLimit = IsoTable1Limit(room.nIsoClass, dSizeUm);
    return dLimit > 0;
}

std::string LocationName(const CRoom& room, int nLocation) {
    const auto it = room.labels.find(nLocation);
    // An empty label counts as none, so the name never ends in a bare colon.
    if (it == room.labels.end() || it->second.empty())
        return IntText(nLocation);
    return IntText(nLocation) + ": " + it->second;
}
