// VexloSoft — the rooms' ledger: every room definition, level version, assignment of records to
// a room and acknowledged flag, as the archive keeps it (append-only entries, each with its
// content as canonical text), and the state that the entries add up to.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "trend/Levels.h"
#include "trend/Room.h"
#include "trend/SamplingPlan.h"

// What the ledger calls each kind of entry (the archive's trend_entry.kind).
constexpr const char* LEDGER_ROOM = "room";
constexpr const char* LEDGER_LEVELS = "levels";
constexpr const char* LEDGER_ASSIGNMENT = "assignment";
constexpr const char* LEDGER_ACKNOWLEDGEMENT = "acknowledgement";

// One entry as kept.
struct CLedgerEntry {
    std::int64_t nId = 0;
    std::string strAt, strUser;  // UTC; who
    std::string strKind, strRoom;
    std::int64_t nDownloadId = 0;
    std::string strReason, strContent;
};

// Records of a download assigned to a room: a classification run, or a range of routine
// monitoring. A later assignment that names an earlier one in nReplaces corrects it (to another
// room, another range, or to no room when strRoom is empty).
struct CAssignment {
    std::int64_t nId = 0;  // the ledger entry
    std::string strRoom;
    std::int64_t nDownloadId = 0;
    int nFirst = 0, nLast = 0;  // the records' places in the download, from 0
    bool bRun = false;          // a classification run, else a range of monitoring
    // The occupancy state the records were taken in, where the assignment says it (older ones
    // do not: the room's state stands for it).
    bool bState = false;
    COccupancy occupancy = COccupancy::AtRest;
    // The batch, lot or media-fill run that the records cover; empty: none named.
    std::string strBatch;
    std::int64_t nReplaces = 0;
    std::string strReason, strUser, strAt;
};

struct CAcknowledgement {
    std::int64_t nId = 0;
    std::string strRoom, strFlagKey, strComment, strUser, strAt;
    // A disposition: the investigation's outcome (DISPOSITION_OUTCOMES; empty: acknowledged
    // only) and its reference (a deviation's or a CAPA's number; empty: none).
    std::string strOutcome = {}, strReference = {};
};

// The outcomes an investigation of an excursion or a flag comes to.
constexpr const char* DISPOSITION_OUTCOMES[] = {"no impact", "impact assessed", "deviation opened"};
// An outcome as typed ("no-impact", "Deviation opened", ...) as its own spelling; false for
// none.
bool ParseOutcome(const std::string& strTyped, std::string& strOutcome);

// The canonical texts: "key=value" lines in a fixed order, a value's backslashes and line
// breaks escaped. The room's name, the reason and the download are columns of their own.
// A room's content carries its sampling plan (none: nVersion 0).
std::string RoomContent(const CRoom& room, const CSamplingPlan& plan = CSamplingPlan());
std::string LevelContent(const CLevelVersion& version);
std::string AssignmentContent(const CAssignment& assignment);
std::string AcknowledgementContent(const CAcknowledgement& acknowledgement);

// What the entries add up to, in their order. An entry whose content cannot be read is named in
// problems and otherwise left out (verify says whether it was changed).
// A version of a room's plan, and when it was kept (UTC) and by whom, with why.
struct CPlanVersion {
    CSamplingPlan plan;
    std::int64_t nEntry = 0;
    std::string strAt, strUser, strReason;
};

struct CLedgerState {
    std::map<std::string, CRoom> rooms;          // by name: the latest definition
    std::map<std::string, CSamplingPlan> plans;  // by room: the latest plan (rooms with one)
    std::map<std::string, std::vector<CPlanVersion>> planVersions;  // by room, oldest first
    std::map<std::string, std::vector<CLevelVersion>> levels;
    std::vector<CAssignment> assignments;  // in force: none later replaces them
    std::vector<CAcknowledgement> acknowledgements;
    std::vector<std::string> problems;
};
CLedgerState ReadLedger(const std::vector<CLedgerEntry>& entries);

// What is wrong with a new assignment against the state, for the user; empty when it may be
// kept: a known room (or none, for a correction), a range inside the download's nRecords, and
// no overlap with an assignment in force that it does not replace.
std::string AssignmentProblem(const CLedgerState& state, const CAssignment& assignment,
                              int nRecords);

// The rooms whose class or grade, area and number of locations match those of a run (as its
// closing record states them, in run), those in the run's occupancy state first; empty when
// none does. Nothing is assigned by this: the user confirms.
std::vector<std::string> ProposeRooms(const CLedgerState& state, const CRoom& run);
