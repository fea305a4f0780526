// VexloSoft — electronic signatures.
#include "access/Signatures.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "access/UserLedger.h"
#include "archive/Archive.h"
#include "archive/ArchiveRows.h"
#include "device/UtcTime.h"
#include "store/Database.h"
#include "store/Identity.h"

bool ParseMeaning(const std::string& strTyped, std::string& strMeaning) {
    std::string strLower(strTyped);
    std::transform(strLower.begin(), strLower.end(), strLower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* pszMeaning : {MEANING_PERFORMED, MEANING_REVIEWED, MEANING_APPROVED}) {
        std::string strCandidate(pszMeaning);
        strCandidate[0] =
            static_cast<char>(std::tolower(static_cast<unsigned char>(pszMeaning[0])));
        if (strLower == strCandidate) {
            strMeaning = pszMeaning;
            return true;
        }
    }
    return false;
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
    row.nDownloadId = s.IsNull(7) ? 0 : s.Int(7);
    row.nFirstRecord = static_cast<int>(s.Int(8));
    row.nLastRecord = static_cast<int>(s.Int(9));
    row.strRecordsSha256 = s.Text(10);
    row.strContent = s.Text(11);
    row.strContentSha256 = s.Text(12);
    row.nEventId = s.Int(13);
    return row;
}

std::string CanonicalSignature(const CSignatureRow& row) {
    return LengthPrefixed(
        "vexlo signature 1",
        {std::to_string(row.nId), row.strAt, row.strUserId, row.strFullName, row.strHost,
         row.strMeaning, row.strSubject, std::to_string(row.nDownloadId),
         std::to_string(row.nFirstRecord), std::to_string(row.nLastRecord), row.strRecordsSha256,
         row.strContent, row.strContentSha256, std::to_string(row.nEventId)});
}

void InsertSignature(CDatabase& db, CSignatureRow& row) {
    row.nId = NextId(db, "signature");
    row.strAt = UtcNow();
    row.strHost = LocalHost();
    row.strContentSha256 = HexOf(Sha256(row.strContent.data(), row.strContent.size()));
    const CDigest chain = Chain(LastChain(db, "signature"), CanonicalSignature(row));
    auto pInsert =
        db.Prepare(std::string("INSERT INTO signature (") + SIGNATURE_COLUMNS +
                   ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15)");
    pInsert->BindInt(1, row.nId);
    pInsert->BindText(2, row.strAt);
    pInsert->BindText(3, row.strUserId);
    pInsert->BindText(4, row.strFullName);
    pInsert->BindText(5, row.strHost);
    pInsert->BindText(6, row.strMeaning);
    pInsert->BindText(7, row.strSubject);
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
    pInsert->Step();
}

std::string DownloadEnd(CDatabase& db, std::int64_t nDownloadId) {
    auto pStmt = db.Prepare("SELECT ended_at FROM download WHERE id = $1");
    pStmt->BindInt(1, nDownloadId);
    return pStmt->Step() ? pStmt->Text(0) : std::string();
}

void VerifyUsersAndSignatures(CDatabase& db, CVerifyReport& report,
                              const std::function<void(const std::string&)>& broken) {
    const char* const EVENT_THERE = ", EXISTS (SELECT 1 FROM event e WHERE e.id = t.event_id)";
    // Each row's event, by the row that names it: every "user" event has its one users' entry,
    // every "signed" event its one signature, and no row names another's event.
    std::map<std::int64_t, std::string> owners;
    const auto Own = [&](std::int64_t nEvent, const std::string& strRow) {
        const auto [it, bNew] = owners.emplace(nEvent, strRow);
        if (!bNew)
            broken(strRow + ": its event " + std::to_string(nEvent) + " is " + it->second +
                   "'s too");
    };
    CDigest chain{};
    auto pUsers = db.Prepare(std::string("SELECT ") + USER_COLUMNS + EVENT_THERE +
                             " FROM user_entry t ORDER BY id");
    while (pUsers->Step()) {
        ++report.nUserEntries;
        const CUserEntryRow row = UserEntryOf(*pUsers);
        const std::string strRow = "user entry " + std::to_string(row.nId);
        if (pUsers->Int(13) == 0)
            broken(strRow + ": its event " + std::to_string(row.nEventId) + " is missing");
        Own(row.nEventId, strRow);
        chain = Chain(chain, CanonicalUserEntry(row));
        if (chain != DigestOf(pUsers->BlobView(12)))
            broken(strRow +
                   ": the chain breaks here (the entry, or one before it, was changed, removed "
                   "or inserted)");
        chain = DigestOf(pUsers->BlobView(12));
    }
    report.strUserHead = report.nUserEntries > 0 ? HexOf(chain) : std::string();

    chain = CDigest{};
    auto pSignatures = db.Prepare(std::string("SELECT ") + SIGNATURE_COLUMNS + EVENT_THERE +
                                  " FROM signature t ORDER BY id");
    while (pSignatures->Step()) {
        ++report.nSignatures;
        const CSignatureRow row = SignatureOf(*pSignatures);
        const std::string strRow = "signature " + std::to_string(row.nId);
        if (pSignatures->Int(15) == 0)
            broken(strRow + ": its event " + std::to_string(row.nEventId) + " is missing");
        Own(row.nEventId, strRow);
        if (HexOf(Sha256(row.strContent.data(), row.strContent.size())) != row.strContentSha256)
            broken(strRow + ": what was signed no longer matches its SHA-256: invalid");
        if (row.nDownloadId != 0) {
            if (const std::string strEnded = DownloadEnd(db, row.nDownloadId); row.strAt < strEnded)
                broken(strRow + ": dated " + row.strAt + ", before download " +
                       std::to_string(row.nDownloadId) + " that it signs ended (" + strEnded +
                       "): backdated");
            CSha256 hash;
            std::int64_t nMissing = 0, nCount = 0;
            bool bSame = false;
            try {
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
                bSame = false;
            }
            if (!bSame)
                broken(strRow + ": the records it signed are no longer download " +
                       std::to_string(row.nDownloadId) + "'s: invalid");
        }
        chain = Chain(chain, CanonicalSignature(row));
        if (chain != DigestOf(pSignatures->BlobView(14)))
            broken(strRow +
                   ": the chain breaks here (the signature, or one before it, was changed, "
                   "removed or inserted)");
        chain = DigestOf(pSignatures->BlobView(14));
    }
    report.strSignatureHead = report.nSignatures > 0 ? HexOf(chain) : std::string();

    auto pEvents =
        db.Prepare("SELECT id, kind FROM event WHERE kind IN ('user', 'signed') ORDER BY id");
    while (pEvents->Step()) {
        const std::int64_t nEvent = pEvents->Int(0);
        const bool bUser = pEvents->Text(1) == "user";
        const auto it = owners.find(nEvent);
        const char* pszOwner = bUser ? "user entry " : "signature ";
        if (it == owners.end() || it->second.rfind(pszOwner, 0) != 0)
            broken("event " + std::to_string(nEvent) + " (" + pEvents->Text(1) + "): its " +
                   (bUser ? "entry in the users' ledger" : "signature") +
                   " is missing (removed, or the event was added without one)");
        if (it != owners.end())
            owners.erase(it);
    }
    for (const auto& [nEvent, strRow] : owners)
        broken(strRow + ": its event " + std::to_string(nEvent) + " is of another kind");
}
