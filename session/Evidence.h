// VexloSoft — the evidence of a run: the records that an archived download keeps, and the
// SHA-256 of a run's records, which a verdict and its signatures name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "access/Signatures.h"
#include "device/RecordLayout.h"

// The SHA-256 (hex) of records nFirst to nLast (from 0) of records, in order; empty when they
// are not all there.
std::string RunSha256(const std::vector<CRecordBlock>& records, int nFirst, int nLast);

// What a room's sampling plan asks of a classification run of the download (records nFirst to
// nLast, from 0, assigned to the room), and whether the run is as planned (RunPlanLines).
struct CRunPlanNote {
    int nFirst = 0, nLast = 0;
    std::vector<std::string> lines;
};
// The note of the run that ends at nLast and begins at nFirst or before; null: none.
const CRunPlanNote* RunPlanNoteOf(const std::vector<CRunPlanNote>& notes, int nFirst, int nLast);

// A download's raw records and its number in the archive: what a verdict names as evidence.
struct CArchivedRecords {
    std::int64_t nDownloadId = 0;
    std::vector<CRecordBlock> records;
    // Whether the archive has users, and the signatures of the download, as read with it.
    bool bAccessControlled = false;
    std::vector<CSignatureRow> signatures;
    // The runs of the download assigned to a room with a sampling plan (ReadRunPlans).
    std::vector<CRunPlanNote> runPlans;
    // The SHA-256 (hex) of records nFirst to nLast (from 0), or empty when they are not all here.
    std::string RunDigest(int nFirst, int nLast) const { return RunSha256(records, nFirst, nLast); }
};
