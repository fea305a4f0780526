// VexloSoft — `vexlo review list`.
#include "cli/ReviewCommands.h"

#include "access/AuditFilter.h"
#include "cli/ArchiveCommands.h"
#include "cli/CliOutput.h"
#include "cli/PdfReport.h"
#include "cli/StandardOutput.h"
#include "device/TextFormat.h"
#include "device/UtcTime.h"
#include "report/JsonText.h"
#include "report/TextReport.h"
#include "session/ArchiveSession.h"
#include "session/BatchRecord.h"
#include "session/Reviews.h"
#include "store/Identity.h"

namespace {

// Answers two questions from the archive: what awaits the user logged in, and what one batch's
// record holds. Either command first reads its data in one call and turns a failed read into an
// exit status, then prints the result as JSON or text. The batch record can also become a PDF, and
// its text and PDF forms come from the same line builder, so a change there shows in both. Saving
// the PDF is the one step here that writes to the audit trail, and it does so after the file is
// written.
const char* KindText(CReviewKind kind) {
    switch (kind) {
        case CReviewKind::Download:
            return "download";
        case CReviewKind::Verdict:
            return "verdict";
        case CReviewKind::AuditTrail:
            return "audit trail";
    }
    return "";
}

}  // namespace

int RunReviewList(const CReviewListOptions& options, CArchive& archive) {
    CReviewFilter filter;
    filter.strRoom = options.strRoom;
    // A nonzero status means that a day was refused, and it ends the command before the archive is
    // read. The two bounds go straight into the filter as UTC.
    if (const int nUsage = ReadLocalDays(options.strSince, options.strUntil, filter.strSinceUtc,
                                         filter.strBeforeUtc))
        return nUsage;
    std::vector<CReviewItem> queue;
    std::string strUser, strError;
    CRole role = CRole::Operator;
    // The first two refusals depend on how the archive and the login stand, so they exit as usage
    // errors; a read that fails is told with the archive's own error text. The queue, user and
    // role are used after Read alone.
    switch (ReadReviewQueue(archive, filter, queue, strUser, role, strError)) {
        case CReviewRead::Read:
            break;
        case CReviewRead::NotControlled:
            return Fail(
                "The archive is not under access control: nobody signs or reviews in it until it "
                "has its first administrator (user add).",
                "", EXIT_USAGE);
        case CReviewRead::NotLoggedIn:
            return Fail("Nobody is logged in: give --login ID.", "", EXIT_USAGE);
        case CReviewRead::Failed:
            return FailToSave("The review queue cannot be read.", strError);
    }
    if (options.bJson) {
        std::vector<std::string> items;
        for (const CReviewItem& item : queue) {
            std::vector<std::string> why;
            for (const std::string& strWhy : item.why)
                why.push_back(JsonString(strWhy));
            CJsonObject json;
            json.Add("kind", KindText(item.kind))
                .Add("what", item.strWhat)
                .Add("since", item.strSince)
                .Add("stage", ReviewStageText(item.stage))
                .Add("needs", item.strNeeds)
                .Add("rooms", item.strRooms)
                .AddRaw("why", JsonList(why));
            // An audit trail item belongs to no download, so the key is left out rather than
            // written as 0. A reader of the JSON has to look at "kind" before it expects
            // "download".
            if (item.kind != CReviewKind::AuditTrail)
                json.Add("download", item.nDownloadId);
            // Records count from 0 inside and from 1 for the user: nFirst 4 and nLast 11 are
            // written as 5 and 12.
            if (item.kind == CReviewKind::Verdict)
                json.Add("first_record", item.nFirst + 1).Add("last_record", item.nLast + 1);
            if (item.kind == CReviewKind::AuditTrail)
                json.Add("events", item.nEvents);
            items.push_back(json.Text());
        }
        PrintOut(CJsonObject()
                     .Add("user", strUser)
                     .Add("role", RoleName(role))
                     .AddRaw("awaiting", JsonList(items))
                     .Text() +
                 "\n");
        return EXIT_OK;
    }
    // With an empty queue the heading ends in a full stop and is the whole output, since the loop
    // below adds nothing.
    std::string strOut = "Awaiting " + strUser + " (" + RoleName(role) +
                         "): " + CountText(static_cast<long long>(queue.size()), "item", "items") +
                         (queue.empty() ? ".\n" : ", oldest first\n");
    for (const CReviewItem& item : queue) {
        // An audit trail item shows no stage here, while the JSON form gives "stage" for it too.
        strOut += "  " + LocalText(item.strSince) + "  " + item.strWhat +
                  (item.strRooms.empty() ? std::string() : " (" + item.strRooms + ")") + ": " +
                  (item.kind == CReviewKind::AuditTrail
                       ? std::string()
                       : ReviewStageText(item.stage) + std::string(", ")) +
                  "needs " + item.strNeeds + "\n";
        for (const std::string& strWhy : item.why)
            strOut += "      " + strWhy + "\n";
    }
    PrintOut(strOut);
    return EXIT_OK;
}

int RunReviewBatch(const CReviewBatchOptions& options, CArchive& archive) {
    CBatchRecord record;
    std::string strError;
    if (!ReadBatchRecord(archive, options.strBatch, record, strError))
        return FailToSave("The batch's record cannot be read.", strError);
    if (options.bJson) {
        PrintOut(BatchJson(record));
        return EXIT_OK;
    }
    // Maker and time are fixed before the builder is defined, so the report carries the same ones
    // however often the builder runs.
    const std::string strMadeBy = LocalUser() + " on " + LocalHost() + ", with vexlo";
    const std::string strMadeAt = LocalText(UtcNow());
    // The lambda holds references to the record and the two texts, so it must not outlive this
    // function. It reports no failure of its own and leaves its error argument untouched, which is
    // why the text branch below ignores its result.
    const CReportBuild build = [&](const CReportTarget& target, ReportLineTable& table,
                                   std::string&) {
        BuildBatchReport(target, record, strMadeBy, strMadeAt, table);
        return true;
    };
    if (options.strPdfPath.empty()) {
        ReportLineTable table;
        build(CGridReportTarget(), table, strError);
        PrintOut(RenderReportLines(table));
        return EXIT_OK;
    }
#ifdef VEXLO_WITH_PDF
    std::string strPdf;
    int nPages = 0;
    if (!RenderPdfDocument(build, options.strPageSize.empty() ? "A4" : options.strPageSize, strPdf,
                           strError, nPages))
        return FailToSave("The batch's record cannot be printed.", strError);
    // The file is written before the event is logged, so a failed write leaves no entry for a
    // record that was not saved.
    if (!WriteTarget(options.strPdfPath, strPdf, strError))
        return FailToSave("Failed to save the batch's record!", strError);
    const std::string strWhere = options.strPdfPath == STDOUT_NAME
                                     ? std::string("standard output")
                                     : AbsolutePath(options.strPdfPath);
    Tell("Saved the record of batch " + options.strBatch + " (" +
         CountText(nPages, "page", "pages") + ") to " + strWhere + ".\n");
    // If logging fails, the PDF stays where it was saved and the command still exits with a
    // failure, so a caller must not read that status as "no file".
    if (const CLogOutcome logged = LogEvent(
            archive, "print", 0,
            "the record of batch " + options.strBatch + " as PDF to " + strWhere + " by vexlo");
        logged.result != CLogResult::Logged)
        return Fail("The batch's record was saved, but it is not in the audit trail.",
                    logged.strText);
    return EXIT_OK;
#else
    // Text and JSON have returned by now, so a build without PDF output refuses just the PDF form.
    return Fail("This vexlo was built without PDF output.", "", EXIT_USAGE);
#endif
}
