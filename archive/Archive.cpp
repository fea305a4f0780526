// VexloSoft — the record archive.
#include "archive/Archive.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>

#include "archive/ArchiveRows.h"
#include "archive/ArchiveSchema.h"
#include "archive/EraseEvents.h"
#include "archive/RecordReading.h"
#include "archive/RoomLedger.h"
#include "device/ByteReader.h"
#include "device/RecordMode.h"
#include "device/UtcTime.h"
#include "store/ArchiveUri.h"
#include "store/Database.h"
#include "store/Identity.h"
#include "store/Sha256.h"

namespace {

// Given as the reason when Open found that this connection may not append. StoreDownload and
// AddEvent test m_bReadOnly and return this text before they start a transaction, so the user
// reads a cause instead of a database error.
constexpr const char* READ_ONLY =
    "the archive is read-only here (its file or folder may not be written by this user, the "
    "disk is full, or the database role may only read)";

// One list for the INSERT and for the SELECTs that read whole rows. The code relies on its order:
// DownloadOf reads columns 0 to 13 by position, LoadDownload and Verify take record_ids as column
// 14, Verify takes chain_sha256 as column 15, and InsertDownload binds $1 to $16 in the same
// order. A column moved here must be moved in all of them.
constexpr const char* DOWNLOAD_COLUMNS =
    "id, started_at, ended_at, host, os_user, program, device_uri, counter_serial, "
    "reported_count, received_count, outcome, first_sampled_at, last_sampled_at, "
    "records_sha256, record_ids, chain_sha256";

// Packs the record ids of a download into one blob, eight bytes each with the highest byte first,
// in the order received. The id 258 becomes 00 00 00 00 00 00 01 02: byte 6 is the id shifted
// right by 8, byte 7 by 0. An empty list gives an empty blob. CanonicalDownload hashes these
// bytes, so another layout would no longer match the chains already stored.
std::string IdsBlob(const std::vector<std::int64_t>& ids) {
    std::string strBlob(ids.size() * 8, '\0');
    for (std::size_t n = 0; n < ids.size(); ++n)
        for (int nByte = 0; nByte < 8; ++nByte)
            strBlob[n * 8 + static_cast<std::size_t>(nByte)] =
                static_cast<char>(static_cast<std::uint64_t>(ids[n]) >> (56 - 8 * nByte));
    return strBlob;
}

// The decoded columns that a record is searched by.
struct CRecordSummary {
    // Summarize fills this struct by position, so its fields must keep the order of that
    // initializer list.
    std::int64_t nSerial;
    std::string strSampledAt;
    std::string strMode;
    std::int64_t nLocation, nCycle, nFlag;
};

// "20YY-MM-DD hh:mm:ss", each field as the counter keeps it (two digits; the year four).
std::string SampledAtText(const CRecordBlock& block) {
    const unsigned char* b = block.data();
    std::string strAt = "2000-00-00 00:00:00";
    // Writes nValue right-aligned into nDigits places starting at nAt, the last digit first, with
    // leading zeros. Put(5, 7, 2) sets place 6 to '7' and place 5 to '0', giving "07". Digits that
    // do not fit are dropped.
    const auto Put = [&strAt](std::size_t nAt, unsigned nValue, unsigned nDigits) {
        for (unsigned n = 0; n < nDigits; ++n, nValue /= 10)
            strAt[nAt + nDigits - 1 - n] = static_cast<char>('0' + nValue % 10);
    };
    // The year byte counts from 2000, so 24 gives "2024". No field is checked against the
    // calendar: a month byte of 0 stays "00". Fixed widths and leading zeros make plain text
    // comparison the same as comparison by time, which Store uses to find the first and last
    // sample.
    Put(0, 2000 + ReadByte<AT_DATE>(b), 4);
    Put(5, ReadByte<AT_DATE + 1>(b) % 100, 2);
    Put(8, ReadByte<AT_DATE + 2>(b) % 100, 2);
    Put(11, ReadByte<AT_CLOCK>(b) % 100, 2);
    Put(14, ReadByte<AT_CLOCK + 1>(b) % 100, 2);
    Put(17, ReadByte<AT_CLOCK + 2>(b) % 100, 2);
    return strAt;
}

// Decodes the columns straight from the raw block. FindArchived searches with the same serial and
// time text that Insert stores, so both must come from here: a change in how either is written
// would keep records archived earlier from being found again.
CRecordSummary Summarize(const CRecordBlock& block) {
    const unsigned char* b = block.data();
    return {ReadBE32Bits<AT_SERIAL>(b), SampledAtText(block),  RecordModeText(ReadByte<AT_MODE>(b)),
            ReadBE16<AT_LOCATION>(b),   ReadBE16<AT_CYCLE>(b), ReadByte<AT_RUN_FLAG>(b)};
}

// The text that a download's or an event's chain hash covers: every column in a fixed order.
std::string CanonicalDownload(const CDownloadRow& row, const std::string& strRecordIds) {
    // The text starts with a fixed tag, then has one line for each field, and the long id blob
    // goes in as the hex of its SHA-256. The chain value itself is left out, since it is computed
    // from this text. Any change to the tag, the order or the form of a field makes Verify report
    // a break at the downloads already stored.
    std::string strText = "vexlo download 1";
    for (const std::string& strField :
         {std::to_string(row.nId), row.strStartedAt, row.strEndedAt, row.strHost, row.strUser,
          row.strProgram, row.strDeviceUri, std::to_string(row.nCounterSerial),
          std::to_string(row.nReportedCount), std::to_string(row.nReceivedCount), row.strOutcome,
          row.strFirstSampledAt, row.strLastSampledAt, row.strRecordsSha256,
          HexOf(Sha256(strRecordIds.data(), strRecordIds.size()))})
        strText += "\n" + strField;
    return strText;
}

// Reads by position in DOWNLOAD_COLUMNS, so the statement must have selected exactly that list.
// The record ids and the chain are not part of the row; callers that need them read columns 14 and
// 15 themselves.
CDownloadRow DownloadOf(const CStatement& s) {
    CDownloadRow row;
    row.nId = s.Int(0);
    row.strStartedAt = s.Text(1);
    row.strEndedAt = s.Text(2);
    row.strHost = s.Text(3);
    row.strUser = s.Text(4);
    row.strProgram = s.Text(5);
    row.strDeviceUri = s.Text(6);
    row.nCounterSerial = s.Int(7);
    row.nReportedCount = s.Int(8);
    row.nReceivedCount = s.Int(9);
    row.strOutcome = s.Text(10);
    row.strFirstSampledAt = s.Text(11);
    row.strLastSampledAt = s.Text(12);
    // Stored as bytes but kept in the row as hex, the same form InsertDownload gives it.
    // CanonicalDownload therefore yields the same text when a download is written and when Verify
    // reads it back.
    row.strRecordsSha256 = HexOf(DigestOf(s.Blob(13)));
    return row;
}

// One SHA-256 over the bytes of all records one after another, so it depends on their order as
// well as their content. A download without records gets the digest of no bytes.
CDigest RecordsDigest(const std::vector<CRecordBlock>& records) {
    CSha256 hash;
    for (const CRecordBlock& block : records)
        hash.Update(block.data(), block.size());
    return hash.Final();
}

// The records of one download into the record table, inside the caller's write transaction:
// in batches, which of a batch are archived already (one query), then the others in one
// statement, each under the next free id. A record is linked to an archived row only when the
// row's bytes are its own.
class CRecordWriter {
public:
    // bBySample: the archive finds its records by counter and sampling time (schema 6 on), else
    // by SHA-256.
    CRecordWriter(CDatabase& db, bool bBySample)
        : m_db(db), m_bBySample(bBySample), m_nNextRecord(NextId(db, "record")) {}

    // The id of each record, in order: of the row that holds it already, or of its new row.
    std::vector<std::int64_t> Store(const std::vector<CRecordBlock>& records) {
        // Works through the records in batches of 64; 130 records make batches of 64, 64 and 2.
        // ids grows in step with the input, so ids[n] belongs to records[n] even when the row is
        // an old one or is shared by two equal records.
        std::vector<std::int64_t> ids;
        ids.reserve(records.size());
        // Sized for the whole download before the first batch. FindArchived and Insert bind
        // pointers into these digests, so the vector must not grow while a statement uses them.
        m_digests.assign(records.size(), CDigest{});
        for (std::size_t nStart = 0; nStart < records.size(); nStart += BATCH) {
            const std::size_t nCount = std::min(BATCH, records.size() - nStart);
            std::unordered_map<std::string, std::int64_t> known =
                FindArchived(records, nStart, nCount);
            std::vector<std::size_t> fresh;
            for (std::size_t n = nStart; n < nStart + nCount; ++n) {
                const std::string strKey(m_digests[n].begin(), m_digests[n].end());
                const auto it = known.find(strKey);
                if (it != known.end()) {
                    ids.push_back(it->second);  // archived before: only the link is new
                } else {
                    // The new id is entered in known before the row exists, so a second equal
                    // record in this batch finds it. An equal record in a later batch is found by
                    // that batch's query, because the earlier batch has been inserted by then.
                    known.emplace(strKey, m_nNextRecord);  // twice in one download: stored once
                    ids.push_back(m_nNextRecord++);
                    fresh.push_back(n);
                }
            }
            // Each record's decoded columns, once: the download's first and last sample, and
            // the new records' columns. They stay until the statement has run: bound values
            // are not copied.
            std::vector<CRecordSummary> summaries;
            summaries.reserve(nCount);
            for (std::size_t n = nStart; n < nStart + nCount; ++n) {
                const std::string& strAt =
                    summaries.emplace_back(Summarize(records[n])).strSampledAt;
                // An empty text sorts before any time, so the first sample needs the test for
                // empty; the maximum below does not. All records count here, the ones archived
                // before included, because the span describes the download and not just its new
                // rows.
                if (m_strFirst.empty() || strAt < m_strFirst)
                    m_strFirst = strAt;
                m_strLast = std::max(m_strLast, strAt);
            }
            // A batch whose records are all archived already writes nothing. An INSERT with no
            // rows of values would not be valid SQL either.
            if (!fresh.empty())
                Insert(records, nStart, fresh, summaries, ids);
        }
        return ids;
    }
    // Rows found whose bytes no longer match their SHA-256.
    const std::set<std::int64_t>& Damaged() const { return m_damaged; }
    // Empty until Store has seen a record, so a download without records is archived with empty
    // first and last times.
    const std::string& FirstSampledAt() const { return m_strFirst; }
    const std::string& LastSampledAt() const { return m_strLast; }

private:
    static constexpr std::size_t BATCH = 64;

    // "HEAD ($1, $2, ...), (...) TAIL": nRows rows of nColumns parameters.
    std::unique_ptr<CStatement> Statement(const std::string& strHead, std::size_t nRows,
                                          std::size_t nColumns, const char* pszTail) {
        // Parameters are numbered straight through all rows: two rows of nine columns give ($1 to
        // $9), ($10 to $18). With a single column the parentheses are left out, which turns the
        // same loop into the list of an IN clause; the caller's tail closes it.
        std::string strSql = strHead;
        int nParam = 0;
        for (std::size_t nRow = 0; nRow < nRows; ++nRow) {
            strSql += nRow == 0 ? "" : ", ";
            strSql += nColumns > 1 ? "(" : "";
            for (std::size_t nColumn = 0; nColumn < nColumns; ++nColumn)
                strSql += (nColumn == 0 ? "$" : ", $") + std::to_string(++nParam);
            strSql += nColumns > 1 ? ")" : "";
        }
        return m_db.Prepare(strSql + pszTail);
    }

    // The rows of BATCH counters and sampling times ($1 and $2, $3 and $4, ...): each term typed
    // by its column, on either engine.
    std::unique_ptr<CStatement> SampleStatement() {
        // The term for n uses $2n+1 for the counter and $2n+2 for the time, from $1 and $2 up to
        // $127 and $128. FindArchived binds by the same formula. raw is selected too, because a
        // match by counter and time says nothing yet about the bytes.
        std::string strSql = "SELECT sha256, id, raw FROM record WHERE ";
        for (std::size_t n = 0; n < BATCH; ++n)
            strSql += (n == 0 ? "" : " OR ") + std::string("(serial = $") +
                      std::to_string(2 * n + 1) + " AND sampled_at = $" +
                      std::to_string(2 * n + 2) + ")";
        return m_db.Prepare(strSql);
    }

    // The batch's digests, and the good rows that hold any of them, by digest. The rows are
    // found by their counter and sampling time, whose index grows at its end as counters are
    // read day after day (an index of SHA-256s, random keys, has a download touch a page of it
    // for nearly every record: the writes grew with the archive); an archive of an older schema
    // that this connection could not upgrade is searched by SHA-256.
    std::unordered_map<std::string, std::int64_t> FindArchived(
        const std::vector<CRecordBlock>& records, std::size_t nStart, std::size_t nCount) {
        // Always BATCH records: a short batch repeats its last, so one statement serves.
        if (!m_pFind)
            m_pFind = m_bBySample
                          ? SampleStatement()
                          : Statement("SELECT sha256, id, raw FROM record WHERE sha256 IN (", BATCH,
                                      1, ")");
        m_pFind->Reset();
        std::vector<CRecordSummary> summaries;
        std::unordered_map<std::string, bool> ours;
        for (std::size_t n = 0; n < BATCH; ++n) {
            // Past the end of a short batch this stays on the last record. With nStart 128 and two
            // records, n = 0 gives 128, and n = 1 to 63 give 129. nCount must be at least 1, which
            // the loop in Store ensures. The repeated terms find no additional rows.
            const std::size_t nRecord = nStart + std::min(n, nCount - 1);
            const CRecordBlock& block = records[nRecord];
            if (n < nCount) {
                // Must come before the binding below, which points at this digest. The repeats of
                // a short batch reuse the digest computed when n was nCount - 1.
                m_digests[nRecord] = Sha256(block.data(), block.size());
                ours.emplace(std::string(m_digests[nRecord].begin(), m_digests[nRecord].end()),
                             true);
            }
            if (m_bBySample) {
                // Bound values are not copied: the texts stay until the statement has run.
                summaries.push_back(Summarize(block));
            } else {
                m_pFind->BindBlob(static_cast<int>(n + 1), m_digests[nRecord].data(),
                                  m_digests[nRecord].size());
            }
        }
        // Binding waits for a loop of its own until summaries is complete. Each push_back above
        // may move the vector's texts, and a pointer bound earlier would then be left dangling.
        // When searching by SHA-256 summaries is empty and this loop does nothing.
        for (std::size_t n = 0; n < summaries.size(); ++n) {
            m_pFind->BindInt(static_cast<int>(2 * n + 1), summaries[n].nSerial);
            m_pFind->BindText(static_cast<int>(2 * n + 2), summaries[n].strSampledAt);
        }
        // A row altered behind the archive's back (its SHA-256, one of the batch's, kept) is
        // named, never taken; another record of the same time is no concern of this batch.
        std::unordered_map<std::string, std::int64_t> known;
        while (m_pFind->Step()) {
            const std::string strDigest = m_pFind->Blob(0);
            const std::string strRaw = m_pFind->Blob(2);
            // The row's digest is computed anew from its bytes instead of trusting the stored one,
            // so a record is linked only to bytes that still hash to its own digest. The length is
            // tested first, so a row cut short or extended is not hashed at all.
            if (strRaw.size() == RECORD_SIZE &&
                Sha256(strRaw.data(), strRaw.size()) == DigestOf(strDigest)) {
                // The query has no ORDER BY, so rows may come in any order. Keeping the smallest
                // id makes the link the same on every run when several good rows hold the same
                // bytes.
                if (known.count(strDigest) == 0 || m_pFind->Int(1) < known[strDigest])
                    known[strDigest] = m_pFind->Int(1);  // the first row that holds it
            } else if (ours.count(strDigest) != 0) {
                // The digest is not entered in known, so unless a good copy turns up among the
                // other rows, Store treats the record as new and writes the received bytes under a
                // fresh id.
                m_damaged.insert(m_pFind->Int(1));
            }
        }
        return known;
    }

    void Insert(const std::vector<CRecordBlock>& records, std::size_t nStart,
                const std::vector<std::size_t>& fresh, const std::vector<CRecordSummary>& summaries,
                const std::vector<std::int64_t>& ids) {
        // One prepared INSERT is kept for each number of new rows met so far, at most 64 of them
        // since a batch holds no more. A download of many full batches of new records thus
        // prepares its statement once and only resets it afterwards.
        std::unique_ptr<CStatement>& pInsert = m_inserts[fresh.size()];
        if (!pInsert)
            pInsert = Statement(
                "INSERT INTO record (id, sha256, raw, serial, sampled_at, mode, location, "
                "cycle, flag) VALUES ",
                fresh.size(), 9, "");
        pInsert->Reset();
        int nParam = 0;
        for (std::size_t n : fresh) {
            const CRecordBlock& block = records[n];
            // summaries covers just this batch and is counted from nStart, while records, ids and
            // m_digests are indexed over the whole download. In the batch starting at 64, record
            // 70 has summary 6.
            const CRecordSummary& summary = summaries[n - nStart];
            // The bindings follow the column list of the INSERT above, nine for each row; a column
            // added there needs its binding at the same place here and a new count in the call to
            // Statement.
            pInsert->BindInt(++nParam, ids[n]);
            pInsert->BindBlob(++nParam, m_digests[n].data(), m_digests[n].size());
            pInsert->BindBlob(++nParam, block.data(), block.size());
            pInsert->BindInt(++nParam, summary.nSerial);
            pInsert->BindText(++nParam, summary.strSampledAt);
            pInsert->BindText(++nParam, summary.strMode);
            pInsert->BindInt(++nParam, summary.nLocation);
            pInsert->BindInt(++nParam, summary.nCycle);
            pInsert->BindInt(++nParam, summary.nFlag);
        }
        pInsert->Step();
    }

    CDatabase& m_db;
    bool m_bBySample;
    // Read from the table once, at construction, then counted up in memory. This holds only while
    // no one else inserts records, so the writer must be created and used inside the write
    // transaction.
    std::int64_t m_nNextRecord;
    std::vector<CDigest> m_digests;
    // A set, so a row met in more than one batch is named once, and DamageNotice lists the ids in
    // ascending order.
    std::set<std::int64_t> m_damaged;
    std::string m_strFirst, m_strLast;
    std::unique_ptr<CStatement> m_pFind;
    std::unordered_map<std::size_t, std::unique_ptr<CStatement>> m_inserts;  // by row count
};

// The download's row, chained to the one before, inside the caller's write transaction.
CDownloadRow InsertDownload(CDatabase& db, const CDownloadFacts& facts,
                            const std::vector<CRecordBlock>& records,
                            const std::vector<std::int64_t>& ids, const CRecordWriter& writer) {
    // Every field must be filled before the chain is computed, since CanonicalDownload covers them
    // all. The row returned is the one stored, so the caller has its new id for the event.
    CDownloadRow row;
    row.nId = NextId(db, "download");
    row.strStartedAt = facts.strStartedAt;
    row.strEndedAt = facts.strEndedAt;
    row.strHost = LocalHost();
    row.strUser = LocalUser();
    row.strProgram = facts.strProgram;
    row.strDeviceUri = facts.strDeviceUri;
    // The counter is taken from the first record alone; a download without records is stored with
    // serial 0. ListDownloads reads 0 in its filter as no filter, so such downloads cannot be
    // asked for by serial.
    row.nCounterSerial = records.empty() ? 0 : Summarize(records.front()).nSerial;
    row.nReportedCount = facts.nReportedCount;
    row.nReceivedCount = static_cast<std::int64_t>(records.size());
    row.strOutcome = facts.strOutcome;
    row.strFirstSampledAt = writer.FirstSampledAt();
    row.strLastSampledAt = writer.LastSampledAt();
    const CDigest recordsDigest = RecordsDigest(records);
    row.strRecordsSha256 = HexOf(recordsDigest);
    const std::string strIds = IdsBlob(ids);
    // The new link is made from the chain value of the last download and this row's text. The last
    // value has to be read inside the same write transaction as the INSERT, or two programs could
    // both build on the same predecessor.
    const CDigest chain = Chain(LastChain(db, "download"), CanonicalDownload(row, strIds));

    auto pDownload = db.Prepare(std::string("INSERT INTO download (") + DOWNLOAD_COLUMNS +
                                ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, "
                                "$12, $13, $14, $15, $16)");
    pDownload->BindInt(1, row.nId);
    pDownload->BindText(2, row.strStartedAt);
    pDownload->BindText(3, row.strEndedAt);
    pDownload->BindText(4, row.strHost);
    pDownload->BindText(5, row.strUser);
    pDownload->BindText(6, row.strProgram);
    pDownload->BindText(7, row.strDeviceUri);
    pDownload->BindInt(8, row.nCounterSerial);
    pDownload->BindInt(9, row.nReportedCount);
    pDownload->BindInt(10, row.nReceivedCount);
    pDownload->BindText(11, row.strOutcome);
    pDownload->BindText(12, row.strFirstSampledAt);
    pDownload->BindText(13, row.strLastSampledAt);
    pDownload->BindBlob(14, recordsDigest.data(), recordsDigest.size());
    // The statement keeps pointers to bound values, so strIds, like the two digests and the row's
    // texts, has to live until Step has run.
    pDownload->BindBlob(15, strIds.data(), strIds.size());
    pDownload->BindBlob(16, chain.data(), chain.size());
    pDownload->Step();
    return row;
}

// What a download found of damaged rows, for its event and the user; empty when none.
std::string DamageNotice(const std::set<std::int64_t>& damaged) {
    // Builds the list of ids first, then puts the sentence around it. Rows 7 and 12 give "records
    // 7, 12 of the archive no longer match their SHA-256" and so on; one row alone gets the
    // singular wording. StoreDownload adds the text to the event and hands it to the caller.
    std::string strDamaged;
    for (std::int64_t nDamaged : damaged)
        strDamaged += (strDamaged.empty() ? "" : ", ") + std::to_string(nDamaged);
    if (!damaged.empty())
        strDamaged = (damaged.size() == 1
                          ? "record " + strDamaged + " of the archive no longer matches its SHA-256"
                          : "records " + strDamaged +
                                " of the archive no longer match their "
                                "SHA-256") +
                     std::string(
                         ": this download links to a good copy of the bytes it "
                         "received, never to a damaged row (archive verify names "
                         "them)");
    return strDamaged;
}

}  // namespace

// Two forms of the address are kept: the full one, which OpenAgain needs to connect again, and the
// one with passwords masked. Messages must use the masked form.
CArchive::CArchive(std::unique_ptr<CDatabase> pDb, std::string strUri, std::string strShownUri)
    : m_pDb(std::move(pDb)), m_strUri(std::move(strUri)), m_strShownUri(std::move(strShownUri)) {}

// Goes through Open, so the second archive has its own database connection. It takes over the same
// guard; without it, Refusal would ask for a log-in again on an archive under access control,
// though the user is logged in here.
std::unique_ptr<CArchive> CArchive::OpenAgain(std::string& strError) const {
    std::unique_ptr<CArchive> pArchive = Open(m_strUri, strError);
    if (pArchive)
        pArchive->m_pGuard = m_pGuard;
    return pArchive;
}

// The return value tells whether the question could be answered, bControlled what the answer is.
// After a failure bControlled is false as well, so a caller must test the return value first and
// not take false for an open archive.
bool CArchive::ReadControlled(bool& bControlled, std::string& strError) {
    bControlled = false;
    if (!KeepsUsers())
        return true;
    try {
        bControlled = HasUsers(*m_pDb);
        return true;
    } catch (const std::exception& error) {
        strError = Fail("The archive could not be read", MaskPasswords(error.what()));
        return false;
    }
}

// An empty text means the write may go ahead; anything else is the reason for the user. A guard,
// once set, decides alone. Without one, writing is refused as soon as the archive has users. Both
// callers ask inside their write transaction, so the answer cannot go stale through another writer
// before the commit.
std::string CArchive::Refusal(CDatabase& db, CArchiveWrite what, const std::string& strKind,
                              std::int64_t nDownloadId) {
    if (m_pGuard)
        return m_pGuard->Refusal(db, what, strKind, nDownloadId);
    return KeepsUsers() && HasUsers(db) ? "the archive is under access control: log in first"
                                        : std::string();
}

CArchive::~CArchive() = default;

std::string CArchive::Fail(const std::string& strWhat, const std::string& strReason) const {
    // Gives "what (address): reason", with the masked address. The reason is put in as it comes,
    // so callers pass the text of an exception through MaskPasswords first.
    return strWhat + " (" + m_strShownUri + "): " + strReason;
}

std::unique_ptr<CArchive> CArchive::Open(const std::string& strUri, std::string& strError,
                                         bool bMayMake) {
    CArchiveLocation location;
    if (!ParseArchiveUri(strUri, location, strError))
        return nullptr;
    const std::string strShown = MaskPasswords(strUri);
    if (location.kind == CArchiveKind::None) {
        strError = "no archive (none)";
        return nullptr;
    }
    // With an error code passed in, exists does not throw, and a path that cannot be examined
    // counts as missing. The test is for SQLite alone, where opening could otherwise make a new
    // file.
    std::error_code missing;
    if (!bMayMake && location.kind == CArchiveKind::Sqlite &&
        !std::filesystem::exists(std::filesystem::u8path(location.strTarget), missing)) {
        strError = "there is no archive " + strShown + " (none was made: this only reads)";
        return nullptr;
    }
    try {
        std::vector<std::string> notices;
        std::unique_ptr<CDatabase> pDb = location.kind == CArchiveKind::Sqlite
                                             ? OpenSqliteDatabase(location.strTarget, &notices)
                                             : OpenPostgresDatabase(location.strTarget, &notices);
        // The schema is prepared before anything is asked of the archive. Its version is read only
        // afterwards, because it may just have been raised; it can also still be an old one when
        // this connection may not upgrade it, and later methods choose their queries by it.
        PrepareArchiveSchema(*pDb, strShown);
        const bool bReadOnly = !MayAppend(*pDb);
        std::unique_ptr<CArchive> pArchive(new CArchive(std::move(pDb), strUri, strShown));
        pArchive->m_bReadOnly = bReadOnly;
        pArchive->m_nSchema = SchemaVersion(*pArchive->m_pDb);
        pArchive->m_notices = std::move(notices);
        return pArchive;
    } catch (const std::exception& error) {
        strError = "the archive " + strShown + " cannot be opened: " + MaskPasswords(error.what());
        return nullptr;
    }
}

bool CArchive::StoreDownload(const CDownloadFacts& facts, const std::vector<CRecordBlock>& records,
                             std::int64_t& nId, std::string& strError, std::string* pNotice) {
    if (m_bReadOnly) {
        strError = Fail("The download could not be archived", READ_ONLY);
        return false;
    }
    try {
        // In one transaction, which keeps every other writer out meanwhile: the records not yet
        // archived, the download with the order of its records, and its event.
        CDatabase& db = *m_pDb;
        // Declared before the writer, so on every way out the writer and its statements are
        // destroyed first and the transaction last.
        CWriteTransaction transaction(db);
        // Refused before a record is written: up to 9,999 of them would be rolled back.
        if (const std::string strRefusal = Refusal(db, CArchiveWrite::Download, "", 0);
            !strRefusal.empty()) {
            strError = Fail("The download could not be archived", strRefusal);
            return false;
        }
        CRecordWriter writer(db, m_nSchema >= SAMPLE_INDEX_SCHEMA_VERSION);
        // The order is fixed by what each step needs: the download row stores the record ids, and
        // the event names the download's id and any damaged rows that Store came across.
        const std::vector<std::int64_t> ids = writer.Store(records);
        const CDownloadRow row = InsertDownload(db, facts, records, ids, writer);
        const std::string strDamaged = DamageNotice(writer.Damaged());
        const bool bImport = facts.strOutcome == OUTCOME_IMPORTED;
        // The details read like "118 of 120 records, ..." with the received count first. Being
        // part of the event, a notice of damaged rows is also covered by the event chain, so it
        // stays in the archive after the user has closed the message.
        AppendEvent(db, bImport ? "import" : "download", row.nId,
                    std::to_string(row.nReceivedCount) + " of " +
                        std::to_string(row.nReportedCount) + " records, " + row.strOutcome +
                        ", from " + row.strDeviceUri + " by " + row.strProgram +
                        (strDamaged.empty() ? "" : "; " + strDamaged),
                    Writer(), KeepsUsers() && HasUsers(db), m_pGuard.get());
        transaction.Commit();
        // The results are handed out after the commit, so a failed call leaves nId and *pNotice as
        // they were. On success *pNotice is overwritten even when there is nothing to tell, and is
        // then empty.
        nId = row.nId;
        if (pNotice != nullptr)
            *pNotice = strDamaged;
        return true;
    } catch (const std::exception& error) {
        strError = Fail("The download could not be archived", MaskPasswords(error.what()));
        return false;
    }
}

bool CArchive::AddEvent(const std::string& strKind, std::int64_t nDownloadId,
                        const std::string& strDetails, std::string& strError, std::int64_t* pId) {
    if (m_bReadOnly) {
        strError = Fail("The event could not be archived", READ_ONLY);
        return false;
    }
    try {
        CWriteTransaction transaction(*m_pDb);
        if (const std::string strRefusal =
                Refusal(*m_pDb, CArchiveWrite::Event, strKind, nDownloadId);
            !strRefusal.empty()) {
            strError = Fail("The event could not be archived", strRefusal);
            return false;
        }
        // A download id of 0 stands for an event that concerns no single download; Verify skips
        // its search for the named download in that case.
        const std::int64_t nId = AppendEvent(*m_pDb, strKind, nDownloadId, strDetails, Writer(),
                                             KeepsUsers() && HasUsers(*m_pDb), m_pGuard.get());
        transaction.Commit();
        if (pId != nullptr)
            *pId = nId;
        return true;
    } catch (const std::exception& error) {
        strError = Fail("The event could not be archived", MaskPasswords(error.what()));
        return false;
    }
}

bool CArchive::ListDownloads(const CDownloadFilter& filter, std::vector<CDownloadRow>& rows,
                             std::string& strError) {
    rows.clear();
    try {
        // The condition 1 = 1 lets each filter be added with AND whether or not another came
        // before. The parameters are numbered as they are added: with only a start time it is $1,
        // with both filters it is $2.
        std::string strSql =
            std::string("SELECT ") + DOWNLOAD_COLUMNS + " FROM download WHERE 1 = 1";
        int nParam = 0;
        if (filter.nCounterSerial != 0)
            strSql += " AND counter_serial = $" + std::to_string(++nParam);
        if (!filter.strSinceUtc.empty())
            strSql += " AND started_at >= $" + std::to_string(++nParam);
        strSql += " ORDER BY id DESC";
        auto pStmt = m_pDb->Prepare(strSql);
        // Counting starts again, and the tests below must repeat those above in the same order, or
        // a value would be bound to the wrong parameter. The start time is compared as text, so it
        // has to be written in the same form as started_at.
        nParam = 0;
        if (filter.nCounterSerial != 0)
            pStmt->BindInt(++nParam, filter.nCounterSerial);
        if (!filter.strSinceUtc.empty())
            pStmt->BindText(++nParam, filter.strSinceUtc);
        while (pStmt->Step())
            rows.push_back(DownloadOf(*pStmt));
        return true;
    } catch (const std::exception& error) {
        strError = Fail("The archive could not be read", MaskPasswords(error.what()));
        return false;
    }
}

bool CArchive::LoadDownload(std::int64_t nId, CDownloadRow& row, std::vector<CRecordBlock>& records,
                            std::string& strError) {
    records.clear();
    try {
        // Id 0 asks for the newest download, the one with the highest id. When there is none, the
        // call fails with a message of its own, row is left untouched and records is empty.
        auto pStmt = m_pDb->Prepare(std::string("SELECT ") + DOWNLOAD_COLUMNS + " FROM download " +
                                    (nId != 0 ? "WHERE id = $1" : "ORDER BY id DESC LIMIT 1"));
        if (nId != 0)
            pStmt->BindInt(1, nId);
        if (!pStmt->Step()) {
            strError = nId != 0 ? "the archive " + m_strShownUri + " has no download " +
                                      std::to_string(nId)
                                : "the archive " + m_strShownUri + " holds no download yet";
            return false;
        }
        row = DownloadOf(*pStmt);
        records = LoadRecords(*m_pDb, IdsOf(pStmt->Blob(14)));
        return true;
    } catch (const std::exception& error) {
        strError = Fail("The archive could not be read", MaskPasswords(error.what()));
        return false;
    }
}

bool CArchive::ReadDownloadParts(const std::vector<CDownloadPartAsked>& asked,
                                 const CPartRecordFn& fn, std::string& strError) {
    try {
        std::int64_t nMissing = 0;
        // The leading :: is needed: without it the name would find this method itself and not the
        // free function that does the reading. That function returns false for an unknown download
        // and puts its id in nMissing; other failures arrive as exceptions.
        if (!::ReadDownloadParts(*m_pDb, asked, fn, nMissing,
                                 m_nSchema >= TREND_PART_SCHEMA_VERSION)) {
            strError =
                "the archive " + m_strShownUri + " has no download " + std::to_string(nMissing);
            return false;
        }
        return true;
    } catch (const std::exception& error) {
        strError = Fail("The archive could not be read", MaskPasswords(error.what()));
        return false;
    }
}

bool CArchive::SampledSpans(std::map<std::int64_t, CSampledSpan>& spans, std::string& strError) {
    spans.clear();
    try {
        // Reads just the stored spans, without loading any record. A download that had no records
        // appears with two empty texts.
        auto pStmt = m_pDb->Prepare("SELECT id, first_sampled_at, last_sampled_at FROM download");
        while (pStmt->Step())
            spans[pStmt->Int(0)] = {pStmt->Text(1), pStmt->Text(2)};
        return true;
    } catch (const std::exception& error) {
        strError = Fail("The archive could not be read", MaskPasswords(error.what()));
        return false;
    }
}

bool CArchive::DownloadRecordCount(std::int64_t nId, std::int64_t& nCount, std::string& strError) {
    try {
        auto pStmt = m_pDb->Prepare("SELECT received_count FROM download WHERE id = $1");
        pStmt->BindInt(1, nId);
        // A download that does not exist is not an error here: the call returns true with a count
        // of -1, which keeps it apart from a download that holds 0 records.
        nCount = pStmt->Step() ? pStmt->Int(0) : -1;
        return true;
    } catch (const std::exception& error) {
        strError = Fail("The archive could not be read", MaskPasswords(error.what()));
        return false;
    }
}

bool CArchive::Events(std::int64_t nDownloadId, std::vector<CEventRow>& events,
                      std::string& strError) {
    events.clear();
    try {
        // The column list depends on the schema the archive had when it was opened. Id 0 lists the
        // events of the whole archive, and the order is oldest first, the reverse of
        // ListDownloads.
        auto pStmt =
            m_pDb->Prepare(std::string("SELECT ") + EventColumns(m_nSchema) + " FROM event " +
                           (nDownloadId != 0 ? "WHERE download_id = $1 " : "") + "ORDER BY id");
        if (nDownloadId != 0)
            pStmt->BindInt(1, nDownloadId);
        while (pStmt->Step())
            events.push_back(EventOf(*pStmt));
        return true;
    } catch (const std::exception& error) {
        strError = Fail("The archive could not be read", MaskPasswords(error.what()));
        return false;
    }
}

// The return value says only that the check ran to its end; whether the archive is sound is in
// report.bIntact. A finding does not stop the check, so one run names several breaks. False means
// that reading failed, and the report is then incomplete.
bool CArchive::Verify(CVerifyReport& report, std::string& strError, const CChainHeads* pKept,
                      const CLedgerCheck& ledgers) {
    report = CVerifyReport{};
    const auto Broken = [&report](const std::string& strWhat) {
        if (report.bIntact) {
            report.bIntact = false;
            report.strFirstBroken = strWhat;
        }
        // The list stops at 100 entries so that a badly damaged archive does not fill memory with
        // messages. The first finding and bIntact are set independently of this limit.
        if (report.broken.size() < 100)
            report.broken.push_back(strWhat);
    };
    try {
        CDatabase& db = *m_pDb;
        // Everything as of one moment: rows that other programs add meanwhile are not half seen.
        CReadTransaction snapshot(db);
        // The append-only protection first: without it, what follows proves less.
        const std::string strBreach = AppendOnlyBreach(db);
        if (!strBreach.empty())
            Broken(strBreach + ", so rows can be changed or removed");
        report.strNote = OwnerNote(db);
        // Every record: its bytes against their SHA-256.
        // In batches, by number, so that a client holds one batch of rows at a time however
        // large the archive (a PostgreSQL result is held whole); the transaction keeps them one
        // moment's.
        {
            constexpr std::int64_t BATCH = 50000;
            auto pStmt =
                db.Prepare("SELECT id, sha256, raw FROM record WHERE id > $1 ORDER BY id LIMIT $2");
            // Starts at the lowest possible number so that rows with an id of 0 or below, which
            // might have been put in by hand, are checked too.
            std::int64_t nAfter = std::numeric_limits<std::int64_t>::min();
            // A batch that is not full ends the loop. 120,000 records take three queries, of
            // 50,000, 50,000 and 20,000 rows; exactly 100,000 also take three, the last one empty.
            for (std::int64_t nRows = BATCH; nRows == BATCH;) {
                pStmt->Reset();
                pStmt->BindInt(1, nAfter);
                pStmt->BindInt(2, BATCH);
                for (nRows = 0; pStmt->Step(); ++nRows) {
                    ++report.nRecords;
                    nAfter = pStmt->Int(0);
                    const std::string_view raw = pStmt->BlobView(2);
                    report.nRecordBytes += raw.size();
                    if (raw.size() != RECORD_SIZE ||
                        Sha256(raw.data(), raw.size()) != DigestOf(pStmt->BlobView(1)))
                        Broken("record " + std::to_string(nAfter) +
                               ": its bytes no longer match their SHA-256");
                }
            }
        }
        // Every download: its records in order against its digest, and the chain.
        CDigest chain{};
        // The ids of all downloads seen, which the checks of the events and of the rooms' ledger
        // use to find entries naming a download that is missing.
        std::unordered_map<std::int64_t, bool> downloads;
        {
            auto pStmt = db.Prepare(std::string("SELECT ") + DOWNLOAD_COLUMNS +
                                    " FROM download ORDER BY id");
            while (pStmt->Step()) {
                ++report.nDownloads;
                const CDownloadRow row = DownloadOf(*pStmt);
                downloads[row.nId] = true;
                const std::string strIds = pStmt->Blob(14);
                const std::vector<std::int64_t> ids = IdsOf(strIds);
                try {
                    // The records are read again in the stored order and hashed together, so an
                    // exchanged, missing or reordered id shows. The count is compared as well. A
                    // database error while loading them is noted as a finding of this download,
                    // and the walk goes on to the next.
                    if (HexOf(RecordsDigest(LoadRecords(db, ids))) != row.strRecordsSha256 ||
                        static_cast<std::int64_t>(ids.size()) != row.nReceivedCount)
                        Broken("download " + std::to_string(row.nId) +
                               ": its records no longer match its SHA-256");
                } catch (const CDatabaseError& error) {
                    Broken("download " + std::to_string(row.nId) + ": " + error.what());
                }
                chain = Chain(chain, CanonicalDownload(row, strIds));
                // Compares the stored chain with the one kept outside. An archive whose rows were
                // changed and whose chain was then computed anew agrees with itself, and only this
                // comparison shows the difference.
                if (pKept != nullptr && row.nId == pKept->nDownloadId &&
                    HexOf(DigestOf(pStmt->Blob(15))) != pKept->strDownloadChain)
                    Broken(KeptHeadBroken("download", row.nId, *pKept));
                report.nLastDownload = row.nId;
                // If download 2 of three was altered, the break is told at 2; going on from its
                // stored chain, 3 fits again and is not reported. If 2 was removed, 3 is computed
                // from the chain of 1 and the break is told there.
                if (chain != DigestOf(pStmt->Blob(15)))
                    Broken("download " + std::to_string(row.nId) +
                           ": the chain breaks here (the download, or one before it, was "
                           "changed, removed or inserted)");
                chain = DigestOf(pStmt->Blob(15));  // later breaks are told on their own
            }
            report.strDownloadHead = HexOf(chain);
        }
        // Every event: the chain, and the download it names.
        chain = CDigest{};
        std::vector<CEventRow> erases;
        {
            auto pStmt = db.Prepare(std::string("SELECT ") + EventColumns(SchemaVersion(db)) +
                                    " FROM event ORDER BY id");
            while (pStmt->Step()) {
                ++report.nEvents;
                const CEventRow row = EventOf(*pStmt);
                if (row.strKind == EVENT_ERASE_BEGUN || row.strKind == EVENT_ERASE_ENDED)
                    erases.push_back(row);
                if (row.nDownloadId != 0 && downloads.count(row.nDownloadId) == 0)
                    Broken("event " + std::to_string(row.nId) + ": it names download " +
                           std::to_string(row.nDownloadId) + ", which is missing");
                chain = Chain(chain, CanonicalEvent(row));
                if (pKept != nullptr && row.nId == pKept->nEventId &&
                    HexOf(DigestOf(pStmt->Blob(7))) != pKept->strEventChain)
                    Broken(KeptHeadBroken("event", row.nId, *pKept));
                report.nLastEvent = row.nId;
                if (chain != DigestOf(pStmt->Blob(7)))
                    Broken("event " + std::to_string(row.nId) +
                           ": the chain breaks here (the event, or one before it, was changed, "
                           "removed or inserted)");
                chain = DigestOf(pStmt->Blob(7));
            }
            report.strEventHead = HexOf(chain);
        }
        // Every entry of the rooms' ledger.
        const int nSchema = SchemaVersion(db);
        VerifyRoomLedger(db, nSchema, downloads, report, Broken, pKept);
        // The further ledgers are checked by a function the caller passes in. It may be empty, and
        // it is skipped for schemas from before users were kept.
        if (nSchema >= USERS_SCHEMA_VERSION && ledgers)
            ledgers(db, report, pKept, Broken);
        if (pKept != nullptr) {
            // A kept head whose row is gone: the archive was cut back, or replaced.
            if (pKept->nDownloadId > report.nLastDownload)
                Broken("download " + std::to_string(pKept->nDownloadId) +
                       ", whose chain head was kept on " + pKept->strTakenAt +
                       ", is missing: the archive was cut back or replaced");
            if (pKept->nEventId > report.nLastEvent)
                Broken("event " + std::to_string(pKept->nEventId) +
                       ", whose chain head was kept on " + pKept->strTakenAt +
                       ", is missing: the archive was cut back or replaced");
            if (pKept->nRoomEntryId > report.nLastTrendEntry)
                Broken("room entry " + std::to_string(pKept->nRoomEntryId) +
                       ", whose chain head was kept on " + pKept->strTakenAt +
                       ", is missing: the archive was cut back or replaced");
        }
        // An erase begun without a matching end is listed for the user but not passed to Broken,
        // so it does not by itself make the archive count as damaged.
        const std::set<std::int64_t> unfinished = UnfinishedErases(erases);
        for (const CEventRow& row : erases)
            if (unfinished.count(row.nId) != 0)
                report.unfinishedErases.push_back(row);
        return true;
    } catch (const std::exception& error) {
        strError = Fail("The archive could not be read", MaskPasswords(error.what()));
        return false;
    }
}
