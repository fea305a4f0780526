// VexloSoft — electronic signatures.
#include "access/Signatures.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "access/SignedEvents.h"
#include "access/UserKeys.h"
#include "access/UserLedger.h"
#include "access/UserRoles.h"
#include "archive/Archive.h"
#include "archive/ArchiveRows.h"
#include "archive/ArchiveSchema.h"
#include "archive/ChainHeads.h"
#include "archive/SignedText.h"
#include "device/UtcTime.h"
#include "store/Database.h"
#include "store/Identity.h"

// Writes electronic signatures, reads them back with a judgement on each, and checks them against
// the users' ledger, the events and the signed records. InsertSignature fills in a row, signs its
// text with the signer's key and links it to the row before through a chain of hashes.
// ReadJudgedSignatures rebuilds that text and the ledger as it stood at signing, and puts the
// reason into strForged when a signature does not hold. VerifyUsersAndSignatures recomputes the
// chains and pairs rows with events, in both directions. Writing and checking share
// CanonicalSignature and SignatureSignedText, so a change to either makes signatures already kept
// fail.
bool ParseMeaning(const std::string& strTyped, std::string& strMeaning) {
    std::string strLower(strTyped);
    std::transform(strLower.begin(), strLower.end(), strLower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The typed text is lowered throughout, the meaning only in its first letter, so a meaning
    // must be in lower case after that letter to be found at all.
    for (const char* pszMeaning : {MEANING_PERFORMED, MEANING_REVIEWED, MEANING_APPROVED}) {
        std::string strCandidate(pszMeaning);
        strCandidate[0] =
            static_cast<char>(std::tolower(static_cast<unsigned char>(pszMeaning[0])));
        if (strLower == strCandidate) {
            // Hands back the constant's own spelling, because later code compares meanings
            // exactly. On false strMeaning is left as it was.
            strMeaning = pszMeaning;
            return true;
        }
    }
    return false;
}

// Without keys, three constants take the places of the missing columns, so SignatureOf can read
// places 0 to 17 either way. With keys, the same list names the columns of the INSERT, whose $1 to
// $18 follow this order.
std::string SignatureColumns(bool bKeys) {
    return std::string(
               "id, at, user_id, full_name, host, meaning, subject, download_id, first_record, "
               "last_record, records_sha256, content, content_sha256, event_id, chain_sha256, ") +
           (bKeys ? "users_through, signer_key, ed25519" : "0, '', ''");
}

CSignatureRow SignatureOf(const CStatement& s) {
    CSignatureRow row;
    row.nId = s.Int(0);
    row.strAt = s.Text(1);
    row.strUserId = s.Text(2);
    row.strFullName = s.Text(3);
    row.strHost = s.Text(4);
    row.strMeaning = s.Text(5);
    row.strSubject = s.Text(6);
    // NULL becomes 0, which stands for "no download" in a row; InsertSignature turns it back into
    // NULL.
    row.nDownloadId = s.IsNull(7) ? 0 : s.Int(7);
    row.nFirstRecord = static_cast<int>(s.Int(8));
    row.nLastRecord = static_cast<int>(s.Int(9));
    row.strRecordsSha256 = s.Text(10);
    row.strContent = s.Text(11);
    row.strContentSha256 = s.Text(12);
    row.nEventId = s.Int(13);
    // The chain is kept as a blob and held in the row as hex, the form in which it is compared and
    // signed.
    row.strChain = HexOf(DigestOf(s.BlobView(14)));
    row.nUsersThrough = s.Int(15);
    row.strSignerKey = s.Text(16);
    row.strEd25519 = s.Text(17);
    return row;
}

// The text that the chain hashes. It includes the Ed25519 signature, so changing that breaks the
// chain too; strChain is the result, and strForged a judgement made on reading, so neither is in
// it.
std::string CanonicalSignature(const CSignatureRow& row) {
    std::vector<std::string> fields = {std::to_string(row.nId),
                                       row.strAt,
                                       row.strUserId,
                                       row.strFullName,
                                       row.strHost,
                                       row.strMeaning,
                                       row.strSubject,
                                       std::to_string(row.nDownloadId),
                                       std::to_string(row.nFirstRecord),
                                       std::to_string(row.nLastRecord),
                                       row.strRecordsSha256,
                                       row.strContent,
                                       row.strContentSha256,
                                       std::to_string(row.nEventId)};
    // A signature of the time before keys keeps the form it was chained with.
    if (row.nUsersThrough == 0 && row.strSignerKey.empty() && row.strEd25519.empty())
        return LengthPrefixed("vexlo signature 1", fields);
    // The heading differs as well as the fields, so a row with keys cannot give the same text as
    // one without.
    fields.insert(fields.end(),
                  {std::to_string(row.nUsersThrough), row.strSignerKey, row.strEd25519});
    return LengthPrefixed("vexlo signature 2", fields);
}

// The text that the signer's key signs. The archive's id, the row's number and the chain before it
// bind a signature to its place, so it does not hold if copied to another archive or another row.
// The content goes in only as its SHA-256, so whoever checks a signature must also compare the
// content with that hash, as VerifyUsersAndSignatures does.
std::string SignatureSignedText(const CSignatureRow& row, const std::string& strArchiveId,
                                const std::string& strPrevious) {
    return SignedText(
        {"signature", strArchiveId, row.nId, strPrevious, row.strUserId, row.strSignerKey},
        {row.strAt, row.strFullName, row.strHost, row.strMeaning, row.strSubject,
         std::to_string(row.nDownloadId), std::to_string(row.nFirstRecord),
         std::to_string(row.nLastRecord), row.strRecordsSha256, row.strContentSha256,
         std::to_string(row.nEventId), std::to_string(row.nUsersThrough)});
}

// The caller sets who signs, the meaning, the subject, the records, the content and the event; the
// rest is filled in here, in the caller's row as well. The order matters: every signed field is
// set before SignText, and the Ed25519 signature before the chain, which covers it. No other
// signature may be inserted between taking the number and the previous chain and the insert, or
// two rows would claim one place.
void InsertSignature(CDatabase& db, CSignatureRow& row, const CSecret& signer,
                     const std::string& strSignerKey) {
    row.nId = NextId(db, "signature");
    row.strAt = WriteTime(db);
    row.strHost = LocalHost();
    row.strContentSha256 = HexOf(Sha256(row.strContent.data(), row.strContent.size()));
    // The last entry in the users' ledger at this moment: if the next would be 8, this is 7. The
    // signature is later judged by the users, keys and roles as of that entry, so a later change
    // of role does not undo it.
    row.nUsersThrough = NextId(db, "user_entry") - 1;
    row.strSignerKey = strSignerKey;
    // Used twice, in the signed text and in the chain, so both name the same predecessor.
    const CDigest previous = LastChain(db, "signature");
    row.strEd25519 = SignText(
        signer, SignatureSignedText(row, ReadArchiveIdentity(db).strArchiveId, HexOf(previous)));
    const CDigest chain = Chain(previous, CanonicalSignature(row));
    row.strChain = HexOf(chain);
    auto pInsert = db.Prepare("INSERT INTO signature (" + SignatureColumns(true) +
                              ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, "
                              "$14, $15, $16, $17, $18)");
    pInsert->BindInt(1, row.nId);
    pInsert->BindText(2, row.strAt);
    pInsert->BindText(3, row.strUserId);
    pInsert->BindText(4, row.strFullName);
    pInsert->BindText(5, row.strHost);
    pInsert->BindText(6, row.strMeaning);
    pInsert->BindText(7, row.strSubject);
    // A signature on no download, such as one on the audit trail, is stored with NULL; the hashed
    // and signed texts write 0, which is also what SignatureOf reads back.
    if (row.nDownloadId != 0)
        pInsert->BindInt(8, row.nDownloadId);
    else
        pInsert->BindNull(8);
    pInsert->BindInt(9, row.nFirstRecord);
    pInsert->BindInt(10, row.nLastRecord);
    pInsert->BindText(11, row.strRecordsSha256);
    pInsert->BindText(12, row.strContent);
    pInsert->BindText(13, row.strContentSha256);
    pInsert->BindInt(14, row.nEventId);
    pInsert->BindBlob(15, chain.data(), chain.size());
    pInsert->BindInt(16, row.nUsersThrough);
    pInsert->BindText(17, row.strSignerKey);
    pInsert->BindText(18, row.strEd25519);
    pInsert->Step();
}

namespace {

// What a signature of this meaning and subject needs of its signer's role.
CAction ActionOfSignature(const CSignatureRow& row) {
    // On the audit trail the subject alone decides, whatever the meaning. Elsewhere a meaning that
    // is neither Performed nor Reviewed asks for the right to approve.
    if (row.strSubject == SIGNED_AUDIT_TRAIL)
        return CAction::ReviewAuditTrail;
    return row.strMeaning == MEANING_PERFORMED  ? CAction::SignPerformed
           : row.strMeaning == MEANING_REVIEWED ? CAction::SignReviewed
                                                : CAction::SignApproved;
}

// 64 hex digits as a digest (zeros for anything else).
CDigest DigestOfHex(const std::string& strHex) {
    // Length and digits are checked first, so std::stoi below cannot throw. Capital digits are
    // refused, too.
    CDigest digest{};
    if (strHex.size() != digest.size() * 2 ||
        strHex.find_first_not_of("0123456789abcdef") != std::string::npos)
        return CDigest{};
    // Two digits make a byte: "0a" at the start gives digest[0] = 10.
    for (std::size_t n = 0; n < digest.size(); ++n)
        digest[n] = static_cast<unsigned char>(std::stoi(strHex.substr(2 * n, 2), nullptr, 16));
    return digest;
}

// Who made download nDownloadId (its "download" or "import" event's user).
std::string MakerOf(CDatabase& db, std::int64_t nDownloadId) {
    // The earliest such event decides. The result is empty when there is none or it names no user.
    auto pStmt = db.Prepare(
        "SELECT user_id FROM event WHERE download_id = $1 AND kind IN ('download', 'import') "
        "ORDER BY id LIMIT 1");
    pStmt->BindInt(1, nDownloadId);
    return pStmt->Step() && !pStmt->IsNull(0) ? pStmt->Text(0) : std::string();
}

// Each event dated before the latest event that precedes it, beyond the tolerance; an
// administrator's "clock corrected" event that holds starts afresh.
void FlagClocks(const std::vector<CEventRow>& events, CVerifyReport& report) {
    // Compares with the latest time so far, not just with the event before, so each event that
    // lies behind a clock that ran ahead is flagged until time catches up or a correction is met.
    std::int64_t nLatestSeconds = 0, nLatestId = 0;
    std::string strLatest;
    for (const CEventRow& event : events) {
        std::int64_t nSeconds = 0;
        // An event whose time cannot be read is neither flagged nor compared with.
        if (!UnixSecondsOfUtc(event.strAt, nSeconds))
            continue;
        // Here the latest time may move back, which it does nowhere else. The test of strForged
        // means that the events must have been judged before this runs; a forged correction is
        // treated like any other event.
        if (event.strKind == EVENT_CLOCK_CORRECTED && event.strForged.empty()) {
            nLatestSeconds = nSeconds;
            nLatestId = event.nId;
            strLatest = event.strAt;
            continue;
        }
        if (nLatestId != 0 && nSeconds < nLatestSeconds - CLOCK_TOLERANCE_SECONDS)
            report.clockFlags.push_back("event " + std::to_string(event.nId) + " is dated " +
                                        event.strAt + ", before event " +
                                        std::to_string(nLatestId) + " (" + strLatest +
                                        ") that precedes it: the clock of " + event.strHost +
                                        " was behind, or the other's ahead");
        // A flagged event does not become the latest, so one slow clock does not lower the mark
        // for those after it. The test for 0 lets the first readable event set the mark whatever
        // its time.
        if (nSeconds > nLatestSeconds || nLatestId == 0) {
            nLatestSeconds = nSeconds;
            nLatestId = event.nId;
            strLatest = event.strAt;
        }
    }
}

}  // namespace

// Reads the signatures of one download, or all for 0, oldest first, and judges each at its place.
// Judging one download gives the same verdicts as judging all, because the chain before a row is
// looked up when that row was not read, and the rule on performing and approving works within a
// download.
std::vector<CSignatureRow> ReadJudgedSignatures(CDatabase& db, std::int64_t nDownloadId) {
    std::vector<CSignatureRow> rows;
    const bool bKeys = SchemaVersion(db) >= KEYS_SCHEMA_VERSION;
    auto pStmt = db.Prepare("SELECT " + SignatureColumns(bKeys) + " FROM signature " +
                            (nDownloadId != 0 ? "WHERE download_id = $1 " : "") + "ORDER BY id");
    if (nDownloadId != 0)
        pStmt->BindInt(1, nDownloadId);
    while (pStmt->Step())
        rows.push_back(SignatureOf(*pStmt));
    // An archive from before the keys has nothing to judge by: its rows return with strForged
    // empty, which here means not judged.
    if (!bKeys || rows.empty())
        return rows;
    const CArchiveIdentity identity = ReadArchiveIdentity(db);
    const std::vector<CUserEntryRow> entries = ReadUserEntries(db);
    std::map<std::int64_t, CUserLedger> ledgers;  // by the entry judged at
    std::map<std::int64_t, std::string> makers;   // by download
    // What each user signed that holds, by download: a Performed and an Approved never meet.
    std::map<std::pair<std::int64_t, std::string>, std::string> held;
    // For rows whose predecessor was not read; prepared once and reset for each use.
    auto pPrevious =
        db.Prepare("SELECT chain_sha256 FROM signature WHERE id < $1 ORDER BY id DESC LIMIT 1");
    const CSignatureRow* pBefore = nullptr;
    for (CSignatureRow& row : rows) {
        std::string strPrevious;
        // With rows 3, 4 and 9 read, 4 takes its predecessor's chain from 3, while 9 has to ask
        // the database. The first signature of all has none before it and gets a digest of zeros,
        // the same start that VerifyUsersAndSignatures uses.
        if (pBefore != nullptr && pBefore->nId == row.nId - 1) {
            strPrevious = pBefore->strChain;
        } else {
            pPrevious->Reset();
            pPrevious->BindInt(1, row.nId);
            strPrevious = HexOf(pPrevious->Step() ? DigestOf(pPrevious->BlobView(0)) : CDigest{});
        }
        pBefore = &row;
        // The archive's identity says how many of the first signatures came before keys. Up to
        // that number a row must be unsigned, and after it signed; either mismatch marks it as
        // forged.
        const bool bKeyless = row.nId <= identity.nKeylessSignatures;
        if (bKeyless != row.strEd25519.empty()) {
            row.strForged =
                bKeyless ? "it is signed, and dated before keys were kept" : "it is not signed";
            continue;
        }
        if (bKeyless)
            continue;
        // Folding the ledger goes through the entries again, so each state is kept for other
        // signatures made at the same entry.
        auto itLedger = ledgers.find(row.nUsersThrough);
        if (itLedger == ledgers.end())
            itLedger = ledgers
                           .emplace(row.nUsersThrough,
                                    FoldUserLedger(entries, identity, row.nUsersThrough))
                           .first;
        const CUserLedger& ledger = itLedger->second;
        const auto itUser = ledger.users.find(row.strUserId);
        const std::string strText = SignatureSignedText(row, identity.strArchiveId, strPrevious);
        const std::string strKey = "(" + row.strMeaning + ")";
        // The first failing test gives the reason, and later ones lean on earlier ones: the user
        // must exist before itUser is read, and the key must be the one named before the signature
        // is tried with it. The place in the ledger comes first because all the rest is judged
        // from it. It must agree with the entries that precede the signature's event, so a signer
        // cannot point back to a time when the role was still theirs.
        if (row.nUsersThrough < 1 || ledger.nLastEntry != row.nUsersThrough ||
            row.nUsersThrough != UserEntriesBefore(entries, row.nEventId))
            row.strForged = "it names a place in the users' ledger that is not its own";
        else if (itUser == ledger.users.end())
            row.strForged = "its signer " + row.strUserId + " is no user";
        else if (itUser->second.bDisabled)
            row.strForged = "its signer " + row.strUserId + " was disabled";
        else if (itUser->second.strPublicKey.empty() ||
                 KeyFingerprint(itUser->second.strPublicKey) != row.strSignerKey)
            row.strForged = "it is not signed with " + row.strUserId + "'s key of the time";
        else if (itUser->second.bPasswordSetByOther)
            row.strForged = "its signer's key was sealed under a password set by another";
        else if (!RoleMay(itUser->second.role, ActionOfSignature(row)))
            row.strForged = std::string("its signer, a ") + RoleName(itUser->second.role) +
                            ", may not " + ActionText(ActionOfSignature(row));
        else if (itUser->second.strFullName != row.strFullName)
            row.strForged = "the name it shows is not its signer's";
        else if (!SignatureHolds(itUser->second.strPublicKey, strText, row.strEd25519))
            row.strForged = "its Ed25519 signature does not hold";
        // Only signatures that hold so far go into held, so a forged Performed does not stop the
        // same user's approval.
        if (!row.strForged.empty() || row.nDownloadId == 0)
            continue;
        // Nobody approves what they performed, in either order.
        std::string& strHeld = held[{row.nDownloadId, row.strUserId}];
        auto itMaker = makers.find(row.nDownloadId);
        if (itMaker == makers.end())
            itMaker = makers.emplace(row.nDownloadId, MakerOf(db, row.nDownloadId)).first;
        // Making the download counts as performing it. Rows come in order of their number, so the
        // later of two that clash is the one marked: an Approved at 5 stands, and the same user's
        // Performed at 6 is forged.
        if (row.strMeaning == MEANING_APPROVED &&
            (itMaker->second == row.strUserId ||
             strHeld.find(MEANING_PERFORMED) != std::string::npos))
            row.strForged = "its signer performed what it approves";
        else if (row.strMeaning == MEANING_PERFORMED &&
                 strHeld.find(MEANING_APPROVED) != std::string::npos)
            row.strForged = "its signer approved what it performs";
        else
            strHeld += strKey;
    }
    return rows;
}

// Empty when there is no such download. No text sorts before an empty one, so the check for
// backdating then reports nothing.
std::string DownloadEnd(CDatabase& db, std::int64_t nDownloadId) {
    auto pStmt = db.Prepare("SELECT ended_at FROM download WHERE id = $1");
    pStmt->BindInt(1, nDownloadId);
    return pStmt->Step() ? pStmt->Text(0) : std::string();
}

// Reports each finding through broken and carries on, so one run lists them all. pKept holds chain
// heads kept outside the archive, or is null when there are none; a chain recomputed from start to
// end would agree with itself, and only a head from outside shows that.
void VerifyUsersAndSignatures(CDatabase& db, CVerifyReport& report, const CChainHeads* pKept,
                              const std::function<void(const std::string&)>& broken) {
    std::set<std::int64_t> events;
    auto pEventIds = db.Prepare("SELECT id FROM event");
    while (pEventIds->Step())
        events.insert(pEventIds->Int(0));
    // Each row's event, by the row that names it: every "user" event has its one users' entry,
    // every "signed" event its one signature, and no row names another's event.
    std::map<std::int64_t, std::string> owners;
    const auto Own = [&](std::int64_t nEvent, const std::string& strRow) {
        if (events.count(nEvent) == 0)
            broken(strRow + ": its event " + std::to_string(nEvent) + " is missing");
        // The first row to name an event stays its owner; a second one is reported with the first
        // one's name.
        const auto [it, bNew] = owners.emplace(nEvent, strRow);
        if (!bNew)
            broken(strRow + ": its event " + std::to_string(nEvent) + " is " + it->second +
                   "'s too");
    };
    // Row nId of pszRow ("user entry", "signature") on its chain; nKept and strKeptHead: the head
    // kept outside (0: none).
    const auto ChainBreaks = [&](CDigest& chain, const std::string& strCanonical,
                                 const std::string& strChain, std::int64_t nId, const char* pszRow,
                                 std::int64_t nKept, const std::string& strKeptHead) {
        // Compares the chain as stored. If the rows were altered and all chains computed anew, the
        // check below would pass, and this one finds the difference.
        if (pKept != nullptr && nId == nKept && strChain != strKeptHead)
            broken(KeptHeadBroken(pszRow, nId, *pKept));
        // After a changed row the count goes on from the stored chain, so a change in row 5 is
        // reported at 5 and not again at each row after it.
        chain = Chain(chain, strCanonical);
        if (HexOf(chain) != strChain)
            broken(std::string(pszRow) + " " + std::to_string(nId) +
                   ": the chain breaks here (it, or one before it, was changed, removed or "
                   "inserted)");
        chain = DigestOfHex(strChain);  // what follows is judged against what is kept
    };
    const CArchiveIdentity identity = ReadArchiveIdentity(db);
    const std::vector<CUserEntryRow> entries = ReadUserEntries(db);
    CDigest chain{};
    for (const CUserEntryRow& row : entries) {
        ++report.nUserEntries;
        const std::string strRow = "user entry " + std::to_string(row.nId);
        Own(row.nEventId, strRow);
        ChainBreaks(chain, CanonicalUserEntry(row), row.strChain, row.nId, "user entry",
                    pKept != nullptr ? pKept->nUserEntryId : 0,
                    pKept != nullptr ? pKept->strUserEntryChain : "");
    }
    report.strUserHead = report.nUserEntries > 0 ? HexOf(chain) : std::string();
    report.nLastUserEntry = entries.empty() ? 0 : entries.back().nId;
    // Folded to its end, for the ledger's own forgeries and its anchor; ReadJudgedSignatures folds
    // it only as far as each signature names.
    const CUserLedger ledger = FoldUserLedger(entries, identity);
    for (const std::string& strForged : ledger.forged)
        broken(strForged);
    for (const std::int64_t nRecovered : ledger.recoveredEntries)
        report.strNote += std::string(report.strNote.empty() ? "" : "; ") + "user entry " +
                          std::to_string(nRecovered) +
                          " is an administrator that the archive's owner added to recover a lost "
                          "one";
    report.strAnchor = ledger.strAnchor;
    // An archive without an owner's anchor skips this comparison.
    if (const std::string strOwners = OwnersAnchor(db);
        !strOwners.empty() && strOwners != report.strAnchor)
        broken("the users' ledger's anchor is " +
               (report.strAnchor.empty() ? std::string("none") : report.strAnchor) +
               ", not the one its owner kept (" + strOwners + "): the users' ledger was replaced");
    if (pKept != nullptr && !pKept->strAnchor.empty() && pKept->strAnchor != report.strAnchor)
        broken("the users' ledger's anchor is " +
               (report.strAnchor.empty() ? std::string("none") : report.strAnchor) +
               ", not the one kept on " + pKept->strTakenAt + " (" + pKept->strAnchor +
               "): the users' ledger was replaced");

    // The signatures have a chain of their own, which starts from zeros again.
    chain = CDigest{};
    std::vector<CSignatureRow> signatures = ReadJudgedSignatures(db, 0);
    for (const CSignatureRow& row : signatures) {
        ++report.nSignatures;
        const std::string strRow = "signature " + std::to_string(row.nId);
        Own(row.nEventId, strRow);
        if (!row.strForged.empty())
            broken(strRow + " (" + row.strMeaning + ", " + row.strUserId +
                   "): FORGED: " + row.strForged);
        // The Ed25519 signature covers only this hash, so the content must be matched to it
        // separately.
        if (HexOf(Sha256(row.strContent.data(), row.strContent.size())) != row.strContentSha256)
            broken(strRow + ": what was signed no longer matches its SHA-256: invalid");
        if (row.nDownloadId != 0) {
            // Both are UTC texts, compared as text; a signature at the very second of the end is
            // accepted.
            if (const std::string strEnded = DownloadEnd(db, row.nDownloadId); row.strAt < strEnded)
                broken(strRow + ": dated " + row.strAt + ", before download " +
                       std::to_string(row.nDownloadId) + " that it signs ended (" + strEnded +
                       "): backdated");
            CSha256 hash;
            std::int64_t nMissing = 0, nCount = 0;
            bool bSame = false;
            try {
                // The tests run in this order and stop at the first that fails: a sensible range,
                // a complete read, the right count, then the hash. Records 21 to 24 must give
                // exactly 4. The count is taken in 64 bits so that a wide range cannot overflow an
                // int.
                bSame = row.nFirstRecord >= 0 && row.nLastRecord >= row.nFirstRecord &&
                        ReadDownloadParts(
                            db, {{row.nDownloadId, row.nFirstRecord, row.nLastRecord, 0}},
                            [&hash, &nCount](std::size_t, std::size_t, std::int64_t,
                                             const CRecordBlock& record) {
                                hash.Update(record.data(), record.size());
                                ++nCount;
                            },
                            nMissing, false) &&
                        nCount == std::int64_t{row.nLastRecord} - row.nFirstRecord + 1 &&
                        HexOf(hash.Final()) == row.strRecordsSha256;
            } catch (const CDatabaseError&) {
                // Records that cannot be read count as no longer the signed ones, and the check
                // goes on to the next signature.
                bSame = false;
            }
            if (!bSame)
                broken(strRow + ": the records it signed are no longer download " +
                       std::to_string(row.nDownloadId) + "'s: invalid");
        }
        ChainBreaks(chain, CanonicalSignature(row), row.strChain, row.nId, "signature",
                    pKept != nullptr ? pKept->nSignatureId : 0,
                    pKept != nullptr ? pKept->strSignatureChain : "");
    }
    // The head is the last row's stored chain, since ChainBreaks ends each step on it; it is empty
    // when there are no signatures.
    report.strSignatureHead = report.nSignatures > 0 ? HexOf(chain) : std::string();
    report.nLastSignature = signatures.empty() ? 0 : signatures.back().nId;

    // Every event judged at its place: signed where it needs to be, by whom it names.
    {
        std::vector<CEventRow> all;
        auto pAll =
            db.Prepare("SELECT " + EventColumns(SchemaVersion(db)) + " FROM event ORDER BY id");
        while (pAll->Step())
            all.push_back(EventOf(*pAll));
        // Must come before the loop and FlagClocks, which both read the strForged that it sets.
        JudgeEvents(db, all);
        for (const CEventRow& event : all)
            if (!event.strForged.empty())
                broken("event " + std::to_string(event.nId) + " (" + event.strKind +
                       (event.strUserId.empty() ? "" : ", " + event.strUserId) +
                       "): FORGED: " + event.strForged);
        FlagClocks(all, report);
    }
    // The other direction: above, each row was asked for its event; here each "user" or "signed"
    // event is asked for its row.
    auto pEvents =
        db.Prepare("SELECT id, kind FROM event WHERE kind IN ('user', 'signed') ORDER BY id");
    while (pEvents->Step()) {
        const std::int64_t nEvent = pEvents->Int(0);
        const bool bUser = pEvents->Text(1) == "user";
        const auto it = owners.find(nEvent);
        const char* pszOwner = bUser ? "user entry " : "signature ";
        // The owner's text must begin with the right kind: a "signed" event held by "user entry 4"
        // still lacks its signature.
        if (it == owners.end() || it->second.rfind(pszOwner, 0) != 0)
            broken("event " + std::to_string(nEvent) + " (" + pEvents->Text(1) + "): its " +
                   (bUser ? "entry in the users' ledger" : "signature") +
                   " is missing (removed, or the event was added without one)");
        // Taken out whether or not the kind was right, so what stays in owners are rows whose
        // event is neither "user" nor "signed". Those are reported next, except where the event
        // does not exist, which Own has already said.
        if (it != owners.end())
            owners.erase(it);
    }
    for (const auto& [nEvent, strRow] : owners)
        if (events.count(nEvent) != 0)
            broken(strRow + ": its event " + std::to_string(nEvent) + " is of another kind");
    // A kept head whose row is gone: cut back, or replaced.
    if (pKept != nullptr && pKept->nUserEntryId > report.nLastUserEntry)
        broken("user entry " + std::to_string(pKept->nUserEntryId) +
               ", whose chain head was kept on " + pKept->strTakenAt +
               ", is missing: the archive was cut back or replaced");
    // With a head kept for signature 40 and the last row being 38, ChainBreaks never met row 40 to
    // compare it, and the remaining chain is whole; only this test shows the loss.
    if (pKept != nullptr && pKept->nSignatureId > report.nLastSignature)
        broken("signature " + std::to_string(pKept->nSignatureId) +
               ", whose chain head was kept on " + pKept->strTakenAt +
               ", is missing: the archive was cut back or replaced");
}
