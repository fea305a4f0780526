// VexloSoft — the command line of `vexlo`.
#include "cli/CliOptions.h"

#include <cstring>

const char* const CLI_USAGE =
    "Usage: vexlo COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  devices                 list the counters that can be reached, and why one cannot\n"
    "  count                   print how many records the counter holds\n"
    "  read [--csv [FILE|-]] [--range START-END] [--raw FILE]\n"
    "                          download every record; write them as CSV (all, or records\n"
    "                          START to END) and/or as a raw dump of 192-byte records.\n"
    "                          --csv without FILE proposes a name from the local time\n"
    "  list [--stats]          download, then print the rows of the record list, TAB\n"
    "                          separated (--stats unfolds every statistic block)\n"
    "  info --record N         download, then print record N's details as Data Info shows them\n"
    "  report --record N [--pdf FILE [--page-size A4|Letter]]\n"
    "                          download, then print the classification report of record N,\n"
    "                          as text or as the printed pages in a PDF file\n"
    "  delete [--yes]          erase every record on the counter, after three confirmations\n"
    "                          (--yes answers them)\n"
    "\n"
    "Options for every command:\n"
    "  --device URI            usb (the default), usb:VVVV:PPPP, sim (the simulated counter)\n"
    "                          or sim:PATH (a simulated counter serving a raw dump);\n"
    "                          VEXLO_DEVICE is used when the option is absent\n"
    "  --verbose               print the detail of a failure\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 success, 1 failure, 2 bad command line or range, 3 no data on the\n"
    "counter, 4 cancelled, 130 interrupted.\n";

namespace {

bool IsOption(const char* psz) {
    return psz[0] == '-' && psz[1] == '-';
}

// "--name=value" or "--name value"; bOptional leaves the value empty when none follows.
bool TakeValue(int argc, const char* const* argv, int& n, const std::string& strArg,
               const std::string& strName, bool bOptional, std::string& strValue,
               std::string& strError) {
    const std::size_t nEquals = strArg.find('=');
    if (nEquals != std::string::npos) {
        strValue = strArg.substr(nEquals + 1);
        return true;
    }
    if (n + 1 < argc && !IsOption(argv[n + 1])) {
        strValue = argv[++n];
        return true;
    }
    if (bOptional)
        return true;
    strError = "option " + strName + " needs a value";
    return false;
}

}  // namespace

bool ParseCliOptions(int argc, const char* const* argv, CCliOptions& options,
                     std::string& strError) {
    for (int n = 1; n < argc; ++n) {
        const std::string strArg = argv[n];
        const std::string strName = strArg.substr(0, strArg.find('='));
        if (!IsOption(argv[n])) {
            if (!options.strCommand.empty()) {
                strError = "unexpected argument \"" + strArg + "\"";
                return false;
            }
            options.strCommand = strArg;
        } else if (strName == "--help") {
            options.bHelp = true;
        } else if (strName == "--version") {
            options.bVersion = true;
        } else if (strName == "--verbose") {
            options.bVerbose = true;
        } else if (strName == "--yes") {
            options.bYes = true;
        } else if (strName == "--stats") {
            options.bStats = true;
        } else if (strName == "--device") {
            if (!TakeValue(argc, argv, n, strArg, strName, false, options.strDevice, strError))
                return false;
        } else if (strName == "--csv") {
            options.bCsv = true;
            if (!TakeValue(argc, argv, n, strArg, strName, true, options.strCsvPath, strError))
                return false;
        } else if (strName == "--raw") {
            if (!TakeValue(argc, argv, n, strArg, strName, false, options.strRawPath, strError))
                return false;
        } else if (strName == "--pdf") {
            if (!TakeValue(argc, argv, n, strArg, strName, false, options.strPdfPath, strError))
                return false;
        } else if (strName == "--page-size") {
            if (!TakeValue(argc, argv, n, strArg, strName, false, options.strPageSize, strError))
                return false;
            if (options.strPageSize != "A4" && options.strPageSize != "Letter") {
                strError = "--page-size is A4 or Letter";
                return false;
            }
        } else if (strName == "--record") {
            if (!TakeValue(argc, argv, n, strArg, strName, false, options.strRecord, strError))
                return false;
        } else if (strName == "--range") {
            std::string strRange;
            if (!TakeValue(argc, argv, n, strArg, strName, false, strRange, strError))
                return false;
            const std::size_t nDash = strRange.find('-');
            if (nDash == std::string::npos) {
                strError = "--range wants START-END, for example --range 5-12";
                return false;
            }
            options.bRange = true;
            options.strRangeStart = strRange.substr(0, nDash);
            options.strRangeEnd = strRange.substr(nDash + 1);
        } else {
            strError = "unknown option " + strName;
            return false;
        }
    }
    if (options.bHelp || options.bVersion)
        return true;
    if (options.strCommand.empty()) {
        strError = "no command given";
        return false;
    }
    const std::string& c = options.strCommand;
    if (c != "devices" && c != "count" && c != "read" && c != "report" && c != "info" &&
        c != "list" && c != "delete") {
        strError = "unknown command \"" + c + "\"";
        return false;
    }
    if (c != "read" && (options.bCsv || options.bRange || !options.strRawPath.empty())) {
        strError = "--csv, --range and --raw belong to the read command";
        return false;
    }
    if (options.bRange && !options.bCsv) {
        strError = "--range chooses the records of the CSV file: give --csv too";
        return false;
    }
    const bool bNeedsRecord = c == "report" || c == "info";
    if (bNeedsRecord != !options.strRecord.empty()) {
        strError = bNeedsRecord ? c + " needs --record N"
                                : "--record belongs to the report and info commands";
        return false;
    }
    if ((!options.strPdfPath.empty() || !options.strPageSize.empty()) &&
        (c != "report" || options.strPdfPath.empty())) {
        strError = "--pdf (with --page-size) belongs to the report command";
        return false;
    }
    if (c != "list" && options.bStats) {
        strError = "--stats belongs to the list command";
        return false;
    }
    if (c != "delete" && options.bYes) {
        strError = "--yes belongs to the delete command";
        return false;
    }
    return true;
}
