// VexloSoft — `vexlo`'s commands, one row each, and the command line parsed from them.
#include "cli/CommandTable.h"

#include <CLI/CLI.hpp>
#include <cstring>
#include <memory>
#include <sstream>

#include "access/UserLedger.h"
#include "archive/Archive.h"
#include "cli/ArchiveCommands.h"
#include "cli/CliOutput.h"
#include "cli/Commands.h"
#include "cli/GraphCommand.h"
#include "cli/PlanCommands.h"
#include "cli/ReviewCommands.h"
#include "cli/RoomCommands.h"
#include "cli/UserCommands.h"
#include "store/ArchiveUri.h"

namespace {

// Names that CheckValues refuses when "=" and a value follow. IsFlag compares whole names, so a
// flag takes part in that refusal only when it is spelled out here just as it is registered with
// CLI11; "--ye=no" matches no row.
const char* const FLAGS[] = {"--help",  "-h",          "--version", "--verbose", "--yes",
                             "--stats", "--no-backup", "--json",    "--force",   "--review"};

// ParseCommandLine puts this text under the help of the program and of each command.
// VEXLO_DEFAULT_ARCHIVE_SHOWN has to be a string literal, because it is joined to its neighbours
// when compiled. The exit statuses are written out by hand, so a change of an EXIT_ constant must
// be repeated here.
const char* const FOOTER =
    "Every command takes --device URI: usb (the default), usb:VVVV:PPPP, sim (the simulated\n"
    "counter), sim:PATH (a simulated counter serving a raw dump) or archive:ID (an archived\n"
    "download, archive:latest the newest); VEXLO_DEVICE is used when the option is absent.\n"
    "FILE - is standard output.\n"
    "\n"
    "Every download from a counter is kept in the archive that --archive URI names:\n"
    "sqlite:PATH, postgresql://... or none (VEXLO_ARCHIVE when absent, "
    "else\n" VEXLO_DEFAULT_ARCHIVE_SHOWN
    "); from the demo counter sim only when an archive\n"
    "is named. delete erases only after every record is archived and read back.\n"
    "\n"
    "Exit status: 0 success, 1 failure, 2 bad command line or range, 3 no data on the\n"
    "counter, 4 cancelled, 5 verdict FAIL, 6 verdict NOT VALID, 7 trend: open flags,\n"
    "130 interrupted.";

// An exact comparison with each name, case included; the caller passes the name with its dashes
// and without "=" or what follows it.
bool IsFlag(const std::string& strName) {
    for (const char* pszFlag : FLAGS)
        if (strName == pszFlag)
            return true;
    return false;
}

// What CLI11 lets pass: a value given to a flag ("--yes=no" is no "yes") and an empty value,
// which would silently stand for a default.
std::string CheckValues(int argc, const char* const* argv) {
    // Starts at 1 because argv[0] is the program's name. That also makes argv[n - 1] below valid
    // for the first argument.
    for (int n = 1; n < argc; ++n) {
        const std::string strArg = argv[n];
        if (strArg.empty()) {
            // The argument before an empty one tells whose value it was: for read --csv "" it is
            // "--csv", and the message names that option.
            const std::string strPrevious = argv[n - 1];
            if (strPrevious.rfind("--", 0) == 0)
                return "option " + strPrevious + " was given an empty value";
            // The empty text followed no option, so it was meant as a positional, such as the id
            // of archive show.
            return "an empty argument was given";
        }
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. Positionals and a lone "-" for standard output are passed over.
        if (strArg.rfind("--", 0) != 0)
            continue;
        // Only the first "=" separates name from value, so "--label=3=by the door" gives the name
        // "--label" and leaves "3=by the door" whole.
        const std::size_t nEquals = strArg.find('=');
        if (nEquals == std::string::npos)
            continue;
        const std::string strName = strArg.substr(0, nEquals);
        // Tested before the empty value, so "--yes=" is told that the flag takes no value and not
        // that its value is empty.
        if (IsFlag(strName))
            return "option " + strName + " takes no value";
        // Nothing stands after the "=": "--csv=" has 6 characters with "=" at index 5, and 5 + 1
        // equals 6.
        if (nEquals + 1 == strArg.size())
            return "option " + strName + " was given an empty value";
    }
    // An empty text means that nothing was found. CheckRead and CheckGraph report to their callers
    // in the same way.
    return {};
}

// ParseCommandLine calls this for the program itself and again for each command and group, always
// with the same common. An option therefore works on either side of the command's name: "vexlo
// --device sim list" and "vexlo list --device sim" fill the same field.
void AddCommon(CLI::App& app, CCommonOptions& common) {
    app.add_option("--device", common.strDevice,
                   "usb (the default), usb:VVVV:PPPP, sim, sim:PATH or archive:ID")
        ->type_name("URI");
    app.add_flag("--verbose", common.bVerbose, "print the detail of a failure");
    app.add_option("--archive", common.strArchive,
                   "sqlite:PATH, postgresql://... or none (default: VEXLO_ARCHIVE, "
                   "else " VEXLO_DEFAULT_ARCHIVE_SHOWN ")")
        ->type_name("URI");
    // Without the option the field keeps what it held before the parse. The fallback named in the
    // help is not applied here, and a new default must not be set here either without changing
    // that text.
    app.add_option("--login", common.strLogin,
                   "the user id, in an archive under access control (default: VEXLO_LOGIN, "
                   "else asked)")
        ->type_name("ID");
    app.add_option("--password-fd", common.strPasswordFd,
                   "read the passwords asked from this file descriptor, a line each, in the "
                   "order asked (default: typed unseen on the terminal)")
        ->type_name("N");
}

// Decides the second argument of SetOutputMode for commands that write to a FILE. An option that
// was not given leaves its path empty, which is not the name of standard output, so messages then
// stay on standard output.
bool IsStandardOutput(const std::string& strPath) {
    return strPath == STDOUT_NAME;
}

// A counter command: opens its session, then runs with its options; bData: its data goes to
// standard output.
template <typename TOptions>
void ChooseOnCounter(CCliRunner& chosen, std::shared_ptr<TOptions> pOptions, bool bData,
                     int (*pfnRun)(const TOptions&, CCommandContext&)) {
    // The runner is called after the parse, when the CLI::App and the Define function's locals are
    // gone. It therefore copies the shared pointer, which keeps the options alive, together with
    // bData and the function pointer. Nothing from the parser may be captured here.
    chosen = [pOptions, bData, pfnRun](const CCommonOptions& common) {
        // Comes before RunOnCounter so that whatever opening the session prints already follows
        // the mode. Set later, a message could land on standard output in the middle of the data.
        SetOutputMode(common.bVerbose, bData);
        return RunOnCounter(common,
                            [&](CCommandContext& context) { return pfnRun(*pOptions, context); });
    };
}

// An archive command: opens the archive, then runs with its options; bMayMake: it may make the
// archive where there is none (it adds an archive's first rows).
template <typename TOptions>
void ChooseOnArchive(CCliRunner& chosen, std::shared_ptr<TOptions> pOptions, bool bData,
                     int (*pfnRun)(const TOptions&, CArchive&), bool bMayMake = false) {
    // Works as the runner of ChooseOnCounter does: all it needs is copied, because it runs after
    // the parser is gone. The inner lambda borrows those copies by reference, so it may be used
    // only while RunOnArchive is running.
    chosen = [pOptions, bData, pfnRun, bMayMake](const CCommonOptions& common) {
        SetOutputMode(common.bVerbose, bData);
        return RunOnArchive(
            common, [&](CArchive& archive) { return pfnRun(*pOptions, archive); }, true, bMayMake);
    };
}

// A command without options of its own.
CCliRunner WithoutCounterOptions(int (*pfnRun)(CCommandContext&)) {
    // Returns the runner where ChooseOnCounter assigns it. With no options to keep alive, a copy
    // of the function pointer is all it holds. The output mode is fixed to false, so what such a
    // command says through Tell goes to standard output.
    return [pfnRun](const CCommonOptions& common) {
        SetOutputMode(common.bVerbose, false);
        return RunOnCounter(common, pfnRun, false);
    };
}

// The archive's counterpart of WithoutCounterOptions. RunOnArchive gets its default arguments, so
// a command that may make an archive cannot be defined through this.
CCliRunner WithoutArchiveOptions(int (*pfnRun)(CArchive&)) {
    return [pfnRun](const CCommonOptions& common) {
        SetOutputMode(common.bVerbose, false);
        return RunOnArchive(common, pfnRun);
    };
}

// CLI11 calls the callback during the parse, and only for the command that was named. It just
// stores a runner; the work starts when the caller of ParseCommandLine invokes chosen. That
// variable belongs to the caller and outlives the parser, so capturing it by reference holds.
void DefineDevices(CLI::App& command, CCliRunner& chosen) {
    command.callback([&chosen] { chosen = WithoutCounterOptions(RunDevices); });
}

// Same path as DefineDevices: no options of its own, and only the stored runner does any work.
void DefineCount(CLI::App& command, CCliRunner& chosen) {
    command.callback([&chosen] { chosen = WithoutCounterOptions(RunCount); });
}

// The rules of read's options that CLI11 cannot state, in the words vexlo has always used.
std::string CheckRead(const CReadOptions& options) {
    // Only the presence of a "-" is tested: "5" is refused, "5-12" passes, and so does "a-b".
    // Whether both ends are numbers that fit the records is not settled here.
    if (!options.strRange.empty()) {
        if (options.strRange.find('-') == std::string::npos)
            return "--range wants START-END, for example --range 5-12";
        if (!options.bCsv)
            return "--range chooses the records of the CSV file: give --csv too";
    }
    // The two files would run into each other on one stream, and a reader could not tell where one
    // ends. One of them on standard output with the other in a file is accepted.
    if (IsStandardOutput(options.strCsvPath) && IsStandardOutput(options.strRawPath))
        return "--csv - and --raw - cannot both write to standard output";
    return {};
}

// Builds its own runner instead of using ChooseOnCounter, because CheckRead has to look at the
// options together before a counter is opened.
void DefineRead(CLI::App& command, CCliRunner& chosen) {
    // The options live in shared storage because CLI11 writes into them after this function has
    // returned. The callback's copy of p keeps the fields valid during the parse, and the runner's
    // copy keeps them until the command is done. The other Define functions with options follow
    // the same pattern.
    auto p = std::make_shared<CReadOptions>();
    // With expected(0, 1) a bare --csv is accepted and brings no name, so an empty strCsvPath
    // alone cannot tell "--csv" from no --csv at all. The option's count, read in the callback,
    // tells them apart. An empty name typed on purpose never gets this far, since CheckValues
    // refuses it.
    CLI::Option* pCsv =
        command
            .add_option("--csv", p->strCsvPath,
                        "write the records as CSV; without FILE a name from the local time")
            ->expected(0, 1)
            ->type_name("[FILE|-]");
    command.add_option("--range", p->strRange, "only records START to END in the CSV")
        ->type_name("START-END");
    command.add_option("--raw", p->strRawPath, "write the records as received")
        ->type_name("FILE|-");
    command.callback([p, pCsv, &chosen] {
        // Has to happen in the callback: before the parse the count is still 0, and pCsv belongs
        // to the CLI::App, which is gone when the runner is called.
        p->bCsv = pCsv->count() > 0;
        chosen = [p](const CCommonOptions& common) {
            // Runs before RunOnCounter, so a bad combination ends with EXIT_USAGE and no session
            // is opened for it. RefuseUsage writes to standard error whatever the output mode, so
            // it does not need SetOutputMode first.
            const std::string strProblem = CheckRead(*p);
            if (!strProblem.empty())
                return RefuseUsage(strProblem);
            // One of the two on standard output is enough to move the messages to standard error:
            // with "--raw - --csv out.csv" only the raw bytes may appear on standard output.
            SetOutputMode(common.bVerbose,
                          IsStandardOutput(p->strCsvPath) || IsStandardOutput(p->strRawPath));
            return RunOnCounter(common,
                                [p](CCommandContext& context) { return RunRead(*p, context); });
        };
    });
}

// The false given to ChooseOnCounter leaves Tell on standard output, with or without --stats.
void DefineList(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CListOptions>();
    command.add_flag("--stats", p->bStats, "unfold every statistic block");
    command.callback([p, &chosen] { ChooseOnCounter(chosen, p, false, RunList); });
}

// For commands that cannot do without a record. graph, room assign and sign declare their own
// --record because it is optional there. The value is kept as text, so the parse accepts any N;
// strRecord must live as long as the parse, since CLI11 keeps the reference.
void AddRecordOption(CLI::App& command, std::string& strRecord, const char* pszHelp) {
    command.add_option("--record", strRecord, pszHelp)->type_name("N")->required();
}

void DefineInfo(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CRecordOptions>();
    // info and report share CRecordOptions and RunReport; this field is what tells RunReport which
    // of the two was asked for. DefineReport leaves it at its default.
    p->bInfo = true;
    AddRecordOption(command, p->strRecord, "the record, from 1");
    command.callback([p, &chosen] { ChooseOnCounter(chosen, p, false, RunReport); });
}

// Adds the pair --pdf and --page-size in one place, so report, verdict, plan check, review batch
// and trend accept the same spelling. It returns the --pdf option so that a caller with --json can
// make the two exclude each other.
CLI::Option* AddPdfOptions(CLI::App& command, std::string& strPdfPath, std::string& strPageSize,
                           const char* pszHelp) {
    CLI::Option* pPdf = command.add_option("--pdf", strPdfPath, pszHelp)->type_name("FILE|-");
    // The name must match exactly: "Letter" is accepted, "letter" is not. needs(pPdf) refuses a
    // paper size without --pdf, where it would have no effect. Without the option strPageSize is
    // left as it was; A4 is not written into it here.
    command.add_option("--page-size", strPageSize, "the paper of --pdf (default A4)")
        ->check(CLI::IsMember({"A4", "Letter"}))
        ->needs(pPdf);
    return pPdf;
}

void DefineReport(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CRecordOptions>();
    AddRecordOption(command, p->strRecord, "the record, from 1");
    AddPdfOptions(command, p->strPdfPath, p->strPageSize, "write the printed pages as PDF");
    // The path is tested inside the callback, once the parse has filled it. Tested while the
    // command is being defined, strPdfPath would not yet hold the user's value and "--pdf -" would
    // mix messages into the PDF.
    command.callback(
        [p, &chosen] { ChooseOnCounter(chosen, p, IsStandardOutput(p->strPdfPath), RunReport); });
}

void DefineVerdict(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CVerdictOptions>();
    AddRecordOption(command, p->strRecord, "the record that closes the run, from 1");
    // Without --standard the field stays as it was, because the default depends on the kind of
    // run, which is known only after the records are read. The two accepted names are repeated in
    // DefineSign and have to change together.
    command
        .add_option("--standard", p->strStandard,
                    "default: iso14644-1:2015 for ISO runs, eu-gmp-annex1:2022 for EC GMP runs")
        ->check(CLI::IsMember({"iso14644-1:2015", "eu-gmp-annex1:2022"}));
    // Kept in a variable so that --pdf can exclude it: one call of verdict gives JSON or PDF, not
    // both.
    CLI::Option* pJson = command.add_flag("--json", p->bJson, "as JSON");
    AddPdfOptions(command, p->strPdfPath, p->strPageSize, "write the verdict's pages as PDF")
        ->excludes(pJson);
    command.callback([p, &chosen] {
        // Two ways to put data on standard output: JSON, or a PDF whose FILE is "-". A PDF written
        // to a named file leaves the messages on standard output.
        ChooseOnCounter(chosen, p, p->bJson || IsStandardOutput(p->strPdfPath), RunVerdict);
    });
}

// Has its own runner, as read does, because the options must be checked as a whole before a
// counter is opened. Here the check also hands on a CGraphRequest.
void DefineGraph(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CGraphOptions>();
    command.add_option("--out", p->strOutPath, "the image to write: FILE.png, FILE.pdf or -")
        ->type_name("FILE|-")
        ->required();
    command.add_option("--format", p->strFormat, "png or pdf (default: from --out's name)")
        ->check(CLI::IsMember({"png", "pdf"}));
    // The pointers to --range and --channels are kept only for --record below, which excludes
    // both: it draws the locations of one run, so choosing records or channels as well is refused
    // by the parse.
    CLI::Option* pRange = command.add_option("--range", p->strRange, "only records START to END")
                              ->type_name("START-END");
    CLI::Option* pChannels =
        command.add_option("--channels", p->strChannels, "only these channels (default: all)")
            ->type_name("1,3");
    command.add_flag("--linear", p->bLinear, "a linear value axis (default: logarithmic)");
    command.add_option("--size", p->strSize, "the PNG's size in pixels (default 1200x700)")
        ->type_name("WxH");
    command
        .add_option("--record", p->strRecord,
                    "the locations of the run that record N closes, against the class limit")
        ->type_name("N")
        ->excludes(pRange)
        ->excludes(pChannels);
    command.callback([p, &chosen] {
        chosen = [p](const CCommonOptions& common) {
            // CheckGraph and RunGraph work on the same request, so RunGraph must not be called
            // without the check before it. The shared pointer is copied into the inner lambda
            // together with p.
            auto pRequest = std::make_shared<CGraphRequest>();
            const std::string strProblem = CheckGraph(*p, *pRequest);
            if (!strProblem.empty())
                return RefuseUsage(strProblem);
            // Only the image counts as data here: with "--out -" its bytes have standard output to
            // themselves and the messages move to standard error.
            SetOutputMode(common.bVerbose, IsStandardOutput(p->strOutPath));
            return RunOnCounter(common, [p, pRequest](CCommandContext& context) {
                return RunGraph(*p, *pRequest, context);
            });
        };
    });
}

void DefineDelete(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CDeleteOptions>();
    command.add_flag("--yes", p->bYes, "answer the three confirmations");
    command.add_flag("--no-backup", p->bNoBackup,
                     "erase without first archiving and verifying every record");
    // Not marked required, because the need for it depends on the archive's access control, which
    // the parse knows nothing about. The condition is left to RunDelete.
    command.add_option("--reason", p->strReason,
                       "why there is no backup (required under access control)");
    command.callback([p, &chosen] { ChooseOnCounter(chosen, p, false, RunDelete); });
}

void DefineArchiveList(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CArchiveListOptions>();
    command.add_option("--counter", p->strCounter, "only this counter's downloads")
        ->type_name("SERIAL");
    command.add_option("--since", p->strSince, "only downloads from this day on")
        ->type_name("YYYY-MM-DD");
    command.add_flag("--json", p->bJson, "as JSON");
    // bJson also serves as bData: JSON is meant for another program, so messages must not be mixed
    // into it. The other commands with --json do the same.
    command.callback([p, &chosen] { ChooseOnArchive(chosen, p, p->bJson, RunArchiveList); });
}

void DefineArchiveShow(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CArchiveShowOptions>();
    // A name without dashes makes a positional in CLI11: the number is typed as "archive show 12",
    // with no option name in front.
    command.add_option("id", p->strDownloadId, "the download's number")->required();
    command.add_flag("--json", p->bJson, "as JSON");
    command.callback([p, &chosen] { ChooseOnArchive(chosen, p, p->bJson, RunArchiveShow); });
}

void DefineArchiveLog(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CArchiveLogOptions>();
    command.add_option("--user", p->strUser, "only this user's events")->type_name("NAME");
    command
        .add_option("--kind", p->strKind, "only events of this kind (download, erase begun, ...)")
        ->type_name("KIND");
    command.add_option("--since", p->strSince, "only events from this day on")
        ->type_name("YYYY-MM-DD");
    command.add_option("--until", p->strUntil, "only events up to this day, included")
        ->type_name("YYYY-MM-DD");
    command.add_option("--download", p->strDownloadId, "only the events of this download")
        ->type_name("N");
    // Kept so that --csv can exclude it: either would be the command's data, and both could ask
    // for standard output at once.
    CLI::Option* pJson = command.add_flag("--json", p->bJson, "as JSON");
    command.add_option("--csv", p->strCsvPath, "write the events as CSV")
        ->type_name("FILE|-")
        ->excludes(pJson);
    command.add_flag("--review", p->bReview,
                     "sign the events shown as Reviewed (a reviewer, with the password)");
    command.callback([p, &chosen] {
        // ChooseOnArchive does not fit here: RunArchiveLog takes the common options as well, and
        // the helper passes only the command's own options and the archive.
        chosen = [p](const CCommonOptions& common) {
            SetOutputMode(common.bVerbose, p->bJson || IsStandardOutput(p->strCsvPath));
            return RunOnArchive(
                common, [&](CArchive& archive) { return RunArchiveLog(*p, common, archive); });
        };
    });
}

void DefineArchiveImport(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CArchiveImportOptions>();
    command.add_option("dump", p->strDumpPath, "a raw dump, as read --raw writes")
        ->type_name("DUMP.raw")
        ->required();
    command.add_flag("--force", p->bForce,
                     "keep records too whose time or mode no counter writes (never an empty "
                     "dump)");
    // The last argument allows a missing archive to be made, since an imported dump can be the
    // first thing kept in it. Of the commands that go through ChooseOnArchive only this one and
    // room add ask for that.
    command.callback([p, &chosen] { ChooseOnArchive(chosen, p, false, RunArchiveImport, true); });
}

void DefineArchiveVerify(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CArchiveVerifyOptions>();
    // Optional: strHeadsPath stays empty without it, and the verification then has no outside
    // heads to compare with.
    command
        .add_option("--heads", p->strHeadsPath,
                    "check the chains against heads kept outside (archive heads wrote them)")
        ->type_name("FILE");
    command.callback([p, &chosen] { ChooseOnArchive(chosen, p, false, RunArchiveVerify); });
}

void DefineArchiveHeads(CLI::App& command, CCliRunner& chosen) {
    // Has no options to keep, hence WithoutArchiveOptions; the heads go out as ordinary messages
    // on standard output.
    command.callback([&chosen] { chosen = WithoutArchiveOptions(RunArchiveHeads); });
}

void DefineArchiveExport(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CArchiveExportOptions>();
    command.add_option("id", p->strDownloadId, "the download's number")->required();
    // Required, because writing these bytes is all the command does; "-" sends them to standard
    // output and the messages to standard error.
    command.add_option("--raw", p->strRawPath, "the records as the counter sent them")
        ->type_name("FILE|-")
        ->required();
    command.callback([p, &chosen] {
        ChooseOnArchive(chosen, p, IsStandardOutput(p->strRawPath), RunArchiveExport);
    });
}

void DefineRoomAdd(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CRoomAddOptions>();
    command.add_option("name", p->strName, "the room's name")->required();
    // Class, occupancy, area and locations are required by the parse whether the room is new or
    // already there, so changing a room means giving these values again, not just the one that
    // changes.
    command.add_option("--class", p->strClass, "\"ISO 7\", \"Grade B\", ...")->required();
    command.add_option("--occupancy", p->strOccupancy, "at-rest or in-operation")->required();
    command.add_option("--area", p->strArea, "the floor area in m²")->required();
    command.add_option("--locations", p->strLocations, "the number of sampling locations")
        ->required();
    command.add_option("--label", p->labels, "a location's label, for example \"3=by the door\"")
        ->type_name("N=TEXT");
    command
        .add_option("--rule", p->rules,
                    "an adverse-trend rule's count: consecutive, locations-one-day, five-micron "
                    "or window-days (0: off)")
        ->type_name("KEY=N");
    // Optional for the parse, which cannot know whether the room exists; the condition in the help
    // is left to RunRoomAdd.
    command.add_option("--reason", p->strReason, "why (needed to change a room)");
    command.callback([p, &chosen] { ChooseOnArchive(chosen, p, false, RunRoomAdd, true); });
}

void DefineRoomList(CLI::App& command, CCliRunner& chosen) {
    // room list, room show and levels show share CRoomShowOptions. The list adds no name, so
    // strName keeps its default here.
    auto p = std::make_shared<CRoomShowOptions>();
    command.add_flag("--json", p->bJson, "as JSON");
    command.callback([p, &chosen] { ChooseOnArchive(chosen, p, p->bJson, RunRoomList); });
}

void DefineRoomShow(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CRoomShowOptions>();
    command.add_option("name", p->strName, "the room's name")->required();
    command.add_flag("--json", p->bJson, "as JSON");
    command.callback([p, &chosen] { ChooseOnArchive(chosen, p, p->bJson, RunRoomShow); });
}

// No option here is required or excludes another, so the parse accepts any combination, even none
// at all. Which ones make sense together is for RunRoomAssign to decide. --record is declared
// directly because AddRecordOption would make it mandatory.
void DefineRoomAssign(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CRoomAssignOptions>();
    command.add_option("--room", p->strRoom,
                       "the room (none: taken back, with --replaces); without it, --record "
                       "proposes the rooms that match the run");
    command.add_option("--record", p->strRecord, "the record that closes the run, from 1")
        ->type_name("N");
    command.add_option("--range", p->strRange, "records START to END of routine monitoring")
        ->type_name("START-END");
    command.add_option("--replaces", p->strReplaces, "the assignment that this corrects")
        ->type_name("ENTRY");
    command.add_option("--reason", p->strReason, "why (needed for a correction)");
    command
        .add_option("--state", p->strState,
                    "the occupancy state the records were taken in (default: the room's)")
        ->type_name("at-rest|in-operation");
    command.add_option("--batch", p->strBatch,
                       "the batch, lot or media-fill run that the records cover");
    // Runs on a counter session and not on the archive alone, because the records assigned come
    // from --device, which may also name an archived download as archive:ID.
    command.callback([p, &chosen] { ChooseOnCounter(chosen, p, false, RunRoomAssign); });
}

void DefineLevelsSet(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CLevelsSetOptions>();
    command.add_option("--room", p->strRoom, "the room")->required();
    command.add_option("--size", p->strSize, "the particle size in µm")->required();
    command.add_option("--location", p->strLocation, "one location (default: every location)");
    // Neither --alert nor --action is required, so a line with neither passes the parse and
    // reaches RunLevelsSet.
    command.add_option("--alert", p->strAlert, "the alert level, particles/m³");
    command.add_option("--action", p->strAction,
                       "the action level, particles/m³ (default: the room's limit)");
    command.add_option("--from", p->strFrom, "when they hold from, on the counter's clock")
        ->type_name("\"YYYY-MM-DD HH:MM:SS\"")
        ->required();
    command.add_option("--reason", p->strReason, "why")->required();
    command.callback([p, &chosen] { ChooseOnArchive(chosen, p, false, RunLevelsSet); });
}

void DefineLevelsShow(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CRoomShowOptions>();
    // The field is strName, shared with room show, although the option is called --room here.
    command.add_option("--room", p->strName, "the room")->required();
    command.add_flag("--json", p->bJson, "as JSON");
    command.callback([p, &chosen] { ChooseOnArchive(chosen, p, p->bJson, RunLevelsShow); });
}

void DefinePlanShow(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CPlanShowOptions>();
    command.add_option("--room", p->strRoom, "the room")->required();
    command.add_flag("--json", p->bJson, "as JSON");
    command.callback([p, &chosen] { ChooseOnArchive(chosen, p, p->bJson, RunPlanShow); });
}

// Only the room and the reason are required, so a new version can change a single value.
// RunPlanSet has to tell a value that was not given from one given as "none", which several of
// these options accept as a word of its own.
void DefinePlanSet(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CPlanSetOptions>();
    command.add_option("--room", p->strRoom, "the room")->required();
    command.add_option("--reason", p->strReason, "why")->required();
    command.add_option("--floor", p->strFloor, "the floor's outline for the sketch, metres")
        ->type_name("WIDTHxDEPTH");
    command.add_option("--samples", p->strSamples,
                       "classification: the samples at each location (default 1)");
    command.add_option("--litres", p->strLitres,
                       "classification: a sample's least volume (default: ISO 14644-1 A.4.4's)");
    // Each option fills its own field before RunPlanSet reads them, so the order typed makes no
    // difference: "--every day --location 1,3" means the same as "--location 1,3 --every day".
    // "Below" in the help refers to the order of the help text.
    command
        .add_option("--location", p->strLocations,
                    "the locations that the options below set (default: every location)")
        ->type_name("N,N-M");
    command
        .add_option("--at", p->strAt, "the location's place on the floor, metres (none: no place)")
        ->type_name("X,Y");
    command
        .add_option("--sizes", p->strSizes,
                    "the particle sizes judged, µm (standard: the standard's own)")
        ->type_name("0.5,5");
    command.add_option("--every", p->strEvery,
                       "monitoring: shift, day, week, month or N days (3d); none: not sampled");
    command
        .add_option("--state", p->strState,
                    "the occupancy state of that schedule (default: the room's)")
        ->type_name("at-rest|in-operation");
    command.add_option("--volume", p->strVolume, "monitoring: a sample's least volume, litres");
    command.add_option("--minutes", p->strMinutes, "monitoring: a sample's least duration");
    command.callback([p, &chosen] { ChooseOnArchive(chosen, p, false, RunPlanSet); });
}

void DefinePlanCheck(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CPlanCheckOptions>();
    command.add_option("--room", p->strRoom, "the room")->required();
    command.add_option("--since", p->strSince, "from this day (or time) on")
        ->type_name("YYYY-MM-DD");
    command.add_option("--until", p->strUntil, "up to this day (or time)")->type_name("YYYY-MM-DD");
    // plan check, review batch and trend arrange their output alike: --json excludes --pdf, and
    // messages leave standard output for JSON or for a PDF written to "-".
    CLI::Option* pJson = command.add_flag("--json", p->bJson, "as JSON");
    AddPdfOptions(command, p->strPdfPath, p->strPageSize,
                  "write the sampling plan report (the plan, its check, the floor sketch) as PDF")
        ->excludes(pJson);
    command.callback([p, &chosen] {
        ChooseOnArchive(chosen, p, p->bJson || IsStandardOutput(p->strPdfPath), RunPlanCheck);
    });
}

void DefinePlanDue(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CPlanDueOptions>();
    command.add_option("--room", p->strRoom, "the room")->required();
    // The 7 stands only in the help text; without the option strDays is left as it was, and
    // RunPlanDue has to supply the default.
    command.add_option("--days", p->strDays, "the days ahead (default 7)")->type_name("N");
    command.add_flag("--json", p->bJson, "as JSON");
    command.callback([p, &chosen] { ChooseOnArchive(chosen, p, p->bJson, RunPlanDue); });
}

void DefineReviewList(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CReviewListOptions>();
    // All the filters are optional and independent of one another; with none given the list is not
    // narrowed by room or day.
    command.add_option("--room", p->strRoom, "what is assigned to this room");
    command.add_option("--since", p->strSince, "downloads ended on this day or later")
        ->type_name("YYYY-MM-DD");
    command.add_option("--until", p->strUntil, "downloads ended up to this day")
        ->type_name("YYYY-MM-DD");
    command.add_flag("--json", p->bJson, "as JSON");
    command.callback([p, &chosen] { ChooseOnArchive(chosen, p, p->bJson, RunReviewList); });
}

void DefineReviewBatch(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CReviewBatchOptions>();
    // A positional: the batch is typed right after the command. A name with spaces has to be
    // quoted in the shell to arrive as one argument.
    command.add_option("batch", p->strBatch, "the batch, lot or media-fill run")->required();
    CLI::Option* pJson = command.add_flag("--json", p->bJson, "as JSON");
    AddPdfOptions(command, p->strPdfPath, p->strPageSize, "write the batch's record as PDF")
        ->excludes(pJson);
    command.callback([p, &chosen] {
        ChooseOnArchive(chosen, p, p->bJson || IsStandardOutput(p->strPdfPath), RunReviewBatch);
    });
}

void DefineTrend(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CTrendOptions>();
    // One room is judged per call. --since and --until are optional and may each be given alone.
    command.add_option("--room", p->strRoom, "the room")->required();
    command.add_option("--since", p->strSince, "from this day (or time) on")
        ->type_name("YYYY-MM-DD");
    command.add_option("--until", p->strUntil, "up to this day (or time)")->type_name("YYYY-MM-DD");
    CLI::Option* pJson = command.add_flag("--json", p->bJson, "as JSON");
    AddPdfOptions(command, p->strPdfPath, p->strPageSize,
                  "write the trend report (levels, excursions, flags, charts) as PDF")
        ->excludes(pJson);
    command.callback([p, &chosen] {
        ChooseOnArchive(chosen, p, p->bJson || IsStandardOutput(p->strPdfPath), RunTrend);
    });
}

void DefineAck(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CAckOptions>();
    command.add_option("--room", p->strRoom, "the room")->required();
    command.add_option("--flag", p->strFlag, "the flag's key, as trend shows it")->required();
    command.add_option("--comment", p->strComment, "what was found and done")->required();
    // type_name only shows the choices in the help, it does not enforce them: there is no IsMember
    // here, so another word passes the parse. The same goes for the link to --reference, which the
    // parse does not check.
    command
        .add_option("--outcome", p->strOutcome,
                    "a disposition: the investigation's outcome (a deviation opened needs "
                    "--reference)")
        ->type_name("no-impact|impact-assessed|deviation-opened");
    command.add_option("--reference", p->strReference, "the deviation's or CAPA's number");
    command.callback([p, &chosen] { ChooseOnArchive(chosen, p, false, RunAck); });
}

// For commands where a reason is mandatory and the options are a CUserOptions. Commands that need
// one only in some cases, such as delete or room add, declare --reason themselves without
// required().
void AddReason(CLI::App& command, CUserOptions& options) {
    command.add_option("--reason", options.strReason, "why (kept in the audit trail)")->required();
}

void DefineUserAdd(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CUserOptions>();
    command.add_option("id", p->strUserId, "the user's id: letters, digits, '.', '_', '-'")
        ->required();
    command.add_option("--name", p->strName, "the full name, as signatures show it")->required();
    command.add_option("--role", p->strRole, "operator, reviewer or administrator")->required();
    AddReason(command, *p);
    command.callback([p, &chosen] {
        // Needs the common options beside its own, which ChooseOnArchive does not pass on.
        chosen = [p](const CCommonOptions& common) {
            SetOutputMode(common.bVerbose, false);
            // The last true lets the archive be made where there is none, so the first user can be
            // added before any download was kept.
            return RunOnArchive(
                common, [&](CArchive& archive) { return RunUserAdd(*p, common, archive); }, true,
                true);
        };
    });
}

// Takes no --role: the new user's role is fixed by the command. Options are shared with the other
// user commands through CUserOptions.
void DefineUserRecover(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CUserOptions>();
    command.add_option("id", p->strUserId, "the new administrator's id")->required();
    command.add_option("--name", p->strName, "the full name, as signatures show it")->required();
    AddReason(command, *p);
    command.callback([p, &chosen] {
        chosen = [p](const CCommonOptions& common) {
            SetOutputMode(common.bVerbose, false);
            return RunOnArchive(
                common, [&](CArchive& archive) { return RunUserRecover(*p, common, archive); },
                false);
        };
    });
}

void DefineUserList(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CUserOptions>();
    command.add_flag("--json", p->bJson, "as JSON");
    command.callback([p, &chosen] { ChooseOnArchive(chosen, p, p->bJson, RunUserList); });
}

// role, reset, disable, unlock.
void DefineUserChange(CLI::App& command, CCliRunner& chosen, const char* pszKind) {
    // One definition serves four commands, told apart by pszKind. The rows of the table hold plain
    // functions of two parameters, so the small functions below supply the third.
    auto p = std::make_shared<CUserOptions>();
    command.add_option("id", p->strUserId, "the user's id")->required();
    // Compares the text, not the pointers. Only the role change has a second positional, and it is
    // declared after the id, which fixes the order: "user role ID ROLE". For the other three a
    // second word is refused by the parse.
    if (std::strcmp(pszKind, USER_ROLE) == 0)
        command.add_option("role", p->strRole, "operator, reviewer or administrator")->required();
    AddReason(command, *p);
    // The pointer pszKind is copied, not its text, so it must point to a string that still exists
    // when the runner is called, as the USER_ constants do.
    command.callback([p, pszKind, &chosen] {
        chosen = [p, pszKind](const CCommonOptions& common) {
            SetOutputMode(common.bVerbose, false);
            return RunOnArchive(common, [&](CArchive& archive) {
                return RunUserChange(pszKind, *p, common, archive);
            });
        };
    });
}

// This and the next three exist to give the table a function of the right shape. The command's
// name and the kind need not match: reset passes USER_PASSWORD.
void DefineUserRole(CLI::App& command, CCliRunner& chosen) {
    DefineUserChange(command, chosen, USER_ROLE);
}
void DefineUserReset(CLI::App& command, CCliRunner& chosen) {
    DefineUserChange(command, chosen, USER_PASSWORD);
}
void DefineUserDisable(CLI::App& command, CCliRunner& chosen) {
    DefineUserChange(command, chosen, USER_DISABLED);
}
void DefineUserUnlock(CLI::App& command, CCliRunner& chosen) {
    DefineUserChange(command, chosen, USER_UNLOCKED);
}

// Listed under archive in the table, but it borrows CUserOptions because a reason is all it takes
// and AddReason fills that type.
void DefineClockCorrected(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CUserOptions>();
    AddReason(command, *p);
    command.callback([p, &chosen] { ChooseOnArchive(chosen, p, false, RunClockCorrected); });
}

void DefineUserSettings(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CUserOptions>();
    // Each setting is optional and only the reason is required. The ranges in these help texts are
    // not enforced by the parse; a value outside them reaches RunUserSettings as typed.
    command.add_option("--min-length", p->strMinLength, "a password's least length (12 to 128)")
        ->type_name("N");
    command
        .add_option("--expiry-days", p->strExpiryDays, "days until a password expires (0: never)")
        ->type_name("N");
    command.add_option("--idle-minutes", p->strIdleMinutes, "the window locks after (1 to 240)")
        ->type_name("N");
    command
        .add_option("--key-memory-mib", p->strKeyMemoryMib,
                    "Argon2id's memory for the keys' seals (256 to 4096; 0: the least, 256)")
        ->type_name("N");
    command
        .add_option("--key-passes", p->strKeyPasses,
                    "Argon2id's passes for the keys' seals (3 to 10; 0: the least, 3)")
        ->type_name("N");
    AddReason(command, *p);
    command.callback([p, &chosen] { ChooseOnArchive(chosen, p, false, RunUserSettings); });
}

void DefineUserPasswd(CLI::App& command, CCliRunner& chosen) {
    command.callback([&chosen] {
        chosen = [](const CCommonOptions& common) {
            SetOutputMode(common.bVerbose, false);
            // Passes false for the third argument, as user recover does, while the other archive
            // commands pass true or leave the default. Passwords are not taken on the command
            // line: only common goes to RunUserPasswd.
            return RunOnArchive(
                common, [&](CArchive& archive) { return RunUserPasswd(common, archive); }, false);
        };
    });
}

void DefineSign(CLI::App& command, CCliRunner& chosen) {
    auto p = std::make_shared<CSignOptions>();
    // Optional, unlike the --record of verdict: leaving it out signs the whole download. That is
    // why AddRecordOption is not used.
    command
        .add_option("--record", p->strRecord,
                    "the record that closes the run whose verdict is signed (default: the "
                    "download as a whole)")
        ->type_name("N");
    // The same two names as in DefineVerdict, so a verdict can be signed under the standard it was
    // judged by.
    command.add_option("--standard", p->strStandard, "the verdict's standard, as verdict takes it")
        ->check(CLI::IsMember({"iso14644-1:2015", "eu-gmp-annex1:2022"}));
    command.add_option("--meaning", p->strMeaning, "performed, reviewed or approved")->required();
    command.callback([p, &chosen] {
        chosen = [p](const CCommonOptions& common) {
            SetOutputMode(common.bVerbose, false);
            // RunSign needs the common options too, so the runner is built here and not by
            // ChooseOnCounter.
            return RunOnCounter(
                common, [&](CCommandContext& context) { return RunSign(*p, common, context); });
        };
    });
}

}  // namespace

// Each row gives the parent's name (empty at the top level), the command's name, its help and the
// function that defines its options; nullptr marks a group that only holds other commands. A
// group's row must stand before its children, because ParseCommandLine looks the parent up while
// it walks the rows. The list is built on the first call and lives until the program ends, so the
// reference stays valid.
const std::vector<CCliCommandRow>& CliCommandTable() {
    static const std::vector<CCliCommandRow> s_rows = {
        {"", "devices", "list the counters that can be reached, and why one cannot", DefineDevices},
        {"", "count", "print how many records the counter holds", DefineCount},
        {"", "read", "download every record; write them as CSV and/or as a raw dump", DefineRead},
        {"", "list", "download, then print the rows of the record list, TAB separated", DefineList},
        {"", "info", "download, then print record N's details as Data Info shows them", DefineInfo},
        {"", "report", "download, then print record N's classification report", DefineReport},
        {"", "verdict",
         "download, then judge the run that record N closes after today's standard (exit 0 "
         "PASS, 5 FAIL, 6 NOT VALID)",
         DefineVerdict},
        {"", "graph",
         "download, then draw the records' concentrations (or a run's locations) as PNG or PDF",
         DefineGraph},
        {"", "delete", "erase every record on the counter, after three confirmations",
         DefineDelete},
        {"", "archive", "the archive of every download: list, show, verify", nullptr},
        {"archive", "list", "one line per download, newest first", DefineArchiveList},
        {"archive", "show", "a download and its events", DefineArchiveShow},
        {"archive", "log", "the audit trail, oldest first", DefineArchiveLog},
        {"archive", "import", "keep a raw dump as a download (imported)", DefineArchiveImport},
        {"archive", "verify", "rehash every record and download and walk the chains",
         DefineArchiveVerify},
        {"archive", "heads",
         "verify, then print the chain heads to keep outside the archive (printed, mailed, in a "
         "ticket)",
         DefineArchiveHeads},
        {"archive", "export", "write a download's raw records back out", DefineArchiveExport},
        {"archive", "clock-corrected",
         "say that the clocks were set right (an administrator's, with --reason): verify no "
         "longer flags what follows against what came before",
         DefineClockCorrected},
        {"", "room", "the archive's rooms: add, list, show, assign records", nullptr},
        {"room", "add", "define a room, or change one (with --reason)", DefineRoomAdd},
        {"room", "list", "one line per room", DefineRoomList},
        {"room", "show", "a room, its levels and the records assigned to it", DefineRoomShow},
        {"room", "assign",
         "download (or serve an archived download), then assign a run or a range to a room",
         DefineRoomAssign},
        {"", "levels", "a room's alert and action levels: set, show", nullptr},
        {"levels", "set", "a new version of a room's levels, from a time on (with --reason)",
         DefineLevelsSet},
        {"levels", "show", "every version of a room's levels", DefineLevelsShow},
        {"", "plan", "a room's sampling plan: where, how much and how often; show, set", nullptr},
        {"plan", "show", "the room's sampling plan, with what Table A.1 and A.4.4 ask",
         DefinePlanShow},
        {"plan", "set",
         "a new version of the room's sampling plan (with --reason): the values given change",
         DefinePlanSet},
        {"plan", "check",
         "the samples the plan asked for over a period: done, late, missed, too small, due; "
         "and the unplanned (exit 7 while a missed or too small one is open)",
         DefinePlanCheck},
        {"plan", "due",
         "the samples the plan asks for from now to some days ahead that none has served yet",
         DefinePlanDue},
        {"", "review", "what awaits review: downloads, verdicts and the audit trail", nullptr},
        {"review", "list",
         "what awaits the user logged in: a Performed, a review or an approval, oldest first",
         DefineReviewList},
        {"review", "batch",
         "a batch's record: its downloads, excursions, dispositions and signatures on one page",
         DefineReviewBatch},
        {"", "trend",
         "a room's samples judged against its levels, its excursions and adverse-trend flags "
         "(exit 7 when a flag is open)",
         DefineTrend},
        {"", "ack", "acknowledge a room's flag with a comment", DefineAck},
        {"", "user", "the users of an archive under access control", nullptr},
        {"user", "add",
         "add a user; the first, an administrator, puts the archive under access control for "
         "good",
         DefineUserAdd},
        {"user", "list", "one line per user: role, state, when the password was set",
         DefineUserList},
        {"user", "role", "give a user another role", DefineUserRole},
        {"user", "reset", "give a user a new password, to be changed at the next log-in",
         DefineUserReset},
        {"user", "disable", "disable a user for good (never deleted; the id is never reused)",
         DefineUserDisable},
        {"user", "unlock", "unlock a user locked out after failed attempts", DefineUserUnlock},
        {"user", "settings", "the password rules and the window's idle lock", DefineUserSettings},
        {"user", "passwd", "change one's own password (also when it expired)", DefineUserPasswd},
        {"user", "recover",
         "a new administrator when none can log in any more: with the archive owner's rights "
         "(PostgreSQL)",
         DefineUserRecover},
        {"", "sign",
         "sign a run's verdict (--record N) or a download as Performed, Reviewed or Approved",
         DefineSign},
    };
    return s_rows;
}

// Builds the parser from the table and lets the named command's callback store its runner in
// chosen; no command is run here. A result of -1 tells the caller to call chosen with common. Any
// other result is the exit status, with the text to print in strOut or strErr.
int ParseCommandLine(int argc, const char* const* argv, CCommonOptions& common, CCliRunner& chosen,
                     std::string& strOut, std::string& strErr) {
    CLI::App app("Download, export, report and erase the records of the K508 particle counter.",
                 "vexlo");
    app.footer(FOOTER);
    // Asks for exactly one command, so a bare "vexlo" is refused with a usage message.
    app.require_subcommand(1);
    // Registered so that the help lists --version and the parser knows the name; the answer itself
    // comes from the scan of argv below, before any parse.
    bool bVersion = false;
    app.add_flag("--version", bVersion, "print the version");
    AddCommon(app, common);
    for (const CCliCommandRow& row : CliCommandTable()) {
        // get_subcommand throws when the parent has not been added yet, and this loop stands
        // outside the try block below. A child's row placed before its group would therefore end
        // in an exception and not in a usage message.
        CLI::App* pParent = *row.pszParent == '\0' ? &app : app.get_subcommand(row.pszParent);
        CLI::App* pCommand = pParent->add_subcommand(row.pszName, row.pszHelp);
        // Binds each command's copy of these options to the same common, the one that the runner
        // later receives.
        AddCommon(*pCommand, common);
        pCommand->footer(FOOTER);
        // A row without a function is a group: it gets no callback and needs a command after it,
        // so "vexlo archive" alone is refused.
        if (row.pfnDefine != nullptr)
            row.pfnDefine(*pCommand, chosen);
        else
            pCommand->require_subcommand(1);
    }

    // --version needs no command.
    for (int n = 1; n < argc; ++n) {
        // Looked for before the checks and the parse, which would insist on a command. The
        // argument counts wherever it stands, and errors elsewhere on the line are then not
        // reported.
        if (std::strcmp(argv[n], "--version") == 0) {
            strOut = std::string("vexlo ") + VEXLO_VERSION + "\n";
            return EXIT_OK;
        }
    }
    std::ostringstream out, err;
    // Must come before the parse: CLI11 would accept these values and fill the options with them.
    // When a problem is found the parse is skipped, so no callback runs.
    std::string strProblem = CheckValues(argc, argv);
    if (strProblem.empty()) {
        try {
            // Fills common and the command's options, then calls the callback of the command
            // named, which sets chosen.
            app.parse(argc, argv);
        } catch (const CLI::CallForHelp& help) {
            // CallForHelp derives from ParseError, so it has to be caught first; otherwise a
            // request for help would end as a bad command line. exit() writes the help into the
            // string stream, not to the terminal, and its return value is not needed.
            app.exit(help, out, err);
            strOut = out.str();
            return EXIT_OK;
        } catch (const CLI::ParseError& error) {
            strProblem = error.what();
        }
    }
    // Upholds the promise behind -1: the caller may call chosen without testing it, and calling an
    // empty std::function would throw.
    if (strProblem.empty() && !chosen)
        strProblem = "no command was chosen";
    if (strProblem.empty())
        return -1;
    // Drops whatever runner a callback may have stored, so a refused line leaves the caller
    // nothing to run.
    chosen = nullptr;
    // The same wording that RefuseUsage prints for errors found after the parse; change both
    // together, or the two kinds of refusal will read differently. Here the text is handed back,
    // not printed.
    strErr = "vexlo: " + strProblem + "\nRun with --help for more information.\n";
    return EXIT_USAGE;
}
