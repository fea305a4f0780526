// VexloSoft — a batch's record.
#include "session/BatchRecord.h"

#include <limits>
#include <map>
#include <set>

#include "access/AccessControl.h"
#include "archive/Archive.h"
#include "device/ClockTime.h"
#include "device/TextFormat.h"
#include "device/UtcTime.h"
#include "report/JsonText.h"
#include "report/ReportLines.h"
#include "session/Reviews.h"
#include "session/RoomTrends.h"
#include "session/Signing.h"
#include "trend/TrendText.h"
#include "trend/TrendTime.h"
#include "verdict/Verdict.h"

namespace {

// The rule is 124 characters wide: 122 dashes between two bars.
const std::string RULE = "|" + std::string(122, '-') + "|";

// Record numbers are kept from 0 and shown from 1: nFirst 0 and nLast 9 on download 5 give
// "records 1 to 10 of download 5, monitoring".
std::string RecordsText(const CAssignment& assignment) {
    return "records " + IntText(assignment.nFirst + 1) + " to " + IntText(assignment.nLast + 1) +
           " of download " + IntText(assignment.nDownloadId) +
           (assignment.bRun ? ", a classification run" : ", monitoring");
}

}  // namespace

// An excursion that was only acknowledged still counts as open, since bDisposed is set by an
// outcome alone. The count goes part by part, so an excursion listed under two parts counts twice.
int CBatchRecord::Undisposed() const {
    int nOpen = 0;
    for (const CBatchPart& part : parts)
        for (const CBatchPart::CExcursionLine& line : part.excursions)
            nOpen += line.bDisposed ? 0 : 1;
    return nOpen;
}

// Walks the room ledger and builds one part for each assignment whose batch name equals strBatch
// exactly. The record is emptied first and filled as the walk goes on, so after a false return it
// may hold only the parts read until then and must not be used as the batch's record.
bool ReadBatchRecord(CArchive& archive, const std::string& strBatch, CBatchRecord& record,
                     std::string& strError) {
    record = CBatchRecord();
    record.strBatch = strBatch;
    // An archive that keeps no rooms has no assignments either, so the record stays without parts
    // and the read still succeeds.
    if (!archive.KeepsRooms())
        return true;
    CLedgerState state;
    std::vector<CDownloadRow> downloads;
    if (!ReadRoomLedger(archive, state, strError) ||
        !archive.ListDownloads(CDownloadFilter{}, downloads, strError))
        return false;
    // The map points into downloads, so that vector must not change while the map is in use.
    std::map<std::int64_t, const CDownloadRow*> byId;
    for (const CDownloadRow& download : downloads)
        byId[download.nId] = &download;
    std::map<std::string, CRoomTrend> trends;  // each room read once
    for (const CAssignment& assignment : state.assignments) {
        if (assignment.strBatch != strBatch)
            continue;
        CBatchPart part;
        part.assignment = assignment;
        // When the list has no such download, part.download keeps its default values;
        // BuildBatchReport then sees an empty sampling time and leaves the download's line out.
        if (const auto it = byId.find(assignment.nDownloadId); it != byId.end())
            part.download = *it->second;
        std::vector<CSignatureRow> signatures;
        // Holds the ids of the signatures that no longer match the records as kept now; an id that
        // is absent counts as still matching, both in the printed text and in the review state.
        std::set<std::int64_t> changed;
        if (!ReadSignatures(archive, assignment.nDownloadId, signatures, strError) ||
            !ChangedSignatures(archive, signatures, changed, strError))
            return false;
        // Points into signatures, which must stay as it is until ReviewStateOf has run.
        std::vector<const CSignatureRow*> ofDownload;
        for (const CSignatureRow& row : signatures) {
            // Both ranges include their ends. A verdict on slots 10 to 20 overlaps an assignment
            // of 20 to 30, because 10 <= 30 and 20 >= 20; one on 10 to 19 does not, because 19 <
            // 20.
            const bool bOverlaps =
                row.nFirstRecord <= assignment.nLast && row.nLastRecord >= assignment.nFirst;
            // The review state is worked out from the download's own signatures; those of verdicts
            // are printed with the part but do not move its stage.
            if (row.strSubject == SIGNED_DOWNLOAD)
                ofDownload.push_back(&row);
            // A signature of the download covers it whole, so it is listed whichever records were
            // assigned. One of a verdict is listed only where its records touch the assignment.
            if (row.strSubject == SIGNED_DOWNLOAD || bOverlaps)
                part.signatures.push_back((row.strSubject == SIGNED_VERDICT
                                               ? "the verdict of records " +
                                                     IntText(row.nFirstRecord + 1) + " to " +
                                                     IntText(row.nLastRecord + 1) + ": "
                                               : std::string("the download: ")) +
                                          SignatureText(row, changed.count(row.nId) == 0));
        }
        part.state = ReviewStateOf(ofDownload, [&changed](const CSignatureRow& row) {
            return changed.count(row.nId) == 0;
        });
        auto itTrend = trends.find(assignment.strRoom);
        if (itTrend == trends.end()) {
            CRoomTrend trend;
            // The limits are infinite, so the trend holds the room's whole history. That is why
            // one reading serves every assignment of the room, whatever its dates, and why the
            // excursions have to be narrowed down below.
            if (!LoadRoomTrend(
                    archive, assignment.strRoom, -std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity(), ClockNow(), trend, strError))
                return false;
            itTrend = trends.emplace(assignment.strRoom, std::move(trend)).first;
        }
        const CRoomTrend& trend = itTrend->second;
        // The loop runs by index because excursionAcknowledgements is parallel to excursions:
        // entry n of one belongs to entry n of the other.
        for (std::size_t n = 0; n < trend.excursions.size(); ++n) {
            const CExcursion& excursion = trend.excursions[n];
            const CTrendSample& sample = trend.samples[excursion.nSample];
            // Keeps the excursions of this download whose slot lies within the assignment, both
            // ends included: for slots 0 to 9, slot 9 is kept and slot 10 is not.
            if (sample.nDownloadId != assignment.nDownloadId || sample.nSlot < assignment.nFirst ||
                sample.nSlot > assignment.nLast)
                continue;
            CBatchPart::CExcursionLine line;
            line.strKey = ExcursionKey(sample, excursion);
            line.strText =
                ClockText(sample.t) + ", location " + IntText(sample.nLocation) + ", " +
                SizeName(excursion.dSizeUm) + ": " + Concentration(excursion.dValue) +
                (excursion.level == CExcursionLevel::Action ? " above the action level "
                                                            : " above the alert level ") +
                Concentration(excursion.dLevel) + " (record " + IntText(sample.nSlot + 1) + ")";
            // A negative index means that nobody has acknowledged the excursion. It must be ruled
            // out before the cast, which would turn -1 into a huge index.
            if (const int nAck = trend.excursionAcknowledgements[n]; nAck >= 0) {
                const CAcknowledgement& ack =
                    trend.acknowledgements[static_cast<std::size_t>(nAck)];
                line.strDisposition = AcknowledgementText(ack);
                // Without an outcome this is an acknowledgement alone: its text is shown, but the
                // excursion stays undisposed.
                line.bDisposed = !ack.strOutcome.empty();
            }
            part.excursions.push_back(line);
        }
        record.parts.push_back(std::move(part));
    }
    return true;
}

// Empties the table, writes the page through out, and sets the line count and page header last. It
// reads only the record, not the archive, so the page shows the state at the time of
// ReadBatchRecord.
void BuildBatchReport(const CReportTarget& target, const CBatchRecord& record,
                      const std::string& strMadeBy, const std::string& strMadeAt,
                      ReportLineTable& table) {
    const ReportLayout layout = ReportLayout::For(target);
    table.EmptyLines();
    CReportLines out(target, layout, table);
    // Puts the value at a fixed distance from the left edge, so that the values line up whatever
    // the length of their names.
    const auto Fact = [&](const std::string& strName, const std::string& strValue) {
        out.Line(strName).At(layout.x0 + 18 * layout.w0, strValue);
    };
    out.Line("|=========+=========+++ BATCH RECORD +++==========+=========|");
    out.Line();
    Fact("Batch:", record.strBatch);
    Fact("Assignments:", IntText(static_cast<long long>(record.parts.size())));
    Fact("Undisposed:", IntText(record.Undisposed()) + " excursions without a disposition");
    Fact("Record made by:", strMadeBy);
    Fact("Record made on:", strMadeAt);
    if (record.parts.empty()) {
        out.Line();
        out.Wrapped("", "No records are assigned to the batch " + record.strBatch + ".");
    }
    for (const CBatchPart& part : record.parts) {
        const CAssignment& assignment = part.assignment;
        out.Line();
        out.Line(RULE);
        out.Wrapped("", assignment.strRoom + ": " + RecordsText(assignment) + " (entry " +
                            IntText(assignment.nId) + ", assigned by " + assignment.strUser +
                            " on " + LocalText(assignment.strAt) + ")");
        if (!part.download.strFirstSampledAt.empty())
            out.Wrapped("  ", "Download " + IntText(assignment.nDownloadId) + ": counter " +
                                  IntText(part.download.nCounterSerial) + ", sampled " +
                                  part.download.strFirstSampledAt + " to " +
                                  part.download.strLastSampledAt + "; its records' SHA-256 " +
                                  part.download.strRecordsSha256);
        out.Wrapped("  ", std::string("Review: ") + ReviewStageText(part.state.stage));
        for (const std::string& strWhy : part.state.why)
            out.Wrapped("      ", strWhy);
        if (part.signatures.empty())
            out.Wrapped("  ", "Signatures: none");
        // The first signature carries the label and the others get blanks of the same width, so
        // that they stand below one another.
        for (std::size_t n = 0; n < part.signatures.size(); ++n)
            out.Wrapped(n == 0 ? "  Signatures: " : "              ", part.signatures[n]);
        out.Wrapped("  ", "Excursions: " + IntText(static_cast<long long>(part.excursions.size())));
        for (const CBatchPart::CExcursionLine& line : part.excursions) {
            out.Wrapped("    ", line.strText + "  [" + line.strKey + "]");
            // There are three cases: no text at all, a disposition as it stands, and an
            // acknowledgement without an outcome, whose text is followed by the same warning.
            out.Wrapped("      ", line.strDisposition.empty()
                                      ? std::string("NO DISPOSITION YET")
                                      : line.strDisposition +
                                            (line.bDisposed ? "" : " (NO DISPOSITION YET)"));
        }
    }
    out.Line(RULE);
    // The count is taken after the closing rule; a line written later would not be in it.
    table.SetLineCount(out.Count());
    table.SetPageHeader("Batch record, " + record.strBatch);
}

// Builds the JSON from the inside out: the inner lists are finished texts before they go in
// through AddRaw. Plain strings therefore pass through JsonString first, while the excursions are
// already objects.
std::string BatchJson(const CBatchRecord& record) {
    std::vector<std::string> parts;
    for (const CBatchPart& part : record.parts) {
        std::vector<std::string> signatures, excursions, why;
        for (const std::string& strLine : part.signatures)
            signatures.push_back(JsonString(strLine));
        for (const std::string& strLine : part.state.why)
            why.push_back(JsonString(strLine));
        // "disposition" may hold text while "disposed" is false, for an excursion that was only
        // acknowledged; a reader has to go by "disposed".
        for (const CBatchPart::CExcursionLine& line : part.excursions)
            excursions.push_back(CJsonObject()
                                     .Add("key", line.strKey)
                                     .Add("text", line.strText)
                                     .Add("disposition", line.strDisposition)
                                     .AddBool("disposed", line.bDisposed)
                                     .Text());
        // Record numbers count from 1 here too, as on the printed page: nFirst 0 becomes
        // "first_record" 1.
        parts.push_back(CJsonObject()
                            .Add("entry", part.assignment.nId)
                            .Add("room", part.assignment.strRoom)
                            .Add("download", part.assignment.nDownloadId)
                            .Add("first_record", part.assignment.nFirst + 1)
                            .Add("last_record", part.assignment.nLast + 1)
                            .AddBool("run", part.assignment.bRun)
                            .Add("stage", ReviewStageText(part.state.stage))
                            .AddRaw("why", JsonList(why))
                            .AddRaw("signatures", JsonList(signatures))
                            .AddRaw("excursions", JsonList(excursions))
                            .Text());
    }
    return CJsonObject()
               .Add("batch", record.strBatch)
               .Add("undisposed", record.Undisposed())
               .AddRaw("assignments", JsonList(parts))
               .Text() +
           "\n";
}
