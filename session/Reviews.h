// VexloSoft — the review queue of the user logged in to an archive: every download, signed
// verdict and stretch of the audit trail that awaits what their role may sign next, read in one
// go (ReviewQueue), with each signature's records checked against the records as kept now.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "access/ReviewQueue.h"

class CArchive;

enum class CReviewRead {
    Read,
    NotControlled,  // the archive has no users: nobody reviews in it
    NotLoggedIn,
    Failed,  // the archive could not be read (strError)
};

// The signatures among signatures whose records are no longer the records as the archive keeps
// them now (each range read and hashed): their numbers. False, with the reason, when the records
// cannot be read.
bool ChangedSignatures(CArchive& archive, const std::vector<CSignatureRow>& signatures,
                       std::set<std::int64_t>& changed, std::string& strError);

// The queue of the user logged in (strUser receives the id, role the role), oldest first.
CReviewRead ReadReviewQueue(CArchive& archive, const CReviewFilter& filter,
                            std::vector<CReviewItem>& queue, std::string& strUser, CRole& role,
                            std::string& strError);
