// VexloSoft — the command line of `vexlo`.
#pragma once

#include <string>

enum CliExit : int {
    EXIT_OK = 0,
    EXIT_FAILED = 1,     // the device, a file or the data failed
    EXIT_USAGE = 2,      // the command line or a typed value was refused
    EXIT_NO_DATA = 3,    // the counter holds no records
    EXIT_CANCELLED = 4,  // a confirmation was answered with Cancel
    EXIT_INTERRUPTED = 130,
};

struct CCliOptions {
    std::string strCommand;
    std::string strDevice;  // empty: VEXLO_DEVICE, else usb
    bool bHelp = false;
    bool bVersion = false;
    bool bVerbose = false;
    bool bYes = false;
    bool bStats = false;  // list: every statistic block unfolded
    bool bCsv = false;
    std::string strCsvPath;  // empty: the proposed name in the current folder; "-": stdout
    bool bRange = false;
    std::string strRangeStart, strRangeEnd;
    std::string strRawPath;
    std::string strRecord;    // report: the record number as typed, 1-based
    std::string strPdfPath;   // report: the PDF to write
    std::string strPageSize;  // report --pdf: "A4" (the default) or "Letter"
};

bool ParseCliOptions(int argc, const char* const* argv, CCliOptions& options,
                     std::string& strError);

extern const char* const CLI_USAGE;
