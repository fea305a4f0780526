// VexloSoft — the rooms of an archive.
#include "session/RoomTrends.h"

#include "trend/PlanCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <set>

#include "archive/Archive.h"
#include "device/ClockTime.h"
#include "device/ShownText.h"
#include "device/TextFormat.h"
#include "trend/RecordSamples.h"
#include "trend/TrendTime.h"

namespace {

// Turns the rows of an archive's room ledger into its present state, adds checked entries to it,
// and builds a room's trend from the records assigned to it. The Keep functions for rooms, plans,
// levels and assignments read the state afresh, refuse what does not fit it and append one entry
// through Keep. LoadRoomTrend joins that state with the records: it gathers samples, drops
// repeats, sorts by time, and then finds excursions, flags and their acknowledgements.
// Acknowledgements and the search for undisposed excursions rest on a trend loaded without time
// limits.
CLedgerEntry EntryOf(const CTrendEntryRow& row) {
    CLedgerEntry entry;
    entry.nId = row.nId;
    entry.strAt = row.strAt;
    entry.strUser = row.strUser;
    entry.strKind = row.strKind;
    entry.strRoom = row.strRoom;
    entry.nDownloadId = row.nDownloadId;
    entry.strReason = row.strReason;
    entry.strContent = row.strContent;
    return entry;
}

// part: an assignment's records (first, last), kept beside its entry.
CKeepResult Keep(CArchive& archive, const char* pszKind, const std::string& strRoom,
                 std::int64_t nDownloadId, const std::string& strReason,
                 const std::string& strContent, const std::string& strDetails, std::int64_t* pId,
                 std::string& strError, std::pair<int, int> part = {0, -1}) {
    // The default part, 0 to -1, ends before it begins and so stands for no records; only an
    // assignment to a room passes a real range.
    CTrendEntryRow row;
    row.strKind = pszKind;
    row.strRoom = strRoom;
    row.nDownloadId = nDownloadId;
    row.strReason = strReason;
    row.strContent = strContent;
    row.nPartFirst = part.first;
    row.nPartLast = part.second;
    if (!CRoomLedger(archive).Add(row, strDetails, strError))
        return CKeepResult::Failed;
    // The id is handed out only after Add succeeded; on a failure the caller's variable keeps its
    // old value.
    if (pId != nullptr)
        *pId = row.nId;
    return CKeepResult::Kept;
}

// "none", in any case and with blanks around it: what an assignment names to take records back
// from every room.
bool NamesNoRoom(const std::string& strName) {
    // Only spaces are trimmed. In "  None " the first letter is at 2 and the last at 5; the
    // difference of 3 means four characters, which are then compared in lower case. A blank name
    // has no first letter and is not "none".
    const std::size_t nFirst = strName.find_first_not_of(' ');
    const std::size_t nLast = strName.find_last_not_of(' ');
    if (nFirst == std::string::npos || nLast - nFirst != 3)
        return false;
    return AsciiLowerCase(strName.substr(nFirst, 4)) == "none";
}

// Spaces, tabs and line ends alone are no text, so a reason of blanks is refused wherever a reason
// is required.
bool HasText(const std::string& strText) {
    return strText.find_first_not_of(" \t\r\n") != std::string::npos;
}

std::string ReasonText(const std::string& strReason) {
    return HasText(strReason) ? "; reason: " + strReason : std::string();
}

// A level of 0 or less means that none is set; pszNone says what holds instead, which differs
// between alert and action.
std::string LevelText(double dLevel, const char* pszNone) {
    return dLevel > 0 ? FixedText(dLevel, 0) + " /m³" : std::string(pszNone);
}

}  // namespace

// Reads the ledger anew at each call and keeps no copy, so a check made on the state sees entries
// added before. state is replaced only when the rows could be read.
bool ReadRoomLedger(CArchive& archive, CLedgerState& state, std::string& strError) {
    std::vector<CTrendEntryRow> rows;
    if (!CRoomLedger(archive).Entries(std::string(), rows, strError))
        return false;
    std::vector<CLedgerEntry> entries;
    entries.reserve(rows.size());
    for (const CTrendEntryRow& row : rows)
        entries.push_back(EntryOf(row));
    state = ReadLedger(entries);
    return true;
}

// Refused means that the input is at fault, Failed that the archive is. The checks of the room
// itself come first and need no reading, and the one write is the last step, so a refusal leaves
// the ledger as it was.
CKeepResult KeepRoom(CArchive& archive, const CRoom& room, const std::string& strReason,
                     std::string& strError) {
    if (!HasText(room.strName)) {
        strError = "a room needs a name";
        return CKeepResult::Refused;
    }
    if (NamesNoRoom(room.strName)) {
        strError = "\"" + room.strName +
                   "\" names no room: an assignment to none takes records back from every room";
        return CKeepResult::Refused;
    }
    if (std::string strProblem = ShownTextProblem(room.strName); !strProblem.empty()) {
        strError = "a room's name is shown in every trend and report, and " + strProblem;
        return CKeepResult::Refused;
    }
    for (const auto& [nLocation, strLabel] : room.labels)
        if (std::string strProblem = ShownTextProblem(strLabel); !strProblem.empty()) {
            strError = "the label of location " + IntText(nLocation) + " " + strProblem;
            return CKeepResult::Refused;
        }
    // An area of 0 is accepted, while a room without a location is not: samples are matched to
    // locations 1 to nLocations.
    if (room.dAreaM2 < 0 || room.nLocations < 1) {
        strError = "a room has an area of 0 m² or more and at least one location";
        return CKeepResult::Refused;
    }
    CLedgerState state;
    if (!ReadRoomLedger(archive, state, strError))
        return CKeepResult::Failed;
    // The name is the key: a name in the ledger makes this a change, which needs a reason, and a
    // new one a definition, which does not. A room given another name is therefore a new room.
    const bool bChange = state.rooms.count(room.strName) != 0;
    if (bChange && !HasText(strReason)) {
        strError = "the room " + room.strName + " is kept already: a change needs a reason";
        return CKeepResult::Refused;
    }
    // The room's sampling plan stays with it, and must still fit it.
    const auto itPlan = state.plans.find(room.strName);
    // Version 0, the default, stands for no plan, and the check below is then passed over.
    const CSamplingPlan plan = itPlan != state.plans.end() ? itPlan->second : CSamplingPlan();
    if (plan.nVersion > 0)
        if (std::string strProblem = PlanProblem(room, plan); !strProblem.empty()) {
            strError = "the room's sampling plan (version " + IntText(plan.nVersion) +
                       ") would no longer hold: " + strProblem + "; change the plan first";
            return CKeepResult::Refused;
        }
    // The entry carries room and plan together, because KeepPlan writes the same kind of entry. A
    // change of the room has to pass on the plan found in the state.
    return Keep(archive, LEDGER_ROOM, room.strName, 0, strReason, RoomContent(room, plan),
                std::string(bChange ? "room changed: " : "room defined: ") + room.strName + " (" +
                    RoomClassText(room) + ", " + OccupancyText(room.occupancy) + ", " +
                    ShortestText(room.dAreaM2) + " m², " + IntText(room.nLocations) +
                    " locations)" + ReasonText(strReason),
                nullptr, strError);
}

// A plan has no entry kind of its own: it is kept as a new entry of its room, with the room's
// other values repeated from the state. The caller's plan.nVersion is overwritten.
CKeepResult KeepPlan(CArchive& archive, const std::string& strRoom, CSamplingPlan& plan,
                     const std::string& strReason, std::string& strError) {
    CLedgerState state;
    if (!ReadRoomLedger(archive, state, strError))
        return CKeepResult::Failed;
    const auto itRoom = state.rooms.find(strRoom);
    if (itRoom == state.rooms.end()) {
        strError = "there is no room \"" + strRoom + "\"";
        return CKeepResult::Refused;
    }
    if (!HasText(strReason)) {
        strError = "a sampling plan is kept with a reason";
        return CKeepResult::Refused;
    }
    if (std::string strProblem = PlanProblem(itRoom->second, plan); !strProblem.empty()) {
        strError = strProblem;
        return CKeepResult::Refused;
    }
    const auto itPlan = state.plans.find(strRoom);
    // Numbers run on from the plan in the state, so version 3 is followed by 4 and a first plan
    // gets 1. The number is set before the write, since the content includes the plan; after a
    // failed write the caller's plan still carries it.
    plan.nVersion = itPlan != state.plans.end() ? itPlan->second.nVersion + 1 : 1;
    return Keep(
        archive, LEDGER_ROOM, strRoom, 0, strReason, RoomContent(itRoom->second, plan),
        "sampling plan kept: " + strRoom + " (version " + IntText(plan.nVersion) + ", " +
            CountText(static_cast<long long>(plan.locations.size()), "location", "locations") +
            " planned)" + ReasonText(strReason),
        nullptr, strError);
}

CKeepResult KeepLevels(CArchive& archive, const std::string& strRoom, const CLevelVersion& version,
                       std::string& strError) {
    CLedgerState state;
    if (!ReadRoomLedger(archive, state, strError))
        return CKeepResult::Failed;
    const auto it = state.rooms.find(strRoom);
    if (it == state.rooms.end()) {
        strError = "there is no room \"" + strRoom + "\"";
        return CKeepResult::Refused;
    }
    // An empty answer means that the levels fit the room. The assignment also clears any text that
    // strError brought along.
    strError = LevelProblem(it->second, version);
    if (!strError.empty())
        return CKeepResult::Refused;
    // Location 0 stands for the whole room. A missing alert level is logged as none, but a missing
    // action level as the room's limit, which applies in its place.
    return Keep(archive, LEDGER_LEVELS, strRoom, 0, version.strReason, LevelContent(version),
                "levels of " + strRoom + ": " +
                    (version.nLocation == 0 ? std::string("every location")
                                            : "location " + IntText(version.nLocation)) +
                    ", " + ShortestText(version.dSizeUm) + " µm: alert " +
                    LevelText(version.dAlert, "none") + ", action " +
                    LevelText(version.dAction, "the room's limit") + ", from " + version.strFrom +
                    ReasonText(version.strReason),
                nullptr, strError);
}

CKeepResult KeepAssignment(CArchive& archive, CAssignment& assignment, std::string& strError) {
    CLedgerState state;
    if (!ReadRoomLedger(archive, state, strError))
        return CKeepResult::Failed;
    std::int64_t nRecords = 0;
    if (!archive.DownloadRecordCount(assignment.nDownloadId, nRecords, strError))
        return CKeepResult::Failed;
    // A negative count means that there is no such download. One with 0 records does exist, and is
    // left to the check of the range.
    if (nRecords < 0) {
        strError = "there is no download " + IntText(assignment.nDownloadId);
        return CKeepResult::Refused;
    }
    strError = AssignmentProblem(state, assignment, static_cast<int>(nRecords));
    if (!strError.empty())
        return CKeepResult::Refused;
    // Records count from 0 in the code and from 1 in the audit trail: 0 to 9 is logged as "records
    // 1 to 10".
    const std::string strWhat =
        "records " + IntText(assignment.nFirst + 1) + " to " + IntText(assignment.nLast + 1) +
        " of download " + IntText(assignment.nDownloadId) + (assignment.bRun ? " (a run)" : "");
    const std::string strDetails =
        (assignment.strRoom.empty() ? strWhat + " taken back from every room"
                                    : strWhat + " assigned to " + assignment.strRoom) +
        (assignment.nReplaces != 0 ? ", correcting entry " + IntText(assignment.nReplaces)
                                   : std::string()) +
        ReasonText(assignment.strReason);
    // A room's trend reads the records assigned to it in one row (records taken back from
    // every room are read by none).
    const std::pair<int, int> part = assignment.strRoom.empty()
                                         ? std::pair<int, int>{0, -1}
                                         : std::pair<int, int>{assignment.nFirst, assignment.nLast};
    // The new entry's number comes back in assignment.nId, and only when the entry was kept.
    return Keep(archive, LEDGER_ASSIGNMENT, assignment.strRoom, assignment.nDownloadId,
                assignment.strReason, AssignmentContent(assignment), strDetails, &assignment.nId,
                strError, part);
}

CKeepResult KeepAcknowledgement(CArchive& archive, const CAcknowledgement& acknowledgement,
                                std::string& strError) {
    // Only a flag or an excursion that the room has is acknowledged.
    CRoomTrend trend;
    // Loaded without time limits, so that a flag of any age can be acknowledged. Whether the
    // failure is the user's or the archive's is told by how the message begins: the wording in
    // LoadRoomTrend and the text compared here must stay the same.
    if (!LoadRoomTrend(archive, acknowledgement.strRoom, -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::infinity(), ClockNow(), trend, strError))
        return strError.rfind("there is no room", 0) == 0 ? CKeepResult::Refused
                                                          : CKeepResult::Failed;
    strError = AcknowledgementProblem(trend, acknowledgement.strFlagKey);
    if (!strError.empty())
        return CKeepResult::NotAFlag;
    if (!HasText(acknowledgement.strComment)) {
        strError = "an acknowledgement needs a comment";
        return CKeepResult::Refused;
    }
    std::string strOutcome;
    // ParseOutcome returns the standard spelling, and only that spelling is accepted. Other code
    // compares outcomes as plain text, as the test for a deviation just below does.
    if (!acknowledgement.strOutcome.empty() &&
        (!ParseOutcome(acknowledgement.strOutcome, strOutcome) ||
         strOutcome != acknowledgement.strOutcome)) {
        strError = "a disposition's outcome is no impact, impact assessed or deviation opened";
        return CKeepResult::Refused;
    }
    if (acknowledgement.strOutcome == "deviation opened" &&
        !HasText(acknowledgement.strReference)) {
        strError = "a deviation opened is named by its number: give the reference";
        return CKeepResult::Refused;
    }
    // With no outcome this is a mere acknowledgement, which does not dispose of an excursion, so
    // there is nothing for a reference to belong to.
    if (acknowledgement.strOutcome.empty() && !acknowledgement.strReference.empty()) {
        strError = "a reference belongs to a disposition, which has an outcome";
        return CKeepResult::Refused;
    }
    const std::string strWhat = acknowledgement.strOutcome.empty()
                                    ? " acknowledged: "
                                    : " dispositioned: " + acknowledgement.strOutcome +
                                          (acknowledgement.strReference.empty()
                                               ? std::string()
                                               : " (" + acknowledgement.strReference + ")") +
                                          ": ";
    return Keep(archive, LEDGER_ACKNOWLEDGEMENT, acknowledgement.strRoom, 0,
                acknowledgement.strComment, AcknowledgementContent(acknowledgement),
                "flag " + acknowledgement.strFlagKey + " of " + acknowledgement.strRoom + strWhat +
                    acknowledgement.strComment,
                nullptr, strError);
}

// Both ends of the period are included, and infinities leave it open. pReading may be null;
// otherwise it receives progress and can stop the reading. After false, trend may be partly filled
// and is not to be shown.
bool LoadRoomTrend(CArchive& archive, const std::string& strRoom, double tSince, double tUntil,
                   double tNow, CRoomTrend& trend, std::string& strError,
                   const CTrendReading* pReading) {
    trend = CRoomTrend();
    CLedgerState state;
    if (!ReadRoomLedger(archive, state, strError))
        return false;
    const auto itRoom = state.rooms.find(strRoom);
    if (itRoom == state.rooms.end()) {
        strError = "there is no room \"" + strRoom + "\"";
        return false;
    }
    trend.room = itRoom->second;
    if (const auto itPlan = state.plans.find(strRoom); itPlan != state.plans.end())
        trend.plan = itPlan->second;
    trend.notes = state.problems;
    // The assigned records, download by download.
    std::map<std::int64_t, std::vector<const CAssignment*>> byDownload;
    // Keeps pointers into state.assignments, so that list must not change until the samples are
    // taken.
    for (const CAssignment& assignment : state.assignments)
        if (assignment.strRoom == strRoom)
            byDownload[assignment.nDownloadId].push_back(&assignment);
    // Room made at once for the records assigned (as many as a counter holds at most, whatever
    // an entry says).
    std::size_t nAssigned = 0;
    // Ranges of 0 to 49 and 50 to 149 reserve 150; one that claims two billion records adds only
    // 10000. The sum is also the total given to progress, and as it includes downloads skipped
    // below, progress can end short of it.
    for (const CAssignment& assignment : state.assignments)
        if (assignment.strRoom == strRoom && assignment.nLast >= assignment.nFirst)
            nAssigned += std::min<std::size_t>(
                static_cast<std::size_t>(assignment.nLast) - assignment.nFirst + 1, 10000);
    trend.samples.reserve(nAssigned);
    // A download whose records were all taken before the period or after it is not read.
    // (An end beyond the year 5000 is none: its text would not sort as it falls.)
    constexpr double FAR = 1e11;
    std::map<std::int64_t, CArchive::CSampledSpan> spans;
    // An empty text means no limit on that side. With both sides open the spans are not even asked
    // for, and no download is skipped.
    const std::string strSince = tSince > -FAR && tSince < FAR ? ClockText(tSince) : "";
    const std::string strUntil = tUntil > -FAR && tUntil < FAR ? ClockText(tUntil) : "";
    if ((!strSince.empty() || !strUntil.empty()) && !archive.SampledSpans(spans, strError))
        return false;
    // With a period from 1 March, a download whose last record is of 28 February is skipped, while
    // one that touches the limit is read. A download without a known span is read as well, so its
    // records without a time still reach the note about them.
    const auto OutsidePeriod = [&](std::int64_t nDownloadId) {
        const auto it = spans.find(nDownloadId);
        // As text, a real time sorts as it falls: a download's least and greatest times bound
        // those of its records that have one.
        return it != spans.end() && !it->second.strFirst.empty() &&
               ((!strSince.empty() && it->second.strLast < strSince) ||
                (!strUntil.empty() && it->second.strFirst > strUntil));
    };
    // Only the assigned records are read, all at once.
    std::vector<const CAssignment*> parts;
    // parts and asked grow together: the part number that the reading gives back finds the
    // assignment behind a record.
    std::vector<CDownloadPartAsked> asked;
    for (const auto& [nDownloadId, assignments] : byDownload) {
        if (OutsidePeriod(nDownloadId))
            continue;
        for (const CAssignment* pAssignment : assignments) {
            parts.push_back(pAssignment);
            asked.push_back(
                {nDownloadId, pAssignment->nFirst, pAssignment->nLast, pAssignment->nId});
        }
    }
    // A record that two assigned downloads hold (a counter read twice without an erase) is one
    // sample: the first read.
    // (Read in ascending numbers, as downloads mostly are, no record can have been read twice.)
    std::vector<std::int64_t> untimed;
    // Stays true only while each record number is greater than the one before: 5, 6, 7 keeps it,
    // but 5, 6, 5 or 5, 5 does not, and then repeats have to be looked for.
    bool bAscending = true;
    std::int64_t nLastRead = std::numeric_limits<std::int64_t>::min();
    std::size_t nRead = 0;
    const auto Stopped = [pReading] {
        return pReading != nullptr && pReading->pStop != nullptr && pReading->pStop->load();
    };
    const auto Take = [&](std::size_t nPart, std::size_t nIndex, std::int64_t nId,
                          const CRecordBlock& record) {
        // Reported once in 4096 records, to keep the call out of the cost of each record.
        if (pReading != nullptr && ++nRead % 4096 == 0 && pReading->progress)
            pReading->progress(nRead, nAssigned);
        if (Stopped())
            return;  // the rest is passed over
        // Noted before the time is looked at, so a repeated record without a real time is noticed
        // too.
        bAscending = bAscending && nId > nLastRead;
        nLastRead = nId;
        const CAssignment& assignment = *parts[nPart];
        CTrendSample sample;
        // nIndex counts within the part, and the sample needs its place in the download: the
        // fourth record of an assignment from 20 has index 3 and place 23. A negative start counts
        // as 0.
        if (!TrendSampleOf(record, nId, assignment.nDownloadId,
                           std::max(assignment.nFirst, 0) + static_cast<int>(nIndex), sample)) {
            untimed.push_back(nId);
            return;
        }
        // The assignment's own number marks the run, so two runs in one room stay apart; 0 means
        // that the sample is in no run.
        sample.nRun = assignment.bRun ? assignment.nId : 0;
        sample.bState = assignment.bState;
        sample.occupancy = assignment.occupancy;
        // The span check above only skips whole downloads. Records of a download that lies partly
        // in the period are sorted out here.
        if (sample.t >= tSince && sample.t <= tUntil)
            trend.samples.push_back(sample);
    };
    if (!archive.ReadDownloadParts(asked, Take, strError))
        return false;
    // The callback cannot end the reading, only ignore what follows, so a stopped reading looks
    // like a good one. Without this test a trend with part of its samples would pass as whole.
    if (Stopped()) {
        strError = TREND_STOPPED;
        return false;
    }
    if (!bAscending) {
        // Sorts positions, not samples, so the reading order survives. The stable sort keeps equal
        // numbers in that order: records 7, 8, 7 give positions 0, 2, 1, the sample at 2 is marked
        // as a repeat, and the first 7 stays.
        std::vector<std::size_t> byRecord(trend.samples.size());
        std::iota(byRecord.begin(), byRecord.end(), std::size_t{0});
        std::stable_sort(byRecord.begin(), byRecord.end(), [&](std::size_t a, std::size_t b) {
            return trend.samples[a].nRecordId < trend.samples[b].nRecordId;
        });
        std::vector<bool> again(trend.samples.size(), false);
        for (std::size_t n = 1; n < byRecord.size(); ++n)
            again[byRecord[n]] =
                trend.samples[byRecord[n]].nRecordId == trend.samples[byRecord[n - 1]].nRecordId;
        // Moves the kept samples forward in place; nKept never passes n, so no sample is
        // overwritten before it was looked at.
        std::size_t nKept = 0;
        for (std::size_t n = 0; n < trend.samples.size(); ++n)
            if (!again[n])
                trend.samples[nKept++] = trend.samples[n];
        trend.samples.resize(nKept);
        // Repeats are dropped here as well, so a record held by two downloads counts once in the
        // note below.
        std::sort(untimed.begin(), untimed.end());
        untimed.erase(std::unique(untimed.begin(), untimed.end()), untimed.end());
    }
    const std::size_t nUntimed = untimed.size();
    if (nUntimed > 0)
        trend.notes.push_back(IntText(static_cast<long long>(nUntimed)) +
                              (nUntimed == 1 ? " record has" : " records have") +
                              " no real date and time and is left out");
    // The record's location number names the room's location: one beyond the room's count
    // suggests records of another room.
    const auto nStray =
        std::count_if(trend.samples.begin(), trend.samples.end(), [&](const CTrendSample& s) {
            return s.nLocation < 1 || s.nLocation > trend.room.nLocations;
        });
    // These samples stay in the trend; the note only asks the user whether the assignment is
    // right.
    if (nStray > 0)
        trend.notes.push_back(
            IntText(static_cast<long long>(nStray)) +
            (nStray == 1 ? " sample names a location" : " samples name locations") +
            " that the room does not have (it has " + IntText(trend.room.nLocations) +
            "): are they of another room?");
    // In time order; downloads read one after the other mostly are already.
    const auto Earlier = [](const CTrendSample& a, const CTrendSample& b) { return a.t < b.t; };
    // Has to come before the excursions are sought: they refer to samples by position, and a later
    // sort or removal would make them point at others. Samples of the same moment keep their
    // reading order.
    if (!std::is_sorted(trend.samples.begin(), trend.samples.end(), Earlier))
        std::stable_sort(trend.samples.begin(), trend.samples.end(), Earlier);
    // A room without levels of its own gets an empty list here, added to the local state only.
    const CLevelBook book(trend.room, state.levels[strRoom]);
    trend.levels = book.Versions();
    trend.excursions = FindExcursions(book, trend.samples);
    // Takes the excursions as input, so it must follow FindExcursions.
    trend.flags = FindFlags(trend.room, trend.samples, trend.excursions, tNow);
    for (const CAcknowledgement& acknowledgement : state.acknowledgements)
        if (acknowledgement.strRoom == strRoom)
            trend.acknowledgements.push_back(acknowledgement);
    // Runs beside trend.flags, one answer per flag in the same order. The acknowledgements must
    // have been copied already, as AcknowledgementOf searches the trend itself.
    for (const CTrendFlag& flag : trend.flags)
        trend.flagAcknowledgements.push_back(trend.AcknowledgementOf(flag.strKey));
    // An excursion's key is made only when some excursion is acknowledged.
    const bool bExcursionsAcknowledged = std::any_of(
        trend.acknowledgements.begin(), trend.acknowledgements.end(),
        [](const CAcknowledgement& a) { return a.strFlagKey.rfind("excursion/", 0) == 0; });
    // Also parallel to its list; -1 means not acknowledged, and any other value is a position in
    // trend.acknowledgements.
    trend.excursionAcknowledgements.assign(trend.excursions.size(), -1);
    if (bExcursionsAcknowledged)
        for (std::size_t n = 0; n < trend.excursions.size(); ++n)
            trend.excursionAcknowledgements[n] = trend.AcknowledgementOf(
                ExcursionKey(trend.samples[trend.excursions[n].nSample], trend.excursions[n]));
    return true;
}

// Loads the full trend of each room that the range touches, so the cost grows with the history of
// those rooms and not with the range asked for. An archive that keeps no rooms gives no keys and
// counts as success.
bool UndisposedExcursions(CArchive& archive, std::int64_t nDownloadId, int nFirst, int nLast,
                          std::vector<std::string>& keys, std::string& strError) {
    keys.clear();
    if (!archive.KeepsRooms())
        return true;
    CLedgerState state;
    if (!ReadRoomLedger(archive, state, strError))
        return false;
    std::set<std::string> rooms;
    // Two ranges overlap when each begins no later than the other ends: an assignment of 10 to 19
    // meets 15 to 30, but not 20 to 30. The set keeps a room with several such assignments from
    // being loaded, and its excursions counted, more than once.
    for (const CAssignment& assignment : state.assignments)
        if (assignment.nDownloadId == nDownloadId && assignment.nFirst <= nLast &&
            assignment.nLast >= nFirst)
            rooms.insert(assignment.strRoom);
    for (const std::string& strRoom : rooms) {
        CRoomTrend trend;
        if (!LoadRoomTrend(archive, strRoom, -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::infinity(), ClockNow(), trend, strError))
            return false;
        for (std::size_t n = 0; n < trend.excursions.size(); ++n) {
            const CTrendSample& sample = trend.samples[trend.excursions[n].nSample];
            // The trend holds samples of the room's other downloads and of records outside the
            // range; their excursions do not concern this question.
            if (sample.nDownloadId != nDownloadId || sample.nSlot < nFirst || sample.nSlot > nLast)
                continue;
            const int nAck = trend.excursionAcknowledgements[n];
            // An acknowledgement with a comment alone does not settle an excursion; one with an
            // outcome does.
            if (nAck < 0 ||
                trend.acknowledgements[static_cast<std::size_t>(nAck)].strOutcome.empty())
                keys.push_back(ExcursionKey(sample, trend.excursions[n]));
        }
    }
    return true;
}

// Works on the records handed in, which must be those of nDownloadId from its first one on, since
// assignments name them by position. Only runs in a room with a plan get a note; other assignments
// are passed over without a message.
bool ReadRunPlans(CArchive& archive, std::int64_t nDownloadId,
                  const std::vector<CRecordBlock>& records, std::vector<CRunPlanNote>& notes,
                  std::string& strError) {
    notes.clear();
    if (!archive.KeepsRooms())
        return true;
    CLedgerState state;
    if (!ReadRoomLedger(archive, state, strError))
        return false;
    for (const CAssignment& assignment : state.assignments) {
        if (!assignment.bRun || assignment.nDownloadId != nDownloadId)
            continue;
        const auto itRoom = state.rooms.find(assignment.strRoom);
        const auto itPlan = state.plans.find(assignment.strRoom);
        if (itRoom == state.rooms.end() || itPlan == state.plans.end() ||
            itPlan->second.nVersion <= 0)
            continue;
        std::vector<CTrendSample> run;
        // Limits the range to the records there are: a run of 90 to 120 in a download of 100 takes
        // 90 to 99. Records without a real time are left out of the run as well.
        for (int n = std::max(assignment.nFirst, 0);
             n <= assignment.nLast && n < static_cast<int>(records.size()); ++n) {
            CTrendSample sample;
            // The record number is given as 0, because the records come without their numbers; the
            // place n identifies a sample here.
            if (TrendSampleOf(records[static_cast<std::size_t>(n)], 0, nDownloadId, n, sample)) {
                sample.nRun = assignment.nId;
                run.push_back(sample);
            }
        }
        // The bounds are those of the assignment and not the limited ones, because RunPlanNoteOf
        // finds the note by the run's last record.
        notes.push_back({assignment.nFirst, assignment.nLast,
                         RunPlanLines(itRoom->second, itPlan->second, run)});
    }
    return true;
}

CLogOutcome LogTrendReport(CArchive& archive, const std::string& strRoom,
                           const std::string& strPeriod, const std::string& strHow,
                           const std::string& strProgram, const std::string& strReport) {
    // Logged under download 0, since a room's trend may draw on several downloads and belongs to
    // no single one.
    return LogEvent(archive, "print", 0,
                    "the " + strReport + " of room " + strRoom + " (" + strPeriod + ") " + strHow +
                        " by " + strProgram);
}

// An empty answer means that the key may be acknowledged. The trend should be loaded without time
// limits, as KeepAcknowledgement does, since a flag or excursion outside a shorter period would be
// taken for unknown.
std::string AcknowledgementProblem(const CRoomTrend& trend, const std::string& strKey) {
    if (std::any_of(trend.flags.begin(), trend.flags.end(),
                    [&](const CTrendFlag& flag) { return flag.strKey == strKey; }))
        return "";
    // An excursion answers to two keys, its own and one made from its record's number: for record
    // 412 that is "rising/412".
    for (const CExcursion& excursion : trend.excursions) {
        const CTrendSample& sample = trend.samples[excursion.nSample];
        if (ExcursionKey(sample, excursion) == strKey ||
            "rising/" + IntText(sample.nRecordId) == strKey)
            return "";
    }
    // A missed or too small sample of the plan, over every sample the room has.
    const CPlanCheck check = CheckRoomPlan(trend, -std::numeric_limits<double>::infinity(),
                                           std::numeric_limits<double>::infinity(), ClockNow());
    // Tried last, as planned samples are in neither list of the trend and have to be worked out by
    // the plan check first.
    for (const CPlannedSample& planned : check.planned)
        if (PlannedKey(planned, trend.samples) == strKey)
            return "";
    return "The room " + trend.room.strName + " has no flag or excursion " + strKey +
           " (vexlo trend and plan check show their keys).";
}
