// VexloSoft — the rooms' ledger.
#include "trend/Ledger.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "device/ShownText.h"
#include "device/TextFormat.h"

namespace {

// Turns rooms, level versions, assignments and acknowledgements into "key=value" text, and adds up
// a list of such entries into the present state. The writers go through CContentWriter; the
// readers split the text with ContentFields, which undoes the escaping, then pick out the fields
// they need. ReadLedger takes the entries in the order given, and later ones amend what earlier
// ones left, so that order decides the result. AssignmentProblem and ProposeRooms only read the
// finished state. A key renamed in a writer must be renamed in its reader too, or entries already
// kept stop being readable.
std::string Escaped(const std::string& strValue) {
    std::string strOut;
    for (const char ch : strValue) {
        // The backslash has to be escaped as well: otherwise a value holding a typed backslash and
        // "n" would come back as a line break.
        if (ch == '\\')
            strOut += "\\\\";
        else if (ch == '\n')
            strOut += "\\n";
        else if (ch == '\r')
            strOut += "\\r";
        else
            strOut.push_back(ch);
    }
    return strOut;
}

// Undoes Escaped in one pass from the left, so an escaped backslash followed by "n" stays a
// backslash and an "n". After a backslash, a character other than "n" or "r" stands for itself.
std::string Unescaped(const std::string& strValue) {
    std::string strOut;
    for (std::size_t n = 0; n < strValue.size(); ++n) {
        // A lone backslash at the very end has nothing to escape and is kept as it is; the length
        // test also keeps ++n inside the string.
        if (strValue[n] == '\\' && n + 1 < strValue.size()) {
            const char ch = strValue[++n];
            strOut.push_back(ch == 'n' ? '\n' : ch == 'r' ? '\r' : ch);
        } else {
            strOut.push_back(strValue[n]);
        }
    }
    return strOut;
}

// Builds the text line by line; each Add returns the writer so that calls can be chained, and the
// order of the calls is the order of the lines.
class CContentWriter {
public:
    CContentWriter& Add(const char* pszKey, const std::string& strValue) {
        // Only the value is escaped. A key must hold no "=" and no line break, as ContentFields
        // cuts at the first of each; a value may hold "=" freely.
        m_strText += std::string(pszKey) + "=" + Escaped(strValue) + "\n";
        return *this;
    }
    // A double passed here would silently lose its fraction on the way to long long, which is why
    // sizes, areas and levels go through AddNumber.
    CContentWriter& Add(const char* pszKey, long long nValue) {
        return Add(pszKey, IntText(nValue));
    }
    // Numbers as the shortest text that reads back as the same double.
    CContentWriter& AddNumber(const char* pszKey, double dValue) {
        return Add(pszKey, ShortestText(dValue));
    }
    const std::string& Text() const { return m_strText; }

private:
    std::string m_strText;
};

// Splits the text into its fields. A line without "=" is passed over, a key that comes twice keeps
// its last value, and the last line may lack its line break.
std::map<std::string, std::string> ContentFields(const std::string& strContent) {
    std::map<std::string, std::string> fields;
    std::size_t nStart = 0;
    while (nStart < strContent.size()) {
        std::size_t nEnd = strContent.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = strContent.size();
        // The line is cut before its value is unescaped. The other way round, a line break inside
        // a value would end the line early.
        const std::string strLine = strContent.substr(nStart, nEnd - nStart);
        const std::size_t nEqual = strLine.find('=');
        if (nEqual != std::string::npos)
            fields[strLine.substr(0, nEqual)] = Unescaped(strLine.substr(nEqual + 1));
        nStart = nEnd + 1;
    }
    return fields;
}

// A field read as a number; false when it is missing or no number.
bool Number(const std::map<std::string, std::string>& fields, const char* pszKey, double& d) {
    // An empty value counts as missing. When the result is false, d may still have been
    // overwritten, so callers must not use it then.
    const auto it = fields.find(pszKey);
    if (it == fields.end() || it->second.empty())
        return false;
    std::size_t nUsed = 0;
    try {
        // stod throws for text that starts with no number and for one out of a double's range;
        // both mean that the field is unreadable.
        d = std::stod(it->second, &nUsed);
    } catch (const std::exception&) {
        return false;
    }
    // stod stops at the first character it cannot use, so "12x" gives 12 with 2 of 3 characters
    // used and is refused here. It also accepts "inf" and "nan", which isfinite turns away.
    return nUsed == it->second.size() && std::isfinite(d);
}

// Reads through a double, so "5.0" passes as 5 and "5.5" fails. The bound of 9e15 lies just under
// 2^53, up to which a double holds each whole number exactly, and it keeps the cast in range.
bool Whole(const std::map<std::string, std::string>& fields, const char* pszKey, long long& n) {
    double d = 0;
    if (!Number(fields, pszKey, d) || d != std::floor(d) || std::fabs(d) > 9e15)
        return false;
    n = static_cast<long long>(d);
    return true;
}

// A missing field and an empty one look the same here; where the difference matters, look the key
// up in the map, as ParseAssignment does for "state".
std::string Field(const std::map<std::string, std::string>& fields, const char* pszKey) {
    const auto it = fields.find(pszKey);
    return it == fields.end() ? std::string() : it->second;
}

// Reads a room and its plan out of the same fields. On false either may be half filled, so
// ReadLedger uses them only on true.
bool ParseRoom(const CLedgerEntry& entry, CRoom& room, CSamplingPlan& plan) {
    const auto fields = ContentFields(entry.strContent);
    if (!ReadPlanContent(fields, plan))
        return false;
    room = CRoom();
    room.nId = entry.nId;
    room.strName = entry.strRoom;
    long long nLocations = 0, nRules[4] = {0, 0, 0, 0};
    // Each of these fields is required: a room with one missing or malformed is refused as a
    // whole, not filled up with defaults.
    if (!ParseRoomClass(Field(fields, "class"), room) ||
        !ParseOccupancy(Field(fields, "occupancy"), room.occupancy) ||
        !Number(fields, "area", room.dAreaM2) || !Whole(fields, "locations", nLocations) ||
        !Whole(fields, "rule.consecutive", nRules[0]) ||
        !Whole(fields, "rule.locations-one-day", nRules[1]) ||
        !Whole(fields, "rule.five-micron", nRules[2]) ||
        !Whole(fields, "rule.window-days", nRules[3]))
        return false;
    room.nLocations = static_cast<int>(nLocations);
    room.rules = {static_cast<int>(nRules[0]), static_cast<int>(nRules[1]),
                  static_cast<int>(nRules[2]), static_cast<int>(nRules[3])};
    // Labels have one key per location: "label.3" starts with the prefix, and what follows its 6
    // characters gives location 3.
    for (const auto& [strKey, strValue] : fields)
        if (strKey.rfind("label.", 0) == 0)
            room.labels[static_cast<int>(IntFromText(strKey.substr(6)))] = strValue;
    return true;
}

// The start is taken over unchecked, even when empty; CLevelBook later drops a version whose start
// it cannot parse. The room is not part of the version: ReadLedger files it under the entry's
// room.
bool ParseLevel(const CLedgerEntry& entry, CLevelVersion& version) {
    const auto fields = ContentFields(entry.strContent);
    version = CLevelVersion();
    version.nId = entry.nId;
    version.strReason = entry.strReason;
    version.strUser = entry.strUser;
    version.strSetAt = entry.strAt;
    long long nLocation = 0;
    version.strFrom = Field(fields, "from");
    if (!Whole(fields, "location", nLocation) || !Number(fields, "size", version.dSizeUm) ||
        !Number(fields, "alert", version.dAlert) || !Number(fields, "action", version.dAction))
        return false;
    version.nLocation = static_cast<int>(nLocation);
    return true;
}

bool ParseAssignment(const CLedgerEntry& entry, CAssignment& assignment) {
    const auto fields = ContentFields(entry.strContent);
    assignment = CAssignment();
    assignment.nId = entry.nId;
    assignment.strRoom = entry.strRoom;
    assignment.nDownloadId = entry.nDownloadId;
    assignment.strReason = entry.strReason;
    assignment.strUser = entry.strUser;
    assignment.strAt = entry.strAt;
    long long nFirst = 0, nLast = 0, nReplaces = 0;
    const std::string strKind = Field(fields, "kind");
    // "replaces" must be present even when nothing is replaced, as 0, and "kind" must be one of
    // the two words.
    if (!Whole(fields, "first", nFirst) || !Whole(fields, "last", nLast) ||
        !Whole(fields, "replaces", nReplaces) || (strKind != "run" && strKind != "range"))
        return false;
    assignment.nFirst = static_cast<int>(nFirst);
    assignment.nLast = static_cast<int>(nLast);
    assignment.nReplaces = nReplaces;
    assignment.bRun = strKind == "run";
    // No "state" line leaves bState false and the entry valid, but a line with an unknown state
    // fails the whole entry.
    if (const auto it = fields.find("state"); it != fields.end()) {
        assignment.bState = true;
        if (!ParseOccupancy(it->second, assignment.occupancy))
            return false;
    }
    assignment.strBatch = Field(fields, "batch");
    return true;
}

}  // namespace

// Writes what ParseRoom reads. The plan's lines follow in the same text without a separator, so
// its keys must not collide with the room's: the later line would win.
std::string RoomContent(const CRoom& room, const CSamplingPlan& plan) {
    CContentWriter writer;
    writer.Add("class", RoomClassText(room))
        .Add("occupancy", OccupancyText(room.occupancy))
        .AddNumber("area", room.dAreaM2)
        .Add("locations", room.nLocations);
    for (const auto& [nLocation, strLabel] : room.labels)
        writer.Add(("label." + IntText(nLocation)).c_str(), strLabel);
    writer.Add("rule.consecutive", room.rules.nConsecutiveExcursions)
        .Add("rule.locations-one-day", room.rules.nLocationsOneDay)
        .Add("rule.five-micron", room.rules.nConsecutiveFiveMicron)
        .Add("rule.window-days", room.rules.nWindowDays);
    return writer.Text() + PlanContent(plan);
}

// Leaves out the entry's number, user, reason and time, which ParseLevel takes from the entry
// itself.
std::string LevelContent(const CLevelVersion& version) {
    return CContentWriter()
        .Add("location", version.nLocation)
        .AddNumber("size", version.dSizeUm)
        .AddNumber("alert", version.dAlert)
        .AddNumber("action", version.dAction)
        .Add("from", version.strFrom)
        .Text();
}

// The state and batch lines appear only when they are set, so an assignment without them is
// exactly four lines: kind=run, first=0, last=11, replaces=0 for a run over the first twelve
// records.
std::string AssignmentContent(const CAssignment& assignment) {
    return CContentWriter()
               .Add("kind", assignment.bRun ? "run" : "range")
               .Add("first", assignment.nFirst)
               .Add("last", assignment.nLast)
               .Add("replaces", assignment.nReplaces)
               .Text() +
           (assignment.bState ? std::string("state=") + OccupancyText(assignment.occupancy) + "\n"
                              : std::string()) +
           (assignment.strBatch.empty()
                ? std::string()
                : CContentWriter().Add("batch", assignment.strBatch).Text());
}

std::string AcknowledgementContent(const CAcknowledgement& acknowledgement) {
    CContentWriter content;
    content.Add("flag", acknowledgement.strFlagKey);
    // The reference hangs on the outcome: without an outcome, neither is written and a reference
    // given alone is dropped.
    if (!acknowledgement.strOutcome.empty())
        content.Add("outcome", acknowledgement.strOutcome)
            .Add("reference", acknowledgement.strReference);
    return content.Text();
}

// Lowers the case and turns "-" and "_" into spaces before comparing, so "No_Impact" becomes "no
// impact". Spaces are not trimmed, and strOutcome stays untouched when nothing matches.
bool ParseOutcome(const std::string& strTyped, std::string& strOutcome) {
    std::string strWords;
    for (const char ch : strTyped)
        strWords += ch == '-' || ch == '_'
                        ? ' '
                        : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const char* pszOutcome : DISPOSITION_OUTCOMES)
        if (strWords == pszOutcome) {
            strOutcome = pszOutcome;
            return true;
        }
    return false;
}

// Builds the state in one pass, except for assignments: these are gathered first and filtered at
// the end, once all replacements are known.
CLedgerState ReadLedger(const std::vector<CLedgerEntry>& entries) {
    CLedgerState state;
    std::set<std::int64_t> replaced;
    std::vector<CAssignment> assignments;
    for (const CLedgerEntry& entry : entries) {
        bool bRead = true;
        if (entry.strKind == LEDGER_ROOM) {
            CRoom room;
            CSamplingPlan plan;
            bRead = ParseRoom(entry, room, plan);
            if (bRead) {
                // A room keeps the number of its first definition.
                const auto it = state.rooms.find(room.strName);
                // The stored room already carries the first number, so it passes on through each
                // redefinition: entries 4, 9 and 15 for one name all leave number 4.
                if (it != state.rooms.end())
                    room.nId = it->second.nId;
                state.rooms[room.strName] = room;
                // A plan is a version of its own where it changed (its number says so).
                if (plan.nVersion > 0) {
                    std::vector<CPlanVersion>& versions = state.planVersions[room.strName];
                    // Compared with the newest kept version only, so redefining a room with its
                    // plan unchanged adds nothing, while plan numbers 1, 2, 1 give three versions.
                    if (versions.empty() || versions.back().plan.nVersion != plan.nVersion)
                        versions.push_back(
                            {plan, entry.nId, entry.strAt, entry.strUser, entry.strReason});
                    state.plans[room.strName] = plan;
                } else {
                    // A definition without a plan ends the current one, but the earlier versions
                    // stay in planVersions.
                    state.plans.erase(room.strName);
                }
            }
        } else if (entry.strKind == LEDGER_LEVELS) {
            CLevelVersion version;
            bRead = ParseLevel(entry, version);
            if (bRead)
                state.levels[entry.strRoom].push_back(version);
        } else if (entry.strKind == LEDGER_ASSIGNMENT) {
            CAssignment assignment;
            bRead = ParseAssignment(entry, assignment);
            if (bRead) {
                if (assignment.nReplaces != 0)
                    replaced.insert(assignment.nReplaces);
                assignments.push_back(assignment);
            }
        } else if (entry.strKind == LEDGER_ACKNOWLEDGEMENT) {
            const auto fields = ContentFields(entry.strContent);
            // Filled by position, in the order in which CAcknowledgement declares its fields. They
            // are nearly all strings, so a swap there or here would still compile.
            CAcknowledgement acknowledgement{
                entry.nId,     entry.strRoom, Field(fields, "flag"),    entry.strReason,
                entry.strUser, entry.strAt,   Field(fields, "outcome"), Field(fields, "reference")};
            std::string strOutcome;
            // A kept outcome must already have its own spelling: "No impact" would parse, but
            // differs from "no impact" and makes the entry unreadable.
            bRead = !acknowledgement.strFlagKey.empty() &&
                    (acknowledgement.strOutcome.empty() ||
                     (ParseOutcome(acknowledgement.strOutcome, strOutcome) &&
                      strOutcome == acknowledgement.strOutcome));
            if (bRead)
                state.acknowledgements.push_back(acknowledgement);
        } else {
            bRead = false;
        }
        if (!bRead)
            state.problems.push_back("room entry " + IntText(entry.nId) + " (" + entry.strKind +
                                     ") cannot be read");
    }
    // If 8 replaces 5 and 12 replaces 8, only 12 remains: replacing 8 does not bring 5 back. A
    // correction to no room removes its target and is not listed itself.
    for (const CAssignment& assignment : assignments)
        if (replaced.count(assignment.nId) == 0 && !assignment.strRoom.empty())
            state.assignments.push_back(assignment);
    return state;
}

// Returns the first problem found.
std::string AssignmentProblem(const CLedgerState& state, const CAssignment& assignment,
                              int nRecords) {
    if (assignment.strReason.find_first_not_of(" \t") == std::string::npos &&
        assignment.nReplaces != 0)
        return "a correction of an assignment needs a reason";
    if (!assignment.strRoom.empty() && state.rooms.count(assignment.strRoom) == 0)
        return "there is no room \"" + assignment.strRoom + "\"";
    if (assignment.strRoom.empty() && assignment.nReplaces == 0)
        return "an assignment names a room";
    if (std::string strProblem = ShownTextProblem(assignment.strBatch); !strProblem.empty())
        return "a batch's name is shown on its page and in every report, and " + strProblem;
    // Places count from 0 but are shown from 1: with 12 records, 0 to 11 passes, and 0 to 12 is
    // reported as records 1 to 13.
    if (assignment.nFirst < 0 || assignment.nLast < assignment.nFirst ||
        assignment.nLast >= nRecords)
        return "records " + IntText(assignment.nFirst + 1) + " to " +
               IntText(assignment.nLast + 1) + " are not among the " + IntText(nRecords) +
               " records of download " + IntText(assignment.nDownloadId);
    // Only an assignment still in force can be corrected, so a second correction has to name the
    // first one, not the original.
    if (assignment.nReplaces != 0 &&
        std::none_of(state.assignments.begin(), state.assignments.end(),
                     [&](const CAssignment& other) { return other.nId == assignment.nReplaces; }))
        return "entry " + IntText(assignment.nReplaces) + " is no assignment in force";
    // Both ends belong to a range: 0 to 5 and 5 to 9 share record 5 and clash, 0 to 5 and 6 to 9
    // do not. The assignment being replaced is skipped, or a correction would clash with its own
    // target.
    for (const CAssignment& other : state.assignments)
        if (other.nId != assignment.nReplaces && other.nDownloadId == assignment.nDownloadId &&
            other.nFirst <= assignment.nLast && assignment.nFirst <= other.nLast)
            return "records " + IntText(other.nFirst + 1) + " to " + IntText(other.nLast + 1) +
                   " of download " + IntText(other.nDownloadId) + " are assigned to " +
                   other.strRoom + " (entry " + IntText(other.nId) +
                   "): correct that assignment instead";
    return std::string();
}

std::vector<std::string> ProposeRooms(const CLedgerState& state, const CRoom& run) {
    // The class or grade, the area and the number of locations must match; a room in the
    // run's occupancy state comes first.
    std::vector<std::pair<int, std::string>> matches;
    for (const auto& [strName, room] : state.rooms) {
        const bool bClass = room.scheme == run.scheme &&
                            (room.scheme == CRoomScheme::Iso ? room.nIsoClass == run.nIsoClass
                                                             : room.nGrade == run.nGrade);
        // Areas match when less than 0.5 m² apart: 20 fits 20.4 but not 20.5.
        if (bClass && std::fabs(room.dAreaM2 - run.dAreaM2) < 0.5 &&
            room.nLocations == run.nLocations)
            matches.emplace_back(room.occupancy == run.occupancy ? 0 : 1, strName);
    }
    // Pairs sort by rank and then by name, so rooms of equal rank come out in alphabetical order.
    std::sort(matches.begin(), matches.end());
    std::vector<std::string> names;
    for (const auto& [nRank, strName] : matches)
        names.push_back(strName);
    return names;
}
