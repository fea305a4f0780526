// VexloSoft — where a download, a signed verdict and the audit trail stand in their review, and
// what awaits a user. A download's stage is derived from its signatures alone, never kept apart
// from them: recorded, then performed, reviewed and approved, each stage counting only when its
// signature holds and signs the records as they are now and every stage before it is reached. A
// signature that no longer counts (forged, or its records changed since) sends the item back,
// and the item says why.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "access/Signatures.h"
#include "access/UserRoles.h"
#include "archive/Archive.h"

enum class CReviewStage { Recorded, Performed, Reviewed, Approved };
// "recorded", "performed", "reviewed", "approved".
const char* ReviewStageText(CReviewStage stage);

struct CReviewState {
    CReviewStage stage = CReviewStage::Recorded;
    std::vector<std::string> why;  // each signature that does not count, and why
};

// The stage that the signatures of one item (a download's, or one verdict's) bring it to;
// bCurrent tells whether a signature's records are the records as kept now.
CReviewState ReviewStateOf(const std::vector<const CSignatureRow*>& signatures,
                           const std::function<bool(const CSignatureRow&)>& bCurrent);

enum class CReviewKind { Download, Verdict, AuditTrail };

struct CReviewItem {
    CReviewKind kind = CReviewKind::Download;
    std::int64_t nDownloadId = 0;
    int nFirst = 0, nLast = -1;  // a verdict's run, records from 0
    std::string strSince;        // UTC: since when it waits (the download's end, the first event)
    std::string strWhat;         // "download 3", "the verdict of records 22 to 25 of download 3"
    std::string strRooms;        // the rooms its records are assigned to, "; " between
    CReviewStage stage = CReviewStage::Recorded;
    std::string strNeeds;          // "a Performed signature", "a review", "an approval"
    std::vector<std::string> why;  // why it stands below what its signatures claim
    std::int64_t nEvents = 0;      // the audit trail: the events that await review
};

// What the queue is built from, as read in one go.
struct CReviewSources {
    std::vector<CDownloadRow> downloads;
    std::vector<CSignatureRow> signatures;  // judged (ReadSignatures), oldest first
    std::vector<CEventRow> events;          // the audit trail, oldest first
    // The rooms each download's records are assigned to.
    std::function<std::string(std::int64_t nDownloadId)> roomsOf;
    std::function<bool(const CSignatureRow&)> bCurrent;  // its records as kept now
    // The excursions among a download's records (nFirst to nLast) without a disposition.
    std::function<std::size_t(std::int64_t nDownloadId, int nFirst, int nLast)> undisposed;
};

struct CReviewFilter {
    std::string strRoom;                    // empty: every room, and records in none
    std::string strSinceUtc, strBeforeUtc;  // the downloads ended in [since, before); empty: open
};

// What awaits strUser, whose role is role, oldest first: what their role signs next of each
// download and signed verdict (an operator a Performed; a reviewer a review, then the
// dispositions of its excursions, then an approval, but no approval of what they made or
// performed); for a reviewer also the events of the audit trail after the last review of the
// whole trail.
std::vector<CReviewItem> ReviewQueue(const CReviewSources& sources, const CReviewFilter& filter,
                                     CRole role, const std::string& strUser);
