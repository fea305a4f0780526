// VexloSoft — `vexlo` and an archive under access control: who is logging in, and passwords,
// read from the terminal unseen or from a descriptor that a calling program gives
// (--password-fd N), never from the command line or the environment.
#pragma once

#include <string>

#include "cli/CliOptions.h"

class CArchive;

// Logs the user in when the archive is under access control (and nobody is yet): true to go
// on, else the failure told and its exit status in nExit.
bool LogInIfControlled(CArchive& archive, const CCommonOptions& common, int& nExit);

// The user id: --login, else VEXLO_LOGIN, else asked on the terminal; false when none.
bool ReadUserId(const CCommonOptions& common, std::string& strUserId);
// A password: the next line of --password-fd, else typed unseen on the terminal after
// strPrompt. False, with the reason, when there is neither.
bool ReadPassword(const CCommonOptions& common, const std::string& strPrompt,
                  std::string& strPassword, std::string& strError);
// A new password: typed twice on the terminal (or one line of --password-fd); false, with the
// reason, when there is neither or the two differ.
bool ReadNewPassword(const CCommonOptions& common, const std::string& strUserId,
                     std::string& strPassword, std::string& strError);
// Overwrites a password in memory once it is no longer needed.
void Forget(std::string& strPassword);
