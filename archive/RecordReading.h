// VexloSoft — reading raw records by their numbers in the archive: a download's list, or parts of
// many downloads at once (on PostgreSQL in a few round trips, whatever their number).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device/RecordLayout.h"

class CDatabase;

// A download's record numbers, as its row keeps them (8 bytes each, most significant first).
std::vector<std::int64_t> IdsOf(const std::string& strBlob);

// The raw records of the given numbers, in that order (a number may repeat); a missing or
// malformed one throws CDatabaseError.
std::vector<CRecordBlock> LoadRecords(CDatabase& db, const std::vector<std::int64_t>& ids);

// Records nFirst to nLast (from 0; clipped to the download's) of download nDownloadId; with
// nKeptWith, the room entry whose kept records (trend_part) may serve them in one row.
struct CDownloadPartAsked {
    std::int64_t nDownloadId = 0;
    int nFirst = 0;
    int nLast = -1;
    std::int64_t nKeptWith = 0;
};
// Called for each record of each part, part after part, each part's in its order: nIndex
// counts from the part's first record, nId is the record's number in the archive.
using CPartRecordFn = std::function<void(std::size_t nPart, std::size_t nIndex, std::int64_t nId,
                                         const CRecordBlock& record)>;
// False, with nMissing, when a download asked is not there (and nothing is called); a record
// that cannot be read throws CDatabaseError. The records are read a batch at a time, so that a
// year of a room's samples never sits in memory as records. bKeptParts: the archive has the
// table of kept records; a kept part is used only when it is exactly the part asked.
bool ReadDownloadParts(CDatabase& db, const std::vector<CDownloadPartAsked>& asked,
                       const CPartRecordFn& fn, std::int64_t& nMissing, bool bKeptParts);
