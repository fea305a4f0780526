// VexloSoft — the command line of `vexlo`.
#pragma once

#include <string>

enum CCliExit : int {
    EXIT_OK = 0,
    EXIT_FAILED = 1,             // the device, a file or the data failed
    EXIT_USAGE = 2,              // the command line or a typed value was refused
    EXIT_NO_DATA = 3,            // the counter holds no records
    EXIT_CANCELLED = 4,          // a confirmation was answered with Cancel
    EXIT_VERDICT_FAIL = 5,       // verdict: some location is above a limit
    EXIT_VERDICT_NOT_VALID = 6,  // verdict: the run falls short of the standard's procedure
    EXIT_INTERRUPTED = 130,
};

// "-" as a file name: standard output.
constexpr const char* STDOUT_NAME = "-";

struct CCliOptions {
    std::string strCommand;
    std::string strDevice;  // empty: VEXLO_DEVICE, else usb
    bool bVerbose = false;
    bool bYes = false;
    bool bStats = false;  // list: every statistic block unfolded
    bool bCsv = false;
    std::string strCsvPath;  // empty: the proposed name in the current folder; "-": stdout
    bool bRange = false;
    std::string strRangeStart, strRangeEnd;
    std::string strRawPath;   // "-": stdout
    std::string strRecord;    // report, info, verdict: the record number as typed, 1-based
    std::string strPdfPath;   // report, verdict: the PDF to write; "-": stdout
    std::string strPageSize;  // report --pdf: "A4" (the default) or "Letter"
    std::string strStandard;  // verdict: "iso14644-1:2015", "eu-gmp-annex1:2022"; empty: the run's
    std::string strArchive;   // empty: VEXLO_ARCHIVE, else the default SQLite archive
    bool bNoBackup = false;   // delete: erase without the verified backup
    // archive: the subcommand (list, show, log, import, verify, heads, export) and its values.
    std::string strArchiveCommand;
    std::string strDownloadId;  // show, export: the download's number as typed
    std::string strCounter;     // list --counter SERIAL
    std::string strSince;       // list --since YYYY-MM-DD (local date)
    std::string strDumpPath;    // import DUMP.raw
    bool bForce = false;        // import --force: records that cannot be a counter's too
    std::string strHeadsPath;   // verify --heads FILE: the chain heads kept outside
    bool bJson = false;

    // Data (not messages) goes to standard output: the messages then go to standard error.
    bool DataOnStandardOutput() const {
        return strCsvPath == STDOUT_NAME || strRawPath == STDOUT_NAME ||
               strPdfPath == STDOUT_NAME || bJson;
    }
};

// Parses the command line. Returns -1 when the command is to run; otherwise the exit status,
// with what to print on standard output (help, version) and standard error (the refusal).
int ParseCliOptions(int argc, const char* const* argv, CCliOptions& options, std::string& strOut,
                    std::string& strErr);
