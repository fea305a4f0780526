// VexloSoft — electronic signatures on what the session shows.
#include "session/Signing.h"

#include "access/AccessControl.h"
#include "archive/Archive.h"
#include "device/TextFormat.h"
#include "device/UtcTime.h"
#include "report/JsonText.h"
#include "session/RoomTrends.h"
#include "store/Sha256.h"
#include "verdict/VerdictJson.h"

namespace {

// An approval waits for a disposition of every excursion among the records it signs: false, with
// the reason, while one has none (or the rooms cannot be read).
bool MayApprove(CArchive& archive, const std::string& strMeaning, std::int64_t nDownloadId,
                int nFirst, int nLast, std::string& strError) {
    // True means only that no excursion stands in the way, not that the signing is allowed: an
    // unreadable meaning, or one other than approval, passes here too and goes on to Sign. strWhy
    // is dropped, since the refusal shown is the one Sign gives.
    std::string strParsed, strWhy;
    // A role that may not approve is refused as such, by the signing itself.
    if (!ParseMeaning(strMeaning, strParsed) || strParsed != MEANING_APPROVED ||
        !May(archive, CAction::SignApproved, strWhy))
        return true;
    std::vector<std::string> keys;
    // Rooms that cannot be read stop an approval just as an open excursion does. An archive that
    // keeps no rooms yields no keys and passes.
    if (!UndisposedExcursions(archive, nDownloadId, nFirst, nLast, keys, strError)) {
        strError = "Nothing was signed: the rooms' excursions cannot be read: " + strError + ".";
        return false;
    }
    if (keys.empty())
        return true;
    // At most five keys are named, though the count covers them all: with 7 open excursions the
    // text counts 7, lists the first five and ends in ", ...".
    std::string strKeys;
    for (std::size_t n = 0; n < keys.size() && n < 5; ++n)
        strKeys += (n > 0 ? ", " : "") + keys[n];
    strError = "Nothing was signed: " +
               CountText(static_cast<long long>(keys.size()), "excursion", "excursions") +
               " of these records " + (keys.size() == 1 ? "has" : "have") +
               " no disposition yet (" + strKeys + (keys.size() > 5 ? ", ..." : "") +
               "): a reviewer dispositions each first (its outcome, and a reference where a "
               "deviation was opened).";
    return false;
}

}  // namespace

// The exact text a verdict's signature stands on, built here both when signing and when a
// signature is checked again. A change in what is copied below, or in how VerdictJson writes it,
// makes earlier signatures of unchanged records read as INVALID.
std::string SignedVerdictText(const CVerdict& verdict, const CVerdictEvidence& evidence) {
    CVerdictEvidence bare;  // what is signed is the verdict and its records, not who signed
    bare.nDownloadId = evidence.nDownloadId;
    bare.strRunSha256 = evidence.strRunSha256;
    return VerdictJson(verdict, bare);
}

// On false nothing was signed, but row may already be filled in, so it counts as a signature only
// when this returns true.
bool SignVerdict(CArchive& archive, const CVerdict& verdict, const CVerdictEvidence& evidence,
                 const std::string& strMeaning, const std::string& strPassword, CSignatureRow& row,
                 std::string& strError) {
    if (evidence.nDownloadId <= 0 || evidence.strRunSha256.empty()) {
        strError = "Only a verdict of records that the archive keeps can be signed.";
        return false;
    }
    row = CSignatureRow{};
    row.strMeaning = strMeaning;
    row.strSubject = SIGNED_VERDICT;
    row.nDownloadId = evidence.nDownloadId;
    // Both ends are inclusive. VerdictSignatureLines later finds the signature by exactly this
    // range.
    row.nFirstRecord = verdict.run.nFirstSlot;
    row.nLastRecord = verdict.run.nLastSlot;
    row.strContent = SignedVerdictText(verdict, evidence);
    if (!MayApprove(archive, strMeaning, evidence.nDownloadId, verdict.run.nFirstSlot,
                    verdict.run.nLastSlot, strError))
        return false;
    return Sign(archive, row, strPassword, strError);
}

// The meaning is fixed as a review, so excursions are not asked about. No download or record range
// is set: the signature covers the text of the filter and the events as the caller passes them.
bool SignAuditReview(CArchive& archive, const CEventFilter& filter,
                     const std::vector<CEventRow>& events, const std::string& strPassword,
                     CSignatureRow& row, std::string& strError) {
    row = CSignatureRow{};
    row.strMeaning = MEANING_REVIEWED;
    row.strSubject = SIGNED_AUDIT_TRAIL;
    row.strContent = AuditReviewText(filter, events);
    return Sign(archive, row, strPassword, strError);
}

bool SignDownload(CArchive& archive, std::int64_t nDownloadId, const std::string& strMeaning,
                  const std::string& strPassword, CSignatureRow& row, std::string& strError) {
    CDownloadRow download;
    std::int64_t nCount = 0;
    // The call can succeed with a negative count, which stands for an unknown download; 0 is a
    // known one without records.
    if (!archive.DownloadRecordCount(nDownloadId, nCount, strError))
        return false;
    std::vector<CDownloadRow> rows;
    // With no records the list is not read at all, and the text is chosen below; a reason already
    // in strError is kept.
    if (nCount <= 0 || !archive.ListDownloads(CDownloadFilter{}, rows, strError)) {
        if (strError.empty())
            strError =
                nCount < 0
                    ? "The archive has no download " + std::to_string(nDownloadId) + "."
                    : "Download " + std::to_string(nDownloadId) + " holds no records to sign.";
        return false;
    }
    for (const CDownloadRow& candidate : rows)
        if (candidate.nId == nDownloadId)
            download = candidate;
    row = CSignatureRow{};
    row.strMeaning = strMeaning;
    row.strSubject = SIGNED_DOWNLOAD;
    row.nDownloadId = nDownloadId;
    row.nFirstRecord = 0;
    // Records count from 0, so 240 of them are signed as 0 to 239.
    row.nLastRecord = static_cast<int>(nCount - 1);
    // The records enter the signed text through their count and SHA-256, not their contents. The
    // closing newline is part of that text.
    row.strContent = CJsonObject()
                         .Add("archived_download", nDownloadId)
                         .Add("counter_serial", download.nCounterSerial)
                         .Add("records", nCount)
                         .Add("records_sha256", download.strRecordsSha256)
                         .Add("started_at", download.strStartedAt)
                         .Text() +
                     "\n";
    if (!MayApprove(archive, strMeaning, nDownloadId, 0, row.nLastRecord, strError))
        return false;
    return Sign(archive, row, strPassword, strError);
}

// A reason in strForged decides first, whatever bValid says; only then does bValid choose between
// the plain line and the INVALID one.
std::string SignatureText(const CSignatureRow& row, bool bValid) {
    // A signature that does not hold at its place shows nothing of what it claims as if it
    // were signed: the id it names, and why it is no signature.
    if (!row.strForged.empty())
        return "FORGED: a signature that claims " + row.strMeaning + " by the user id " +
               row.strUserId + ", and is none: " + row.strForged;
    const std::string strWho = row.strMeaning + " by " + row.strFullName + " (" + row.strUserId +
                               "), " + LocalTextWithZone(row.strAt);
    return bValid ? strWho
                  : "INVALID: " + strWho +
                        ": what was signed no longer matches (a record, or the verdict, changed)";
}

std::vector<std::string> VerdictSignatureLines(const CVerdict& verdict,
                                               const CVerdictEvidence& evidence,
                                               const std::vector<CSignatureRow>& rows) {
    std::vector<std::string> lines;
    // Built once from the verdict as it stands now, for comparison with each row.
    const std::string strNow = SignedVerdictText(verdict, evidence);
    const std::string strNowSha256 = HexOf(Sha256(strNow.data(), strNow.size()));
    for (const CSignatureRow& row : rows) {
        // The range must match exactly: a signature over records 0 to 9 is not listed for a run of
        // 0 to 4.
        if (row.strSubject != SIGNED_VERDICT || row.nDownloadId != evidence.nDownloadId ||
            row.nFirstRecord != verdict.run.nFirstSlot || row.nLastRecord != verdict.run.nLastSlot)
            continue;
        // Another standard's verdict of the same run is not this one's.
        if (row.strContent.find("\"standard\": " + JsonString(StandardKey(verdict.standard))) ==
            std::string::npos)
            continue;
        // Two things must hold: the verdict as it reads now gives the signed hash, and the stored
        // text still gives it too, so an altered text shows even where its stored hash was left
        // alone.
        const bool bValid =
            row.strContentSha256 == strNowSha256 &&
            HexOf(Sha256(row.strContent.data(), row.strContent.size())) == row.strContentSha256;
        lines.push_back(SignatureText(row, bValid));
    }
    return lines;
}

bool AddVerdictSignatures(CArchive& archive, const CVerdict& verdict, CVerdictEvidence& evidence,
                          std::string& strError) {
    // Cleared first, so a failed read leaves no signatures of an earlier call behind.
    evidence.signatures.clear();
    if (!archive.ReadControlled(evidence.bAccessControlled, strError))
        return false;
    // A verdict of unarchived records has no signatures, which is no error; whether access is
    // controlled has been filled in by then.
    if (evidence.nDownloadId <= 0)
        return true;
    std::vector<CSignatureRow> rows;
    if (!ReadSignatures(archive, evidence.nDownloadId, rows, strError))
        return false;
    evidence.signatures = VerdictSignatureLines(verdict, evidence, rows);
    return true;
}
