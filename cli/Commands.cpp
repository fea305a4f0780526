// VexloSoft — the commands of `vexlo`.
#include "cli/Commands.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "access/UserRoles.h"
#include "cli/ArchiveCommands.h"
#include "cli/CliOutput.h"
#include "cli/Console.h"
#include "cli/GraphCommand.h"
#include "cli/LogIn.h"
#include "cli/PdfReport.h"
#include "cli/StandardOutput.h"
#include "cli/TerminalObserver.h"
#include "cli/VerdictCommand.h"
#include "device/AtomicFile.h"
#include "device/CommFuntion.h"
#include "device/CounterCheck.h"
#include "device/DeviceStatus.h"
#include "device/LocalTime.h"
#include "device/RecordStore.h"
#include "device/TextFormat.h"
#include "device/UsbIF.h"
#include "device/UtcTime.h"
#include "document/CsvExport.h"
#include "document/RecordRangeCheck.h"
#include "link/DeviceUri.h"
#include "report/TextReport.h"
#include "session/CounterErase.h"
#include "session/CounterSession.h"
#include "session/DownloadArchiving.h"
#include "session/RoomTrends.h"
#include "session/Signing.h"
#include "store/ArchiveUri.h"
#include "views/DataInfoText.h"
#include "views/RecordList.h"
#include "views/RecordListText.h"

namespace {

// Where a file went, as the messages and the audit trail name it.
std::string TargetName(const std::string& strPath) {
    // Compares with STDOUT_NAME first, so that marker is never turned into a path. A real path is
    // made absolute, so a message or audit entry still names the file when it is read from another
    // directory.
    return strPath == STDOUT_NAME ? std::string("standard output") : AbsolutePath(strPath);
}

// Keeps an export or a print of the download in the audit trail of the archive that holds it
// (after context, or as the archived download served); a failure is told and fails the
// command once its output is written.
void LogToArchive(CCommandContext& context, const char* pszKind, const std::string& strDetails) {
    // Only the exact text "print" goes to LogPrint; any other kind is logged as an export. The
    // same word is shown in the note for a read-only archive.
    const CLogOutcome outcome = std::string(pszKind) == "print"
                                    ? context.session.LogPrint(strDetails)
                                    : context.session.LogExport(strDetails);
    switch (outcome.result) {
        // NoDownload is as quiet as Logged: no archive entry was due, so there is nothing to tell.
        case CLogResult::Logged:
        case CLogResult::NoDownload:
            break;
        case CLogResult::ReadOnly:
            std::fprintf(stderr, "Note: %s: this %s is not in its audit trail.\n",
                         outcome.strText.c_str(), pszKind);
            break;
        case CLogResult::Failed:
            std::fprintf(stderr, "%s\n", outcome.strText.c_str());
            // Sets a flag rather than returning a status, because the output is already written.
            // RunOnCounter turns the flag into EXIT_FAILED once the command has returned.
            context.bArchiveFailed = true;
            break;
    }
}

// Whether the user logged in may do this, asked before the counter is touched or a file
// written: -1 to go on, else the refusal told and its exit status.
int RefusedUpFront(CCommandContext& context, CAction action, const char* pszNothing) {
    std::string strWhy;
    // strWhy is put straight after pszNothing and closed with a full stop, so pszNothing must end
    // in ": " as in "Nothing was saved: ".
    if (context.session.Allows(action, strWhy))
        return -1;
    return Fail(std::string(pszNothing) + strWhy + ".", "");
}

// Connects and counts, refusing an empty counter with "No data!" unless bEmptyIsFine; -1 to go
// on, else the exit status. With pDownload, for a download: refused first where the user's role
// may not download.
int ConnectAndCountRecords(CUsbIF& usb, bool bEmptyIsFine = false,
                           CCommandContext* pDownload = nullptr) {
    // Callers that only count or erase pass no context and skip this check; RunDelete gets its
    // leave from CheckErase instead.
    if (pDownload != nullptr) {
        if (const int nRefused =
                RefusedUpFront(*pDownload, CAction::Download, "Nothing was read: ");
            nRefused >= 0)
            return nRefused;
    }
    int nRecords = 0;
    const CCounterCheck check = ConnectAndCount(usb, true, nRecords);
    // On -1 the connection is left open for the transfer. A caller that gives up before the
    // transfer must call ClosePipes itself, as the range checks and the erase questions do.
    if (check == CCounterCheck::Ready || (check == CCounterCheck::NoData && bEmptyIsFine))
        return -1;
    // Copied before ClosePipes, so the text told is that of the failed check whatever closing
    // does. An empty counter is no device error and gets no detail.
    const std::string strDetail = check == CCounterCheck::NoData ? "" : usb.LastError();
    // After this, a caller that receives an exit status has nothing left to close.
    if (check != CCounterCheck::NoConnection)
        usb.ClosePipes();
    return Fail(CounterCheckText(check), strDetail,
                check == CCounterCheck::NoData ? EXIT_NO_DATA : EXIT_FAILED);
}

// Asks on standard error, so standard output holds nothing but the command's result. With --yes
// the question is still printed together with its answer, so a captured log shows what was agreed
// to.
bool Confirm(bool bYes, const std::string& strQuestion) {
    std::fprintf(stderr, "%s", ForTerminal(strQuestion).c_str());
    if (bYes) {
        std::fprintf(stderr, " [y/N] y (--yes)\n");
        return true;
    }
    std::fprintf(stderr, " [y/N] ");
    std::fflush(stderr);
    std::string strAnswer;
    // End of input, for example from a script with no terminal, counts as no. The newline ends the
    // prompt's line before further messages.
    if (!std::getline(std::cin, strAnswer)) {
        std::fprintf(stderr, "\n");
        return false;
    }
    // Everything but these five spellings is a no, including an empty line and an answer with a
    // space before it.
    return strAnswer == "y" || strAnswer == "Y" || strAnswer == "yes" || strAnswer == "YES" ||
           strAnswer == "Yes";
}

}  // namespace

// Asks the backend for its list without connecting, so no role is checked and no record count is
// read. An empty list makes the command fail, which lets a script test for a counter.
int RunDevices(CCommandContext& context) {
    CUsbIF& usb = context.session.Usb();
    const std::vector<CUsbDeviceInfo> devices = usb.Backend().ListDevices();
    if (devices.empty()) {
        const std::string strReason = usb.Backend().LastError();
        PrintOut("No counter found" + (strReason.empty() ? "." : ": " + strReason) + "\n");
        return EXIT_FAILED;
    }
    for (const CUsbDeviceInfo& device : devices) {
        PrintOut(device.strPath + "  " + device.strDescription + "  " +
                 (device.bCanOpen ? "can be opened" : "cannot be opened: ") + device.strReason +
                 "\n");
    }
    return EXIT_OK;
}

int RunCount(CCommandContext& context) {
    CUsbIF& usb = context.session.Usb();
    // The true lets an empty counter through, so the command prints 0 and succeeds instead of
    // answering "No data!".
    const int nExit = ConnectAndCountRecords(usb, true);
    if (nExit >= 0)
        return nExit;
    usb.ClosePipes();
    PrintOut(std::to_string(g_nDeviceRecordCount.load()) + "\n");
    return EXIT_OK;
}

namespace {

// Handed to CInterruptGuard around a download or an erase. It only raises a flag; RunDelete reads
// that flag afterwards to tell an interrupted backup from a failed one.
void OnInterrupt() {
    g_bInterrupted = true;
}

// The archive's notices (loose permissions, damaged rows), one per line.
void PrintNotices(const std::string& strNotices) {
    // Splits at newlines: for "a\nb" the first pass prints "a" and moves to 2, the second finds no
    // newline, prints "b" and ends the loop. A trailing newline adds no empty note, and an empty
    // text prints nothing.
    std::size_t nStart = 0;
    while (nStart < strNotices.size()) {
        std::size_t nEnd = strNotices.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = strNotices.size();
        std::fprintf(stderr, "Note: %s.\n", strNotices.substr(nStart, nEnd - nStart).c_str());
        nStart = nEnd + 1;
    }
}

// The file name used when no CSV path was given. It has no directory, so the file lands in the
// current one.
std::string LocalTimeFileName() {
    return ProposedCsvFileName(LocalTimeNow()) + ".csv";
}

// Slots count from 0 and both ends are included; users see slot + 1. Slots 4 to 9 are therefore 6
// records, logged as "records 5 to 10".
int WriteCsv(const CReadOptions& options, int nFirstSlot, int nLastSlot, CCommandContext& context) {
    const int nRecords = nLastSlot - nFirstSlot + 1;
    // Fixed once here, because the default name comes from the clock: the file, the message and
    // the audit entry must all carry the same name.
    const std::string strPath =
        options.strCsvPath.empty() ? LocalTimeFileName() : options.strCsvPath;
    std::string strError;
    // For standard output the whole text is built before any of it is written, so an incomplete
    // record leaves no half table in a pipe.
    if (strPath == STDOUT_NAME) {
        std::string strText;
        if (!BuildCsvText(nFirstSlot, nLastSlot, strText))
            return Fail("Failed to save records!", "a record of the range is incomplete");
        if (!WriteTarget(strPath, strText, strError))
            return FailToSave("Failed to save records!", strError);
    } else if (!WriteCsvFile(nFirstSlot, strPath, nLastSlot, &strError)) {
        return FailToSave("Failed to save records!", strError);
    }
    Tell("Saved " + std::to_string(nRecords) + " records to " +
         (strPath == STDOUT_NAME ? "standard output." : AbsolutePath(strPath)) + "\n");
    // Reached only after the write succeeded; a failed export returns earlier and leaves no entry.
    LogToArchive(context, "export",
                 "records " + std::to_string(nFirstSlot + 1) + " to " +
                     std::to_string(nLastSlot + 1) + " as CSV to " + TargetName(strPath));
    return EXIT_OK;
}

// Downloads every record with a progress bar on a terminal; what arrived is kept in the archive
// whatever the download's end, and a failure to keep it is told and makes the exit status 1
// once the command's output is written. -1 to go on, else the exit status.
int Download(CUsbIF& usb, std::string* pRaw, CCommandContext& context) {
    const bool bProgress = StandardErrorIsTerminal();
    CTerminalObserver observer(bProgress, pRaw);
    CDownloadOutcome outcome;
    {
        // The block limits the guard to the transfer, so the messages and file writes after it run
        // without this interrupt handler.
        CInterruptGuard guard(OnInterrupt);
        outcome = context.session.Download(observer);
    }
    // Told before the end of the download is looked at, because an interrupted or failed transfer
    // may still have archived what arrived. With any other archive step nothing is said.
    if (outcome.archive == CArchiveStep::Archived) {
        std::fprintf(stderr, "Archived as download %lld in %s.\n",
                     static_cast<long long>(outcome.nDownloadId), outcome.strArchiveText.c_str());
    } else if (outcome.archive == CArchiveStep::Failed) {
        context.bArchiveFailed = true;
        std::fprintf(stderr, "%s\nThe records were not archived; they are only in this output.\n",
                     outcome.strArchiveText.c_str());
    }
    PrintNotices(outcome.strNotice);
    // Only a complete download gives -1. The callers return at once on any other end, so no
    // report, list, graph or file is made from part of the records.
    switch (outcome.end) {
        case CDownloadEnd::Complete:
            return -1;
        case CDownloadEnd::Stopped:
            return Fail("Interrupted.", usb.LastError(), EXIT_INTERRUPTED);
        case CDownloadEnd::Failed:
            break;
    }
    return Fail("Failed to read records!", usb.LastError());
}

}  // namespace

// Downloads all records, not just the one asked for, and sets nRecord to its number counted from
// 1; callers subtract 1 for the slot. nRecord is left untouched on every refusal before the range
// check has passed.
int DownloadForRecord(const std::string& strRecord, CUsbIF& usb, CCommandContext& context,
                      int& nRecord) {
    const std::string strUsage = "--record wants a record number, for example --record 3";
    // Checked before connecting, so a mistyped number is refused as a usage error without the
    // counter being involved.
    if (CCommFuntion::CheckDigits(strRecord) != DEVICE_STATUS_OK)
        return Fail(strUsage, "", EXIT_USAGE);
    const int nExit = ConnectAndCountRecords(usb, false, &context);
    if (nExit >= 0)
        return nExit;
    // Compared as a double so that a long run of digits is found out of range instead of
    // overflowing an int: "99999999999" is simply larger than the count. The cast to int below is
    // sound only after this check.
    const double dRecord = DoubleFromText(strRecord);
    if (dRecord < 1 || dRecord > g_nRecordCount) {
        usb.ClosePipes();
        return Fail("There is no record " + strRecord + ": the counter holds records 1 to " +
                        std::to_string(g_nRecordCount.load()) + ".",
                    "", EXIT_USAGE);
    }
    nRecord = static_cast<int>(dRecord);
    return Download(usb, nullptr, context);
}

// The shared start of commands that need every record and take no record number. An empty counter
// is refused, so on -1 there is at least one record to show.
int ConnectCountDownload(CUsbIF& usb, CCommandContext& context) {
    const int nExit = ConnectAndCountRecords(usb, false, &context);
    if (nExit >= 0)
        return nExit;
    return Download(usb, nullptr, context);
}

int RunReport(const CRecordOptions& options, CCommandContext& context) {
    // Asked before the download, so a user who may not export doesn't wait for a transfer first. A
    // report shown as text needs only leave to download.
    if (!options.strPdfPath.empty())
        if (const int nRefused = RefusedUpFront(context, CAction::Export, "Nothing was saved: ");
            nRefused >= 0)
            return nRefused;
    int nRecord = 0;
    const int nExit = DownloadForRecord(options.strRecord, context.session.Usb(), context, nRecord);
    if (nExit >= 0)
        return nExit;
    if (!options.strPdfPath.empty()) {
#ifdef VEXLO_WITH_PDF
        std::string strPdf, strError;
        int nPages = 0;
        // The renderer takes a slot, hence the minus 1. The document is complete in memory before
        // the target is written, so a rendering failure leaves no broken file.
        if (!RenderReportPdfDocument(nRecord - 1,
                                     options.strPageSize.empty() ? "A4" : options.strPageSize,
                                     strPdf, strError, nPages))
            return FailToSave("The report of this record cannot be printed.", strError);
        if (!WriteTarget(options.strPdfPath, strPdf, strError))
            return FailToSave("Failed to save the report!", strError);
        Tell("Saved the report of record " + std::to_string(nRecord) + " (" +
             CountText(nPages, "page", "pages") + ") to " +
             (options.strPdfPath == STDOUT_NAME ? "standard output."
                                                : AbsolutePath(options.strPdfPath)) +
             "\n");
        // Logged as a print, although the leave asked for above was that for an export.
        LogToArchive(context, "print",
                     "the report of record " + std::to_string(nRecord) + " as PDF to " +
                         TargetName(options.strPdfPath));
        return EXIT_OK;
#else
        return Fail("This vexlo was built without PDF output.", "", EXIT_USAGE);
#endif
    }
    // Building the text can throw CReportFieldError. It is built in full before PrintOut, so a bad
    // field prints an error and no part of a report.
    try {
        const int nSlot = nRecord - 1;
        const std::string strReport =
            options.bInfo ? DataInfoText(DataInfoContent(nSlot)) : TextReport(nSlot);
        PrintOut(strReport);
    } catch (const CReportFieldError& error) {
        return Fail("The report of this record cannot be built.", error.what());
    }
    return EXIT_OK;
}

// Collects what the archive knows of a run for its verdict. A download id of 0 means there is no
// archived download to ask: the archive stays null, and signatures and plans are both skipped.
CVerdictEvidence VerdictEvidence(CCommandContext& context, const CVerdict& verdict) {
    const CEvidence kept =
        context.session.EvidenceOf(verdict.run.nFirstSlot, verdict.run.nLastSlot);
    CVerdictEvidence evidence;
    evidence.nDownloadId = kept.nDownloadId;
    evidence.strRunSha256 = kept.strRunSha256;
    std::string strError;
    CArchive* pArchive = kept.nDownloadId != 0 ? context.session.Archive(strError) : nullptr;
    if (pArchive != nullptr && !AddVerdictSignatures(*pArchive, verdict, evidence, strError))
        context.bArchiveFailed = !Fail("The verdict's signatures cannot be read.", strError);
    std::vector<CRunPlanNote> plans;
    if (pArchive != nullptr &&
        !ReadRunPlans(*pArchive, kept.nDownloadId, context.session.ShownRecords(), plans, strError))
        context.bArchiveFailed =
            !Fail("The sampling plan of the run's room cannot be read.", strError);
    // Looks for the plan note of exactly this run's slots among those read. Without one, planLines
    // stays empty and the verdict is still given.
    if (const CRunPlanNote* pNote =
            RunPlanNoteOf(plans, verdict.run.nFirstSlot, verdict.run.nLastSlot))
        evidence.planLines = pNote->lines;
    return evidence;
}

// The verdict of the run that record N closes; when the archive holds the download, the verdict
// names it and the SHA-256 of the run's records as the archive keeps them.
int RunVerdict(const CVerdictOptions& options, CCommandContext& context) {
    int nRecord = 0;
    const int nExit = DownloadForRecord(options.strRecord, context.session.Usb(), context, nRecord);
    if (nExit >= 0)
        return nExit;
    std::string strPrinted;
    // The evidence is passed as a callback because the run's first and last slot are known only
    // once PrintVerdict has worked out the verdict.
    const int nVerdict = PrintVerdict(
        options, nRecord - 1,
        [&](const CVerdict& verdict) { return VerdictEvidence(context, verdict); }, &strPrinted);
    if (!strPrinted.empty())
        LogToArchive(context, "print", strPrinted);
    // A failed or invalid verdict is a status of its own, not an error; RunOnCounter counts it as
    // a finished command.
    return nVerdict;
}

// The rows as the record list shows them: 15 cells, the alarm channels, the fold mark.
int RunList(const CListOptions& options, CCommandContext& context) {
    const int nExit = ConnectCountDownload(context.session.Usb(), context);
    if (nExit >= 0)
        return nExit;
    CRecordList list;
    list.Fill();
    if (options.bStats) {
        // Unfolding adds rows below the record, so the loop jumps over as many as ToggleStatsRows
        // returns: 3 at row 0 makes the next row looked at 4. RowCount is read afresh on each pass
        // because the list grows, and max keeps a negative result from moving the loop backwards.
        for (int nRow = 0; nRow < list.RowCount(); ++nRow) {
            if (list.IsRecordRow(nRow))
                nRow += std::max(list.ToggleStatsRows(nRow), 0);
        }
    }
    std::string strOut;
    for (int nColumn = 0; nColumn < LIST_COLUMNS; ++nColumn) {
        strOut += ListHeading(nColumn);
        // Tabs stand between headings only. The rows below end each cell with a tab and add two
        // fields that have no heading: the alarm channels and the fold mark.
        strOut += nColumn + 1 < LIST_COLUMNS ? '\t' : '\n';
    }
    for (int nRow = 0; nRow < list.RowCount(); ++nRow) {
        std::string strAlarms;
        for (int nColumn = 0; nColumn < LIST_COLUMNS; ++nColumn) {
            strOut += list.CellText(nRow, nColumn);
            strOut += '\t';
            if (list.CellImage(nRow, nColumn) == LIST_IMAGE_ALARM) {
                if (!strAlarms.empty())
                    strAlarms += ',';
                // Channels count from 1 at LIST_CHANNEL_COLUMN, so alarms in that column and two
                // columns further give "1,3".
                strAlarms += std::to_string(nColumn - LIST_CHANNEL_COLUMN + 1);
            }
        }
        strOut += strAlarms;
        strOut += '\t';
        // The fold mark is the image in column 2. A row with neither image gets an empty field,
        // and the tab before it keeps the number of fields the same on each row.
        const int nImage = list.CellImage(nRow, 2);
        strOut += nImage == LIST_IMAGE_FOLDED ? "+" : nImage == LIST_IMAGE_UNFOLDED ? "-" : "";
        strOut += '\n';
    }
    PrintOut(strOut);
    return EXIT_OK;
}

int RunGraph(const CGraphOptions& options, const CGraphRequest& request, CCommandContext& context) {
    CUsbIF& usb = context.session.Usb();
    // Two ways to choose what is drawn: with --record only nRunSlot is set and the slot range
    // stays empty (0 to -1); otherwise nRunSlot stays -1 and the range is filled, by default with
    // all records.
    int nFirstSlot = 0, nLastSlot = -1, nRunSlot = -1, nExit = -1;
    if (!options.strRecord.empty()) {
        int nRecord = 0;
        nExit = DownloadForRecord(options.strRecord, usb, context, nRecord);
        nRunSlot = nRecord - 1;
    } else {
        nExit = ConnectAndCountRecords(usb, false, &context);
        if (nExit >= 0)
            return nExit;
        nLastSlot = g_nRecordCount - 1;
        if (!options.strRange.empty()) {
            // "5-9" splits into "5" and "9". Without a dash, find gives npos and npos + 1 wraps to
            // 0, so both halves are the whole text and "7" asks for records 7 to 7.
            const std::size_t nDash = options.strRange.find('-');
            const CRangeCheckResult range =
                CheckRecordRange(options.strRange.substr(0, nDash),
                                 options.strRange.substr(nDash + 1), g_nRecordCount);
            if (!range.bAccepted) {
                // The range can be checked only once the count is known, so the connection is
                // already open here and has to be closed before refusing.
                usb.ClosePipes();
                return Fail(range.strMessage, "", EXIT_USAGE);
            }
            nFirstSlot = range.nStartRecord - 1;
            nLastSlot = range.nEndRecord - 1;
        }
        // Every record is transferred whatever the range; the range only selects what WriteGraph
        // draws.
        nExit = Download(usb, nullptr, context);
    }
    if (nExit >= 0)
        return nExit;
    std::string strExported;
    nExit = WriteGraph(options, request, nFirstSlot, nLastSlot, nRunSlot, &strExported);
    // WriteGraph fills this text when there is an export to log; an empty one leaves no entry. The
    // status is returned unchanged either way.
    if (!strExported.empty())
        LogToArchive(context, "export", strExported);
    return nExit;
}

int RunRead(const CReadOptions& options, CCommandContext& context) {
    CUsbIF& usb = context.session.Usb();
    // A file of records is an export: refused up front where the role may not export.
    if (options.bCsv || !options.strRawPath.empty())
        if (const int nRefused = RefusedUpFront(context, CAction::Export, "Nothing was saved: ");
            nRefused >= 0)
            return nRefused;
    int nExit = ConnectAndCountRecords(usb, false, &context);
    if (nExit >= 0)
        return nExit;
    int nFirstSlot = 0;
    int nLastSlot = g_nRecordCount - 1;
    if (!options.strRange.empty()) {
        // Split as in RunGraph: a single number without a dash serves as both start and end.
        const std::size_t nDash = options.strRange.find('-');
        const CRangeCheckResult range = CheckRecordRange(
            options.strRange.substr(0, nDash), options.strRange.substr(nDash + 1), g_nRecordCount);
        if (!range.bAccepted) {
            usb.ClosePipes();
            return Fail(range.strMessage, "", EXIT_USAGE);
        }
        nFirstSlot = range.nStartRecord - 1;
        nLastSlot = range.nEndRecord - 1;
    }

    std::string strRaw;
    // The raw bytes are collected only when a raw file was asked for; a null pointer tells the
    // observer to keep none.
    nExit = Download(usb, options.strRawPath.empty() ? nullptr : &strRaw, context);
    if (nExit >= 0)
        return nExit;
    Tell("Read " + std::to_string(g_nRecordCount.load()) + " records from the counter.\n");

    // Written before the CSV, and a failure here returns without trying the CSV. The raw data
    // comes from the whole download; the range narrows only the CSV.
    if (!options.strRawPath.empty()) {
        std::string strError;
        if (!WriteTarget(options.strRawPath, strRaw, strError))
            return FailToSave("Failed to save records!", strError);
        Tell("Saved the raw records to " +
             (options.strRawPath == STDOUT_NAME ? "standard output."
                                                : AbsolutePath(options.strRawPath)) +
             "\n");
        LogToArchive(context, "export", "the raw records to " + TargetName(options.strRawPath));
    }
    if (options.bCsv)
        nExit = WriteCsv(options, nFirstSlot, nLastSlot, context);
    // Without --csv, nExit still holds the -1 of Download, which means "go on" and must not leave
    // the program as an exit status.
    return nExit < 0 ? EXIT_OK : nExit;
}

// The erase, after every record on the counter is archived, read back and verified (unless
// --no-backup, or no archive is used).
int RunDelete(const CDeleteOptions& options, CCommandContext& context) {
    CCounterSession& session = context.session;
    CUsbIF& usb = session.Usb();
    // False both when no archive is used and with --no-backup; CheckErase then decides whether
    // such an erase may go ahead and whether it needs a reason.
    const bool bBackup = session.ArchivesDownloads() && !options.bNoBackup;
    // Under access control: the role's leave, and a reason for an erase without a backup, before
    // the counter is touched.
    const CEraseCheckOutcome checked = session.CheckErase(bBackup, options.strReason);
    if (session.ArchivesDownloads())
        TellNotes(session.TakeNotices());
    // Each refusal returns before the connection is made, so there are no pipes to close in these
    // cases.
    switch (checked.check) {
        case CEraseCheck::ArchivedDownload:
            return Fail(checked.strText, "");
        case CEraseCheck::NoBackup:
            return FailToSave("Nothing was deleted: the records cannot be backed up.",
                              checked.strText);
        case CEraseCheck::Refused:
            return Fail("Nothing was deleted: " + checked.strText + ".", "");
        case CEraseCheck::NeedsReason:
            return RefuseUsage("an erase without a backup needs --reason");
        case CEraseCheck::Allowed:
            break;
    }
    std::string strError;
    CArchive* pArchive = session.ArchivesDownloads() ? session.Archive(strError) : nullptr;
    // An empty counter ends the command here with EXIT_NO_DATA, before any question is asked.
    int nExit = ConnectAndCountRecords(usb);
    if (nExit >= 0)
        return nExit;
    // Every question needs its own yes; the first no cancels the erase while the records are still
    // untouched. The connection has been open since the count, so it is closed on this way out
    // too.
    for (const char* pszQuestion : ERASE_QUESTIONS) {
        if (!Confirm(options.bYes, pszQuestion)) {
            usb.ClosePipes();
            std::fprintf(stderr, "Nothing was deleted.\n");
            return EXIT_CANCELLED;
        }
    }
    CTerminalObserver observer(StandardErrorIsTerminal(), nullptr);
    CEraseResult result;
    {
        // One guard covers both the backup and the erase, since EraseAfterVerifiedBackup does them
        // in a single call.
        CInterruptGuard guard(OnInterrupt);
        result = session.EraseAfterVerifiedBackup(observer, bBackup, {}, options.strReason);
    }
    usb.ClosePipes();
    // Told even when the erase itself failed, so the user knows the copy exists. After
    // BackupFailed it is held back, because a download id alone does not mean the copy was
    // verified.
    if (result.nBackup != 0 && result.outcome != CEraseOutcome::BackupFailed)
        std::fprintf(
            stderr, "Backed up %d records as download %lld in %s, read back and verified.\n",
            result.nRecords, static_cast<long long>(result.nBackup), pArchive->ShownUri().c_str());
    switch (result.outcome) {
        case CEraseOutcome::BackupFailed:
            FailToSave("Nothing was deleted: the backup failed.", result.strReason);
            // The flag set by OnInterrupt separates a backup the user stopped from one that broke;
            // nothing was erased in either case.
            return g_bInterrupted ? EXIT_INTERRUPTED : EXIT_FAILED;
        case CEraseOutcome::BeginNotLogged:
            return FailToSave("Nothing was deleted: the archive did not keep the erase.",
                              result.strReason);
        case CEraseOutcome::EraseFailed:
            return Fail("Failed to delete records!", result.strReason);
        // The records are gone by now, so the success line is printed although the command fails
        // for the missing log entry.
        case CEraseOutcome::EndNotLogged:
            PrintOut("Records have been deleted successfully!\n");
            return FailToSave("The archive did not keep the end of the erase.", result.strReason);
        case CEraseOutcome::Erased:
            break;
    }
    PrintOut("Records have been deleted successfully!\n");
    return EXIT_OK;
}

// Parses the address only to refuse a malformed one as a usage error before a session is opened;
// the parsed location is dropped and the text handed on. nExit is set only when this returns
// false.
bool ChooseCommandArchive(const CCommonOptions& common, std::string& strArchive, bool& bNamed,
                          int& nExit) {
    strArchive = ChooseArchiveUri(common.strArchive, bNamed);
    CArchiveLocation location;
    std::string strError;
    if (ParseArchiveUri(strArchive, location, strError))
        return true;
    nExit = Fail(strError, "", EXIT_USAGE);
    return false;
}

// The frame around a counter command: archive address, session, login, notices, then run. The
// order matters, since the archive must be reachable through the session before a login can be
// asked for, and run must not start before the login.
int RunOnCounter(const CCommonOptions& common, const std::function<int(CCommandContext&)>& run,
                 bool bLogIn) {
    bool bArchiveNamed = false;
    std::string strArchive;
    int nExit = EXIT_OK;
    if (!ChooseCommandArchive(common, strArchive, bArchiveNamed, nExit))
        return nExit;
    std::string strOpenError;
    std::unique_ptr<CCounterSession> pSession = CCounterSession::Open(
        ChooseDeviceUri(common.strDevice), strArchive, bArchiveNamed, ProgramName(), strOpenError);
    if (!pSession)
        return Fail(strOpenError, "", EXIT_USAGE);
    // Where the session keeps or serves downloads in an archive under access control, nothing
    // happens before the user is logged in. An archive that cannot be opened is told by the
    // command, as before.
    if (bLogIn && (pSession->ArchivesDownloads() || pSession->ServedDownload() != 0)) {
        std::string strArchiveError;
        if (CArchive* pArchive = pSession->Archive(strArchiveError))
            if (!LogInIfControlled(*pArchive, common, nExit))
                return nExit;
    }
    TellNotes(pSession->TakeNotices());
    CCommandContext context{*pSession};
    nExit = run(context);
    // The output is written; a download that could not be archived still fails the command.
    const bool bDone =
        nExit == EXIT_OK || nExit == EXIT_VERDICT_FAIL || nExit == EXIT_VERDICT_NOT_VALID;
    // Only a finished command's status is replaced, so EXIT_INTERRUPTED or EXIT_NO_DATA reaches
    // the shell as it is. A failing verdict whose print could not be logged ends as EXIT_FAILED;
    // the verdict itself is then seen only in the output.
    return bDone && context.bArchiveFailed ? EXIT_FAILED : nExit;
}
