// VexloSoft — the text rules of rooms, levels and trends.
#include "trend/TrendText.h"

#include "device/TextFormat.h"
#include "device/UtcTime.h"
#include "trend/Ledger.h"
#include "verdict/Verdict.h"

// Words rooms, levels, periods and acknowledgements for the reports and the user, keeping no
// state. The functions build on each other: LevelLine wraps LevelsText, which writes its figures
// through Concentration, so a change of wording in one shows in the others.
std::string PeriodText(const std::string& strSince, const std::string& strUntil) {
    if (strSince.empty())
        return strUntil.empty() ? "every sample kept" : "up to " + strUntil;
    return strUntil.empty() ? "from " + strSince + " on" : strSince + " to " + strUntil;
}

std::string Concentration(double d) {
    return FixedText(d, 0) + " /m³";
}

std::string RoomLine(const CRoom& room) {
    return room.strName + " (" + RoomClassText(room) + ", " + OccupancyText(room.occupancy) + ", " +
           ShortestText(room.dAreaM2) + " m², " + IntText(room.nLocations) + " locations)";
}

std::string LevelsText(const CRoom& room, const CLevelVersion& version) {
    double dLimit = 0;
    // bLimit is kept beside the value because an action level of 0 falls back on the room's limit,
    // and only where there is one. An alert level of 0 has no such fallback and reads "none".
    const bool bLimit = RoomLimit(room, version.dSizeUm, dLimit);
    return (version.nLocation == 0 ? std::string("every location")
                                   : "location " + IntText(version.nLocation)) +
           ", " + SizeName(version.dSizeUm) + ": alert " +
           (version.dAlert > 0 ? Concentration(version.dAlert) : std::string("none")) +
           ", action " +
           (version.dAction > 0 ? Concentration(version.dAction)
            : bLimit            ? Concentration(dLimit) + " (the room's limit)"
                                : std::string("none"));
}

// The time from which the version holds is printed as stored, while the time it was set goes
// through LocalText.
std::string LevelLine(const CRoom& room, const CLevelVersion& version) {
    return "entry " + IntText(version.nId) + ", from " + version.strFrom + ", " +
           LevelsText(room, version) + "; set by " + version.strUser + " on " +
           LocalText(version.strSetAt) + ": " + version.strReason;
}

std::string AcknowledgementText(const CAcknowledgement& ack) {
    const std::string strWhoWhen = " by " + ack.strUser + " on " + LocalText(ack.strAt) + ": ";
    // An empty outcome marks a plain acknowledgement, whose text leaves out any reference. With an
    // outcome, the brackets appear only when a reference was given.
    if (ack.strOutcome.empty())
        return "acknowledged" + strWhoWhen + ack.strComment;
    return "dispositioned" + strWhoWhen + ack.strOutcome +
           (ack.strReference.empty() ? std::string() : " (" + ack.strReference + ")") + ": " +
           ack.strComment;
}
