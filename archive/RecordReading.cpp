// VexloSoft — reading raw records by their numbers in the archive.
#include "archive/RecordReading.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "store/Database.h"

namespace {

// A PostgreSQL array literal of whole numbers, for one parameter ("{1,2,3}").
std::string ArrayOf(const std::vector<std::int64_t>& values) {
    std::string strArray = "{";
    for (std::size_t n = 0; n < values.size(); ++n) {
        if (n > 0)
            strArray += ',';
        strArray += std::to_string(values[n]);
    }
    return strArray + "}";
}

// Numbers that lie close together are read as one range: a download's records mostly are
// consecutive, and a few rows not asked for cost less than another range.
constexpr std::int64_t GAP_READ_THROUGH = 64;

// How many records a batch of parts reads at once (about 4 MB of rows).
constexpr std::size_t BATCH_RECORDS = 20000;

// The records of wanted (ascending, each once) into blocks, in that order; a missing or malformed
// one throws. blocks keeps its memory from batch to batch.
void ReadRecords(CDatabase& db, const std::vector<std::int64_t>& wanted,
                 std::vector<CRecordBlock>& blocks) {
    blocks.resize(wanted.size());
    if (wanted.empty())
        return;
    std::vector<bool> found(wanted.size(), false);
    // The ranges to read. Numbers read from a row may be anything: a gap is measured in
    // unsigned arithmetic, which cannot overflow.
    std::vector<std::int64_t> lows, highs;
    for (std::size_t n = 0; n < wanted.size(); ++n) {
        if (n == 0 ||
            static_cast<std::uint64_t>(wanted[n]) - static_cast<std::uint64_t>(wanted[n - 1]) >
                static_cast<std::uint64_t>(GAP_READ_THROUGH)) {
            lows.push_back(wanted[n]);
            highs.push_back(wanted[n]);
        } else {
            highs.back() = wanted[n];
        }
    }
    const auto Keep = [&](std::int64_t nId, std::string_view raw) {
        const auto it = std::lower_bound(wanted.begin(), wanted.end(), nId);
        if (it == wanted.end() || *it != nId)
            return;
        const std::size_t n = static_cast<std::size_t>(it - wanted.begin());
        if (raw.size() != RECORD_SIZE)
            throw CDatabaseError("record " + std::to_string(nId) + " is not " +
                                 std::to_string(RECORD_SIZE) + " bytes long");
        std::copy(raw.begin(), raw.end(), blocks[n].begin());
        found[n] = true;
    };
    if (db.Engine() == CEngine::Postgres) {
        // One round trip: the ranges as two array parameters.
        auto pStmt = db.Prepare(
            "SELECT r.id, r.raw FROM unnest($1::bigint[], $2::bigint[]) AS s(low, high) "
            "JOIN record r ON r.id BETWEEN s.low AND s.high");
        const std::string strLows = ArrayOf(lows), strHighs = ArrayOf(highs);
        pStmt->BindText(1, strLows);
        pStmt->BindText(2, strHighs);
        while (pStmt->Step())
            Keep(pStmt->Int(0), pStmt->BlobView(1));
    } else {
        auto pStmt = db.Prepare("SELECT id, raw FROM record WHERE id BETWEEN $1 AND $2");
        for (std::size_t n = 0; n < lows.size(); ++n) {
            pStmt->Reset();
            pStmt->BindInt(1, lows[n]);
            pStmt->BindInt(2, highs[n]);
            while (pStmt->Step())
                Keep(pStmt->Int(0), pStmt->BlobView(1));
        }
    }
    const auto itMissing = std::find(found.begin(), found.end(), false);
    if (itMissing != found.end())
        throw CDatabaseError(
            "record " +
            std::to_string(wanted[static_cast<std::size_t>(itMissing - found.begin())]) +
            " is missing");
}

// The numbers ascending, each once.
std::vector<std::int64_t> Distinct(std::vector<std::int64_t> ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Records kept with a room entry: the download, where they start, their bytes back to back.
struct CKept {
    std::int64_t nDownloadId = 0, nFirst = 0;
    std::string strRaw;
};

// The kept records of the given entries, by entry (an entry without any is left out).
std::map<std::int64_t, CKept> ReadKept(CDatabase& db, const std::vector<std::int64_t>& entries) {
    std::map<std::int64_t, CKept> kept;
    if (entries.empty())
        return kept;
    const auto Take = [&kept](const CStatement& row) {
        CKept& part = kept[row.Int(0)];
        part.nDownloadId = row.Int(1);
        part.nFirst = row.Int(2);
        part.strRaw = row.Blob(3);
    };
    if (db.Engine() == CEngine::Postgres) {
        auto pStmt = db.Prepare(
            "SELECT entry_id, download_id, first_record, raw FROM trend_part WHERE entry_id = "
            "ANY ($1::bigint[])");
        const std::string strEntries = ArrayOf(entries);
        pStmt->BindText(1, strEntries);
        while (pStmt->Step())
            Take(*pStmt);
    } else {
        auto pStmt = db.Prepare(
            "SELECT entry_id, download_id, first_record, raw FROM trend_part WHERE entry_id = $1");
        for (const std::int64_t nEntry : entries) {
            pStmt->Reset();
            pStmt->BindInt(1, nEntry);
            while (pStmt->Step())
                Take(*pStmt);
        }
    }
    return kept;
}

std::size_t IndexOf(const std::vector<std::int64_t>& wanted, std::int64_t nId) {
    return static_cast<std::size_t>(std::lower_bound(wanted.begin(), wanted.end(), nId) -
                                    wanted.begin());
}

}  // namespace

std::vector<std::int64_t> IdsOf(const std::string& strBlob) {
    std::vector<std::int64_t> ids(strBlob.size() / 8);
    for (std::size_t n = 0; n < ids.size(); ++n) {
        std::uint64_t v = 0;
        for (int nByte = 0; nByte < 8; ++nByte)
            v = (v << 8) |
                static_cast<unsigned char>(strBlob[n * 8 + static_cast<std::size_t>(nByte)]);
        ids[n] = static_cast<std::int64_t>(v);
    }
    return ids;
}

std::vector<CRecordBlock> LoadRecords(CDatabase& db, const std::vector<std::int64_t>& ids) {
    const std::vector<std::int64_t> wanted = Distinct(ids);
    std::vector<CRecordBlock> blocks;
    ReadRecords(db, wanted, blocks);
    if (wanted == ids)  // ascending, each once: already in order
        return blocks;
    std::vector<CRecordBlock> records(ids.size());
    for (std::size_t n = 0; n < ids.size(); ++n)
        records[n] = blocks[IndexOf(wanted, ids[n])];
    return records;
}

bool ReadDownloadParts(CDatabase& db, const std::vector<CDownloadPartAsked>& asked,
                       const CPartRecordFn& fn, std::int64_t& nMissing, bool bKeptParts) {
    nMissing = 0;
    // Only each part's numbers are fetched (8 bytes each, from byte 1 on), not the download's
    // whole list; the positions stay within PostgreSQL's integer (no download holds 2^27
    // records).
    constexpr std::int64_t MOST = std::int64_t{1} << 27;
    std::vector<std::int64_t> downloads, froms, lengths;
    for (const CDownloadPartAsked& part : asked) {
        const std::int64_t nFrom = std::min<std::int64_t>(std::max(part.nFirst, 0), MOST);
        const std::int64_t nCount =
            std::clamp<std::int64_t>(std::int64_t{part.nLast} - nFrom + 1, 0, MOST);
        downloads.push_back(part.nDownloadId);
        froms.push_back(nFrom * 8 + 1);
        lengths.push_back(nCount * 8);
    }
    std::vector<std::vector<std::int64_t>> partIds(asked.size());
    std::vector<bool> found(asked.size(), false);
    if (db.Engine() == CEngine::Postgres && asked.size() > 1) {
        // One round trip for every part's numbers.
        auto pStmt = db.Prepare(
            "SELECT p.n, substr(d.record_ids, p.f, p.c) FROM unnest($1::bigint[], $2::int[], "
            "$3::int[]) WITH ORDINALITY AS p(id, f, c, n) JOIN download d ON d.id = p.id");
        const std::string strDownloads = ArrayOf(downloads), strFroms = ArrayOf(froms),
                          strLengths = ArrayOf(lengths);
        pStmt->BindText(1, strDownloads);
        pStmt->BindText(2, strFroms);
        pStmt->BindText(3, strLengths);
        while (pStmt->Step()) {
            const std::int64_t n = pStmt->Int(0) - 1;
            if (n >= 0 && n < static_cast<std::int64_t>(asked.size())) {
                partIds[static_cast<std::size_t>(n)] = IdsOf(pStmt->Blob(1));
                found[static_cast<std::size_t>(n)] = true;
            }
        }
    } else {
        auto pStmt = db.Prepare("SELECT substr(record_ids, $2, $3) FROM download WHERE id = $1");
        for (std::size_t n = 0; n < asked.size(); ++n) {
            pStmt->Reset();
            pStmt->BindInt(1, downloads[n]);
            pStmt->BindInt(2, froms[n]);
            pStmt->BindInt(3, lengths[n]);
            if (pStmt->Step()) {
                partIds[n] = IdsOf(pStmt->Blob(0));
                found[n] = true;
            }
        }
    }
    for (std::size_t n = 0; n < asked.size(); ++n)
        if (!found[n]) {
            nMissing = asked[n].nDownloadId;
            return false;
        }
    // The records a batch of whole parts at a time, then each part's in its order: from the
    // records kept with its entry when they are exactly the part, else from the records.
    std::vector<CRecordBlock> blocks;
    CRecordBlock block{};
    for (std::size_t nBatch = 0; nBatch < asked.size();) {
        std::size_t nEnd = nBatch, nRecords = 0;
        std::vector<std::int64_t> entries;
        while (nEnd < asked.size() &&
               (nEnd == nBatch || nRecords + partIds[nEnd].size() <= BATCH_RECORDS)) {
            nRecords += partIds[nEnd].size();
            if (bKeptParts && asked[nEnd].nKeptWith != 0)
                entries.push_back(asked[nEnd].nKeptWith);
            ++nEnd;
        }
        const std::map<std::int64_t, CKept> kept = ReadKept(db, entries);
        const auto KeptFor = [&](std::size_t nPart) -> const CKept* {
            const auto it = kept.find(asked[nPart].nKeptWith);
            if (asked[nPart].nKeptWith == 0 || it == kept.end())
                return nullptr;
            const CKept& part = it->second;
            const bool bExact = part.nDownloadId == asked[nPart].nDownloadId &&
                                part.nFirst == std::max(asked[nPart].nFirst, 0) &&
                                part.strRaw.size() == partIds[nPart].size() * RECORD_SIZE;
            return bExact ? &part : nullptr;
        };
        std::vector<std::int64_t> wanted;
        for (std::size_t nPart = nBatch; nPart < nEnd; ++nPart)
            if (KeptFor(nPart) == nullptr)
                wanted.insert(wanted.end(), partIds[nPart].begin(), partIds[nPart].end());
        wanted = Distinct(std::move(wanted));
        ReadRecords(db, wanted, blocks);
        for (std::size_t nPart = nBatch; nPart < nEnd; ++nPart) {
            const CKept* pKept = KeptFor(nPart);
            for (std::size_t n = 0; n < partIds[nPart].size(); ++n) {
                if (pKept != nullptr) {
                    std::memcpy(block.data(), pKept->strRaw.data() + n * RECORD_SIZE, RECORD_SIZE);
                    fn(nPart, n, partIds[nPart][n], block);
                } else {
                    fn(nPart, n, partIds[nPart][n], blocks[IndexOf(wanted, partIds[nPart][n])]);
                }
            }
        }
        nBatch = nEnd;
    }
    return true;
}
