// VexloSoft — the command line of `vexlo`, parsed by CLI11.
#include "cli/CliOptions.h"

#include <CLI/CLI.hpp>
#include <cstring>
#include <sstream>

namespace {

// Turns the command line into option values, an exit status, and text for the caller to print.
// ParseCliOptions first builds a CLI11 tree of commands whose options write straight into the
// caller's options object. It then looks for --version, checks the raw arguments, lets CLI11 parse
// them, and last applies the rules that span several options. Numbers, ranges and dates stay as
// typed text. The table below matters to the raw check: a flag added to a command needs its name
// here too, or a value attached to it goes on to CLI11.
const char* const FLAGS[] = {"--help",  "-h",          "--version", "--verbose", "--yes",
                             "--stats", "--no-backup", "--json",    "--force"};

// The statuses are typed out as text and nothing ties them to CCliExit, so a changed value there
// has to be changed here as well.
const char* const FOOTER =
    "Every command takes --device URI: usb (the default), usb:VVVV:PPPP, sim (the simulated\n"
    "counter), sim:PATH (a simulated counter serving a raw dump) or archive:ID (an archived\n"
    "download, archive:latest the newest); VEXLO_DEVICE is used when the option is absent.\n"
    "FILE - is standard output.\n"
    "\n"
    "Every download from a counter is kept in the archive that --archive URI names:\n"
    "sqlite:PATH, postgresql://... or none (VEXLO_ARCHIVE when absent, else\n"
    "~/.local/share/VexloSoft/archive.sqlite); from the demo counter sim only when an archive\n"
    "is named. delete erases only after every record is archived and read back.\n"
    "\n"
    "Exit status: 0 success, 1 failure, 2 bad command line or range, 3 no data on the\n"
    "counter, 4 cancelled, 5 verdict FAIL, 6 verdict NOT VALID, 130 interrupted.";

// Compares the whole name, so the caller cuts off "=value" first.
bool IsFlag(const std::string& strName) {
    for (const char* pszFlag : FLAGS)
        if (strName == pszFlag)
            return true;
    return false;
}

// What CLI11 lets pass: a value given to a flag ("--yes=no" is no "yes") and an empty value,
// which would silently stand for a default.
std::string CheckValues(int argc, const char* const* argv) {
    // Starts at 1 to skip the program name, which also keeps argv[n - 1] below within the array.
    for (int n = 1; n < argc; ++n) {
        const std::string strArg = argv[n];
        if (strArg.empty()) {
            // The shell has already split name and value: --csv "" arrives as two arguments, so
            // the option to name in the message is the one before. After a plain word, as in show
            // "", there is no option to name.
            const std::string strPrevious = argv[n - 1];
            if (strPrevious.rfind("--", 0) == 0)
                return "option " + strPrevious + " was given an empty value";
            return "an empty argument was given";
        }
        // Words such as 5-12, - or a path are values or commands and pass unchecked.
        if (strArg.rfind("--", 0) != 0)
            continue;
        // The first = ends the name, so a value may hold more of them: --archive=sqlite:a=b gives
        // --archive.
        const std::size_t nEquals = strArg.find('=');
        if (nEquals == std::string::npos)
            continue;
        const std::string strName = strArg.substr(0, nEquals);
        if (IsFlag(strName))
            return "option " + strName + " takes no value";
        // For --csv= the = is at index 5 and the size is 6, so nothing follows it.
        if (nEquals + 1 == strArg.size())
            return "option " + strName + " was given an empty value";
    }
    return {};
}

// Runs for the program and again for each command, binding the same variables, so --device sim is
// accepted both before and after the command's name. An option that isn't given leaves its
// variable untouched.
void AddCommon(CLI::App& app, CCliOptions& options) {
    app.add_option("--device", options.strDevice,
                   "usb (the default), usb:VVVV:PPPP, sim, sim:PATH or archive:ID")
        ->type_name("URI");
    app.add_flag("--verbose", options.bVerbose, "print the detail of a failure");
    app.add_option("--archive", options.strArchive,
                   "sqlite:PATH, postgresql://... or none (default: VEXLO_ARCHIVE, else "
                   "~/.local/share/VexloSoft/archive.sqlite)")
        ->type_name("URI");
}

// The parent may be the program or a command such as archive, which is how nested commands are
// made. The parent owns the returned object, so the pointer is good for as long as the top-level
// app and must not be deleted.
CLI::App* AddCommand(CLI::App& app, CCliOptions& options, const char* pszName,
                     const char* pszDescription) {
    CLI::App* pCommand = app.add_subcommand(pszName, pszDescription);
    AddCommon(*pCommand, options);
    pCommand->footer(FOOTER);
    return pCommand;
}

// The rules that CLI11 cannot state, in the words vexlo has always used.
std::string CheckCombination(CCliOptions& options, const std::string& strRange) {
    if (!strRange.empty()) {
        // Splits at the first dash: 5-12 gives "5" and "12". Only the dash is required here; 5-
        // passes with an empty end, and neither part is checked to be a number.
        const std::size_t nDash = strRange.find('-');
        if (nDash == std::string::npos)
            return "--range wants START-END, for example --range 5-12";
        options.bRange = true;
        options.strRangeStart = strRange.substr(0, nDash);
        options.strRangeEnd = strRange.substr(nDash + 1);
        if (!options.bCsv)
            return "--range chooses the records of the CSV file: give --csv too";
    }
    // Both outputs would run together in one stream.
    if (options.strCsvPath == STDOUT_NAME && options.strRawPath == STDOUT_NAME)
        return "--csv - and --raw - cannot both write to standard output";
    return {};
}

}  // namespace

int ParseCliOptions(int argc, const char* const* argv, CCliOptions& options, std::string& strOut,
                    std::string& strErr) {
    CLI::App app("Download, export, report and erase the records of the K508 particle counter.",
                 "vexlo");
    app.footer(FOOTER);
    // Exactly one command must be given, which the front() calls after the parse rely on.
    app.require_subcommand(1);
    bool bVersion = false;
    app.add_flag("--version", bVersion, "print the version");
    AddCommon(app, options);

    AddCommand(app, options, "devices",
               "list the counters that can be reached, and why one cannot");
    AddCommand(app, options, "count", "print how many records the counter holds");

    // Commands share fields such as strRecord, strPdfPath and strRawPath without clashing, since
    // only one command runs per call.
    CLI::App* pRead = AddCommand(app, options, "read",
                                 "download every record; write them as CSV and/or as a raw dump");
    std::string strRange;
    // expected(0, 1) lets --csv stand alone. The path is then empty, just as when the option is
    // absent, so its count is read after the parse to tell the two apart.
    CLI::Option* pCsv =
        pRead
            ->add_option("--csv", options.strCsvPath,
                         "write the records as CSV; without FILE a name from the local time")
            ->expected(0, 1)
            ->type_name("[FILE|-]");
    pRead->add_option("--range", strRange, "only records START to END in the CSV")
        ->type_name("START-END");
    pRead->add_option("--raw", options.strRawPath, "write the records as received")
        ->type_name("FILE|-");

    CLI::App* pList = AddCommand(app, options, "list",
                                 "download, then print the rows of the record list, TAB separated");
    pList->add_flag("--stats", options.bStats, "unfold every statistic block");

    CLI::App* pInfo = AddCommand(app, options, "info",
                                 "download, then print record N's details as Data Info shows them");
    pInfo->add_option("--record", options.strRecord, "the record, from 1")
        ->type_name("N")
        ->required();

    CLI::App* pReport =
        AddCommand(app, options, "report", "download, then print record N's classification report");
    pReport->add_option("--record", options.strRecord, "the record, from 1")
        ->type_name("N")
        ->required();
    CLI::Option* pPdf =
        pReport->add_option("--pdf", options.strPdfPath, "write the printed pages as PDF")
            ->type_name("FILE|-");
    // The default is not filled in: without --page-size the string stays empty. The check is
    // case-sensitive, so a4 is refused.
    pReport->add_option("--page-size", options.strPageSize, "the paper of --pdf (default A4)")
        ->check(CLI::IsMember({"A4", "Letter"}))
        ->needs(pPdf);

    CLI::App* pVerdict =
        AddCommand(app, options, "verdict",
                   "download, then judge the run that record N closes after today's standard "
                   "(exit 0 PASS, 5 FAIL, 6 NOT VALID)");
    pVerdict->add_option("--record", options.strRecord, "the record that closes the run, from 1")
        ->type_name("N")
        ->required();
    pVerdict
        ->add_option("--standard", options.strStandard,
                     "default: iso14644-1:2015 for ISO runs, eu-gmp-annex1:2022 for EC GMP runs")
        ->check(CLI::IsMember({"iso14644-1:2015", "eu-gmp-annex1:2022"}));
    CLI::Option* pVerdictJson = pVerdict->add_flag("--json", options.bJson, "as JSON");
    // Excluding works in both directions: --json with --pdf is refused in either order.
    CLI::Option* pVerdictPdf =
        pVerdict->add_option("--pdf", options.strPdfPath, "write the verdict's pages as PDF")
            ->type_name("FILE|-")
            ->excludes(pVerdictJson);
    pVerdict->add_option("--page-size", options.strPageSize, "the paper of --pdf (default A4)")
        ->check(CLI::IsMember({"A4", "Letter"}))
        ->needs(pVerdictPdf);

    CLI::App* pDelete = AddCommand(app, options, "delete",
                                   "erase every record on the counter, after three confirmations");
    pDelete->add_flag("--yes", options.bYes, "answer the three confirmations");
    pDelete->add_flag("--no-backup", options.bNoBackup,
                      "erase without first archiving and verifying every record");

    CLI::App* pArchive =
        AddCommand(app, options, "archive", "the archive of every download: list, show, verify");
    // Makes a bare "archive" an error, and guarantees the nested command whose name is read after
    // the parse.
    pArchive->require_subcommand(1);
    CLI::App* pArchiveList =
        AddCommand(*pArchive, options, "list", "one line per download, newest first");
    pArchiveList->add_option("--counter", options.strCounter, "only this counter's downloads")
        ->type_name("SERIAL");
    pArchiveList->add_option("--since", options.strSince, "only downloads from this day on")
        ->type_name("YYYY-MM-DD");
    pArchiveList->add_flag("--json", options.bJson, "as JSON");
    CLI::App* pShow = AddCommand(*pArchive, options, "show", "a download and its events");
    pShow->add_option("id", options.strDownloadId, "the download's number")->required();
    pShow->add_flag("--json", options.bJson, "as JSON");
    CLI::App* pLog = AddCommand(*pArchive, options, "log", "the audit trail, oldest first");
    pLog->add_flag("--json", options.bJson, "as JSON");
    CLI::App* pImport =
        AddCommand(*pArchive, options, "import", "keep a raw dump as a download (imported)");
    pImport->add_option("dump", options.strDumpPath, "a raw dump, as read --raw writes")
        ->type_name("DUMP.raw")
        ->required();
    pImport->add_flag(
        "--force", options.bForce,
        "keep records too whose time or mode no counter writes (never an empty dump)");
    CLI::App* pVerify = AddCommand(*pArchive, options, "verify",
                                   "rehash every record and download and walk the chains");
    pVerify
        ->add_option("--heads", options.strHeadsPath,
                     "check the chains against heads kept outside (archive heads wrote them)")
        ->type_name("FILE");
    AddCommand(*pArchive, options, "heads",
               "verify, then print the chain heads to keep outside the archive (printed, "
               "mailed, in a ticket)");
    CLI::App* pExport =
        AddCommand(*pArchive, options, "export", "write a download's raw records back out");
    pExport->add_option("id", options.strDownloadId, "the download's number")->required();
    pExport->add_option("--raw", options.strRawPath, "the records as the counter sent them")
        ->type_name("FILE|-")
        ->required();

    // --version needs no command.
    for (int n = 1; n < argc; ++n) {
        if (std::strcmp(argv[n], "--version") == 0) {
            strOut = std::string("vexlo ") + VEXLO_VERSION + "\n";
            return EXIT_OK;
        }
    }
    std::ostringstream out, err;
    std::string strProblem = CheckValues(argc, argv);
    if (strProblem.empty()) {
        try {
            // CallForHelp derives from ParseError, so its handler must come first, or a request
            // for help would end as a usage error.
            app.parse(argc, argv);
        } catch (const CLI::CallForHelp& help) {
            app.exit(help, out, err);
            strOut = out.str();
            return EXIT_OK;
        } catch (const CLI::ParseError& error) {
            strProblem = error.what();
        }
    }
    if (strProblem.empty()) {
        const CLI::App* pCommand = app.get_subcommands().front();
        options.strCommand = pCommand->get_name();
        if (options.strCommand == "archive")
            options.strArchiveCommand = pCommand->get_subcommands().front()->get_name();
        // Must come before CheckCombination, which refuses --range when bCsv is false.
        options.bCsv = pCsv->count() > 0;
        strProblem = CheckCombination(options, strRange);
    }
    // -1 is no exit status in CCliExit, so it tells the caller to go on and run the command;
    // strOut and strErr are then untouched.
    if (strProblem.empty())
        return -1;
    strErr = "vexlo: " + strProblem + "\nRun with --help for more information.\n";
    return EXIT_USAGE;
}
