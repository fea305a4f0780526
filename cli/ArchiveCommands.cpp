// VexloSoft — `vexlo archive`: list, show, log, import, verify, export.
#include "cli/ArchiveCommands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>
#include <vector>

#include "access/AccessControl.h"
#include "access/AuditFilter.h"
#include "archive/Archive.h"
#include "cli/CliOutput.h"
#include "cli/Commands.h"
#include "cli/LogIn.h"
#include "cli/StandardOutput.h"
#include "device/LocalTime.h"
#include "device/PlatformFile.h"
#include "device/RawDump.h"
#include "device/TextFormat.h"
#include "device/UtcTime.h"
#include "report/JsonText.h"
#include "session/ArchiveSession.h"
#include "session/CounterErase.h"
#include "session/DownloadArchiving.h"
#include "session/DumpImport.h"
#include "session/Signing.h"
#include "store/ArchiveUri.h"

namespace {

// Only the first sample time is tested: when it is empty the range is "-". The times are shown as
// stored, not passed through LocalText as the start and end of a download are.
std::string SampledRange(const CDownloadRow& row) {
    return row.strFirstSampledAt.empty() ? "-"
                                         : row.strFirstSampledAt + " - " + row.strLastSampledAt;
}

// Pads with zeros to seven digits, so 508117 becomes "0508117"; a longer number is not cut. A
// 64-bit value takes at most 20 characters with its sign, so 24 bytes hold it and the terminator.
// The cast is there because %lld needs a long long, whatever type std::int64_t is on the platform.
std::string SerialText(std::int64_t nSerial) {
    char szText[24];
    std::snprintf(szText, sizeof szText, "%07lld", static_cast<long long>(nSerial));
    return szText;
}

// List and show both build a download here, so their JSON has the same fields. The counter goes in
// as text, which keeps its leading zeros.
std::string DownloadJson(const CDownloadRow& row) {
    return CJsonObject()
        .Add("id", row.nId)
        .Add("started_at", row.strStartedAt)
        .Add("ended_at", row.strEndedAt)
        .Add("host", row.strHost)
        .Add("user", row.strUser)
        .Add("program", row.strProgram)
        .Add("device", row.strDeviceUri)
        .Add("counter", SerialText(row.nCounterSerial))
        .Add("reported", row.nReportedCount)
        .Add("received", row.nReceivedCount)
        .Add("outcome", row.strOutcome)
        .Add("first_sampled_at", row.strFirstSampledAt)
        .Add("last_sampled_at", row.strLastSampledAt)
        .Add("records_sha256", row.strRecordsSha256)
        .Text();
}

std::string EventJson(const CEventRow& row, bool bUnfinished) {
    CJsonObject object;
    object.Add("id", row.nId)
        .Add("at", row.strAt)
        .Add("user", row.strUser)
        .Add("host", row.strHost);
    // A row that names no user gives null, not an empty string, so a reader of the JSON can tell
    // the two apart.
    if (row.bNamesUser)
        object.Add("user_id", row.strUserId);
    else
        object.AddNull("user_id");
    object.Add("kind", row.strKind);
    // Id 0 stands for an event that belongs to no download; it becomes null here and "-" in
    // EventLine.
    if (row.nDownloadId != 0)
        object.Add("download", row.nDownloadId);
    else
        object.AddRaw("download", "null");
    object.Add("details", row.strDetails);
    // The key is there only when true: a reader must take its absence as false.
    if (bUnfinished)
        object.AddRaw("unfinished", "true");
    return object.Text();
}

// What the log adds to an erase that began and has no end.
constexpr const char* UNFINISHED_ERASE =
    " [no end recorded: the counter may or may not have been erased]";

// No rows give "[]", two give "[a,", a new line and " b]". toJson must return a std::string, since
// the separator before it is a plain char pointer and the + relies on the string's operator.
template <typename T, typename F>
std::string JsonArray(const std::vector<T>& rows, F toJson) {
    std::string strOut = "[";
    for (std::size_t n = 0; n < rows.size(); ++n)
        strOut += (n > 0 ? ",\n " : "") + toJson(rows[n]);
    return strOut + "]\n";
}

// One event as six tab-separated columns, in the order of the heading that RunArchiveLog prints; a
// change to one needs the same in the other. The mark of an unfinished erase is added to the last
// column, so it shifts nothing.
std::string EventLine(const CEventRow& row, bool bUnfinished) {
    return std::to_string(row.nId) + "\t" + LocalText(row.strAt) + "\t" +
           (row.strUserId.empty() ? "" : row.strUserId + " ") + row.strUser + "@" + row.strHost +
           "\t" + row.strKind + "\t" +
           (row.nDownloadId != 0 ? std::to_string(row.nDownloadId) : std::string("-")) + "\t" +
           row.strDetails + (bUnfinished ? UNFINISHED_ERASE : "") + "\n";
}

// The events as lines or JSON, an erase that never ended marked.
// The events (those that pFilter matches), each erase that never ended told as such.
std::string EventsText(const std::vector<CEventRow>& events, bool bJson,
                       const CEventFilter* pFilter = nullptr) {
    // Worked out from the whole list, before the filter is applied: otherwise an erase whose end
    // the filter leaves out would be marked as unfinished.
    const std::set<std::int64_t> unfinished = UnfinishedErases(events);
    std::string strOut = bJson ? "[" : "";
    // A flag and not the index decides on the comma, because the filter may skip the first events
    // and the first one shown must have none before it.
    bool bFirst = true;
    for (const CEventRow& event : events) {
        if (pFilter != nullptr && !EventMatches(*pFilter, event))
            continue;
        const bool bUnfinished = unfinished.count(event.nId) != 0;
        strOut += bJson ? (bFirst ? "" : ",\n ") + EventJson(event, bUnfinished)
                        : EventLine(event, bUnfinished);
        bFirst = false;
    }
    // When nothing matches, JSON is still a valid "[]" while the plain form is an empty string.
    return strOut + (bJson ? "]\n" : "");
}

}  // namespace

// Both options are checked before the archive is queried, so a mistyped value ends with EXIT_USAGE
// and no read. An option left empty leaves its filter field at the default.
int RunArchiveList(const CArchiveListOptions& options, CArchive& archive) {
    CDownloadFilter filter;
    if (!options.strCounter.empty() &&
        !ParseCounterSerial(options.strCounter, filter.nCounterSerial))
        return Fail("--counter wants a counter's serial number, for example --counter 1234567", "",
                    EXIT_USAGE);
    if (!options.strSince.empty() && !LocalDayUtc(options.strSince, filter.strSinceUtc))
        return Fail("--since wants a date, for example --since 2026-11-30", "", EXIT_USAGE);
    std::vector<CDownloadRow> rows;
    std::string strError;
    if (!archive.ListDownloads(filter, rows, strError))
        return FailToSave("The archive could not be read.", strError);
    if (options.bJson) {
        PrintOut(JsonArray(rows, DownloadJson));
        return EXIT_OK;
    }
    // The heading is printed even when no download matches; the JSON form gives an empty array
    // then.
    std::string strOut = "ID\tDOWNLOADED\tCOUNTER\tRECORDS\tOUTCOME\tSAMPLED\n";
    for (const CDownloadRow& row : rows)
        strOut += std::to_string(row.nId) + "\t" + LocalText(row.strStartedAt) + "\t" +
                  SerialText(row.nCounterSerial) + "\t" + std::to_string(row.nReceivedCount) +
                  "\t" + row.strOutcome + "\t" + SampledRange(row) + "\n";
    PrintOut(strOut);
    return EXIT_OK;
}

int RunArchiveShow(const CArchiveShowOptions& options, CArchive& archive) {
    std::int64_t nId = 0;
    if (!ParseDownloadId(options.strDownloadId, nId))
        return Fail("show wants a download's number, for example: archive show 3", "", EXIT_USAGE);
    CDownloadRow row;
    std::vector<CRecordBlock> records;
    std::vector<CEventRow> events;
    std::string strError;
    // The download's id limits the trail to its own events; RunArchiveLog passes 0 to get the
    // whole trail. The || means the events are not read when the download could not be loaded.
    if (!archive.LoadDownload(nId, row, records, strError) ||
        !ReadAuditTrail(archive, nId, events, strError))
        return FailToSave("The download cannot be shown.", strError);
    if (options.bJson) {
        // Both values are JSON text already, hence AddRaw. The line break that ends EventsText
        // lands inside the object, where JSON takes it as white space.
        PrintOut(CJsonObject()
                     .AddRaw("download", DownloadJson(row))
                     .AddRaw("events", EventsText(events, true))
                     .Text() +
                 "\n");
        return EXIT_OK;
    }
    std::string strOut;
    const auto Line = [&strOut](const char* pszKey, const std::string& strValue) {
        // Key, colon and padding make 19 characters, so the values line up: "Device" gets 12
        // spaces, "Records SHA-256" gets 3. A key must not exceed 18 characters, because the
        // unsigned subtraction would wrap to a huge count.
        strOut += std::string(pszKey) + ":" + std::string(18 - std::string(pszKey).size(), ' ') +
                  strValue + "\n";
    };
    Line("Download", std::to_string(row.nId));
    Line("Started", LocalText(row.strStartedAt) + " (" + row.strStartedAt + ")");
    Line("Ended", LocalText(row.strEndedAt) + " (" + row.strEndedAt + ")");
    Line("By", row.strUser + " on " + row.strHost + " with " + row.strProgram);
    Line("Device", row.strDeviceUri);
    Line("Counter", SerialText(row.nCounterSerial));
    Line("Records", std::to_string(row.nReceivedCount) + " received of " +
                        std::to_string(row.nReportedCount) + " reported");
    Line("Outcome", row.strOutcome);
    Line("Sampled", SampledRange(row));
    Line("Records SHA-256", row.strRecordsSha256);
    strOut += "\nEvents:\n" + EventsText(events, false);
    PrintOut(strOut);
    return EXIT_OK;
}

// The range includes its start and excludes its end. An --until of 2026-12-31 is moved on by one
// day, to the local start of 2027-01-01, so the whole last day counts. An output is not written
// when its option is empty, so callers pass in empty strings for an open side to stay open.
int ReadLocalDays(const std::string& strSince, const std::string& strUntil,
                  std::string& strSinceUtc, std::string& strBeforeUtc) {
    if (!strSince.empty() && !LocalDayUtc(strSince, strSinceUtc))
        return Fail("--since wants a date, for example --since 2026-11-30", "", EXIT_USAGE);
    if (!strUntil.empty() && !LocalDayUtc(strUntil, strBeforeUtc, 1))
        return Fail("--until wants a date, for example --until 2026-12-31", "", EXIT_USAGE);
    // Compares the times as text, which relies on LocalDayUtc writing one format whose text order
    // is time order. The same day for both passes, since the end is already the next day's start.
    if (!strSinceUtc.empty() && !strBeforeUtc.empty() && strBeforeUtc <= strSinceUtc)
        return Fail("--until " + strUntil + " is before --since " + strSince, "", EXIT_USAGE);
    return EXIT_OK;
}

// Checks the options, reads the trail, shows or saves the matching events, and signs them last.
// Each step returns on failure, so nothing is signed when the output could not be saved.
int RunArchiveLog(const CArchiveLogOptions& options, const CCommonOptions& common,
                  CArchive& archive) {
    CEventFilter filter;
    filter.strUser = options.strUser;
    filter.strKind = options.strKind;
    // EXIT_OK is 0, so the condition holds only for a usage problem that ReadLocalDays has already
    // told.
    if (const int nUsage = ReadLocalDays(options.strSince, options.strUntil, filter.strSinceUtc,
                                         filter.strBeforeUtc))
        return nUsage;
    if (!options.strDownloadId.empty() &&
        !ParseDownloadId(options.strDownloadId, filter.nDownloadId))
        return Fail("--download wants a download's number, for example --download 3", "",
                    EXIT_USAGE);
    std::vector<CEventRow> events;
    std::string strError;
    // The whole trail is read and the filter applied later: the list of kinds and the search for
    // unfinished erases both need the events that the filter leaves out.
    if (!ReadAuditTrail(archive, 0, events, strError))
        return FailToSave("The archive could not be read.", strError);
    // A kind that the trail does not have may be mistyped: its kinds are told.
    std::set<std::string> kinds;
    // The set drops duplicates and sorts, so the note names each kind once in alphabetical order.
    for (const CEventRow& event : events)
        kinds.insert(event.strKind);
    // This is only a note on stderr: the command goes on and gives an empty result.
    if (!filter.strKind.empty() && kinds.count(filter.strKind) == 0) {
        std::string strKinds;
        for (const std::string& strKind : kinds)
            strKinds += (strKinds.empty() ? "" : ", ") + strKind;
        // The pointer from the joined temporary string stays valid until the whole call ends, so
        // it must not be moved to a variable of its own. The list of kinds is left out when the
        // trail has no events.
        std::fprintf(stderr, "Note: the audit trail has no event of the kind \"%s\"%s.\n",
                     filter.strKind.c_str(),
                     strKinds.empty() ? "" : ("; its kinds: " + strKinds).c_str());
    }
    if (!options.strCsvPath.empty()) {
        // Saved before the export is logged, so a failed write leaves no export event. The events
        // were read earlier still, so the CSV does not contain the event of its own export.
        if (!WriteTarget(options.strCsvPath, EventsCsv(filter, events), strError))
            return FailToSave("Failed to save the audit trail!", strError);
        if (options.strCsvPath != STDOUT_NAME)
            Tell("Saved the events to " + AbsolutePath(options.strCsvPath) + ".\n");
        const CLogOutcome logged =
            LogEvent(archive, "export", 0,
                     "the audit trail as CSV to " +
                         (options.strCsvPath == STDOUT_NAME ? std::string("standard output")
                                                            : AbsolutePath(options.strCsvPath)) +
                         " by " + ProgramName());
        // The CSV is already written here; a failure to log it still fails the command, and no
        // review is signed.
        if (logged.result == CLogResult::Failed)
            return FailToSave("The export is not in the audit trail.", logged.strText);
    } else {
        PrintOut(options.bJson ? EventsText(events, true, &filter)
                               : "ID\tAT\tBY\tKIND\tDOWNLOAD\tDETAILS\n" +
                                     EventsText(events, false, &filter));
    }
    if (!options.bReview)
        return EXIT_OK;
    // The events shown, signed as reviewed.
    CSignatureRow row;
    std::string strPassword;
    if (!ReadPassword(common,
                      "Sign these events as Reviewed. Password for " + LoggedInUser(archive) + ": ",
                      strPassword, strError))
        return Fail("Nothing was signed: " + strError + ".", "", EXIT_USAGE);
    // Takes the same filter and list as the output above, so the export event logged a moment ago
    // is not among the events passed for signing.
    const bool bSigned = SignAuditReview(archive, filter, events, strPassword, row, strError);
    // Comes before the result is tested, so that the password is forgotten whether or not the
    // signing succeeded.
    Forget(strPassword);
    if (!bSigned)
        return Fail(strError, "");
    std::fprintf(stderr, "Reviewed: %s %s, %s (signature %lld).\n", row.strFullName.c_str(),
                 ("(" + row.strUserId + ")").c_str(), LocalTextWithZone(row.strAt).c_str(),
                 static_cast<long long>(row.nId));
    return EXIT_OK;
}

// The callback answers with --force whatever text it is given, so the import asks nothing on the
// terminal. The path is passed both as typed and made absolute.
int RunArchiveImport(const CArchiveImportOptions& options, CArchive& archive) {
    const CImportOutcome imported =
        ImportRawDump(archive, options.strDumpPath, AbsolutePath(options.strDumpPath),
                      ProgramName(), [&options](const std::string&) { return options.bForce; });
    // Imported is the one case that leaves the switch; the others return with their own message,
    // so the lines after it can rely on a download having been made.
    switch (imported.result) {
        case CImportResult::Unreadable:
            return FailToSave("The dump cannot be imported.", imported.strText);
        case CImportResult::Empty:
            return FailToSave("The dump was not imported: " + imported.strText + ".", "");
        case CImportResult::NotKept:
            // The second text is the way on: the same command with --force, which makes the
            // callback above answer yes.
            return FailToSave(
                "The dump was not imported: " + imported.strText + ".",
                "Import it anyway with archive import --force " + options.strDumpPath);
        case CImportResult::Failed:
            return FailToSave("The dump could not be imported.", imported.strText);
        case CImportResult::Imported:
            break;
    }
    if (!imported.strNotice.empty())
        std::fprintf(stderr, "Note: %s.\n", imported.strNotice.c_str());
    Tell("Imported " + std::to_string(imported.nRecords) + " records as download " +
         std::to_string(imported.nDownloadId) + ".\n");
    return EXIT_OK;
}

namespace {

// The heads kept in strPath; -1 to go on, else the exit status.
int ReadKeptHeads(const std::string& strPath, CChainHeads& kept) {
    // The deleter closes the file on each return below; a unique_ptr does not call it for a null
    // pointer, so a failed open needs no care.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> pFile(OpenFile(strPath, "rb"), &std::fclose);
    if (!pFile)
        return FailToSave("The heads cannot be read from " + AbsolutePath(strPath) + ".",
                          std::strerror(errno));
    std::string strText;
    char buffer[4096];
    for (std::size_t nRead; (nRead = std::fread(buffer, 1, sizeof buffer, pFile.get())) > 0;) {
        strText.append(buffer, nRead);
        // Bounds what a wrong file can take up. With full reads of 4096 bytes, 16 of them make
        // exactly 64 KiB and are accepted; the 17th goes over and ends the loop with 68 KiB held.
        if (strText.size() > 64 * 1024)
            break;  // a record of heads is a few lines
    }
    std::string strError;
    // fread returns 0 both at the end and on an error, so ferror has to tell them apart. The text
    // is parsed only when it was read whole and is within the limit; otherwise strError is still
    // empty and the general message is used.
    if (std::ferror(pFile.get()) || strText.size() > 64 * 1024 ||
        !ParseChainHeads(strText, kept, strError)) {
        std::fprintf(stderr, "vexlo: --heads %s: %s\n", AbsolutePath(strPath).c_str(),
                     strError.empty() ? "it is no record of an archive's heads" : strError.c_str());
        return EXIT_USAGE;
    }
    // Zero is EXIT_OK and so an exit status itself, which is why "go on" is negative and the
    // caller tests for >= 0.
    return -1;
}

}  // namespace

int RunArchiveVerify(const CArchiveVerifyOptions& options, CArchive& archive) {
    CChainHeads kept;
    if (!options.strHeadsPath.empty()) {
        // Read before the verification, so an unusable heads file ends the command early, with no
        // verify event logged.
        const int nExit = ReadKeptHeads(options.strHeadsPath, kept);
        if (nExit >= 0)
            return nExit;
    }
    CVerifyReport report;
    std::string strError;
    // Without --heads a null pointer is passed, and the archive is checked with no kept heads to
    // compare.
    if (!VerifyArchive(archive, report, strError, options.strHeadsPath.empty() ? nullptr : &kept))
        return FailToSave("The archive could not be verified.", strError);
    // Records, downloads and events are counted even at zero; room entries, user entries and
    // signatures appear only when there are some. The same text goes into the audit event and the
    // message.
    const std::string strCounts =
        CountText(report.nRecords, "record", "records") + " (" +
        CountText(report.nRecordBytes, "byte", "bytes") + "), " +
        CountText(report.nDownloads, "download", "downloads") + ", " +
        CountText(report.nEvents, "event", "events") +
        (report.nTrendEntries > 0
             ? ", " + CountText(report.nTrendEntries, "room entry", "room entries")
             : std::string()) +
        (report.nUserEntries > 0
             ? ", " + CountText(report.nUserEntries, "user entry", "user entries")
             : std::string()) +
        (report.nSignatures > 0 ? ", " + CountText(report.nSignatures, "signature", "signatures")
                                : std::string());
    std::string strLogError;
    // Logged for a broken archive too, and before either verdict is printed. The report was made
    // earlier, so its event count and last event head do not cover this verify event.
    const CLogOutcome logged = LogEvent(
        archive, "verify", 0,
        (report.bIntact ? "intact: " : "broken: " + report.strFirstBroken + "; ") + strCounts);
    // A problem with logging is kept and told after the verdict, and does not change the exit
    // status: an intact archive still returns EXIT_OK.
    if (logged.result == CLogResult::ReadOnly)
        strLogError = "Note: the archive is read-only here: this verify is not in its audit trail.";
    else if (logged.result != CLogResult::Logged)
        strLogError = "The verify is not in the audit trail: " + logged.strText;
    if (!report.bIntact) {
        std::fprintf(stderr, "The archive %s is broken: %s\n", archive.ShownUri().c_str(),
                     report.strFirstBroken.c_str());
        // Starts at 1 because the first break was told just above as strFirstBroken.
        for (std::size_t n = 1; n < report.broken.size(); ++n)
            std::fprintf(stderr, "Also: %s\n", report.broken[n].c_str());
        if (!report.strAnchor.empty())
            std::fprintf(stderr, "Anchor of its users' ledger: %s\n", report.strAnchor.c_str());
        if (!strLogError.empty())
            std::fprintf(stderr, "%s\n", strLogError.c_str());
        return EXIT_FAILED;
    }
    Tell("The archive " + archive.ShownUri() + " is intact: " + strCounts + ".\nLast download: " +
         report.strDownloadHead + "\nLast event:    " + report.strEventHead + "\n" +
         (report.strTrendHead.empty() ? std::string()
                                      : "Last room entry: " + report.strTrendHead + "\n") +
         (report.strUserHead.empty() ? std::string()
                                     : "Last user entry: " + report.strUserHead + "\n") +
         (report.strSignatureHead.empty() ? std::string()
                                          : "Last signature: " + report.strSignatureHead + "\n") +
         (report.strAnchor.empty() ? std::string()
                                   : "Anchor of its users' ledger: " + report.strAnchor + "\n"));
    // Reached only when the archive is intact with the kept heads taken into account. An id of 0
    // means that the heads were taken with no such entry, so it is left out.
    if (!options.strHeadsPath.empty())
        Tell("The heads kept on " + kept.strTakenAt + " match (download " +
             std::to_string(kept.nDownloadId) + ", event " + std::to_string(kept.nEventId) +
             (kept.nRoomEntryId != 0 ? ", room entry " + std::to_string(kept.nRoomEntryId)
                                     : std::string()) +
             (kept.nUserEntryId != 0 ? ", user entry " + std::to_string(kept.nUserEntryId)
                                     : std::string()) +
             (kept.nSignatureId != 0 ? ", signature " + std::to_string(kept.nSignatureId)
                                     : std::string()) +
             (!kept.strAnchor.empty() ? ", the anchor" : "") + ").\n");
    // Unfinished erases, like the note and the clock flags below, are told without failing the
    // command: they do not make the archive broken.
    for (const CEventRow& erase : report.unfinishedErases)
        Tell("Unfinished erase: event " + std::to_string(erase.nId) + " of " +
             LocalText(erase.strAt) + " by " + erase.strUser + "@" + erase.strHost + " (" +
             erase.strDetails +
             ") has no end recorded: the counter may or may not have been erased.\n");
    if (!report.strNote.empty())
        std::fprintf(stderr, "Note: %s.\n", report.strNote.c_str());
    for (const std::string& strFlag : report.clockFlags)
        std::fprintf(stderr, "Clock: %s.\n", strFlag.c_str());
    if (!strLogError.empty())
        std::fprintf(stderr, "%s\n", strLogError.c_str());
    return EXIT_OK;
}

// Verifies, then prints the heads: only an intact archive's heads are worth keeping.
int RunArchiveHeads(CArchive& archive) {
    // Unlike RunArchiveVerify this makes no LogEvent call, so no verify event of its own comes
    // after the last event head that it prints.
    CVerifyReport report;
    std::string strError;
    if (!VerifyArchive(archive, report, strError))
        return FailToSave("The archive could not be verified.", strError);
    if (!report.bIntact) {
        std::fprintf(stderr, "The archive %s is broken: %s\nNo heads are printed.\n",
                     archive.ShownUri().c_str(), report.strFirstBroken.c_str());
        return EXIT_FAILED;
    }
    CChainHeads heads;
    heads.strArchive = archive.ShownUri();
    heads.strTakenAt = UtcNow();
    heads.nDownloadId = report.nLastDownload;
    // With no download the id is 0 and the chain is forced to be empty, whatever text the report
    // holds as its head; the event head below is treated alike. The other heads are copied as they
    // are.
    heads.strDownloadChain = report.nLastDownload != 0 ? report.strDownloadHead : "";
    heads.nEventId = report.nLastEvent;
    heads.strEventChain = report.nLastEvent != 0 ? report.strEventHead : "";
    heads.nRoomEntryId = report.nLastTrendEntry;
    heads.strRoomEntryChain = report.strTrendHead;
    heads.nUserEntryId = report.nLastUserEntry;
    heads.strUserEntryChain = report.strUserHead;
    heads.nSignatureId = report.nLastSignature;
    heads.strSignatureChain = report.strSignatureHead;
    heads.strAnchor = report.strAnchor;
    PrintOut(ChainHeadsText(heads));
    return EXIT_OK;
}

int RunArchiveExport(const CArchiveExportOptions& options, CArchive& archive) {
    std::int64_t nId = 0;
    if (!ParseDownloadId(options.strDownloadId, nId))
        return Fail(
            "export wants a download's number, for example: archive export 3 "
            "--raw out.raw",
            "", EXIT_USAGE);
    CDownloadRow row;
    std::vector<CRecordBlock> records;
    std::string strError;
    if (!archive.LoadDownload(nId, row, records, strError))
        return FailToSave("The download cannot be exported.", strError);
    std::string strBytes;
    // Sizes the buffer once for all blocks. They are then joined in the order loaded, with no
    // header or separator, so the output is the bare records.
    strBytes.reserve(records.size() * RECORD_SIZE);
    for (const CRecordBlock& block : records)
        strBytes.append(block.begin(), block.end());
    // Written before the audit event, so a failed write is not logged as an export.
    if (!WriteTarget(options.strRawPath, strBytes, strError))
        return FailToSave("Failed to save records!", strError);
    const std::string strWhere =
        options.strRawPath == STDOUT_NAME ? "standard output" : AbsolutePath(options.strRawPath);
    Tell("Saved the " + std::to_string(records.size()) + " raw records of download " +
         std::to_string(nId) + " to " + strWhere + ".\n");
    const CLogOutcome logged =
        LogEvent(archive, "export", nId, "raw records to " + strWhere + " by " + ProgramName());
    // A read-only archive cannot take the event, so the export still succeeds with a note. Another
    // logging failure returns an error although the file is already written.
    if (logged.result == CLogResult::ReadOnly)
        std::fprintf(stderr,
                     "Note: the archive is read-only here: this export is not in its audit "
                     "trail.\n");
    else if (logged.result != CLogResult::Logged)
        return FailToSave("The export is not in the audit trail.", logged.strText);
    return EXIT_OK;
}

// Chooses the archive, opens it, tells its notices, logs the user in and only then runs the
// command; a failure on the way returns without calling run.
int RunOnArchive(const CCommonOptions& common, const std::function<int(CArchive&)>& run,
                 bool bLogIn, bool bMayMake) {
    bool bNamed = false;
    std::string strArchiveUri;
    // Set by ChooseCommandArchive and LogInIfControlled when they return false, to the status to
    // exit with.
    int nExit = EXIT_OK;
    if (!ChooseCommandArchive(common, strArchiveUri, bNamed, nExit))
        return nExit;
    if (strArchiveUri == "none")
        return Fail("No archive: --archive none names none.", "", EXIT_USAGE);
    // The command's one archive session: its connection is the one the command logs in on.
    CArchiveSession session(strArchiveUri, bMayMake);
    std::string strError;
    // The archive is reached through the session, a local that lasts until run returns; run must
    // not keep the reference beyond that.
    CArchive* pArchive = session.Archive(strError);
    if (pArchive == nullptr)
        return FailToSave("The archive cannot be opened.", strError);
    TellNotes(session.TakeNotices());
    // With bLogIn false the check is skipped and run has to see to the login itself.
    if (bLogIn && !LogInIfControlled(*pArchive, common, nExit))
        return nExit;
    return run(*pArchive);
}
