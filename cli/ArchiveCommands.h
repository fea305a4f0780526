// VexloSoft — `vexlo archive`: list, show, log, import, verify, heads, export.
#pragma once

#include <functional>
#include <string>

#include "cli/CliOptions.h"

class CArchive;

// Opens the archive that the common options name and runs the subcommand on it, once the user
// is logged in where the archive is under access control (unless !bLogIn: the subcommand sees
// to it); the exit status. The archive is made there only when bMayMake (a command that adds an
// archive's first rows: an import, a room, the first administrator); one that only reads says
// that there is none.
int RunOnArchive(const CCommonOptions& common, const std::function<int(CArchive&)>& run,
                 bool bLogIn = true, bool bMayMake = false);

int RunArchiveList(const CArchiveListOptions& options, CArchive& archive);
int RunArchiveShow(const CArchiveShowOptions& options, CArchive& archive);
// common: for --review, whose password is asked.
// --since and --until as local days: the UTC time the first begins, and the one the day after
// the second begins (empty: open); a usage problem told (non-zero returned).
int ReadLocalDays(const std::string& strSince, const std::string& strUntil,
                  std::string& strSinceUtc, std::string& strBeforeUtc);
int RunArchiveLog(const CArchiveLogOptions& options, const CCommonOptions& common,
                  CArchive& archive);
int RunArchiveImport(const CArchiveImportOptions& options, CArchive& archive);
int RunArchiveVerify(const CArchiveVerifyOptions& options, CArchive& archive);
int RunArchiveHeads(CArchive& archive);
int RunArchiveExport(const CArchiveExportOptions& options, CArchive& archive);
