// VexloSoft — the roles of a controlled archive's users, and what each may do. A reviewer may do
// all that an operator may; an administrator keeps the users and the archive's settings and
// does no GMP work (segregation of duties: nobody administers the records they produce).
#pragma once

#include <string>

enum class CRole { Operator, Reviewer, Administrator };

enum class CAction {
    Download,            // read the counter into the archive
    Erase,               // erase the counter after a verified backup
    Export,              // CSV, raw dumps, PDF
    Print,               // reports on paper
    Verdict,             // judge a run
    SignPerformed,       // sign a verdict or a download as Performed
    SignReviewed,        // ... as Reviewed
    SignApproved,        // ... as Approved
    ReviewAuditTrail,    // mark a period of the audit trail reviewed
    KeepLevels,          // alert and action levels, rooms
    AssignRecords,       // records to rooms, acknowledgements
    ManageUsers,         // add, change, disable and unlock users
    ArchiveSettings,     // the archive's settings (password rules, idle lock)
    EraseWithoutBackup,  // erase the counter without a backup, with a reason
};

// Whether a user of this role may do this.
bool RoleMay(CRole role, CAction action);

// "operator", "reviewer", "administrator".
const char* RoleName(CRole role);
// A role by its name (any case); false for none.
bool ParseRole(const std::string& strName, CRole& role);
// What an action is called in a refusal: "sign as Approved", "manage users", ...
const char* ActionText(CAction action);
