// VexloSoft — the counter commands of `vexlo`: each runs on one counter session.
#pragma once

#include <functional>
#include <string>

#include "cli/CliOptions.h"
#include "verdict/VerdictReport.h"

class CCounterSession;
class CUsbIF;
struct CGraphRequest;

// The command's session with the counter, and whether the archive failed it: the download
// could not be archived, or an export or print could not be logged (exit 1 at the end).
struct CCommandContext {
    CCounterSession& session;
    bool bArchiveFailed = false;
};

// The archive that --archive (else VEXLO_ARCHIVE, else the default) names; false, with the
// refusal told (EXIT_USAGE in nExit), when the URI is not one.
bool ChooseCommandArchive(const CCommonOptions& common, std::string& strArchive, bool& bNamed,
                          int& nExit);

// Opens the session that the common options name and runs the command on it, once the user is
// logged in where its archive is under access control (bLogIn: the command uses the archive);
// the exit status, 1 when the command succeeded but the archive failed it.
int RunOnCounter(const CCommonOptions& common, const std::function<int(CCommandContext&)>& run,
                 bool bLogIn = true);

// Checks --record against the counter's count, then downloads; -1 to go on with nRecord (from
// 1), else the exit status.
int DownloadForRecord(const std::string& strRecord, CUsbIF& usb, CCommandContext& context,
                      int& nRecord);
// Downloads after connecting and counting; -1 to go on, else the exit status.
int ConnectCountDownload(CUsbIF& usb, CCommandContext& context);

// The archived download that holds the verdict's run (as the session keeps it) and the
// verdict's signatures; a signature that cannot be read fails the command at its end.
CVerdictEvidence VerdictEvidence(CCommandContext& context, const CVerdict& verdict);

int RunDevices(CCommandContext& context);
int RunCount(CCommandContext& context);
int RunRead(const CReadOptions& options, CCommandContext& context);
int RunList(const CListOptions& options, CCommandContext& context);
int RunReport(const CRecordOptions& options, CCommandContext& context);
int RunVerdict(const CVerdictOptions& options, CCommandContext& context);
// options as CheckGraph (GraphCommand.h) found them.
int RunGraph(const CGraphOptions& options, const CGraphRequest& request, CCommandContext& context);
int RunDelete(const CDeleteOptions& options, CCommandContext& context);
