// VexloSoft — `vexlo` and an archive under access control.
#include "cli/LogIn.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "access/AccessControl.h"
#include "archive/Archive.h"
#include "cli/CliOutput.h"
#include "cli/Console.h"

namespace {

// A line longer than a password can be is refused whole, never taken cut.
bool TooLong(std::string& strPassword, const std::string& strWhere, std::string& strError) {
    // Works with ReadLineOfDescriptor, which gives a line over the limit as LONGEST_LINE + 1
    // bytes: 4096 bytes pass, 4097 are refused.
    if (strPassword.size() <= LONGEST_LINE)
        return false;
    Forget(strPassword);
    strError =
        strWhere + " is longer than 4096 bytes: no password is that long, and none was taken";
    return true;
}

// --password-fd as a descriptor; false when it is none.
bool DescriptorOf(const std::string& strFd, int& nFd) {
    // Digits alone, so a sign or a space is refused, and six at most, so atoi cannot overflow.
    if (strFd.empty() || strFd.size() > 6 ||
        strFd.find_first_not_of("0123456789") != std::string::npos)
        return false;
    nFd = std::atoi(strFd.c_str());
    return true;
}

}  // namespace

void Forget(std::string& strPassword) {
    // Writing through a volatile pointer keeps the compiler from dropping the zeros as stores that
    // nobody reads. They must come before clear(), which sets the size to 0 and would leave the
    // loop nothing to do.
    volatile char* p = strPassword.data();
    for (std::size_t n = 0; n < strPassword.size(); ++n)
        p[n] = '\0';
    strPassword.clear();
}

bool ReadUserId(const CCommonOptions& common, std::string& strUserId) {
    strUserId = common.strLogin;
    if (strUserId.empty()) {
        const char* pszLogin = std::getenv("VEXLO_LOGIN");
        // getenv gives null for an unset variable, and a std::string must not be made from null; a
        // variable set but empty counts as no user id too.
        strUserId = pszLogin != nullptr ? pszLogin : "";
    }
    // With --password-fd a program is calling, so nothing is asked on the terminal. The result can
    // be ignored because an empty id is what tells failure below.
    if (strUserId.empty() && common.strPasswordFd.empty())
        ReadFromTerminal("User id: ", false, strUserId);
    return !strUserId.empty();
}

bool ReadPassword(const CCommonOptions& common, const std::string& strPrompt,
                  std::string& strPassword, std::string& strError) {
    strPassword.clear();
    if (!common.strPasswordFd.empty()) {
        int nFd = -1;
        if (!DescriptorOf(common.strPasswordFd, nFd)) {
            strError = "--password-fd wants the number of an open file descriptor";
            return false;
        }
        if (!ReadLineOfDescriptor(nFd, strPassword)) {
            strError = "no password could be read from file descriptor " + common.strPasswordFd;
            return false;
        }
        return !TooLong(strPassword, "the line of file descriptor " + common.strPasswordFd,
                        strError);
    }
    if (!ReadFromTerminal(strPrompt, true, strPassword)) {
        strError =
            "a password is asked on the terminal, and there is none: give it through "
            "--password-fd N";
        return false;
    }
    return !TooLong(strPassword, "the line typed", strError);
}

bool ReadNewPassword(const CCommonOptions& common, const std::string& strUserId,
                     std::string& strPassword, std::string& strError) {
    if (!ReadPassword(common, "New password for " + strUserId + ": ", strPassword, strError))
        return false;
    // A calling program cannot mistype, and a second read would take the descriptor's next line,
    // so one line is enough.
    if (!common.strPasswordFd.empty())
        return true;
    std::string strAgain;
    if (!ReadPassword(common, "The same again: ", strAgain, strError))
        return false;
    const bool bSame = strAgain == strPassword;
    // The second copy is erased whether or not the two match; the first is kept only when they do.
    Forget(strAgain);
    if (!bSame) {
        Forget(strPassword);
        strError = "the two passwords differ";
    }
    return bSame;
}

// Asks the archive whether it is controlled, then gathers the user id and the password, and lets
// LogIn decide. nExit is set on each path that returns false and left alone on those that return
// true, so the caller may read it only after false.
bool LogInIfControlled(CArchive& archive, const CCommonOptions& common, int& nExit) {
    bool bControlled = false;
    std::string strError;
    if (!archive.ReadControlled(bControlled, strError)) {
        nExit = FailToSave("The archive cannot be read.", strError);
        return false;
    }
    // An archive without access control, or one with a user already logged in, needs no questions,
    // so a second call does not ask for the password again.
    if (!bControlled || !LoggedInUser(archive).empty())
        return true;
    std::string strUserId;
    if (!ReadUserId(common, strUserId)) {
        nExit = Fail("The archive " + archive.ShownUri() +
                         " is under access control: give --login ID (or VEXLO_LOGIN), and the "
                         "password on the terminal or through --password-fd N.",
                     "", EXIT_USAGE);
        return false;
    }
    std::string strPassword;
    if (!ReadPassword(common, "Password for " + strUserId + ": ", strPassword, strError)) {
        nExit = Fail("Not logged in: " + strError + ".", "", EXIT_USAGE);
        return false;
    }
    std::string strText;
    const CLogIn result = LogIn(archive, strUserId, strPassword, strText);
    // Erased before the result is looked at, so that no outcome below returns with the password
    // still held.
    Forget(strPassword);
    switch (result) {
        case CLogIn::LoggedIn:
            // Told on standard error, so that it does not mix with data the command writes to
            // standard output.
            std::fprintf(stderr, "%s\n", strText.c_str());
            return true;
        // The password has to be changed first, so the command stops here and names the one to
        // run, with the same user id filled in.
        case CLogIn::MustChange:
            nExit = Fail(strText + " Run: vexlo user passwd --login " + strUserId, "");
            return false;
        case CLogIn::Failed:
            nExit = FailToSave("Not logged in.", strText);
            return false;
        // Any other result ends the command with the text that LogIn gave.
        default:
            nExit = Fail(strText, "");
            return false;
    }
}
