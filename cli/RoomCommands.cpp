// VexloSoft — the rooms' commands of `vexlo`.
#include "cli/RoomCommands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "archive/Archive.h"
#include "cli/ArchiveCommands.h"
#include "cli/CliOutput.h"
#include "cli/Commands.h"
#include "cli/PdfReport.h"
#include "cli/StandardOutput.h"
#include "device/ClockTime.h"
#include "device/LocalTime.h"
#include "device/RecordStore.h"
#include "device/TextFormat.h"
#include "device/UtcTime.h"
#include "document/RecordRangeCheck.h"
#include "report/JsonText.h"
#include "session/CounterSession.h"
#include "session/RoomTrends.h"
#include "store/Identity.h"
#include "trend/PlanCheck.h"
#include "trend/PlanSketch.h"
#include "trend/RunAssignment.h"
#include "trend/TrendReport.h"
#include "trend/TrendText.h"
#include "trend/TrendTime.h"
#include "verdict/StandardTables.h"
#include "verdict/Verdict.h"

namespace {

// Carries out the room commands: it keeps and lists rooms, sets their levels, assigns records to
// them, shows their trend and acknowledges flags. The commands that change something check their
// options first, then have the archive keep the change, and KeepExit turns the result into an exit
// status. Those that show something load the ledger or a trend first and then print it as text or
// JSON, the trend also as PDF. Helpers that return false or null have already told the failure and
// left the status in nExit, so callers just pass it on. Records and slots count from 0 inside and
// from 1 in what the user types and reads.
bool ParseWhole(const std::string& strText, long long& n) {
    const char* pEnd = strText.data() + strText.size();
    const auto [p, ec] = std::from_chars(strText.data(), pEnd, n);
    // The whole text has to be used up: "12a" stops early, an empty text or "+5" does not parse,
    // and a number too large for long long gives an error. "-5" does parse, so callers check the
    // range themselves.
    return ec == std::errc() && p == pEnd;
}

// The area goes in raw so that it stays a JSON number with its shortest digits. The four rules are
// written even when they are 0, which means switched off.
std::string RoomJson(const CRoom& room) {
    std::vector<std::string> labels;
    for (const auto& [nLocation, strLabel] : room.labels)
        labels.push_back(CJsonObject().Add("location", nLocation).Add("label", strLabel).Text());
    return CJsonObject()
        .Add("name", room.strName)
        .Add("class", RoomClassText(room))
        .Add("occupancy", OccupancyText(room.occupancy))
        .AddRaw("area_m2", ShortestText(room.dAreaM2))
        .Add("locations", room.nLocations)
        .AddRaw("labels", JsonList(labels))
        .AddRaw("rules", CJsonObject()
                             .Add("consecutive_excursions", room.rules.nConsecutiveExcursions)
                             .Add("locations_one_day", room.rules.nLocationsOneDay)
                             .Add("consecutive_five_micron", room.rules.nConsecutiveFiveMicron)
                             .Add("window_days", room.rules.nWindowDays)
                             .Text())
        .Text();
}

// A level that is not above 0 is one that was not set, and it is written as null so that a reader
// does not take it for a limit of zero. Location 0 stands for levels that were set without naming
// a location.
std::string LevelJson(const CLevelVersion& version) {
    return CJsonObject()
        .Add("entry", version.nId)
        .Add("from", version.strFrom)
        .Add("location", version.nLocation)
        .AddRaw("size_um", ShortestText(version.dSizeUm))
        .AddRaw("alert", version.dAlert > 0 ? ShortestText(version.dAlert) : "null")
        .AddRaw("action", version.dAction > 0 ? ShortestText(version.dAction) : "null")
        .Add("user", version.strUser)
        .Add("set_at", version.strSetAt)
        .Add("reason", version.strReason)
        .Text();
}

// A disposition, where the acknowledgement is one: its outcome, reference, who, when and why.
void AddDisposition(CJsonObject& object, const CAcknowledgement& ack) {
    // An empty outcome marks a plain acknowledgement. The object then gets no "disposition" key at
    // all, so its presence tells the two kinds apart.
    if (!ack.strOutcome.empty())
        object.AddRaw("disposition", CJsonObject()
                                         .Add("outcome", ack.strOutcome)
                                         .Add("reference", ack.strReference)
                                         .Add("user", ack.strUser)
                                         .Add("at", ack.strAt)
                                         .Add("comment", ack.strComment)
                                         .Text());
}

// An acknowledgement, under the flag or excursion it names.
std::string AcknowledgedLine(const CAcknowledgement& ack) {
    return "        " + AcknowledgementText(ack) + "\n";
}

}  // namespace

// A number typed whole: digits, a point, an exponent; nothing else around it.
bool ParseNumber(const std::string& strText, double& d) {
    const char* pEnd = strText.data() + strText.size();
    const auto [p, ec] = std::from_chars(strText.data(), pEnd, d);
    // The floating-point form of from_chars also reads "inf" and "nan", which isfinite turns away;
    // "1e400" already fails as out of range. Negative numbers and 0 pass, so callers test the
    // sign.
    return ec == std::errc() && p == pEnd && std::isfinite(d);
}

// An archive of an older schema, which this connection could not upgrade: told, EXIT_FAILED.
int KeepsNoRooms(const CArchive& archive) {
    return Fail("The archive " + archive.ShownUri() + " keeps no rooms.",
                "its schema is older; its owner's next opening upgrades it");
}

// The ledger, read; false with the failure told (nExit set).
bool ReadState(CArchive& archive, CLedgerState& state, int& nExit) {
    std::string strError;
    // The schema is checked before the read so that an older archive gets its own explanation
    // instead of a general read error.
    if (!archive.KeepsRooms()) {
        nExit = KeepsNoRooms(archive);
        return false;
    }
    if (!ReadRoomLedger(archive, state, strError)) {
        nExit = FailToSave("The archive could not be read.", strError);
        return false;
    }
    // Problems found in the ledger are told as notes and do not stop the command: it goes on with
    // what could be read.
    TellNotes(state.problems);
    return true;
}

// The pointer leads into state.rooms, so it holds as long as the caller keeps the state and does
// not remove the room from it. An unknown name is a usage error.
const CRoom* FindRoom(const CLedgerState& state, const std::string& strName, int& nExit) {
    const auto it = state.rooms.find(strName);
    if (it == state.rooms.end()) {
        nExit = Fail("There is no room \"" + strName + "\" in the archive.", "", EXIT_USAGE);
        return nullptr;
    }
    return &it->second;
}

// The exit status of a change: refused for what it asked (EXIT_USAGE), or failed in the archive.
int KeepExit(CKeepResult result, const std::string& strWhat, const std::string& strError) {
    // Results other than Kept and Refused end as EXIT_FAILED, so a caller that wants another
    // status for one of them must test for it first, as RunAck does. The full stop is added here,
    // so strError should come without one.
    if (result == CKeepResult::Kept)
        return EXIT_OK;
    return Fail(strWhat + " " + strError + ".", "",
                result == CKeepResult::Refused ? EXIT_USAGE : EXIT_FAILED);
}

// The ledger, read, and a room of it; null with the failure told (nExit set).
const CRoom* ReadRoom(CArchive& archive, const std::string& strName, CLedgerState& state,
                      int& nExit) {
    // FindRoom runs only after a successful read, so the status of a failed read is not
    // overwritten.
    return ReadState(archive, state, nExit) ? FindRoom(state, strName, nExit) : nullptr;
}

// Fills a room from the options and has it kept as a whole. The options are checked before the
// archive is touched, so one bad label or rule means that nothing of the room is stored.
int RunRoomAdd(const CRoomAddOptions& options, CArchive& archive) {
    CRoom room;
    room.strName = options.strName;
    long long nLocations = 0;
    if (!ParseRoomClass(options.strClass, room))
        return RefuseUsage(
            "--class wants an ISO class or a GMP grade, for example --class "
            "\"ISO 7\" or --class \"Grade B\"");
    if (!ParseOccupancy(options.strOccupancy, room.occupancy))
        return RefuseUsage("--occupancy wants at-rest or in-operation");
    if (!ParseNumber(options.strArea, room.dAreaM2) || room.dAreaM2 < 0)
        return RefuseUsage("--area wants the room's floor area in m², for example --area 42.5");
    // The upper bound also makes the cast to int below lossless. The count has to be known before
    // the labels are read, because their locations are checked against it.
    if (!ParseWhole(options.strLocations, nLocations) || nLocations < 1 || nLocations > 9999)
        return RefuseUsage("--locations wants the number of sampling locations, 1 to 9999");
    room.nLocations = static_cast<int>(nLocations);
    for (const std::string& strLabel : options.labels) {
        // The split is at the first '=', so a label may hold more of them: "3=a=b" gives location
        // 3 the label "a=b". When a location is named twice, the later label replaces the earlier
        // one.
        const std::size_t nEqual = strLabel.find('=');
        long long nLocation = 0;
        if (nEqual == std::string::npos || !ParseWhole(strLabel.substr(0, nEqual), nLocation) ||
            nLocation < 1 || nLocation > nLocations)
            return RefuseUsage(
                "--label wants a location of the room and its label, for "
                "example --label \"3=beside the filling line\"");
        room.labels[static_cast<int>(nLocation)] = strLabel.substr(nEqual + 1);
    }
    for (const std::string& strRule : options.rules) {
        const std::size_t nEqual = strRule.find('=');
        long long nValue = 0;
        const std::string strKey = strRule.substr(0, nEqual);
        // Points at the field that the key names, so that one range check and one assignment serve
        // the four rules. A rule that is not named keeps the value CRoom starts with.
        int* pRule = strKey == "consecutive"         ? &room.rules.nConsecutiveExcursions
                     : strKey == "locations-one-day" ? &room.rules.nLocationsOneDay
                     : strKey == "five-micron"       ? &room.rules.nConsecutiveFiveMicron
                     : strKey == "window-days"       ? &room.rules.nWindowDays
                                                     : nullptr;
        // The missing '=' is tested before the value is cut out: npos + 1 wraps to 0, and the
        // value would then be the whole text. The field is written after the check, so a refused
        // count does not reach it.
        if (pRule == nullptr || nEqual == std::string::npos ||
            !ParseWhole(strRule.substr(nEqual + 1), nValue) || nValue < 0 || nValue > 3650)
            return RefuseUsage(
                "--rule wants consecutive, locations-one-day, five-micron or "
                "window-days and a count (0 switches the rule off), for example "
                "--rule consecutive=3");
        *pRule = static_cast<int>(nValue);
    }
    if (!archive.KeepsRooms())
        return KeepsNoRooms(archive);
    std::string strError;
    // KeepRoom may still refuse what passed the option checks; KeepExit then gives a usage error,
    // and the note about too few locations is not reached.
    if (const int nExit = KeepExit(KeepRoom(archive, room, options.strReason, strError),
                                   "The room was not kept:", strError))
        return nExit;
    Tell("Kept the room " + RoomLine(room) + " in " + archive.ShownUri() + ".\n");
    // What a classification of the room asks, before a plan is made for it.
    if (const int nRequired = MinimumLocations(room.dAreaM2); room.nLocations < nRequired)
        TellNotes({"ISO 14644-1:2015 Table A.1 asks for " + IntText(nRequired) +
                   " sampling locations in " + ShortestText(room.dAreaM2) + " m²; the room has " +
                   IntText(room.nLocations) + ", and its sampling plan needs them"});
    // Having fewer locations than the table asks for is a note and no failure: the room has been
    // kept by then, and the status stays EXIT_OK.
    return EXIT_OK;
}

int RunRoomList(const CRoomShowOptions& options, CArchive& archive) {
    CLedgerState state;
    int nExit = EXIT_OK;
    if (!ReadState(archive, state, nExit))
        return nExit;
    if (options.bJson) {
        std::vector<std::string> rooms;
        for (const auto& [strName, room] : state.rooms)
            rooms.push_back(RoomJson(room));
        PrintOut(JsonList(rooms) + "\n");
        return EXIT_OK;
    }
    // The table is tab-separated with one heading line, and its columns must stay in step with the
    // row built below.
    std::string strOut = "ROOM\tCLASS\tOCCUPANCY\tAREA\tLOCATIONS\tASSIGNMENTS\n";
    for (const auto& [strName, room] : state.rooms) {
        // The assignments are gone through again for each room, so the work grows with rooms times
        // assignments. One that was taken back has an empty room name and so does not count for a
        // named room.
        int nAssignments = 0;
        for (const CAssignment& assignment : state.assignments)
            nAssignments += assignment.strRoom == strName ? 1 : 0;
        strOut += strName + "\t" + RoomClassText(room) + "\t" + OccupancyText(room.occupancy) +
                  "\t" + ShortestText(room.dAreaM2) + "\t" + IntText(room.nLocations) + "\t" +
                  IntText(nAssignments) + "\n";
    }
    PrintOut(strOut);
    return EXIT_OK;
}

int RunRoomShow(const CRoomShowOptions& options, CArchive& archive) {
    CLedgerState state;
    int nExit = EXIT_OK;
    const CRoom* pRoom = ReadRoom(archive, options.strName, state, nExit);
    if (pRoom == nullptr)
        return nExit;
    // The lookup with [] adds an empty list when the room has no levels, so the reference is valid
    // either way, but it needs a state that can be changed. pRoom leads into another member and is
    // not disturbed.
    const std::vector<CLevelVersion>& levels = state.levels[options.strName];
    // Pointers into state.assignments spare copies; they hold because the list is not changed
    // after this point.
    std::vector<const CAssignment*> assignments;
    for (const CAssignment& assignment : state.assignments)
        if (assignment.strRoom == options.strName)
            assignments.push_back(&assignment);
    if (options.bJson) {
        std::vector<std::string> levelJson, assignmentJson;
        for (const CLevelVersion& version : levels)
            levelJson.push_back(LevelJson(version));
        // The ledger's record numbers count from 0, so both ends are raised by one: 4 to 11 is
        // written as records 5 to 12. The text form below does the same.
        for (const CAssignment* pAssignment : assignments)
            assignmentJson.push_back(CJsonObject()
                                         .Add("entry", pAssignment->nId)
                                         .Add("download", pAssignment->nDownloadId)
                                         .Add("first_record", pAssignment->nFirst + 1)
                                         .Add("last_record", pAssignment->nLast + 1)
                                         .Add("kind", pAssignment->bRun ? "run" : "range")
                                         .Add("user", pAssignment->strUser)
                                         .Add("at", pAssignment->strAt)
                                         .Add("reason", pAssignment->strReason)
                                         .Text());
        PrintOut(CJsonObject()
                     .AddRaw("room", RoomJson(*pRoom))
                     .AddRaw("levels", JsonList(levelJson))
                     .AddRaw("assignments", JsonList(assignmentJson))
                     .Text() +
                 "\n");
        return EXIT_OK;
    }
    std::string strOut = "Room " + RoomLine(*pRoom) + "\n";
    for (const auto& [nLocation, strLabel] : pRoom->labels)
        strOut += "Location " + LocationName(*pRoom, nLocation) + "\n";
    // A room without levels of its own is still judged, by the limits that come with its class,
    // and the line says so instead of leaving the list blank.
    strOut += "Levels:" + std::string(levels.empty() ? " none set (the room's limits)\n" : "\n");
    for (const CLevelVersion& version : levels)
        strOut += "  " + LevelLine(*pRoom, version) + "\n";
    strOut += "Assigned:" + std::string(assignments.empty() ? " nothing\n" : "\n");
    for (const CAssignment* pAssignment : assignments)
        strOut += "  entry " + IntText(pAssignment->nId) + ": records " +
                  IntText(pAssignment->nFirst + 1) + " to " + IntText(pAssignment->nLast + 1) +
                  " of download " + IntText(pAssignment->nDownloadId) +
                  (pAssignment->bRun ? " (a run)" : "") + ", by " + pAssignment->strUser + " on " +
                  LocalText(pAssignment->strAt) + "\n";
    PrintOut(strOut);
    return EXIT_OK;
}

int RunLevelsShow(const CRoomShowOptions& options, CArchive& archive) {
    CLedgerState state;
    int nExit = EXIT_OK;
    const CRoom* pRoom = ReadRoom(archive, options.strName, state, nExit);
    if (pRoom == nullptr)
        return nExit;
    // Lists the versions as CLevelBook holds them for this room, while room show prints the
    // ledger's list directly. A change to what the book takes in shows here and not there.
    const CLevelBook book(*pRoom, state.levels[options.strName]);
    if (options.bJson) {
        std::vector<std::string> levels;
        for (const CLevelVersion& version : book.Versions())
            levels.push_back(LevelJson(version));
        PrintOut(JsonList(levels) + "\n");
        return EXIT_OK;
    }
    std::string strOut;
    for (const CLevelVersion& version : book.Versions())
        strOut += LevelLine(*pRoom, version) + "\n";
    // Text output says in words that there are no levels; the JSON form gives an empty list for
    // the same case.
    if (strOut.empty())
        strOut = "No levels are set for " + options.strName + ": its limits alone hold.\n";
    PrintOut(strOut);
    return EXIT_OK;
}

// Builds one new version of the levels and has it kept under the room's name. The room itself is
// not read here, so whether it exists and has the location named is left to KeepLevels.
int RunLevelsSet(const CLevelsSetOptions& options, CArchive& archive) {
    CLevelVersion version;
    long long nLocation = 0;
    if (!ParseNumber(options.strSize, version.dSizeUm) || !(version.dSizeUm > 0))
        return RefuseUsage("--size wants a particle size in µm, for example --size 0.5");
    // Without --location the number stays 0, which marks levels that are not tied to one location.
    // That is why a typed 0 is refused rather than taken to mean the same.
    if (!options.strLocation.empty() &&
        (!ParseWhole(options.strLocation, nLocation) || nLocation < 1))
        return RefuseUsage("--location wants a location of the room, from 1");
    // This is the general limit that RunRoomAdd sets for a room, not the count of this one. It
    // also keeps the cast to int below from losing digits.
    if (nLocation > 9999)
        return RefuseUsage("--location " + options.strLocation +
                           ": no room has that location (a room has at most 9999)");
    version.nLocation = static_cast<int>(nLocation);
    // A level left out keeps its starting value in the version, which is how one can be set
    // without the other. A typed 0 is refused, because LevelJson shows a level of 0 as not set.
    if (!options.strAlert.empty() &&
        (!ParseNumber(options.strAlert, version.dAlert) || version.dAlert <= 0))
        return RefuseUsage(
            "--alert wants a concentration in particles/m³, for example --alert "
            "2000");
    if (!options.strAction.empty() &&
        (!ParseNumber(options.strAction, version.dAction) || version.dAction <= 0))
        return RefuseUsage(
            "--action wants a concentration in particles/m³, for example "
            "--action 3520");
    double t = 0;
    // Ten characters are taken for a bare date, which then holds from its first second:
    // "2026-03-01" becomes "2026-03-01 00:00:00". Other lengths go to the parser as typed.
    version.strFrom =
        options.strFrom.size() == 10 ? options.strFrom + " 00:00:00" : options.strFrom;
    // The parsed time is not used further; the parse just proves that the text is a time, and the
    // text is what is stored.
    if (!ParseClockTime(version.strFrom, t))
        return RefuseUsage(
            "--from wants the date and time from which the levels hold, for "
            "example --from \"2026-03-01 00:00:00\"");
    version.strReason = options.strReason;
    if (!archive.KeepsRooms())
        return KeepsNoRooms(archive);
    std::string strError;
    if (const int nExit = KeepExit(KeepLevels(archive, options.strRoom, version, strError),
                                   "The levels were not kept:", strError))
        return nExit;
    Tell("Kept the levels of " + options.strRoom + " from " + version.strFrom + ".\n");
    return EXIT_OK;
}

// Checks the options, connects to the records, works out their download and range, and then
// compares the run with the rooms before it has the assignment kept. The option checks come first
// so that a mistyped command does not set off a download.
int RunRoomAssign(const CRoomAssignOptions& options, CCommandContext& context) {
    // The two tests are equal when both options are given or both are missing, so this lets
    // through exactly one of them.
    if (options.strRecord.empty() == options.strRange.empty())
        return RefuseUsage(
            "room assign wants --record N (the run that record N closes) or "
            "--range START-END");
    // The split further down relies on this check: without a dash, both halves would be the whole
    // text.
    if (!options.strRange.empty() && options.strRange.find('-') == std::string::npos)
        return RefuseUsage("--range wants START-END, for example --range 5-12");
    // 0 means that the assignment replaces none, so typed numbers start at 1.
    long long nReplaces = 0;
    if (!options.strReplaces.empty() &&
        (!ParseWhole(options.strReplaces, nReplaces) || nReplaces < 1))
        return RefuseUsage("--replaces wants the number of the assignment it corrects");
    // Taking records back is stored as an assignment with an empty room name that replaces an
    // earlier entry, so without --replaces it would point at nothing.
    if (options.strRoom == "none" && nReplaces == 0)
        return RefuseUsage("--room none takes an assignment back: name it with --replaces");
    CUsbIF& usb = context.session.Usb();
    CAssignment assignment;
    assignment.strRoom = options.strRoom == "none" ? std::string() : options.strRoom;
    assignment.nReplaces = nReplaces;
    assignment.strReason = options.strReason;
    assignment.strBatch = options.strBatch;
    if (!options.strState.empty()) {
        if (!ParseOccupancy(options.strState, assignment.occupancy))
            return RefuseUsage("--state wants at-rest or in-operation");
        // Records that a state was given at all; without it the occupancy would be a mere starting
        // value that looks like a choice.
        assignment.bState = true;
    }
    CRunToAssign run;
    if (!options.strRecord.empty()) {
        int nRecord = 0;
        // The convention differs from the other helpers here: a result of 0 or more is an exit
        // status that ends the command, and a negative one means go on. A test for nonzero would
        // stop at the success case.
        const int nExit = DownloadForRecord(options.strRecord, usb, context, nRecord);
        if (nExit >= 0)
            return nExit;
        std::string strError;
        // The user's record number counts from 1 and RunToAssign wants it from 0. It finds the run
        // that this record closes, so a record in the middle of a run is refused as a usage error.
        if (!RunToAssign(nRecord - 1, run, strError))
            return Fail("Record " + IntText(nRecord) + " closes no run to assign.", strError,
                        EXIT_USAGE);
        assignment.bRun = true;
        assignment.nFirst = run.nFirst;
        assignment.nLast = run.nLast;
    } else {
        // Follows the same convention as DownloadForRecord: negative means connected, go on. It
        // has to come before the range check, which compares with the record count of that
        // connection.
        const int nExit = ConnectCountDownload(usb, context);
        if (nExit >= 0)
            return nExit;
        const std::size_t nDash = options.strRange.find('-');
        // "5-12" is cut into "5" and "12"; once accepted, they become nFirst 4 and nLast 11.
        const CRangeCheckResult range = CheckRecordRange(
            options.strRange.substr(0, nDash), options.strRange.substr(nDash + 1), g_nRecordCount);
        if (!range.bAccepted)
            return Fail(range.strMessage, "", EXIT_USAGE);
        assignment.nFirst = range.nStartRecord - 1;
        assignment.nLast = range.nEndRecord - 1;
    }
    // Read after the branches above because they are what connects to the records. 0 means that
    // the download is in no archive, and an assignment needs a download to name.
    assignment.nDownloadId = context.session.ShownDownload();
    if (assignment.nDownloadId == 0)
        return Fail("The records are in no archive, so they cannot be assigned to a room.",
                    "name an archive with --archive, or assign an archived download with "
                    "--device archive:ID");
    std::string strError;
    // The archive comes from the session here and not as an argument as in the other commands,
    // because the same session supplied the records.
    CArchive* pArchive = context.session.Archive(strError);
    if (pArchive == nullptr)
        return Fail("The archive cannot be opened.", strError);
    CLedgerState state;
    int nExit = EXIT_OK;
    if (!ReadState(*pArchive, state, nExit))
        return nExit;
    // Facts exist only for some runs: with --range the run is left as it was made, and that case
    // goes to the last branch, where the room has to be named.
    if (run.bFacts) {
        const std::vector<std::string> proposed = ProposeRooms(state, run.facts);
        std::string strProposed;
        for (const std::string& strName : proposed)
            strProposed += (strProposed.empty() ? "" : ", ") + strName;
        // A missing room is not filled in even when just one matches; the proposals are shown and
        // the user has to name it. An explicit "none" is not empty and so passes this test.
        if (options.strRoom.empty())
            return RefuseUsage(
                proposed.empty()
                    ? "no room matches the run (" + RoomClassText(run.facts) + ", " +
                          ShortestText(run.facts.dAreaM2) + " m², " +
                          IntText(run.facts.nLocations) +
                          " locations): name one with --room, or add it with room add"
                    : "name the room with --room; the rooms that match the run: " + strProposed);
        // A mismatch is told and does not block, since the user's choice outranks the proposal.
        // Taking records back leaves the room name empty and skips the comparison.
        if (!assignment.strRoom.empty() &&
            std::find(proposed.begin(), proposed.end(), assignment.strRoom) == proposed.end())
            Tell("Note: the run (" + RoomClassText(run.facts) + ", " +
                 ShortestText(run.facts.dAreaM2) + " m², " + IntText(run.facts.nLocations) +
                 " locations) does not match the room " + assignment.strRoom +
                 "; it is assigned as you asked.\n");
    } else if (options.strRoom.empty()) {
        return RefuseUsage("name the room with --room");
    }
    // The ledger was read for the proposals and the notes; the decision to accept the assignment
    // is made in KeepAssignment, against the archive itself.
    if (const int nExit = KeepExit(KeepAssignment(*pArchive, assignment, strError),
                                   "The records were not assigned:", strError))
        return nExit;
    Tell("Records " + IntText(assignment.nFirst + 1) + " to " + IntText(assignment.nLast + 1) +
         " of download " + IntText(assignment.nDownloadId) +
         (assignment.strRoom.empty() ? " taken back from every room"
                                     : " assigned to " + assignment.strRoom) +
         " (entry " + IntText(assignment.nId) + ").\n");
    return EXIT_OK;
}

// Turns the two dates into a period in clock seconds, in which a side left out is infinite.
// Callers treat a nonzero result as the status to return, and later use isfinite to tell a given
// side from an open one.
int ReadPeriod(const std::string& strSince, const std::string& strUntil, double& tSince,
               double& tUntil) {
    tSince = -std::numeric_limits<double>::infinity();
    tUntil = std::numeric_limits<double>::infinity();
    if (!strSince.empty() && !ParseClockTime(strSince, tSince))
        return RefuseUsage("--since wants a date, for example --since 2026-01-01");
    if (!strUntil.empty()) {
        if (!ParseClockTime(strUntil, tUntil))
            return RefuseUsage("--until wants a date, for example --until 2026-03-31");
        // A bare date parses as its midnight, so "2026-03-31" is moved on by 86399 seconds to
        // 23:59:59 and takes in that day. A text with a time of day is longer and is kept as
        // typed.
        if (strUntil.size() == 10)
            tUntil += 86399;  // the whole day
    }
    // Runs after the shift to the day's end, so the same date on both sides is a period of one day
    // and passes.
    if (tUntil < tSince)
        return RefuseUsage("--until is before --since");
    return EXIT_OK;
}

// Loads what the trend of a room needs and tells its notes. pszCannot opens the failure message,
// so that each command can say what it could not do.
bool LoadTrend(CArchive& archive, const std::string& strRoom, double tSince, double tUntil,
               double tNow, const char* pszCannot, CRoomTrend& trend, int& nExit) {
    if (!archive.KeepsRooms()) {
        nExit = KeepsNoRooms(archive);
        return false;
    }
    std::string strError;
    if (!LoadRoomTrend(archive, strRoom, tSince, tUntil, tNow, trend, strError)) {
        // The status depends on how the error text begins: an unknown room is a usage error,
        // anything else a failed read. Rewording that message in LoadRoomTrend would change the
        // exit status without a compile error.
        nExit = Fail(std::string(pszCannot) + " " + strError + ".", "",
                     strError.rfind("there is no room", 0) == 0 ? EXIT_USAGE : EXIT_FAILED);
        return false;
    }
    TellNotes(trend.notes);
    return true;
}

// Prints, saves and logs either the trend report or the sampling plan report. bPlanReport picks
// the name, the line builder, the charts and the header, and these choices have to agree with each
// other.
int SaveRoomReportPdf(CArchive& archive, const CRoomTrend& trend, const CPlanCheck& planCheck,
                      bool bPlanReport, const std::string& strSince, const std::string& strUntil,
                      const std::string& strPdfPath, const std::string& strPageSize) {
#ifdef VEXLO_WITH_PDF
    const std::string strReport = bPlanReport ? "sampling plan report" : "trend report";
    // The facts must be complete before rendering starts, because the line builder, the charts and
    // the header read them.
    CTrendReportFacts facts;
    facts.strPeriod = PeriodText(strSince, strUntil);
    facts.strMadeBy = LocalUser() + " on " + LocalHost() + ", with vexlo";
    facts.strMadeAt = LocalText(UtcNow());
    facts.planCheck = planCheck;
    std::string strPdf, strError;
    int nPages = 0;
    const std::string& strRoom = trend.room.strName;
    // Text lines come from a callback that is given the target to lay out for, while charts and
    // header are handed over ready-made. The plan report has one sketch; the trend report brings
    // its own list of charts.
    if (!RenderPdfDocument(
            [&trend, &facts, bPlanReport](const CReportTarget& target, ReportLineTable& table,
                                          std::string&) {
                if (bPlanReport)
                    BuildPlanReport(target, trend, facts, table);
                else
                    BuildTrendReport(target, trend, facts, table);
                return true;
            },
            strPageSize.empty() ? "A4" : strPageSize, strPdf, strError, nPages,
            bPlanReport
                ? std::vector<CChartModel>{BuildPlanSketch(trend, planCheck, facts.strPeriod)}
                : TrendReportCharts(trend, facts),
            bPlanReport ? PlanReportHeader(trend.room, facts)
                        : TrendChartHeader(trend.room, facts)))
        return FailToSave("The " + strReport + " cannot be printed.", strError);
    // Rendering goes to memory first, so a report that cannot be printed does not touch the target
    // file.
    if (!WriteTarget(strPdfPath, strPdf, strError))
        return FailToSave("Failed to save the " + strReport + "!", strError);
    const std::string strWhere =
        strPdfPath == STDOUT_NAME ? std::string("standard output") : AbsolutePath(strPdfPath);
    Tell("Saved the " + strReport + " of " + strRoom + " (" + CountText(nPages, "page", "pages") +
         ") to " + strWhere + ".\n");
    // The audit entry names the same room, period and place that the user was told. If it cannot
    // be written, the saved file remains but the status is a failure.
    if (const CLogOutcome logged = LogTrendReport(archive, strRoom, facts.strPeriod,
                                                  "as PDF to " + strWhere, "vexlo", strReport);
        logged.result != CLogResult::Logged)
        return Fail("The " + strReport + " was saved, but it is not in the audit trail.",
                    logged.strText);
    return EXIT_OK;
#else
    (void)archive, (void)trend, (void)planCheck, (void)bPlanReport, (void)strSince, (void)strUntil,
        (void)strPdfPath, (void)strPageSize;
    // The function keeps its signature in a build without PDF output, so RunTrend can call it with
    // no condition of its own.
    return Fail("This vexlo was built without PDF output.", "", EXIT_USAGE);
#endif
}

// Loads the trend, checks it against the sampling plan, and gives the result as PDF, JSON or text.
// The exit status is worked out once before the output form is chosen, so a script gets the same
// answer from the three.
int RunTrend(const CTrendOptions& options, CArchive& archive) {
    double tSince = 0, tUntil = 0;
    if (const int nUsage = ReadPeriod(options.strSince, options.strUntil, tSince, tUntil))
        return nUsage;
    // The rolling windows end now, or at --until.
    const double tNow = std::isfinite(tUntil) ? tUntil : ClockNow();
    CRoomTrend trend;
    int nLoadExit = EXIT_OK;
    if (!LoadTrend(archive, options.strRoom, tSince, tUntil, tNow,
                   "The trend cannot be shown:", trend, nLoadExit))
        return nLoadExit;
    std::string strError;
    // The plan's missed and too small samples are flags too, as plan check finds them: the
    // period ends at the next second (a day's end is its midnight), and what is still due is
    // due as of now.
    const CPlanCheck planCheck =
        CheckRoomPlan(trend, tSince, std::isfinite(tUntil) ? tUntil + 1 : tUntil, ClockNow());
    const int nOpenPlanFlags = OpenPlanFlags(planCheck, trend);
    // Flags of the trend and of the plan count alike: one open flag of either kind is enough for
    // EXIT_OPEN_FLAGS.
    const int nExit = trend.OpenFlags() + nOpenPlanFlags > 0 ? EXIT_OPEN_FLAGS : EXIT_OK;
    if (!options.strPdfPath.empty()) {
        const int nSaved =
            SaveRoomReportPdf(archive, trend, planCheck, false, options.strSince, options.strUntil,
                              options.strPdfPath, options.strPageSize);
        // A failed save outranks the open flags, so EXIT_OPEN_FLAGS from the PDF form also means
        // that the report was saved and logged.
        return nSaved != EXIT_OK ? nSaved : nExit;
    }
    const auto SampleWhere = [&trend](std::size_t nSample) {
        const CTrendSample& sample = trend.samples[nSample];
        return "download " + IntText(sample.nDownloadId) + ", record " + IntText(sample.nSlot + 1);
    };
    if (options.bJson) {
        std::vector<std::string> levels, excursions, flags;
        for (const CLevelVersion& version : trend.levels)
            levels.push_back(LevelJson(version));
        // excursionAcknowledgements runs parallel to excursions: entry n is an index into
        // trend.acknowledgements, or negative while excursion n has none. Sorting or filtering one
        // list without the other would pair excursions with the wrong acknowledgement.
        for (std::size_t n = 0; n < trend.excursions.size(); ++n) {
            const CExcursion& excursion = trend.excursions[n];
            const CTrendSample& sample = trend.samples[excursion.nSample];
            CJsonObject object;
            object.Add("key", ExcursionKey(sample, excursion))
                .AddBool("open", trend.excursionAcknowledgements[n] < 0)
                .Add("sampled_at", ClockText(sample.t))
                .Add("location", sample.nLocation)
                .Add("download", sample.nDownloadId)
                .Add("record", sample.nSlot + 1)
                .AddRaw("size_um", ShortestText(excursion.dSizeUm))
                .AddRaw("value", ShortestText(excursion.dValue))
                .Add("level", excursion.level == CExcursionLevel::Action ? "action" : "alert")
                .AddRaw("level_value", ShortestText(excursion.dLevel))
                .Add("levels_entry", excursion.nLevelVersion);
            // An excursion gets just its disposition. One with a plain acknowledgement shows
            // "open" as false and nothing more, whereas a flag below also gets an
            // "acknowledgement" object.
            if (trend.excursionAcknowledgements[n] >= 0)
                AddDisposition(object, trend.acknowledgements[static_cast<std::size_t>(
                                           trend.excursionAcknowledgements[n])]);
            excursions.push_back(object.Text());
        }
        for (std::size_t n = 0; n < trend.flags.size(); ++n) {
            const CTrendFlag& flag = trend.flags[n];
            CJsonObject object;
            object.Add("key", flag.strKey)
                .Add("text", flag.strText)
                .Add("first", ClockText(flag.tFirst))
                .Add("last", ClockText(flag.tLast))
                .AddBool("open", trend.flagAcknowledgements[n] < 0);
            // The index must be tested before it is cast: a negative one turned into size_t would
            // be a huge number far outside the list.
            if (trend.flagAcknowledgements[n] >= 0) {
                const CAcknowledgement& ack =
                    trend.acknowledgements[static_cast<std::size_t>(trend.flagAcknowledgements[n])];
                object.AddRaw("acknowledgement", CJsonObject()
                                                     .Add("user", ack.strUser)
                                                     .Add("at", ack.strAt)
                                                     .Add("comment", ack.strComment)
                                                     .Text());
                AddDisposition(object, ack);
            }
            flags.push_back(object.Text());
        }
        // An open side of the period is written as an empty string, since an infinite time has no
        // clock text. The two counts of open flags are kept apart here, although the exit status
        // adds them.
        PrintOut(CJsonObject()
                     .AddRaw("room", RoomJson(trend.room))
                     .Add("since", std::isfinite(tSince) ? ClockText(tSince) : "")
                     .Add("until", std::isfinite(tUntil) ? ClockText(tUntil) : "")
                     .Add("samples", static_cast<std::int64_t>(trend.samples.size()))
                     .AddRaw("levels", JsonList(levels))
                     .AddRaw("excursions", JsonList(excursions))
                     .AddRaw("flags", JsonList(flags))
                     .Add("open_flags", trend.OpenFlags())
                     .Add("open_plan_flags", nOpenPlanFlags)
                     .Text() +
                 "\n");
    } else {
        std::string strOut = "Room " + RoomLine(trend.room) + "\n";
        strOut += "Samples: " + IntText(static_cast<long long>(trend.samples.size()));
        // An empty list has no front or back, so the span is left out. The span is right only
        // while the samples stand in order of time.
        if (!trend.samples.empty())
            strOut += ", from " + ClockText(trend.samples.front().t) + " to " +
                      ClockText(trend.samples.back().t);
        strOut += "\nLevels:" + std::string(trend.levels.empty() ? " the room's limits\n" : "\n");
        for (const CLevelVersion& version : trend.levels)
            strOut += "  " + LevelLine(trend.room, version) + "\n";
        strOut += "Excursions: " + IntText(static_cast<long long>(trend.excursions.size())) + "\n";
        for (std::size_t n = 0; n < trend.excursions.size(); ++n) {
            const CExcursion& excursion = trend.excursions[n];
            const CTrendSample& sample = trend.samples[excursion.nSample];
            // The key in brackets closes the line so that the user can copy it; it is the same key
            // that the JSON form gives, and an acknowledgement found for the excursion follows on
            // its own line.
            strOut += "  " + ClockText(sample.t) + "  location " + IntText(sample.nLocation) +
                      "  " + SizeName(excursion.dSizeUm) + "  " + Concentration(excursion.dValue) +
                      (excursion.level == CExcursionLevel::Action ? " above the action level "
                                                                  : " above the alert level ") +
                      Concentration(excursion.dLevel) + "  (" + SampleWhere(excursion.nSample) +
                      ")  [" + ExcursionKey(sample, excursion) + "]\n";
            if (trend.excursionAcknowledgements[n] >= 0)
                strOut += AcknowledgedLine(trend.acknowledgements[static_cast<std::size_t>(
                    trend.excursionAcknowledgements[n])]);
        }
        strOut += "Flags: " + IntText(static_cast<long long>(trend.flags.size())) + ", " +
                  IntText(trend.OpenFlags()) + " open\n";
        for (std::size_t n = 0; n < trend.flags.size(); ++n) {
            const CTrendFlag& flag = trend.flags[n];
            // The two marks have the same width, so the flag texts line up. As with the
            // excursions, a negative index means that there is no acknowledgement.
            strOut += std::string(trend.flagAcknowledgements[n] < 0 ? "  OPEN  " : "  ACK   ") +
                      flag.strText + "  [" + flag.strKey + "]\n";
            if (trend.flagAcknowledgements[n] >= 0)
                strOut += AcknowledgedLine(
                    trend
                        .acknowledgements[static_cast<std::size_t>(trend.flagAcknowledgements[n])]);
        }
        // The line appears only when the room has a plan, so that a room without one does not seem
        // to have met it. The JSON form gives "open_plan_flags" in both cases.
        if (trend.plan.nVersion > 0)
            strOut += "Sampling plan: " + IntText(nOpenPlanFlags) +
                      " missed or too small samples open (plan check lists them)\n";
        PrintOut(strOut);
    }
    return nExit;
}

// Keeps a plain acknowledgement or a disposition; a filled outcome is what makes it the latter.
// The room and the flag key go on as typed, and KeepAcknowledgement judges whether they name a
// flag.
int RunAck(const CAckOptions& options, CArchive& archive) {
    if (!archive.KeepsRooms())
        return KeepsNoRooms(archive);
    CAcknowledgement acknowledgement;
    acknowledgement.strRoom = options.strRoom;
    acknowledgement.strFlagKey = options.strFlag;
    acknowledgement.strComment = options.strComment;
    acknowledgement.strReference = options.strReference;
    // ParseOutcome writes the outcome into the acknowledgement, and the closing message prints
    // that text rather than the user's own.
    if (!options.strOutcome.empty() &&
        !ParseOutcome(options.strOutcome, acknowledgement.strOutcome))
        return RefuseUsage("--outcome wants no-impact, impact-assessed or deviation-opened");
    if (options.strOutcome.empty() && !options.strReference.empty())
        return RefuseUsage("--reference belongs to a disposition: give --outcome too");
    std::string strError;
    const CKeepResult result = KeepAcknowledgement(archive, acknowledgement, strError);
    // Tested before KeepExit, which would report this result as a failure of the archive. Here the
    // key was wrong, so it is a usage error, and strError is shown as the whole message.
    if (result == CKeepResult::NotAFlag)
        return Fail(strError, "", EXIT_USAGE);
    if (const int nExit = KeepExit(result, "The acknowledgement was not kept:", strError))
        return nExit;
    Tell((acknowledgement.strOutcome.empty() ? "Acknowledged " : "Dispositioned ") +
         options.strFlag + " of " + options.strRoom +
         (acknowledgement.strOutcome.empty() ? std::string() : ": " + acknowledgement.strOutcome) +
         ".\n");
    return EXIT_OK;
}
