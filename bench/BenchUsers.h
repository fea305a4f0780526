// VexloSoft benchmarks — an archive under access control, as its users make it.
#pragma once

#include <string>

class CArchive;

// The first administrator ("admin", logged in on admin) adds strUserId with strRole; the user
// chooses strPassword at the first log-in, on user (a connection of its own, or admin again),
// and stays logged in there. False, with the reason printed, when a step fails.
bool PutUnderAccessControl(CArchive& admin, CArchive& user, const std::string& strUserId,
                           const char* pszRole, const std::string& strPassword);
