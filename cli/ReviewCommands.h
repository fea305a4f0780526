// VexloSoft — `vexlo review`: what awaits review and approval.
#pragma once

#include "cli/CliOptions.h"

class CArchive;

// What awaits the user logged in, oldest first: each item, its stage, what it needs and why it
// stands below what its signatures claim.
int RunReviewList(const CReviewListOptions& options, CArchive& archive);
// The batch's record: every assignment that names it, with its download's review, signatures,
// excursions and dispositions; as text, JSON or PDF (in the audit trail).
int RunReviewBatch(const CReviewBatchOptions& options, CArchive& archive);
