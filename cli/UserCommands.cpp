// VexloSoft — `vexlo user` and `vexlo sign`.
#include "cli/UserCommands.h"

#include <set>

#include "access/AccessControl.h"
#include "archive/Archive.h"
#include "cli/CliOutput.h"
#include "cli/Commands.h"
#include "cli/LogIn.h"
#include "cli/StandardOutput.h"
#include "device/UtcTime.h"
#include "report/JsonText.h"
#include "session/CounterSession.h"
#include "session/Signing.h"
#include "verdict/Verdict.h"

namespace {

// Carries out the user, sign and clock-corrected commands: options become a row or a call on the
// archive, and the outcome is told and turned into an exit status. Changes to users are built as a
// CUserEntryRow and kept by ChangeUsers, or by RecoverAdministrator for a recovery, while listing
// and settings start from the ledger that ReadUsers fills. A password is read only after the
// options have been checked, and goes to Forget once the call that needed it returns, before the
// result is tested, so success and refusal both pass through it. Signing first downloads and
// judges, then asks for the password.
std::string UserLine(const CUserState& user) {
    // Only one state fits the column, so disabled wins over locked out: a user who is both shows
    // as "disabled". UserJson gives the two flags separately.
    return user.strUserId + "\t" + user.strFullName + "\t" + RoleName(user.role) + "\t" +
           (user.bDisabled    ? "disabled"
            : user.bLockedOut ? "locked out"
                              : "active") +
           "\t" + LocalText(user.strPasswordSetAt) + "\t" +
           (user.strLastLogIn.empty() ? std::string("never") : LocalText(user.strLastLogIn)) + "\n";
}

std::string UserJson(const CUserState& user) {
    // Times go out as the ledger holds them, not through LocalText as in the table, and a user who
    // never logged in has an empty last_login instead of the word "never".
    return CJsonObject()
        .Add("id", user.strUserId)
        .Add("name", user.strFullName)
        .Add("role", RoleName(user.role))
        .AddBool("disabled", user.bDisabled)
        .AddBool("locked_out", user.bLockedOut)
        .Add("password_set_at", user.strPasswordSetAt)
        .Add("last_login", user.strLastLogIn)
        .Text();
}

// A number of the settings, as typed; false when it is none.
bool SettingOf(const std::string& strTyped, int& nValue) {
    // An option not typed counts as success and leaves nValue alone, which is how RunUserSettings
    // keeps the current value of a setting nobody mentioned.
    if (strTyped.empty())
        return true;
    // At most four characters, digits only, so std::stoi can neither throw nor overflow: "0012"
    // gives 12 and "9999" is the largest value, while "12000", "-5" and "1.5" are refused. Whether
    // a number suits its setting is not checked here.
    if (strTyped.size() > 4 || strTyped.find_first_not_of("0123456789") != std::string::npos)
        return false;
    nValue = std::stoi(strTyped);
    return true;
}

}  // namespace

// Adds a user and, when the archive had none, reports that access control has begun. The role is
// parsed and the first-user rule applied before the password prompt, so a refused request never
// asks for one.
int RunUserAdd(const CUserOptions& options, const CCommonOptions& common, CArchive& archive) {
    if (!IsValidUserId(options.strUserId))
        return RefuseUsage("a user id is 1 to 32 letters, digits, '.', '_' or '-'");
    CRole role = CRole::Operator;
    if (!ParseRole(options.strRole, role))
        return RefuseUsage("--role wants operator, reviewer or administrator");
    bool bControlled = false;
    std::string strError;
    if (!archive.ReadControlled(bControlled, strError))
        return FailToSave("The archive cannot be read.", strError);
    // Access control starts with the first user, and the others are added by an administrator; an
    // operator or reviewer as first user would leave nobody able to do that.
    if (!bControlled && role != CRole::Administrator)
        return Fail("The archive " + archive.ShownUri() +
                        " has no users yet: its first user is an administrator (--role "
                        "administrator), who then adds the others.",
                    "", EXIT_USAGE);
    std::string strPassword;
    if (!ReadNewPassword(common, options.strUserId, strPassword, strError))
        return Fail("No user was added: " + strError + ".", "", EXIT_USAGE);
    CUserEntryRow row;
    row.strKind = USER_ADDED;
    row.strUserId = options.strUserId;
    row.strFullName = options.strName;
    row.strRole = RoleName(role);
    row.strReason = options.strReason;
    // The role travels in the row as RoleName's text, not as the option was typed, so the ledger
    // and the message below use the same spelling.
    const bool bAdded = ChangeUsers(archive, row, strPassword, strError);
    Forget(strPassword);
    if (!bAdded)
        return Fail(strError, "");
    Tell("Added " + row.strUserId + " (" + row.strFullName + ", " + row.strRole + ").\n");
    // bControlled was read before the change, so it still tells whether this user was the first.
    // The ledger is read again because its anchor is wanted as it stands after the addition.
    if (!bControlled) {
        CUserLedger ledger;
        const std::string strAnchor =
            ReadUsers(archive, ledger, strError) ? ledger.strAnchor : std::string();
        Tell("The archive " + archive.ShownUri() +
             " is now under access control, for good: every command that uses it logs in, every "
             "event names its user, and verdicts can be signed.\nAnchor of its users' ledger: " +
             strAnchor +
             "\nKeep it outside the archive (in the validation record, on paper): `vexlo archive "
             "verify` prints it, and a users' ledger with another anchor was replaced.\n");
    }
    return EXIT_OK;
}

// Prints the users as JSON or as a tab-separated table; an archive without users is a normal
// result and exits with EXIT_OK in both forms.
int RunUserList(const CUserOptions& options, CArchive& archive) {
    CUserLedger ledger;
    std::string strError;
    if (!ReadUsers(archive, ledger, strError))
        return FailToSave("The archive cannot be read.", strError);
    if (options.bJson) {
        std::string strOut = "[";
        // The text starts as "[", of size 1, so the separator is left out before the first user
        // and put before each later one; with no users the output is "[]".
        for (const auto& [strId, user] : ledger.users)
            strOut += (strOut.size() > 1 ? ",\n " : "") + UserJson(user);
        PrintOut(strOut + "]\n");
        return EXIT_OK;
    }
    std::string strOut = "ID\tNAME\tROLE\tSTATE\tPASSWORD SET\tLAST LOG-IN\n";
    for (const auto& [strId, user] : ledger.users)
        strOut += UserLine(user);
    if (ledger.users.empty())
        strOut += "(none: the archive is not under access control)\n";
    else
        strOut += RulesText(ledger.rules) + "\n";
    PrintOut(strOut);
    return EXIT_OK;
}

// One path for four kinds of change: a role change needs a parsed role, a password reset needs a
// new password, and disabling or unlocking needs just the id and the reason. For kinds other than
// the reset, strPassword stays empty when ChangeUsers gets it.
int RunUserChange(const char* pszKind, const CUserOptions& options, const CCommonOptions& common,
                  CArchive& archive) {
    CUserEntryRow row;
    row.strKind = pszKind;
    row.strUserId = options.strUserId;
    row.strReason = options.strReason;
    std::string strError, strPassword;
    // strKind is a std::string, so this compares the text of the kind; comparing pszKind itself
    // would compare addresses.
    if (row.strKind == USER_ROLE) {
        CRole role = CRole::Operator;
        if (!ParseRole(options.strRole, role))
            return RefuseUsage("the role is operator, reviewer or administrator");
        row.strRole = RoleName(role);
    }
    if (row.strKind == USER_PASSWORD &&
        !ReadNewPassword(common, options.strUserId, strPassword, strError))
        return Fail("The password was not set: " + strError + ".", "", EXIT_USAGE);
    const bool bChanged = ChangeUsers(archive, row, strPassword, strError);
    Forget(strPassword);
    if (!bChanged)
        return Fail(strError, "");
    const std::string strKind = row.strKind;
    Tell(strKind == USER_ROLE ? row.strUserId + " is now " + row.strRole + ".\n"
         : strKind == USER_PASSWORD
             ? "A new password for " + row.strUserId + ", to be changed at the next log-in.\n"
         : strKind == USER_DISABLED ? "Disabled " + row.strUserId + ".\n"
                                    : "Unlocked " + row.strUserId + ".\n");
    return EXIT_OK;
}

// Changes the typed settings and keeps the rest. The rules are copied from the ledger first
// because the row carries the text of the complete set: typing just the minimum length still
// writes the current expiry, idle and key values along with it.
int RunUserSettings(const CUserOptions& options, CArchive& archive) {
    CUserLedger ledger;
    std::string strError;
    if (!ReadUsers(archive, ledger, strError))
        return FailToSave("The archive cannot be read.", strError);
    CPasswordRules rules = ledger.rules;
    if (!SettingOf(options.strMinLength, rules.nMinLength) ||
        !SettingOf(options.strExpiryDays, rules.nExpiryDays) ||
        !SettingOf(options.strIdleMinutes, rules.nIdleMinutes) ||
        !SettingOf(options.strKeyMemoryMib, rules.nKeyMemoryMib) ||
        !SettingOf(options.strKeyPasses, rules.nKeyPasses))
        return RefuseUsage("the settings want whole numbers");
    CUserEntryRow row;
    row.strKind = USER_SETTINGS;
    row.strSettings = SettingsText(rules);
    row.strReason = options.strReason;
    if (!ChangeUsers(archive, row, "", strError))
        return Fail(strError, "");
    Tell("Kept. " + RulesText(rules) + "\n");
    return EXIT_OK;
}

// Changes a user's own password through ChangeOwnPassword, which gets the old one along with the
// new, instead of through a ChangeUsers row.
int RunUserPasswd(const CCommonOptions& common, CArchive& archive) {
    std::string strUserId, strOld, strNew, strError;
    if (!ReadUserId(common, strUserId))
        return Fail("Whose password? Give --login ID (or VEXLO_LOGIN).", "", EXIT_USAGE);
    // The new password is asked for only if the old one was read. When the second prompt fails the
    // old password is already in memory, so this exit has to forget it too.
    if (!ReadPassword(common, "Password for " + strUserId + ": ", strOld, strError) ||
        !ReadNewPassword(common, strUserId, strNew, strError)) {
        Forget(strOld);
        return Fail("The password was not changed: " + strError + ".", "", EXIT_USAGE);
    }
    const bool bChanged = ChangeOwnPassword(archive, strUserId, strOld, strNew, strError);
    Forget(strOld);
    Forget(strNew);
    if (!bChanged)
        return Fail(strError, "");
    Tell("The password of " + strUserId + " is changed.\n");
    return EXIT_OK;
}

// Signs either a whole download (no --record) or the verdict on one record's run. The same
// description, strWhat, is used in the password prompt and in the final message, so the user is
// told before typing what the signature will cover.
int RunSign(const CSignOptions& options, const CCommonOptions& common, CCommandContext& context) {
    std::string strMeaning;
    if (!ParseMeaning(options.strMeaning, strMeaning))
        return RefuseUsage("--meaning wants performed, reviewed or approved");
    CStandard standard = CStandard::Iso14644_1_2015;
    const bool bStandard = !options.strStandard.empty();
    if (bStandard && !ParseStandard(options.strStandard, standard))
        return RefuseUsage("--standard wants iso14644-1:2015 or eu-gmp-annex1:2022");
    CCounterSession& session = context.session;
    std::string strError;
    CArchive* pArchive = session.Archive(strError);
    if (pArchive == nullptr)
        return FailToSave("Nothing was signed: the archive cannot be opened.", strError);
    int nRecord = 0;
    // A status of zero or more means the command has already ended and is returned as it is; a
    // negative one means the download is there and signing goes on.
    int nExit = options.strRecord.empty()
                    ? ConnectCountDownload(session.Usb(), context)
                    : DownloadForRecord(options.strRecord, session.Usb(), context, nRecord);
    if (nExit >= 0)
        return nExit;
    // Download number 0 means that what is shown has no place in the archive, so a signature would
    // have nothing kept to refer to.
    if (session.ShownDownload() == 0)
        return Fail(
            "Nothing was signed: only what the archive keeps is signed (--device archive:ID, or a "
            "download kept in an archive under access control).",
            "");
    CVerdict verdict;
    std::string strWhat = "download " + std::to_string(session.ShownDownload());
    if (!options.strRecord.empty()) {
        // Records are numbered from 1 and slots from 0, so record 12 is judged as slot 11. Without
        // --standard a null pointer is passed, not the default value of the variable above.
        switch (JudgeRun(nRecord - 1, bStandard ? &standard : nullptr, verdict, strError)) {
            case CJudgement::Judged:
                break;
            case CJudgement::NoRun:
                return Fail(strError, "");
            case CJudgement::WrongStandard:
                return Fail(strError, "", EXIT_USAGE);
        }
        strWhat = std::string("the ") + StandardTitle(verdict.standard) + " verdict (" +
                  OutcomeText(verdict.outcome) + ") of record " + options.strRecord + " of " +
                  strWhat;
    }
    std::string strPassword;
    if (!ReadPassword(common,
                      "Sign " + strWhat + " as " + strMeaning + ". Password for " +
                          LoggedInUser(*pArchive) + ": ",
                      strPassword, strError))
        return Fail("Nothing was signed: " + strError + ".", "", EXIT_USAGE);
    CSignatureRow row;
    const bool bSigned = options.strRecord.empty()
                             ? SignDownload(*pArchive, session.ShownDownload(), strMeaning,
                                            strPassword, row, strError)
                             : SignVerdict(*pArchive, verdict, VerdictEvidence(context, verdict),
                                           strMeaning, strPassword, row, strError);
    Forget(strPassword);
    if (!bSigned)
        return Fail(strError, "");
    Tell("Signed " + strWhat + ": " + SignatureText(row, true) +
         ".\nSHA-256 of what was signed: " + row.strContentSha256 + "\n");
    return EXIT_OK;
}

// The logged event is the entire change, so anything but Logged is reported as nothing kept.
int RunClockCorrected(const CUserOptions& options, CArchive& archive) {
    const CLogOutcome logged =
        LogEvent(archive, EVENT_CLOCK_CORRECTED, 0,
                 "the clocks of the workstations were set right; reason: " + options.strReason);
    if (logged.result != CLogResult::Logged)
        return Fail("Nothing was kept: " + logged.strText, "");
    Tell(
        "Kept: the clocks were set right. Verify flags no row before this one against those "
        "after it.\n");
    return EXIT_OK;
}

// Unlike RunUserAdd, this leaves the kind and role of the row unset and does not ask whether the
// archive is controlled; RecoverAdministrator gets the row as it is.
int RunUserRecover(const CUserOptions& options, const CCommonOptions& common, CArchive& archive) {
    std::string strPassword, strError;
    if (!ReadNewPassword(common, options.strUserId, strPassword, strError))
        return Fail("No administrator was recovered: " + strError + ".", "", EXIT_USAGE);
    CUserEntryRow row;
    row.strUserId = options.strUserId;
    row.strFullName = options.strName;
    row.strReason = options.strReason;
    const bool bRecovered = RecoverAdministrator(archive, row, strPassword, strError);
    Forget(strPassword);
    if (!bRecovered)
        return Fail(strError, "");
    Tell("Added " + row.strUserId + " (" + row.strFullName +
         ", administrator) with the archive owner's rights; `vexlo archive verify` names it.\n");
    return EXIT_OK;
}
