// VexloSoft — the rooms' ledger of the archive.
#include "archive/RoomLedger.h"

#include <algorithm>
#include <optional>

#include "archive/Archive.h"
#include "archive/ArchiveRows.h"
#include "archive/ArchiveSchema.h"
#include "archive/RecordReading.h"
#include "device/UtcTime.h"
#include "store/ArchiveUri.h"
#include "store/Database.h"
#include "store/Identity.h"
#include "store/Sha256.h"

namespace {

// Keeps the rooms' ledger as a chain: each entry's canonical text is combined with the chain value
// of the entry before it, and the result is stored in the entry's own row. Add builds that text
// and writes the entry, its kept records and an audit event in one transaction. VerifyRoomLedger
// reads the rows back in id order and builds the text again, so both depend on CanonicalTrendEntry
// giving the same bytes for the same row. Add and Entries turn exceptions into false with a text;
// VerifyRoomLedger tells its findings to a callback.
constexpr const char* READ_ONLY =
    "the archive is read-only here (its file or folder may not be written by this user, the "
    "disk is full, or the database role may only read)";
// The order is relied on by position: TrendEntryOf reads columns 0 to 8, the chain is column 9,
// verify appends its flag as column 10, and Add binds $1 to $10 in this order.
constexpr const char* TREND_COLUMNS =
    "id, at, os_user, host, kind, room, download_id, reason, content, chain_sha256";

// Each field with its length in front: a room's name, a reason or a content may hold line
// breaks, and text moved from one field to the next must change the hash.
// An assignment's records kept beside its entry: where they start in the download, and their
// bytes back to back.
struct CKeptPart {
    std::int64_t nFirst = 0;
    // The number of records is not kept apart; it is this size divided by RECORD_SIZE.
    std::string strRaw;
};

// An entry with kept records adds where they start, how many they are and their SHA-256, so
// that its chain binds them.
std::string CanonicalTrendEntry(const CTrendEntryRow& row, const CKeptPart* pPart) {
    // The tag, the order of the fields and the prefixes all enter the stored chains, so changing
    // one would make verify report the entries already kept. With the lengths, "ab" and "c" give
    // 2:ab and 1:c, while "a" and "bc" give 1:a and 2:bc.
    std::string strText = "vexlo trend 1";
    std::vector<std::string> fields = {std::to_string(row.nId),
                                       row.strAt,
                                       row.strUser,
                                       row.strHost,
                                       row.strKind,
                                       row.strRoom,
                                       std::to_string(row.nDownloadId),
                                       row.strReason,
                                       row.strContent};
    // Without a part the text ends after the nine fields, so an entry with no kept records hashes
    // the same under either schema.
    if (pPart != nullptr)
        fields.insert(fields.end(), {"part", std::to_string(pPart->nFirst),
                                     std::to_string(pPart->strRaw.size() / RECORD_SIZE),
                                     HexOf(Sha256(pPart->strRaw.data(), pPart->strRaw.size()))});
    for (const std::string& strField : fields)
        strText += "\n" + std::to_string(strField.size()) + ":" + strField;
    return strText;
}

// Records nFirst to nLast of download nDownloadId, their bytes back to back (empty for none).
CKeptPart PartOf(CDatabase& db, std::int64_t nDownloadId, int nFirst, int nLast) {
    CKeptPart part;
    // The start must name the first record really read: asked for -5 to 2, the reading is clipped
    // to 0 to 2, and 0 is stored.
    part.nFirst = std::max(nFirst, 0);
    std::int64_t nMissing = 0;
    // The zero and the false keep trend_part out of this reading. Verify compares the kept copy
    // with what comes back here, which would prove nothing if it came from that same copy.
    if (!ReadDownloadParts(
            db, {{nDownloadId, nFirst, nLast, 0}},
            [&part](std::size_t, std::size_t, std::int64_t, const CRecordBlock& record) {
                part.strRaw.append(record.begin(), record.end());
            },
            nMissing, false))
        throw CDatabaseError("there is no download " + std::to_string(nMissing));
    return part;
}

// Leaves nPartFirst and nPartLast at their defaults, an empty range. A NULL download becomes 0,
// the reverse of what Add binds.
CTrendEntryRow TrendEntryOf(const CStatement& s) {
    CTrendEntryRow row;
    row.nId = s.Int(0);
    row.strAt = s.Text(1);
    row.strUser = s.Text(2);
    row.strHost = s.Text(3);
    row.strKind = s.Text(4);
    row.strRoom = s.Text(5);
    row.nDownloadId = s.IsNull(6) ? 0 : s.Int(6);
    row.strReason = s.Text(7);
    row.strContent = s.Text(8);
    return row;
}

}  // namespace

// A refusal or an exception leaves before Commit. By then row may already carry a number, time,
// user and host, so these mean something only after true.
bool CRoomLedger::Add(CTrendEntryRow& row, const std::string& strEventDetails,
                      std::string& strError) {
    CArchive& archive = m_archive;
    if (!archive.KeepsRooms()) {
        strError = archive.Fail("The archive keeps no rooms",
                                "it is of schema " + std::to_string(archive.Schema()) +
                                    ", which its owner's next opening upgrades");
        return false;
    }
    if (archive.IsReadOnly()) {
        strError = archive.Fail("Nothing could be kept", READ_ONLY);
        return false;
    }
    try {
        CDatabase& db = archive.Storage();
        // The guard's judgement, the next number and the last chain value are all read inside the
        // transaction that inserts. Read before it, another writer's entry could come between, and
        // two entries would follow the same one.
        CWriteTransaction transaction(db);
        if (const std::string strRefusal =
                archive.Refusal(db, CArchiveWrite::RoomEntry, row.strKind, row.nDownloadId);
            !strRefusal.empty()) {
            strError = archive.Fail("Nothing could be kept", strRefusal);
            return false;
        }
        // Number, time, user and host are part of the hashed text, so they must be set before
        // CanonicalTrendEntry is called below.
        row.nId = NextId(db, "trend_entry");
        row.strAt = WriteTime(db);
        // Who keeps it: the user logged in, where the archive has users (as its event names
        // them), else the operating system's account.
        row.strUser = archive.Writer().empty() ? LocalUser() : archive.Writer();
        row.strHost = LocalHost();
        CKeptPart part;
        // The default range 0 to -1 fails the last test, so an entry without records reads
        // nothing; 5 to 5 passes and keeps one record.
        if (archive.Schema() >= TREND_PART_SCHEMA_VERSION && row.nDownloadId != 0 &&
            row.nPartLast >= row.nPartFirst)
            part = PartOf(db, row.nDownloadId, row.nPartFirst, row.nPartLast);
        // A range wholly past the download's end yields no bytes. Then neither the hash nor
        // trend_part may mention a part, since verify takes the presence of the trend_part row as
        // the sign that the hash includes one.
        const bool bPart = !part.strRaw.empty();
        const CDigest chain =
            Chain(LastChain(db, "trend_entry"), CanonicalTrendEntry(row, bPart ? &part : nullptr));
        auto pInsert = db.Prepare(std::string("INSERT INTO trend_entry (") + TREND_COLUMNS +
                                  ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)");
        pInsert->BindInt(1, row.nId);
        pInsert->BindText(2, row.strAt);
        pInsert->BindText(3, row.strUser);
        pInsert->BindText(4, row.strHost);
        pInsert->BindText(5, row.strKind);
        pInsert->BindText(6, row.strRoom);
        if (row.nDownloadId != 0)
            pInsert->BindInt(7, row.nDownloadId);
        else
            pInsert->BindNull(7);
        pInsert->BindText(8, row.strReason);
        pInsert->BindText(9, row.strContent);
        pInsert->BindBlob(10, chain.data(), chain.size());
        pInsert->Step();
        if (bPart) {
            auto pPart = db.Prepare(
                "INSERT INTO trend_part (entry_id, download_id, first_record, raw) VALUES ($1, "
                "$2, $3, $4)");
            pPart->BindInt(1, row.nId);
            pPart->BindInt(2, row.nDownloadId);
            // The clipped start, as hashed, not the row's nPartFirst.
            pPart->BindInt(3, part.nFirst);
            pPart->BindBlob(4, part.strRaw.data(), part.strRaw.size());
            pPart->Step();
        }
        // Written before Commit, so that the entry and its event are kept together or not at all.
        AppendEvent(db, row.strKind, row.nDownloadId, strEventDetails, archive.Writer(),
                    archive.KeepsUsers() && HasUsers(db), archive.WriteGuard().get());
        transaction.Commit();
        return true;
    } catch (const std::exception& error) {
        strError = archive.Fail("Nothing could be kept", MaskPasswords(error.what()));
        return false;
    }
}

bool CRoomLedger::Entries(const std::string& strRoom, std::vector<CTrendEntryRow>& rows,
                          std::string& strError) {
    CArchive& archive = m_archive;
    rows.clear();
    // Having no ledger counts as having no entries: the list is empty and the call succeeds, where
    // Add refuses.
    if (!archive.KeepsRooms())
        return true;
    try {
        auto pStmt = archive.Storage().Prepare(
            std::string("SELECT ") + TREND_COLUMNS + " FROM trend_entry " +
            (strRoom.empty() ? "" : "WHERE room = $1 ") + "ORDER BY id");
        if (!strRoom.empty())
            pStmt->BindText(1, strRoom);
        // If a step throws, rows keeps the entries read so far, so a caller should use them only
        // after true.
        while (pStmt->Step())
            rows.push_back(TrendEntryOf(*pStmt));
        return true;
    } catch (const std::exception& error) {
        strError = archive.Fail("The archive could not be read", MaskPasswords(error.what()));
        return false;
    }
}

void VerifyRoomLedger(CDatabase& db, int nSchema,
                      const std::unordered_map<std::int64_t, bool>& downloads,
                      CVerifyReport& report, const CBrokenFn& broken, const CChainHeads* pKept) {
    // An assignment's kept records must be the download's own, and its chain binds them.
    if (nSchema >= TREND_SCHEMA_VERSION) {
        CDigest chain{};
        // The flag in column 10 is a plain 0 for a schema without trend_part, so that the
        // statement never names a table that is not there.
        auto pStmt = db.Prepare(
            std::string("SELECT ") + TREND_COLUMNS +
            (nSchema >= TREND_PART_SCHEMA_VERSION
                 ? ", EXISTS (SELECT 1 FROM trend_part p WHERE p.entry_id = trend_entry.id)"
                 : ", 0") +
            " FROM trend_entry ORDER BY id");
        // Prepared at the first entry that has kept records, then reset and bound again for each
        // later one.
        std::unique_ptr<CStatement> pPart;
        while (pStmt->Step()) {
            ++report.nTrendEntries;
            const CTrendEntryRow row = TrendEntryOf(*pStmt);
            if (row.nDownloadId != 0 && downloads.count(row.nDownloadId) == 0)
                broken("room entry " + std::to_string(row.nId) + ": it names download " +
                       std::to_string(row.nDownloadId) + ", which is missing");
            std::optional<CKeptPart> kept;
            if (pStmt->Int(10) != 0) {
                if (!pPart)
                    pPart = db.Prepare(
                        "SELECT download_id, first_record, raw FROM trend_part WHERE "
                        "entry_id = $1");
                pPart->Reset();
                pPart->BindInt(1, row.nId);
                if (pPart->Step()) {
                    kept = CKeptPart{pPart->Int(1), pPart->Blob(2)};
                    const std::int64_t nCount =
                        static_cast<std::int64_t>(kept->strRaw.size() / RECORD_SIZE);
                    // These tests come first because PartOf takes int. With the start below 1 <<
                    // 27 and the last record capped at 1 << 27, both casts fit. A start of 10 with
                    // 3 records asks for 10 to 12.
                    bool bOwn = pPart->Int(0) == row.nDownloadId &&
                                downloads.count(row.nDownloadId) != 0 && kept->nFirst >= 0 &&
                                kept->nFirst < (1 << 27) && kept->strRaw.size() % RECORD_SIZE == 0;
                    // A copy reaching past the download's end compares unequal, as the reading is
                    // clipped. A record that cannot be read becomes a finding on this entry
                    // instead of ending the whole check.
                    try {
                        bOwn = bOwn && PartOf(db, row.nDownloadId, static_cast<int>(kept->nFirst),
                                              static_cast<int>(std::min<std::int64_t>(
                                                  kept->nFirst + nCount - 1, 1 << 27)))
                                               .strRaw == kept->strRaw;
                    } catch (const CDatabaseError&) {
                        bOwn = false;
                    }
                    if (!bOwn)
                        broken("room entry " + std::to_string(row.nId) +
                               ": the records kept with it are no longer download " +
                               std::to_string(row.nDownloadId) + "'s");
                }
            }
            // The kept part goes into the text even when it was just reported, since the stored
            // chain was built over it; altered bytes therefore show here as well.
            chain = Chain(chain, CanonicalTrendEntry(row, kept ? &*kept : nullptr));
            // A ledger rewritten with a consistent chain of its own still differs from the head
            // noted outside it.
            if (pKept != nullptr && row.nId == pKept->nRoomEntryId &&
                HexOf(DigestOf(pStmt->Blob(9))) != pKept->strRoomEntryChain)
                broken(KeptHeadBroken("room entry", row.nId, *pKept));
            report.nLastTrendEntry = row.nId;
            if (chain != DigestOf(pStmt->Blob(9)))
                broken("room entry " + std::to_string(row.nId) +
                       ": the chain breaks here (the entry, or one before it, was changed, "
                       "removed or inserted)");
            // Going on from the stored value confines a finding to its place: if only the text of
            // entry 5 was changed, 5 is reported and 6 still matches.
            chain = DigestOf(pStmt->Blob(9));
        }
        report.strTrendHead = report.nTrendEntries > 0 ? HexOf(chain) : std::string();
    }
}
