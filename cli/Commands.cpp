// VexloSoft — the commands of `vexlo`.
#include "cli/Commands.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "archive/ArchiveUri.h"
#include "archive/CounterErase.h"
#include "archive/DownloadArchiving.h"
#include "archive/UtcTime.h"
#include "cli/ArchiveCommands.h"
#include "cli/CliOutput.h"
#include "cli/Console.h"
#include "cli/PdfReport.h"
#include "cli/StandardOutput.h"
#include "cli/TerminalObserver.h"
#include "cli/VerdictCommand.h"
#include "device/CommFuntion.h"
#include "device/CounterCheck.h"
#include "device/DeviceStatus.h"
#include "device/LocalTime.h"
#include "device/RecordStore.h"
#include "device/TextFormat.h"
#include "device/UsbIF.h"
#include "document/AtomicFile.h"
#include "document/CsvExport.h"
#include "document/RecordRangeCheck.h"
#include "link/DeviceUri.h"
#include "report/TextReport.h"
#include "views/DataInfoText.h"
#include "views/RecordList.h"
#include "views/RecordListText.h"

namespace {

// Where this run's download goes, and what became of it.
struct CArchiving {
    CArchiveChoice choice;
    std::int64_t nDownloadId = 0;  // once archived
    std::int64_t nServedId = 0;    // the archived download that the link serves
    bool bFailed = false;          // the download could not be archived: exit 1 at the end
};

// Where a file went, as the messages and the audit trail name it.
std::string TargetName(const std::string& strPath) {
    return strPath == STDOUT_NAME ? std::string("standard output") : AbsolutePath(strPath);
}

// Keeps an export or a print of the download in the audit trail of the archive that holds it
// (after archiving, or as the archived download served); a failure is told and fails the
// command once its output is written.
void LogToArchive(CArchiving& archiving, const char* pszKind, const std::string& strDetails) {
    if (archiving.choice.strUri == "none")
        return;
    const std::int64_t nId =
        archiving.nDownloadId > 0 ? archiving.nDownloadId : archiving.nServedId;
    if (nId == 0)
        return;
    std::string strError;
    if (!LogArchiveEvent(archiving.choice.strUri, pszKind, nId, strDetails + " by " + ProgramName(),
                         strError)) {
        std::fprintf(stderr, "%s\n", strError.c_str());
        archiving.bFailed = true;
    }
}

std::unique_ptr<CUsbIF> OpenLink(const CCliOptions& options, const std::string& strArchiveUri,
                                 int& nExit) {
    std::string strError;
    std::unique_ptr<CUsbBackend> pBackend =
        CreateUsbBackend(ChooseDeviceUri(options.strDevice), strError, strArchiveUri);
    if (!pBackend) {
        nExit = Fail(options, strError, "", EXIT_USAGE);
        return nullptr;
    }
    return std::make_unique<CUsbIF>(std::move(pBackend));
}

// Connects and counts, refusing an empty counter with "No data!" unless bEmptyIsFine; -1 to go
// on, else the exit status.
int ConnectAndCountRecords(const CCliOptions& options, CUsbIF& usb, bool bEmptyIsFine = false) {
    int nRecords = 0;
    const CounterCheck check = ConnectAndCount(usb, true, nRecords);
    if (check == CounterCheck::Ready || (check == CounterCheck::NoData && bEmptyIsFine))
        return -1;
    const std::string strDetail = check == CounterCheck::NoData ? "" : usb.LastError();
    if (check != CounterCheck::NoConnection)
        usb.ClosePipes();
    return Fail(options, CounterCheckText(check), strDetail,
                check == CounterCheck::NoData ? EXIT_NO_DATA : EXIT_FAILED);
}

bool Confirm(const CCliOptions& options, const std::string& strQuestion) {
    std::fprintf(stderr, "%s", ForTerminal(strQuestion).c_str());
    if (options.bYes) {
        std::fprintf(stderr, " [y/N] y (--yes)\n");
        return true;
    }
    std::fprintf(stderr, " [y/N] ");
    std::fflush(stderr);
    std::string strAnswer;
    if (!std::getline(std::cin, strAnswer)) {
        std::fprintf(stderr, "\n");
        return false;
    }
    return strAnswer == "y" || strAnswer == "Y" || strAnswer == "yes" || strAnswer == "YES" ||
           strAnswer == "Yes";
}

int RunDevices(const CCliOptions& options, CUsbIF& usb) {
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
    (void)options;
    return EXIT_OK;
}

int RunCount(const CCliOptions& options, CUsbIF& usb) {
    const int nExit = ConnectAndCountRecords(options, usb, true);
    if (nExit >= 0)
        return nExit;
    usb.ClosePipes();
    PrintOut(std::to_string(g_nDeviceRecordCount.load()) + "\n");
    return EXIT_OK;
}

void OnInterrupt() {
    g_bInterrupted = true;
}

std::string LocalTimeFileName() {
    return ProposedCsvFileName(LocalTimeNow()) + ".csv";
}

int WriteCsv(const CCliOptions& options, int nFirstSlot, int nLastSlot, CArchiving& archiving) {
    const int nRecords = nLastSlot - nFirstSlot + 1;
    const std::string strPath =
        options.strCsvPath.empty() ? LocalTimeFileName() : options.strCsvPath;
    std::string strError;
    if (strPath == STDOUT_NAME) {
        std::string strText;
        if (!BuildCsvText(nFirstSlot, nLastSlot, strText))
            return Fail(options, "Failed to save records!", "a record of the range is incomplete");
        if (!WriteTarget(strPath, strText, strError))
            return FailToSave("Failed to save records!", strError);
    } else if (!WriteCsvFile(nFirstSlot, strPath, nLastSlot, &strError)) {
        return FailToSave("Failed to save records!", strError);
    }
    Tell(options, "Saved " + std::to_string(nRecords) + " records to " +
                      (strPath == STDOUT_NAME ? "standard output." : AbsolutePath(strPath)) + "\n");
    LogToArchive(archiving, "export",
                 "records " + std::to_string(nFirstSlot + 1) + " to " +
                     std::to_string(nLastSlot + 1) + " as CSV to " + TargetName(strPath));
    return EXIT_OK;
}

// Keeps what arrived in the archive, whatever the download's end; a failure is told and makes
// the exit status 1 once the command's output is written.
void ArchiveWhatArrived(const CCliOptions& options, const CRecordKeeper& keeper,
                        const std::string& strStartedAt, bool bRead, CArchiving& archiving) {
    const CDownloadFacts facts = FactsOfDownload(
        strStartedAt, ProgramName(), ChooseDeviceUri(options.strDevice), bRead, g_bInterrupted);
    std::string strError, strNotice;
    if (ArchiveDownload(archiving.choice.strUri, facts, keeper.Records(), archiving.nDownloadId,
                        strError, &strNotice)) {
        std::fprintf(stderr, "Archived as download %lld in %s.\n",
                     static_cast<long long>(archiving.nDownloadId),
                     MaskPasswords(archiving.choice.strUri).c_str());
        if (!strNotice.empty())
            std::fprintf(stderr, "Note: %s.\n", strNotice.c_str());
        return;
    }
    archiving.bFailed = true;
    std::fprintf(stderr, "%s\nThe records were not archived; they are only in this output.\n",
                 strError.c_str());
}

// Downloads every record with a progress bar on a terminal, and archives what arrived; -1 to go
// on, else the exit status.
int Download(const CCliOptions& options, CUsbIF& usb, std::string* pRaw, CArchiving& archiving) {
    const bool bProgress = StandardErrorIsTerminal();
    CTerminalObserver observer(bProgress, pRaw);
    CRecordKeeper keeper(observer);
    const std::string strStartedAt = UtcNow();
    bool bRead;
    {
        CInterruptGuard guard(OnInterrupt);
        bRead = CCommFuntion::ReadAllRecords(
            usb, archiving.choice.bArchive ? static_cast<CDownloadObserver&>(keeper) : observer);
    }
    if (archiving.choice.bArchive)
        ArchiveWhatArrived(options, keeper, strStartedAt, bRead, archiving);
    if (bRead)
        return -1;
    if (g_bInterrupted)
        return Fail(options, "Interrupted.", usb.LastError(), EXIT_INTERRUPTED);
    return Fail(options, "Failed to read records!", usb.LastError());
}

// Checks --record against the counter's count, then downloads; -1 to go on with nRecord (from 1),
// else the exit status.
int DownloadForRecord(const CCliOptions& options, CUsbIF& usb, CArchiving& archiving,
                      int& nRecord) {
    const std::string strUsage = "--record wants a record number, for example --record 3";
    if (CCommFuntion::CheckDigits(options.strRecord) != DEVICE_STATUS_OK)
        return Fail(options, strUsage, "", EXIT_USAGE);
    const int nExit = ConnectAndCountRecords(options, usb);
    if (nExit >= 0)
        return nExit;
    const double dRecord = DoubleFromText(options.strRecord);
    if (dRecord < 1 || dRecord > g_nRecordCount) {
        usb.ClosePipes();
        return Fail(options,
                    "There is no record " + options.strRecord +
                        ": the counter holds records 1 to " +
                        std::to_string(g_nRecordCount.load()) + ".",
                    "", EXIT_USAGE);
    }
    nRecord = static_cast<int>(dRecord);
    return Download(options, usb, nullptr, archiving);
}

int RunReport(const CCliOptions& options, CUsbIF& usb, CArchiving& archiving) {
    int nRecord = 0;
    const int nExit = DownloadForRecord(options, usb, archiving, nRecord);
    if (nExit >= 0)
        return nExit;
    if (!options.strPdfPath.empty()) {
#ifdef VEXLO_WITH_PDF
        std::string strPdf, strError;
        int nPages = 0;
        if (!RenderReportPdfDocument(nRecord - 1,
                                     options.strPageSize.empty() ? "A4" : options.strPageSize,
                                     strPdf, strError, nPages))
            return FailToSave("The report of this record cannot be printed.", strError);
        if (!WriteTarget(options.strPdfPath, strPdf, strError))
            return FailToSave("Failed to save the report!", strError);
        Tell(options, "Saved the report of record " + std::to_string(nRecord) + " (" +
                          std::to_string(nPages) + " pages) to " +
                          (options.strPdfPath == STDOUT_NAME ? "standard output."
                                                             : AbsolutePath(options.strPdfPath)) +
                          "\n");
        LogToArchive(archiving, "print",
                     "the report of record " + std::to_string(nRecord) + " as PDF to " +
                         TargetName(options.strPdfPath));
        return EXIT_OK;
#else
        return Fail(options, "This vexlo was built without PDF output.", "", EXIT_USAGE);
#endif
    }
    try {
        const int nSlot = nRecord - 1;
        const std::string strReport =
            options.strCommand == "info" ? DataInfoText(DataInfoContent(nSlot)) : TextReport(nSlot);
        PrintOut(strReport);
    } catch (const CReportFieldError& error) {
        return Fail(options, "The report of this record cannot be built.", error.what());
    }
    return EXIT_OK;
}

// The verdict of the run that record N closes; when the archive holds the download, the verdict
// names it and the SHA-256 of the run's records as the archive keeps them.
int RunVerdict(const CCliOptions& options, CUsbIF& usb, CArchiving& archiving) {
    int nRecord = 0;
    const int nExit = DownloadForRecord(options, usb, archiving, nRecord);
    if (nExit >= 0)
        return nExit;
    const std::string strDevice = ChooseDeviceUri(options.strDevice);
    std::string strPrinted;
    const int nVerdict = PrintVerdict(
        options, nRecord - 1,
        [&](const CRunSamples& run) {
            CVerdictEvidence evidence;
            std::int64_t nId =
                archiving.nDownloadId > 0 ? archiving.nDownloadId : archiving.nServedId;
            if (nId == 0)
                return evidence;  // the download is in no archive
            std::string strError;
            if (ArchivedRunDigest(archiving.choice.strUri, nId, run.nFirstSlot, run.nLastSlot,
                                  evidence.strRunSha256, strError))
                evidence.nDownloadId = nId;
            else
                std::fprintf(stderr, "The verdict names no archived download: %s\n",
                             strError.c_str());
            return evidence;
        },
        &strPrinted);
    if (!strPrinted.empty())
        LogToArchive(archiving, "print", strPrinted);
    return nVerdict;
}

// Downloads after connecting and counting; -1 to go on, else the exit status.
int ConnectCountDownload(const CCliOptions& options, CUsbIF& usb, CArchiving& archiving) {
    const int nExit = ConnectAndCountRecords(options, usb);
    if (nExit >= 0)
        return nExit;
    return Download(options, usb, nullptr, archiving);
}

// The rows as the record list shows them: 15 cells, the alarm channels, the fold mark.
int RunList(const CCliOptions& options, CUsbIF& usb, CArchiving& archiving) {
    const int nExit = ConnectCountDownload(options, usb, archiving);
    if (nExit >= 0)
        return nExit;
    CRecordList list;
    list.Fill();
    if (options.bStats) {
        for (int nRow = 0; nRow < list.RowCount(); ++nRow) {
            if (list.IsRecordRow(nRow))
                nRow += std::max(list.ToggleStatsRows(nRow), 0);
        }
    }
    std::string strOut;
    for (int nColumn = 0; nColumn < LIST_COLUMNS; ++nColumn) {
        strOut += ListHeading(nColumn);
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
                strAlarms += std::to_string(nColumn - LIST_CHANNEL_COLUMN + 1);
            }
        }
        strOut += strAlarms;
        strOut += '\t';
        const int nImage = list.CellImage(nRow, 2);
        strOut += nImage == LIST_IMAGE_FOLDED ? "+" : nImage == LIST_IMAGE_UNFOLDED ? "-" : "";
        strOut += '\n';
    }
    PrintOut(strOut);
    return EXIT_OK;
}

int RunRead(const CCliOptions& options, CUsbIF& usb, CArchiving& archiving) {
    int nExit = ConnectAndCountRecords(options, usb);
    if (nExit >= 0)
        return nExit;
    int nFirstSlot = 0;
    int nLastSlot = g_nRecordCount - 1;
    if (options.bRange) {
        const CRangeCheckResult range =
            CheckRecordRange(options.strRangeStart, options.strRangeEnd, g_nRecordCount);
        if (!range.bAccepted) {
            usb.ClosePipes();
            return Fail(options, range.strMessage, "", EXIT_USAGE);
        }
        nFirstSlot = range.nStartRecord - 1;
        nLastSlot = range.nEndRecord - 1;
    }

    std::string strRaw;
    nExit = Download(options, usb, options.strRawPath.empty() ? nullptr : &strRaw, archiving);
    if (nExit >= 0)
        return nExit;
    Tell(options, "Read " + std::to_string(g_nRecordCount.load()) + " records from the counter.\n");

    if (!options.strRawPath.empty()) {
        std::string strError;
        if (!WriteTarget(options.strRawPath, strRaw, strError))
            return FailToSave("Failed to save records!", strError);
        Tell(options, "Saved the raw records to " +
                          (options.strRawPath == STDOUT_NAME ? "standard output."
                                                             : AbsolutePath(options.strRawPath)) +
                          "\n");
        LogToArchive(archiving, "export", "the raw records to " + TargetName(options.strRawPath));
    }
    if (options.bCsv)
        nExit = WriteCsv(options, nFirstSlot, nLastSlot, archiving);
    return nExit < 0 ? EXIT_OK : nExit;
}

// The erase, after every record on the counter is archived, read back and verified (unless
// --no-backup, or no archive is used).
int RunDelete(const CCliOptions& options, CUsbIF& usb, CArchiving& archiving) {
    const std::string strDevice = ChooseDeviceUri(options.strDevice);
    if (IsArchivedDownloadUri(strDevice))
        return Fail(options,
                    "An archived download cannot be erased: the archive keeps every download as "
                    "it was received.",
                    "");
    const bool bBackup = archiving.choice.bArchive && !options.bNoBackup;
    std::unique_ptr<CArchive> pArchive;
    if (archiving.choice.bArchive) {
        std::string strError;
        pArchive = CArchive::Open(archiving.choice.strUri, strError);
        if (!pArchive && bBackup)
            return FailToSave("Nothing was deleted: the records cannot be backed up.", strError);
        if (pArchive)
            for (const std::string& strNotice : pArchive->Notices())
                std::fprintf(stderr, "Note: %s.\n", strNotice.c_str());
    }
    int nExit = ConnectAndCountRecords(options, usb);
    if (nExit >= 0)
        return nExit;
    for (const char* pszQuestion : ERASE_QUESTIONS) {
        if (!Confirm(options, pszQuestion)) {
            usb.ClosePipes();
            std::fprintf(stderr, "Nothing was deleted.\n");
            return EXIT_CANCELLED;
        }
    }
    CTerminalObserver observer(StandardErrorIsTerminal(), nullptr);
    CEraseResult result;
    {
        CInterruptGuard guard(OnInterrupt);
        result = EraseCounter(usb, pArchive.get(), bBackup, observer, ProgramName(), strDevice);
    }
    usb.ClosePipes();
    if (result.nBackup != 0 && result.outcome != CEraseOutcome::BackupFailed)
        std::fprintf(
            stderr, "Backed up %d records as download %lld in %s, read back and verified.\n",
            result.nRecords, static_cast<long long>(result.nBackup), pArchive->ShownUri().c_str());
    switch (result.outcome) {
        case CEraseOutcome::BackupFailed:
            FailToSave("Nothing was deleted: the backup failed.", result.strReason);
            return g_bInterrupted ? EXIT_INTERRUPTED : EXIT_FAILED;
        case CEraseOutcome::BeginNotLogged:
            return FailToSave("Nothing was deleted: the archive did not keep the erase.",
                              result.strReason);
        case CEraseOutcome::EraseFailed:
            return Fail(options, "Failed to delete records!", result.strReason);
        case CEraseOutcome::EndNotLogged:
            PrintOut("Records have been deleted successfully!\n");
            return FailToSave("The archive did not keep the end of the erase.", result.strReason);
        case CEraseOutcome::Erased:
            break;
    }
    PrintOut("Records have been deleted successfully!\n");
    return EXIT_OK;
}

}  // namespace

int RunCommand(const CCliOptions& options) {
    bool bArchiveNamed = false;
    const std::string strArchive = ChooseArchiveUri(options.strArchive, bArchiveNamed);
    CArchiveLocation location;
    std::string strError;
    if (!ParseArchiveUri(strArchive, location, strError))
        return Fail(options, strError, "", EXIT_USAGE);
    if (options.strCommand == "archive")
        return RunArchiveCommand(options, strArchive);
    CArchiving archiving;
    archiving.choice =
        ChooseArchiveFor(ChooseDeviceUri(options.strDevice), strArchive, bArchiveNamed);

    int nExit = EXIT_OK;
    std::unique_ptr<CUsbIF> pUsb = OpenLink(options, strArchive, nExit);
    if (!pUsb)
        return nExit;
    // "archive:latest" was resolved once, by the link: everything after names that download.
    archiving.nServedId = pUsb->Backend().ArchivedDownloadId();
    const std::string& c = options.strCommand;
    if (c == "devices")
        nExit = RunDevices(options, *pUsb);
    else if (c == "count")
        nExit = RunCount(options, *pUsb);
    else if (c == "read")
        nExit = RunRead(options, *pUsb, archiving);
    else if (c == "report" || c == "info")
        nExit = RunReport(options, *pUsb, archiving);
    else if (c == "list")
        nExit = RunList(options, *pUsb, archiving);
    else if (c == "verdict")
        nExit = RunVerdict(options, *pUsb, archiving);
    else
        nExit = RunDelete(options, *pUsb, archiving);
    // The output is written; a download that could not be archived still fails the command.
    const bool bDone =
        nExit == EXIT_OK || nExit == EXIT_VERDICT_FAIL || nExit == EXIT_VERDICT_NOT_VALID;
    return bDone && archiving.bFailed ? EXIT_FAILED : nExit;
}
