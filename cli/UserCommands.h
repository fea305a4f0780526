// VexloSoft — `vexlo user` and `vexlo sign`: the users of an archive under access control, and
// electronic signatures.
#pragma once

#include "cli/CliOptions.h"

class CArchive;
struct CCommandContext;

// user add: the first administrator (which puts the archive under access control for good), or
// a user added by an administrator.
int RunUserAdd(const CUserOptions& options, const CCommonOptions& common, CArchive& archive);
int RunUserList(const CUserOptions& options, CArchive& archive);
// user role, reset, disable, unlock: pszKind is the ledger's kind of the change.
int RunUserChange(const char* pszKind, const CUserOptions& options, const CCommonOptions& common,
                  CArchive& archive);
// user settings: the password rules and the idle lock.
int RunUserSettings(const CUserOptions& options, CArchive& archive);
// `vexlo user recover ID --name NAME --reason TEXT`: a new administrator, with the archive
// owner's rights (PostgreSQL), when no administrator can log in any more.
int RunUserRecover(const CUserOptions& options, const CCommonOptions& common, CArchive& archive);
// `vexlo archive clock-corrected --reason`: an administrator's event that the clocks were set
// right, after which verify flags no row against those before it.
int RunClockCorrected(const CUserOptions& options, CArchive& archive);
// user passwd: a user's own new password, the old one proving who asks (also when it expired).
int RunUserPasswd(const CCommonOptions& common, CArchive& archive);
// sign: the verdict of the run that --record closes, or the download shown as a whole.
int RunSign(const CSignOptions& options, const CCommonOptions& common, CCommandContext& context);
