// VexloSoft — the rooms of an archive: defining them, setting their levels, assigning records to
// them and acknowledging flags, each kept in the archive's ledger with its audit event; and a
// room's trend read back, judged against the levels in force at each sample's time.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "session/ArchiveSession.h"
#include "session/Evidence.h"
#include "trend/Ledger.h"
#include "trend/RoomTrend.h"

class CArchive;

// The ledger's state; false, with the reason, when the archive cannot be read.
bool ReadRoomLedger(CArchive& archive, CLedgerState& state, std::string& strError);

// What became of a change: kept, refused for what it asks (strError says why, for the user), or
// failed in the archive. An acknowledgement of what the room does not have is NotAFlag, and
// strError is the whole text for the user.
enum class CKeepResult { Kept, Refused, Failed, NotAFlag };

// A new room, or a change of one (which needs a reason).
CKeepResult KeepRoom(CArchive& archive, const CRoom& room, const std::string& strReason,
                     std::string& strError);
// A new version of a room's sampling plan (plan.nVersion is set), with a reason, checked first
// against the room (PlanProblem); kept with the room's definition.
CKeepResult KeepPlan(CArchive& archive, const std::string& strRoom, CSamplingPlan& plan,
                     const std::string& strReason, std::string& strError);
// A new version of a room's levels, checked first (LevelProblem).
CKeepResult KeepLevels(CArchive& archive, const std::string& strRoom, const CLevelVersion& version,
                       std::string& strError);
// Records of an archived download assigned to a room, or an assignment corrected; checked
// against the ledger and the download first (AssignmentProblem). assignment.nId is set.
CKeepResult KeepAssignment(CArchive& archive, CAssignment& assignment, std::string& strError);
// A flag or an excursion of a room acknowledged with a comment; checked first against the room's
// whole trend as of now (AcknowledgementProblem).
CKeepResult KeepAcknowledgement(CArchive& archive, const CAcknowledgement& acknowledgement,
                                std::string& strError);

// How a trend's reading goes, for a front end that reads it on a worker: told how many of the
// assigned records were read (now and then), and asked whether to stop.
struct CTrendReading {
    std::function<void(std::size_t nRead, std::size_t nAssigned)> progress;
    const std::atomic<bool>* pStop = nullptr;
};
constexpr const char* TREND_STOPPED = "the reading was stopped";

// The samples of the records assigned to strRoom that were taken from tSince to tUntil (on the
// counter's clock), with the flags' rolling windows ending at tNow. False, with the reason,
// for an unknown room or an archive that cannot be read (TREND_STOPPED once *pStop was set).
bool LoadRoomTrend(CArchive& archive, const std::string& strRoom, double tSince, double tUntil,
                   double tNow, CRoomTrend& trend, std::string& strError,
                   const CTrendReading* pReading = nullptr);

// The excursions among records nFirst to nLast (from 0) of archived download nDownloadId, in
// the rooms they are assigned to, that have no disposition yet (an acknowledgement alone is
// none): their keys, as ack takes them. None where the archive keeps no rooms; false, with the
// reason, when the ledger or a room's trend cannot be read.
bool UndisposedExcursions(CArchive& archive, std::int64_t nDownloadId, int nFirst, int nLast,
                          std::vector<std::string>& keys, std::string& strError);

// For each classification run of archived download nDownloadId (its records given) assigned to
// a room that has a sampling plan: what the plan asks of it and whether it is as planned. None
// where the archive keeps no rooms; false, with the reason, when the ledger cannot be read.
bool ReadRunPlans(CArchive& archive, std::int64_t nDownloadId,
                  const std::vector<CRecordBlock>& records, std::vector<CRunPlanNote>& notes,
                  std::string& strError);

// The trend report (or another report of a room: "sampling plan report") of strRoom over
// strPeriod (PeriodText), printed or saved as strHow says ("as PDF to PATH", "printed on
// PRINTER"), in the audit trail.
[[nodiscard]] CLogOutcome LogTrendReport(CArchive& archive, const std::string& strRoom,
                                         const std::string& strPeriod, const std::string& strHow,
                                         const std::string& strProgram,
                                         const std::string& strReport = "trend report");

// What is wrong with acknowledging strKey in a room's trend (loaded over all its samples, as of
// now), for the user; empty when the key names one of its flags or excursions, or a rising flag
// as it was seen at any time (its key names the latest excursion then).
std::string AcknowledgementProblem(const CRoomTrend& trend, const std::string& strKey);
