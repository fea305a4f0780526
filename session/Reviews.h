// VexloSoft — the review queue of the user logged in to an archive: every download, signed
// verdict and stretch of the audit trail that awaits what their role may sign next, read in one
// go (ReviewQueue), with each signature's records checked against the records as kept now.
#pragma once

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

// The queue of the user logged in (strUser receives the id, role the role), oldest first.
CReviewRead ReadReviewQueue(CArchive& archive, const CReviewFilter& filter,
                            std::vector<CReviewItem>& queue, std::string& strUser, CRole& role,
                            std::string& strError);
