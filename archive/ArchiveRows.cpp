// VexloSoft — what every chained table of the archive shares.
#include "archive/ArchiveRows.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "archive/Archive.h"
#include "archive/ArchiveSchema.h"
#include "archive/SignedText.h"
#include "archive/WriteGuard.h"
#include "device/UtcTime.h"
#include "store/Database.h"
#include "store/Identity.h"

// Reads, hashes and appends the rows of the archive's chained tables, above all its events. A new
// event takes its id and its predecessor's hash from the table as it stands, is signed when a key
// is at hand, is turned into one canonical text, and is stored with the SHA-256 of the
// predecessor's hash and that text. A check can recompute the hash only if a row read back yields
// the very text that was hashed. Reading the last row and inserting the next are separate
// statements, so an append belongs inside one write transaction.
CDigest DigestOf(std::string_view strBytes) {
    CDigest digest{};
    if (strBytes.size() == digest.size())
        std::copy(strBytes.begin(), strBytes.end(), digest.begin());
    return digest;
}

// The previous hash goes in as raw bytes, not hex. Its fixed length keeps the border with the text
// unambiguous.
CDigest Chain(const CDigest& previous, const std::string& strCanonical) {
    CSha256 hash;
    hash.Update(previous.data(), previous.size());
    hash.Update(strCanonical);
    return hash.Final();
}

// Ids 1, 2 and 7 give 8, so gaps are not refilled; an empty table gives 1. The table name is
// pasted into the SQL and must be a constant of the code.
std::int64_t NextId(CDatabase& db, const char* pszTable) {
    auto pStmt = db.Prepare(std::string("SELECT COALESCE(MAX(id), 0) + 1 FROM ") + pszTable);
    return pStmt->Step() ? pStmt->Int(0) : 1;
}

std::string WriteTime(CDatabase& db) {
    if (db.Engine() != CEngine::Postgres)
        return UtcNow();
    // The server's clock dates rows from every workstation alike. clock_timestamp() moves on
    // within a transaction, where now() would stay at its start.
    auto pNow = db.Prepare(
        "SELECT to_char(clock_timestamp() AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')");
    return pNow->Step() ? pNow->Text(0) : UtcNow();
}

// The highest id is the chain's end. An empty table gives the zero digest, which the first row is
// chained to.
CDigest LastChain(CDatabase& db, const char* pszTable) {
    auto pStmt = db.Prepare(std::string("SELECT chain_sha256 FROM ") + pszTable +
                            " ORDER BY id DESC LIMIT 1");
    return pStmt->Step() ? DigestOf(pStmt->BlobView(0)) : CDigest{};
}

// The byte counts keep field borders apart: "ab", "c" becomes "2:ab", "1:c", while "a", "bc"
// becomes "1:a", "2:bc", even if a field holds line breaks.
std::string LengthPrefixed(const char* pszTag, const std::vector<std::string>& fields) {
    std::string strText = pszTag;
    for (const std::string& strField : fields)
        strText += "\n" + std::to_string(strField.size()) + ":" + strField;
    return strText;
}

// The order is the one EventOf reads by index. Columns an older schema lacks are filled in, so
// there are 13 either way.
std::string EventColumns(int nSchema) {
    return std::string("id, at, os_user, host, kind, download_id, details, chain_sha256, ") +
           (nSchema >= USERS_SCHEMA_VERSION ? "user_id" : "NULL") +
           (nSchema >= KEYS_SCHEMA_VERSION ? ", heads, signer_key, ed25519, typed_id"
                                           : ", '', '', '', ''");
}

CEventRow EventOf(const CStatement& s) {
    CEventRow row;
    row.nId = s.Int(0);
    row.strAt = s.Text(1);
    row.strUser = s.Text(2);
    row.strHost = s.Text(3);
    row.strKind = s.Text(4);
    row.nDownloadId = s.IsNull(5) ? 0 : s.Int(5);
    row.strDetails = s.Text(6);
    // NULL and an empty user id differ: only NULL makes CanonicalEvent fall back to its first
    // form.
    row.bNamesUser = !s.IsNull(8);
    row.strUserId = row.bNamesUser ? s.Text(8) : std::string();
    row.strChainSha256 = HexOf(DigestOf(s.BlobView(7)));
    row.strHeads = s.Text(9);
    row.strSignerKey = s.Text(10);
    row.strEd25519 = s.Text(11);
    row.strTypedId = s.Text(12);
    return row;
}

// The row's content picks the form, not the schema: an unsigned event without a typed id hashes as
// form 2 even under schema 7. Changing a form would break the stored hashes of rows written with
// it.
std::string CanonicalEvent(const CEventRow& row) {
    if (!row.strHeads.empty() || !row.strSignerKey.empty() || !row.strEd25519.empty() ||
        !row.strTypedId.empty())
        return LengthPrefixed(
            "vexlo event 3",
            {std::to_string(row.nId), row.strAt, row.strUser, row.strHost, row.strKind,
             std::to_string(row.nDownloadId), row.strDetails, row.strUserId, row.strHeads,
             row.strSignerKey, row.strEd25519, row.strTypedId});
    if (row.bNamesUser)
        return LengthPrefixed(
            "vexlo event 2",
            {std::to_string(row.nId), row.strAt, row.strUser, row.strHost, row.strKind,
             std::to_string(row.nDownloadId), row.strDetails, row.strUserId});
    std::string strText = "vexlo event 1";
    for (const std::string& strField :
         {std::to_string(row.nId), row.strAt, row.strUser, row.strHost, row.strKind,
          std::to_string(row.nDownloadId), row.strDetails})
        strText += "\n" + strField;
    return strText;
}

// One line per chain, such as "download 12 <hex>", or "room 0" when its table is empty.
// UserEntryOfHeads needs "user" to come after another line.
std::string EventHeadsText(CDatabase& db) {
    std::string strHeads;
    for (const auto& [pszName, pszTable] :
         {std::pair{"download", "download"}, std::pair{"room", "trend_entry"},
          std::pair{"user", "user_entry"}, std::pair{"signature", "signature"}}) {
        auto pLast = db.Prepare(std::string("SELECT id, chain_sha256 FROM ") + pszTable +
                                " ORDER BY id DESC LIMIT 1");
        strHeads += std::string(strHeads.empty() ? "" : "\n") + pszName + " " +
                    (pLast->Step()
                         ? std::to_string(pLast->Int(0)) + " " + HexOf(DigestOf(pLast->BlobView(1)))
                         : std::string("0"));
    }
    return strHeads;
}

std::int64_t UserEntryOfHeads(const std::string& strHeads) {
    // The 6 skips "\nuser ", and atoll stops at the blank before the hash. Empty heads and "user
    // 0" both give 0.
    const std::size_t nAt = strHeads.find("\nuser ");
    return nAt == std::string::npos ? 0 : std::atoll(strHeads.c_str() + nAt + 6);
}

// The signature itself is left out, since it is made from this text.
std::string EventSignedText(const CEventRow& row, const std::string& strArchiveId,
                            const std::string& strPrevious) {
    return SignedText(
        {"event", strArchiveId, row.nId, strPrevious, row.strUserId, row.strSignerKey},
        {row.strAt, row.strUser, row.strHost, row.strKind, std::to_string(row.nDownloadId),
         row.strDetails, row.strHeads});
}

std::int64_t AppendEvent(CDatabase& db, const std::string& strKind, std::int64_t nDownloadId,
                         const std::string& strDetails, const std::string& strUserId,
                         bool bUserColumn, const CRowSigner* pSigner,
                         const std::string& strTypedId) {
    CEventRow row;
    row.nId = NextId(db, "event");
    row.strAt = WriteTime(db);
    row.strUser = LocalUser();
    row.strHost = LocalHost();
    row.strKind = strKind;
    row.nDownloadId = nDownloadId;
    row.strDetails = strDetails;
    row.bNamesUser = bUserColumn;
    row.strUserId = bUserColumn ? strUserId : std::string();
    const CDigest previous = LastChain(db, "event");
    const bool bKeys = bUserColumn && SchemaVersion(db) >= KEYS_SCHEMA_VERSION;
    row.strTypedId = bKeys ? strTypedId : std::string();
    if (bKeys && pSigner != nullptr && !row.strUserId.empty()) {
        row.strSignerKey = pSigner->SigningKey();
        // Without a key the heads stay empty too. With one, key and heads must be set before
        // signing, because the signed text holds both.
        if (!row.strSignerKey.empty()) {
            row.strHeads = EventHeadsText(db);
            row.strEd25519 = pSigner->SignRow(
                EventSignedText(row, ReadArchiveIdentity(db).strArchiveId, HexOf(previous)));
        }
    }
    // Comes after the signing so that the chain hash covers the signature; no field of the row may
    // change from here on.
    const CDigest chain = Chain(previous, CanonicalEvent(row));
    auto pInsert = db.Prepare(
        bKeys         ? "INSERT INTO event (id, at, os_user, host, kind, download_id, details, "
                        "chain_sha256, user_id, heads, signer_key, ed25519, typed_id) VALUES ($1, $2, "
                        "$3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)"
        : bUserColumn ? "INSERT INTO event (id, at, os_user, host, kind, download_id, details, "
                        "chain_sha256, user_id) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)"
                      : "INSERT INTO event (id, at, os_user, host, kind, download_id, details, "
                        "chain_sha256) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)");
    pInsert->BindInt(1, row.nId);
    pInsert->BindText(2, row.strAt);
    pInsert->BindText(3, row.strUser);
    pInsert->BindText(4, row.strHost);
    pInsert->BindText(5, row.strKind);
    // Stored as NULL, which EventOf turns back into 0, so the canonical text has "0" both times.
    if (nDownloadId != 0)
        pInsert->BindInt(6, nDownloadId);
    else
        pInsert->BindNull(6);
    pInsert->BindText(7, row.strDetails);
    pInsert->BindBlob(8, chain.data(), chain.size());
    // Bound even when empty: a NULL here would read back as a row without a user column and hash
    // differently.
    if (bUserColumn)
        pInsert->BindText(9, row.strUserId);
    if (bKeys) {
        pInsert->BindText(10, row.strHeads);
        pInsert->BindText(11, row.strSignerKey);
        pInsert->BindText(12, row.strEd25519);
        pInsert->BindText(13, row.strTypedId);
    }
    pInsert->Step();
    return row.nId;
}

bool HasUsers(CDatabase& db) {
    auto pStmt = db.Prepare("SELECT EXISTS (SELECT 1 FROM user_entry)");
    return pStmt->Step() && pStmt->Int(0) != 0;
}
