// VexloSoft benchmarks — an archive under access control, as its users make it.
#include "BenchUsers.h"

#include <cstdio>

#include "access/AccessControl.h"
#include "archive/Archive.h"

// Chains four steps with &&, so that the first failure skips the rest: add the administrator, log
// in, add the user, replace the user's initial password.
bool PutUnderAccessControl(CArchive& admin, CArchive& user, const std::string& strUserId,
                           const char* pszRole, const std::string& strPassword) {
    std::string strError, strText;
    CUserEntryRow row;
    row.strKind = USER_ADDED;
    row.strUserId = "admin";
    row.strFullName = "Ada Admin";
    row.strRole = "administrator";
    row.strReason = "benchmark";
    bool bDone = ChangeUsers(admin, row, "admin-bench-pass", strError) &&
                 LogIn(admin, "admin", "admin-bench-pass", strText) == CLogIn::LoggedIn;
    row.strUserId = strUserId;
    row.strFullName = "Bench " + strUserId;
    row.strRole = pszRole;
    // The same row serves again: strKind and strReason keep their values from the administrator's
    // entry.
    bDone = bDone && ChangeUsers(admin, row, "first-bench-pass", strError) &&
            ChangeOwnPassword(user, strUserId, "first-bench-pass", strPassword, strError);
    // The log-in reports through strText, the other steps through strError, so both are printed.
    if (!bDone)
        std::fprintf(stderr, "%s%s\n", strError.c_str(), strText.c_str());
    return bDone;
}
