// VexloSoft — the commands of `vexlo`.
#include "cli/Commands.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "cli/PdfReport.h"
#include "cli/TerminalObserver.h"
#include "device/CommFuntion.h"
#include "device/DeviceStatus.h"
#include "device/DeviceUri.h"
#include "device/RecordStore.h"
#include "device/TextFormat.h"
#include "device/UsbIF.h"
#include "document/AtomicFile.h"
#include "document/CsvExport.h"
#include "document/RecordRangeCheck.h"
#include "report/TextReport.h"
#include "views/DataInfoText.h"
#include "views/RecordList.h"
#include "views/RecordListText.h"

namespace {

// Message texts carry the line breaks of message boxes ("\r\n", "\n\r"); a terminal wants "\n".
std::string ForTerminal(const std::string& strText) {
    std::string strOut;
    for (char ch : strText)
        if (ch != '\r')
            strOut += ch;
    return strOut;
}

int Fail(const CCliOptions& options, const std::string& strMessage, const std::string& strDetail,
         int nExit = EXIT_FAILED) {
    std::fprintf(stderr, "%s\n", ForTerminal(strMessage).c_str());
    if (options.bVerbose && !strDetail.empty())
        std::fprintf(stderr, "detail: %s\n", strDetail.c_str());
    return nExit;
}

std::unique_ptr<CUsbIF> OpenLink(const CCliOptions& options, int& nExit) {
    std::string strError;
    std::unique_ptr<CUsbBackend> pBackend =
        CreateUsbBackend(ChooseDeviceUri(options.strDevice), strError);
    if (!pBackend) {
        nExit = Fail(options, strError, "", EXIT_USAGE);
        return nullptr;
    }
    return std::make_unique<CUsbIF>(std::move(pBackend));
}

// Connect and count; -1 to go on, else the exit status.
int ConnectAndCount(const CCliOptions& options, CUsbIF& usb) {
    if (!CCommFuntion::Connect(usb))
        return Fail(options, "Failed to connect USB device!", usb.LastError());
    if (!CCommFuntion::ReadRecordCount(usb)) {
        usb.ClosePipes();
        return Fail(options, "Failed to read records!", usb.LastError());
    }
    return -1;
}

// Connect and count, refusing an empty counter with "No data!"; -1 to go on.
int ConnectAndCountRecords(const CCliOptions& options, CUsbIF& usb) {
    const int nExit = ConnectAndCount(options, usb);
    if (nExit >= 0)
        return nExit;
    if (g_nRecordCount == 0) {
        usb.ClosePipes();
        return Fail(options, "No data!", "", EXIT_NO_DATA);
    }
    return -1;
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
        std::printf("No counter found%s%s\n", strReason.empty() ? "." : ": ", strReason.c_str());
        return EXIT_FAILED;
    }
    for (const CUsbDeviceInfo& device : devices) {
        std::printf(
            "%s  %s  %s%s\n", device.strPath.c_str(), device.strDescription.c_str(),
            device.bCanOpen ? "can be opened" : "cannot be opened: ", device.strReason.c_str());
    }
    (void)options;
    return EXIT_OK;
}

int RunCount(const CCliOptions& options, CUsbIF& usb) {
    const int nExit = ConnectAndCount(options, usb);
    if (nExit >= 0)
        return nExit;
    usb.ClosePipes();
    std::printf("%d\n", g_nDeviceRecordCount.load());
    return EXIT_OK;
}

void OnInterrupt(int) {
    g_bInterrupted = true;
}

// Ctrl+C during a download ends it at the next record with the pipes closed.
class CInterruptGuard {
public:
    CInterruptGuard() {
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_previous);
    }
    ~CInterruptGuard() { sigaction(SIGINT, &m_previous, nullptr); }
    CInterruptGuard(const CInterruptGuard&) = delete;
    CInterruptGuard& operator=(const CInterruptGuard&) = delete;

private:
    struct sigaction m_previous {};
};

std::string LocalTimeFileName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return ProposedCsvFileName(local) + ".csv";
}

int WriteCsv(const CCliOptions& options, int nFirstSlot, int nLastSlot) {
    const int nRecords = nLastSlot - nFirstSlot + 1;
    if (options.strCsvPath == "-") {
        std::string strText;
        if (!BuildCsvText(nFirstSlot, nLastSlot, strText))
            return Fail(options, "Failed to save records!", "a record of the range is incomplete");
        if (std::fwrite(strText.data(), 1, strText.size(), stdout) != strText.size() ||
            std::fflush(stdout) != 0)
            return Fail(options, "Failed to save records!", "cannot write to standard output");
        std::fprintf(stderr, "Saved %d records to standard output.\n", nRecords);
        return EXIT_OK;
    }
    const std::string strPath =
        options.strCsvPath.empty() ? LocalTimeFileName() : options.strCsvPath;
    std::string strError;
    if (!WriteCsvFile(nFirstSlot, strPath, nLastSlot, &strError))
        return Fail(options, "Failed to save records!", strError);
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(strPath, ec);
    std::printf("Saved %d records to %s\n", nRecords, ec ? strPath.c_str() : absolute.c_str());
    return EXIT_OK;
}

// Downloads every record with a progress bar on a terminal; -1 to go on, else the exit status.
int Download(const CCliOptions& options, CUsbIF& usb, std::string* pRaw) {
    const bool bProgress = ::isatty(STDERR_FILENO) == 1;
    CTerminalObserver observer(bProgress, pRaw);
    bool bRead;
    {
        CInterruptGuard guard;
        bRead = CCommFuntion::ReadAllRecords(usb, observer);
    }
    if (bRead)
        return -1;
    if (g_bInterrupted)
        return Fail(options, "Interrupted.", usb.LastError(), EXIT_INTERRUPTED);
    return Fail(options, "Failed to read records!", usb.LastError());
}

int RunReport(const CCliOptions& options, CUsbIF& usb) {
    const std::string strUsage = "--record wants a record number, for example --record 3";
    if (CCommFuntion::CheckDigits(options.strRecord) != DEVICE_STATUS_OK)
        return Fail(options, strUsage, "", EXIT_USAGE);
    int nExit = ConnectAndCountRecords(options, usb);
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
    nExit = Download(options, usb, nullptr);
    if (nExit >= 0)
        return nExit;
    const int nRecord = static_cast<int>(dRecord);
    if (!options.strPdfPath.empty()) {
#ifdef VEXLO_WITH_PDF
        std::string strError;
        int nPages = 0;
        if (!WriteReportPdf(nRecord - 1, options.strPdfPath,
                            options.strPageSize.empty() ? "A4" : options.strPageSize, strError,
                            &nPages))
            return Fail(options, "The report of this record cannot be printed.", strError);
        std::printf("Saved the report of record %d (%d pages) to %s\n", nRecord, nPages,
                    options.strPdfPath.c_str());
        return EXIT_OK;
#else
        return Fail(options, "This vexlo was built without PDF output.", "", EXIT_USAGE);
#endif
    }
    try {
        const int nSlot = nRecord - 1;
        const std::string strReport =
            options.strCommand == "info" ? DataInfoText(DataInfoContent(nSlot)) : TextReport(nSlot);
        std::fwrite(strReport.data(), 1, strReport.size(), stdout);
    } catch (const CReportFieldError& error) {
        return Fail(options, "The report of this record cannot be built.", error.what());
    }
    return EXIT_OK;
}

// Downloads after connecting and counting; -1 to go on, else the exit status.
int ConnectCountDownload(const CCliOptions& options, CUsbIF& usb) {
    const int nExit = ConnectAndCountRecords(options, usb);
    if (nExit >= 0)
        return nExit;
    return Download(options, usb, nullptr);
}

// The rows as the record list shows them: 15 cells, the alarm channels, the fold mark.
int RunList(const CCliOptions& options, CUsbIF& usb) {
    const int nExit = ConnectCountDownload(options, usb);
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
    std::fwrite(strOut.data(), 1, strOut.size(), stdout);
    return EXIT_OK;
}

int RunRead(const CCliOptions& options, CUsbIF& usb) {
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
    const bool bProgress = ::isatty(STDERR_FILENO) == 1;
    CTerminalObserver observer(bProgress, options.strRawPath.empty() ? nullptr : &strRaw);
    bool bRead;
    {
        CInterruptGuard guard;
        bRead = CCommFuntion::ReadAllRecords(usb, observer);
    }
    if (!bRead) {
        if (g_bInterrupted)
            return Fail(options, "Interrupted.", usb.LastError(), EXIT_INTERRUPTED);
        return Fail(options, "Failed to read records!", usb.LastError());
    }
    const FILE* pReport = options.strCsvPath == "-" && options.bCsv ? stderr : stdout;
    std::fprintf(const_cast<FILE*>(pReport), "Read %d records from the counter.\n",
                 g_nRecordCount.load());

    if (!options.strRawPath.empty()) {
        std::string strError;
        if (!WriteFileAtomically(options.strRawPath, strRaw, strError))
            return Fail(options, "Failed to save records!", strError);
        std::fprintf(const_cast<FILE*>(pReport), "Saved the raw records to %s\n",
                     options.strRawPath.c_str());
    }
    if (options.bCsv)
        nExit = WriteCsv(options, nFirstSlot, nLastSlot);
    return nExit < 0 ? EXIT_OK : nExit;
}

int RunDelete(const CCliOptions& options, CUsbIF& usb) {
    const int nExit = ConnectAndCountRecords(options, usb);
    if (nExit >= 0)
        return nExit;
    const char* const kQuestions[] = {
        "Do you want to delete all data records now?",
        "Warning!\n\rIt will delete all the data from the device.\n\rDo you want to continue?",
        "Unrecoverable operation!\n\rAre you sure you want to proceed?",
    };
    for (const char* pszQuestion : kQuestions) {
        if (!Confirm(options, pszQuestion)) {
            usb.ClosePipes();
            std::fprintf(stderr, "Nothing was deleted.\n");
            return EXIT_CANCELLED;
        }
    }
    const bool bDeleted = CCommFuntion::DeleteAllRecords(usb);
    usb.ClosePipes();
    if (!bDeleted)
        return Fail(options, "Failed to delete records!", usb.LastError());
    g_nRecordCount = 0;
    std::printf("Records have been deleted successfully!\n");
    return EXIT_OK;
}

}  // namespace

int RunCommand(const CCliOptions& options) {
    int nExit = EXIT_OK;
    std::unique_ptr<CUsbIF> pUsb = OpenLink(options, nExit);
    if (!pUsb)
        return nExit;
    const std::string& c = options.strCommand;
    if (c == "devices")
        return RunDevices(options, *pUsb);
    if (c == "count")
        return RunCount(options, *pUsb);
    if (c == "read")
        return RunRead(options, *pUsb);
    if (c == "report" || c == "info")
        return RunReport(options, *pUsb);
    if (c == "list")
        return RunList(options, *pUsb);
    return RunDelete(options, *pUsb);
}
