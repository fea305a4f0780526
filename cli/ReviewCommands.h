// VexloSoft — `vexlo review`: what awaits review and approval.
#pragma once

#include "cli/CliOptions.h"

class CArchive;

// What awaits the user logged in, oldest first: each item, its stage, what it needs and why it
// stands below what its signatures claim.
int RunReviewList(const CReviewListOptions& options, CArchive& archive);
