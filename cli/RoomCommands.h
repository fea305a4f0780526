// VexloSoft — `vexlo room`, `levels`, `trend` and `ack`: the rooms of the archive, their alert
// and action levels, the records assigned to them, their trends and the flags acknowledged.
#pragma once

#include <string>

#include "cli/CliOptions.h"

class CArchive;
struct CCommandContext;

struct CLedgerState;
struct CRoom;
enum class CKeepResult;

// An archive of an older schema, which this connection could not upgrade: told, EXIT_FAILED.
int KeepsNoRooms(const CArchive& archive);
// The ledger, read; false with the failure told (nExit set).
bool ReadState(CArchive& archive, CLedgerState& state, int& nExit);
// The ledger, read, and a room of it; null with the failure told (nExit set).
const CRoom* ReadRoom(CArchive& archive, const std::string& strName, CLedgerState& state,
                      int& nExit);
// The exit status of a change: refused for what it asked (EXIT_USAGE), or failed in the archive.
int KeepExit(CKeepResult result, const std::string& strWhat, const std::string& strError);

// A number typed whole: digits, a point, an exponent; nothing else around it.
bool ParseNumber(const std::string& strText, double& d);
// --since and --until as times on the counter's clock (a date's whole day for --until; open
// ends infinite); a usage problem told (non-zero returned).
int ReadPeriod(const std::string& strSince, const std::string& strUntil, double& tSince,
               double& tUntil);

// The room's trend over the period; false with the failure told after pszCannot (nExit set).
struct CRoomTrend;
bool LoadTrend(CArchive& archive, const std::string& strRoom, double tSince, double tUntil,
               double tNow, const char* pszCannot, CRoomTrend& trend, int& nExit);

// The trend report (or, bPlanReport, the sampling plan report) of the trend over --since and
// --until as PDF to strPdfPath ("-": standard output), told and in the audit trail; a failure
// told (non-zero returned).
struct CPlanCheck;
int SaveRoomReportPdf(CArchive& archive, const CRoomTrend& trend, const CPlanCheck& planCheck,
                      bool bPlanReport, const std::string& strSince, const std::string& strUntil,
                      const std::string& strPdfPath, const std::string& strPageSize);

int RunRoomAdd(const CRoomAddOptions& options, CArchive& archive);
int RunRoomList(const CRoomShowOptions& options, CArchive& archive);
int RunRoomShow(const CRoomShowOptions& options, CArchive& archive);
// Downloads (or serves the archived download), then assigns a run or a range of it.
int RunRoomAssign(const CRoomAssignOptions& options, CCommandContext& context);
int RunLevelsSet(const CLevelsSetOptions& options, CArchive& archive);
int RunLevelsShow(const CRoomShowOptions& options, CArchive& archive);
// EXIT_OPEN_FLAGS when a flag of the period is not acknowledged.
int RunTrend(const CTrendOptions& options, CArchive& archive);
int RunAck(const CAckOptions& options, CArchive& archive);
