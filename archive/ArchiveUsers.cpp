// VexloSoft — the record archive's users, log-in and electronic signatures (schema 5).
#include <ctime>

#include "archive/Archive.h"
#include "archive/ArchiveRows.h"
#include "archive/ArchiveSchema.h"
#include "device/UtcTime.h"
#include "store/ArchiveUri.h"
#include "store/Database.h"
#include "store/Sha256.h"
#include "users/PasswordHash.h"

namespace {

// The audit events of the users' doings.
constexpr const char* EVENT_LOGIN = "login";
constexpr const char* EVENT_LOGIN_FAILED = "login failed";
constexpr const char* EVENT_LOCKED_OUT = "locked out";
constexpr const char* EVENT_PASSWORD_EXPIRED = "password expired";
constexpr const char* EVENT_USER = "user";
constexpr const char* EVENT_SIGNED = "signed";
constexpr const char* EVENT_SIGNATURE_FAILED = "signature failed";

constexpr const char* UNDER_CONTROL = "the archive is under access control: log in first";

// strUserId's log-ins, signatures and failures, and the unlocks, in the audit trail's order. The
// user's creation counts as an unlock: attempts at an id before it had a user are not its.
std::vector<CAttempt> AttemptsOf(CDatabase& db, const std::string& strUserId) {
    // Both halves carry audit event ids, since ChangeUsers stores the id that AppendEvent gave it
    // in the user entry, so ordering by the first column puts them in one sequence. A new password
    // is not among the kinds read: it leaves a row of failures standing, and only an 'unlocked'
    // entry or a success interrupts it.
    auto pStmt = db.Prepare(
        "SELECT id, kind FROM event WHERE user_id = $1 AND kind IN ('login', 'login failed', "
        "'signed', 'signature failed') UNION ALL SELECT event_id, kind FROM user_entry WHERE "
        "user_id = $1 AND kind IN ('added', 'unlocked') ORDER BY 1");
    pStmt->BindText(1, strUserId);
    std::vector<CAttempt> attempts;
    while (pStmt->Step()) {
        const std::string strKind = pStmt->Text(1);
        // The kinds left over after the first two tests are 'login' and 'signed', so a correct
        // signature counts as a success just as a log-in does.
        attempts.push_back(strKind == USER_UNLOCKED || strKind == USER_ADDED ? CAttempt::Unlocked
                           : strKind == EVENT_LOGIN_FAILED || strKind == EVENT_SIGNATURE_FAILED
                               ? CAttempt::Failed
                               : CAttempt::Succeeded);
    }
    return attempts;
}

// A time that cannot be read becomes 0, the start of 1970, so the password it belongs to counts as
// very old and not as new.
double SecondsOf(const std::string& strUtc) {
    std::int64_t nSeconds = 0;
    return UnixSecondsOfUtc(strUtc, nSeconds) ? static_cast<double>(nSeconds) : 0.0;
}

// What the password of user may not be: the rules, and every password it had before.
std::string NewPasswordProblem(const CPasswordRules& rules, const CUserState* pUser,
                               const std::string& strUserId, const std::string& strPassword) {
    // A user being added has no state yet (pUser is null), so an empty hash is passed and only the
    // rules apply. For an existing user the current hash goes in here; the loop below covers the
    // earlier ones.
    std::string strProblem = PasswordProblem(rules, strUserId, strPassword,
                                             pUser != nullptr ? pUser->strPasswordHash : "");
    if (strProblem.empty() && pUser != nullptr)
        for (const std::string& strOld : pUser->previousHashes)
            if (PasswordMatches(strOld, strPassword))
                return "the new password must differ from the ones before";
    return strProblem;
}

std::string UserText(const CUserState& user) {
    return user.strUserId + " (" + user.strFullName + ", " + RoleName(user.role) + ")";
}

}  // namespace

// True with bControlled false means an archive without users, including one whose schema keeps
// none. After a failed read bControlled is false as well, so the result has to be tested before
// bControlled is believed.
bool CArchive::ReadControlled(bool& bControlled, std::string& strError) {
    bControlled = false;
    if (!KeepsUsers())
        return true;
    try {
        bControlled = HasUsers(*m_pDb);
        return true;
    } catch (const std::exception& error) {
        strError = Fail("The archive could not be read", MaskPasswords(error.what()));
        return false;
    }
}

// Gives the reason why the acting user may not go on, or an empty text when they may. With pAction
// null it asks only for a user who is logged in and not disabled. It throws when the database
// fails, so callers run it inside their try blocks.
std::string CArchive::Refusal(CDatabase& db, const CAction* pAction) {
    // Without users there is no access control, and everything is permitted, even with nobody
    // logged in.
    if (!KeepsUsers() || !HasUsers(db))
        return std::string();
    if (m_strActingUser.empty())
        return UNDER_CONTROL;
    // The entries are read anew at each call instead of being kept from the log-in, so a changed
    // role or a disabled user takes effect on the next action of a session that is already open.
    const CUserLedger ledger = FoldUserLedger(ReadUserEntries(db, m_strActingUser));
    const auto it = ledger.users.find(m_strActingUser);
    if (it == ledger.users.end())
        return UNDER_CONTROL;
    if (it->second.bDisabled)
        return "the user " + m_strActingUser + " is disabled";
    if (pAction != nullptr && !RoleMay(it->second.role, *pAction))
        return "the user " + m_strActingUser + " is " +
               (it->second.role == CRole::Reviewer ? "a " : "an ") + RoleName(it->second.role) +
               ", who may not " + ActionText(*pAction);
    return std::string();
}

// An error while reading counts as a refusal: the action is denied and strWhy carries the error.
bool CArchive::May(CAction action, std::string& strWhy) {
    try {
        strWhy = Refusal(*m_pDb, &action);
        return strWhy.empty();
    } catch (const std::exception& error) {
        strWhy = Fail("The archive could not be read", MaskPasswords(error.what()));
        return false;
    }
}

// Opens a write transaction of its own, so it is called before the caller begins one. The failure
// then stays in the trail although the caller goes on to refuse. Exceptions pass to the caller.
void CArchive::LogFailure(const char* pszKind, const std::string& strUserId,
                          const std::string& strDetails) {
    // A read-only archive takes no events, so failed attempts made through it do not add up to a
    // lockout.
    if (m_bReadOnly)
        return;
    CWriteTransaction transaction(*m_pDb);
    AppendEvent(*m_pDb, pszKind, 0, strDetails, strUserId, true);
    // Counted after the append, so the failure just written is included.
    const int nFailures = FailuresInARow(AttemptsOf(*m_pDb, strUserId));
    // Equality, not "at least": attempts beyond the limit make the row longer without writing
    // another lockout event. An empty id stands for attempts that belong to no user, and these
    // lock nobody out.
    if (!strUserId.empty() && nFailures == CPasswordRules::LOCKOUT_ATTEMPTS)
        AppendEvent(*m_pDb, EVENT_LOCKED_OUT, 0,
                    "after " + std::to_string(nFailures) +
                        " failed attempts in a row: an administrator unlocks",
                    strUserId, true);
    transaction.Commit();
}

// The checks run from the user's existence over disabled and locked out to the password, and the
// first that fails decides the result. Only LoggedIn sets the acting user; MustChange means that
// the password was right but ChangeOwnPassword has to come first.
CArchive::CLogIn CArchive::LogIn(const std::string& strUserId, const std::string& strPassword,
                                 std::string& strText) {
    // Whoever was logged in before is logged out at once, so a failed attempt leaves nobody
    // acting.
    m_strActingUser.clear();
    try {
        if (!KeepsUsers() || !HasUsers(*m_pDb)) {
            strText = "The archive " + m_strShownUri + " has no users: nobody logs in to it.";
            return CLogIn::Refused;
        }
        // An id of a wrong form is not looked up. It gets an empty ledger and so ends in the "no
        // such user" branch below.
        const bool bValidId = IsValidUserId(strUserId);
        const CUserLedger ledger = FoldUserLedger(bValidId ? ReadUserEntries(*m_pDb, strUserId)
                                                           : std::vector<CUserEntryRow>());
        const auto it = ledger.users.find(strUserId);
        if (it == ledger.users.end()) {
            // For an id of a wrong form the event carries an empty user id and a fixed text, so
            // what was typed does not enter the audit trail.
            LogFailure(EVENT_LOGIN_FAILED, bValidId ? strUserId : std::string(),
                       bValidId ? "no such user" : "an id that no user can have");
            // The same words as for a wrong password; only the audit event tells the two apart.
            strText = "The user id or the password is wrong.";
            return CLogIn::Refused;
        }
        const CUserState& user = it->second;
        if (user.bDisabled) {
            LogFailure(EVENT_LOGIN_FAILED, strUserId, "the user is disabled");
            strText = "The user " + strUserId + " is disabled.";
            return CLogIn::Disabled;
        }
        // Tested before the password, so even the right one does not open a locked account. The
        // attempt is recorded as one more failure.
        if (IsLockedOut(AttemptsOf(*m_pDb, strUserId))) {
            LogFailure(EVENT_LOGIN_FAILED, strUserId, "locked out");
            strText = "The user " + strUserId +
                      " is locked out after repeated failed attempts: an administrator unlocks it.";
            return CLogIn::LockedOut;
        }
        if (!PasswordMatches(user.strPasswordHash, strPassword)) {
            LogFailure(EVENT_LOGIN_FAILED, strUserId, "wrong password");
            // The attempts are read again because LogFailure has just added one, which may be the
            // one that locks the user out. On a read-only archive nothing was added, so the answer
            // stays Refused.
            const bool bNowLocked = IsLockedOut(AttemptsOf(*m_pDb, strUserId));
            strText = bNowLocked ? "The user id or the password is wrong. The user " + strUserId +
                                       " is now locked out: an administrator unlocks it."
                                 : "The user id or the password is wrong.";
            return bNowLocked ? CLogIn::LockedOut : CLogIn::Refused;
        }
        const bool bExpired = PasswordExpired(ledger.rules, SecondsOf(user.strPasswordSetAt),
                                              static_cast<double>(std::time(nullptr)));
        // The password is right at this point. One set by somebody else is treated like an expired
        // one, so that in the end only the user knows it.
        if (bExpired || user.bPasswordSetByOther) {
            if (!m_bReadOnly) {
                CWriteTransaction transaction(*m_pDb);
                // This kind is not among those that AttemptsOf reads, so it neither adds a failure
                // nor ends a row of them.
                AppendEvent(*m_pDb, EVENT_PASSWORD_EXPIRED, 0,
                            bExpired ? "the password expired" : "set by an administrator",
                            strUserId, true);
                transaction.Commit();
            }
            strText = bExpired ? "The password of " + strUserId +
                                     " has expired: a new one must be chosen first."
                               : "The password of " + strUserId +
                                     " was set by an administrator: a new one must be chosen "
                                     "first.";
            return CLogIn::MustChange;
        }
        if (!m_bReadOnly) {
            CWriteTransaction transaction(*m_pDb);
            AppendEvent(*m_pDb, EVENT_LOGIN, 0, UserText(user), strUserId, true);
            transaction.Commit();
        }
        // Set after the commit: if the log-in event cannot be written, the exception leaves nobody
        // logged in. On a read-only archive the user is logged in without an event.
        m_strActingUser = strUserId;
        strText = "Logged in as " + UserText(user) + ".";
        return CLogIn::LoggedIn;
    } catch (const std::exception& error) {
        strText = Fail("Nobody could be logged in", MaskPasswords(error.what()));
        return CLogIn::Failed;
    }
}

// An archive that keeps no users gives true and an empty ledger. After a failure the ledger may be
// partly filled and is not to be used.
bool CArchive::ReadUsers(CUserLedger& ledger, std::string& strError) {
    ledger = CUserLedger{};
    if (!KeepsUsers())
        return true;
    try {
        // One snapshot for all the queries below, so that the lockouts belong to the same state of
        // the archive as the users.
        CReadTransaction snapshot(*m_pDb);
        ledger = FoldUserLedger(ReadUserEntries(*m_pDb));
        // Lockout is not stored with the user but derived from the attempts, at the cost of one
        // query per user.
        for (auto& [strId, user] : ledger.users)
            user.bLockedOut = IsLockedOut(AttemptsOf(*m_pDb, strId));
        return true;
    } catch (const std::exception& error) {
        strError = Fail("The archive could not be read", MaskPasswords(error.what()));
        return false;
    }
}

// The caller fills in the kind, the user id, the reason and what the kind needs; the hash, the
// author and the event id are set here. A refusal can come after some fields were already
// rewritten, so the row is meaningful only when the result is true.
bool CArchive::ChangeUsers(CUserEntryRow& row, const std::string& strNewPassword,
                           std::string& strError) {
    const auto Refuse = [this, &strError](const std::string& strWhy) {
        strError = Fail("The users were not changed", strWhy);
        return false;
    };
    if (!KeepsUsers())
        return Refuse("the archive is of schema " + std::to_string(m_nSchema) +
                      ", which keeps no users; its owner's next opening upgrades it");
    if (m_bReadOnly)
        return Refuse("the archive is read-only here");
    if (row.strReason.empty())
        return Refuse("a reason is required");
    // Settings belong to the archive and not to a user, so their id is not tested; it is cleared
    // further down.
    if (row.strKind != USER_SETTINGS && !IsValidUserId(row.strUserId))
        return Refuse("a user id is 1 to 32 letters, digits, '.', '_' or '-'");
    try {
        CDatabase& db = *m_pDb;
        // Begun before the first read, so that the checks and the insert see one state: an id
        // found free here is still free when its entry is written. Each refusal below returns
        // before Commit.
        CWriteTransaction transaction(db);
        const bool bFirst = !HasUsers(db);
        // Nobody can be logged in to an archive without users, so the first change needs no
        // permission. It has to be the adding of an administrator; otherwise nobody could manage
        // the users afterwards.
        if (bFirst && !(row.strKind == USER_ADDED && row.strRole == RoleName(CRole::Administrator)))
            return Refuse("the archive has no users yet: its first user is an administrator");
        const CAction action =
            row.strKind == USER_SETTINGS ? CAction::ArchiveSettings : CAction::ManageUsers;
        if (!bFirst) {
            const std::string strRefusal = Refusal(db, &action);
            if (!strRefusal.empty())
                return Refuse(strRefusal);
        }
        // This reads every user's entries, not just those of one id: the ledger also supplies the
        // password rules in force, and a settings change names no user.
        CUserLedger ledger = FoldUserLedger(ReadUserEntries(db));
        const auto it = ledger.users.find(row.strUserId);
        CUserState* pUser = it != ledger.users.end() ? &it->second : nullptr;
        std::string strDetails;
        if (row.strKind == USER_ADDED) {
            CRole role = CRole::Operator;
            // Disabled users stay in the ledger, so their ids are found here too. Old events and
            // signatures therefore keep pointing to one person.
            if (pUser != nullptr)
                return Refuse("the user id " + row.strUserId +
                              " is taken (an id is never given twice, even after its user was "
                              "disabled)");
            if (row.strFullName.empty())
                return Refuse("a user needs a full name, for the signatures");
            if (!ParseRole(row.strRole, role))
                return Refuse("a role is operator, reviewer or administrator");
            // The role is stored in the spelling of RoleName, whatever spelling ParseRole
            // accepted.
            row.strRole = RoleName(role);
            strDetails =
                "added " + row.strUserId + " (" + row.strFullName + ", " + row.strRole + ")";
        } else if (row.strKind == USER_SETTINGS) {
            CPasswordRules rules;
            // The limits are inclusive: a least length of 8 or an idle lock of 240 minutes passes,
            // while 7 or 241 is refused.
            if (!ParseSettings(row.strSettings, rules) || rules.nMinLength < 8 ||
                rules.nMinLength > 128 || rules.nIdleMinutes < 1 || rules.nIdleMinutes > 240 ||
                rules.nExpiryDays > 3650)
                return Refuse(
                    "the rules are a least length of 8 to 128 characters, an expiry of 0 (never) "
                    "to 3650 days and an idle lock of 1 to 240 minutes");
            // Stored as text made anew from the parsed numbers, so the entry holds just what was
            // checked.
            row.strSettings = SettingsText(rules);
            row.strUserId.clear();
            strDetails = "password rules " + row.strSettings;
        } else {
            if (pUser == nullptr)
                return Refuse("there is no user " + row.strUserId);
            if (row.strKind == USER_ROLE) {
                CRole role = CRole::Operator;
                if (!ParseRole(row.strRole, role))
                    return Refuse("a role is operator, reviewer or administrator");
                row.strRole = RoleName(role);
                strDetails = row.strUserId + " is now " + row.strRole;
            } else if (row.strKind == USER_PASSWORD) {
                strDetails = "a new password for " + row.strUserId + ", to be changed at log-in";
            } else if (row.strKind == USER_DISABLED) {
                // The acting user therefore stays enabled through each disabling, and a session
                // cannot shut itself out this way.
                if (row.strUserId == m_strActingUser)
                    return Refuse("nobody disables themselves");
                strDetails = "disabled " + row.strUserId;
            } else if (row.strKind == USER_UNLOCKED) {
                // The entry is all that unlocking takes: AttemptsOf reads it as the point after
                // which failures are counted afresh.
                strDetails = "unlocked " + row.strUserId;
            } else {
                // An unknown kind stops here, before an event or an entry is written.
                return Refuse("there is no change " + row.strKind);
            }
        }
        if (row.strKind == USER_ADDED || row.strKind == USER_PASSWORD) {
            // The new password is tested against the rules in force and, for an existing user,
            // against the current and earlier hashes.
            const std::string strProblem =
                NewPasswordProblem(ledger.rules, pUser, row.strUserId, strNewPassword);
            if (!strProblem.empty())
                return Refuse(strProblem);
            if (!HashPassword(strNewPassword, row.strPasswordHash, strError))
                return Refuse(strError);
        } else {
            // A hash that the caller left in the row is dropped, so a change of role or settings
            // cannot bring in a password.
            row.strPasswordHash.clear();
        }
        row.strBy = m_strActingUser;
        // The event comes first because the entry refers to its id. Both are in one transaction,
        // so neither exists without the other.
        row.nEventId = AppendEvent(db, EVENT_USER, 0, strDetails + "; reason: " + row.strReason,
                                   m_strActingUser, true);
        InsertUserEntry(db, row);
        transaction.Commit();
        return true;
    } catch (const std::exception& error) {
        strError = Fail("The users were not changed", MaskPasswords(error.what()));
        return false;
    }
}

// Needs no log-in, since a user whom LogIn answered with MustChange is not logged in yet; the old
// password takes its place. On success the user is logged in.
bool CArchive::ChangeOwnPassword(const std::string& strUserId, const std::string& strOldPassword,
                                 const std::string& strNewPassword, std::string& strError) {
    std::string strText;
    const auto Refuse = [this, &strError](const std::string& strWhy) {
        strError = Fail("The password was not changed", strWhy);
        return false;
    };
    if (!KeepsUsers() || m_bReadOnly)
        return Refuse(m_bReadOnly ? "the archive is read-only here" : "the archive keeps no users");
    try {
        CDatabase& db = *m_pDb;
        const bool bValidId = IsValidUserId(strUserId);
        CUserLedger ledger = FoldUserLedger(bValidId ? ReadUserEntries(db, strUserId)
                                                     : std::vector<CUserEntryRow>());
        const auto it = ledger.users.find(strUserId);
        // The order matters: the test for end() protects the uses of the iterator after it, and a
        // disabled or locked-out user is turned away before the password is tried.
        if (it == ledger.users.end() || it->second.bDisabled ||
            IsLockedOut(AttemptsOf(db, strUserId)) ||
            !PasswordMatches(it->second.strPasswordHash, strOldPassword)) {
            // Recorded as a failed log-in, so wrong old passwords given here count towards the
            // same lockout as those given to LogIn.
            LogFailure(EVENT_LOGIN_FAILED, bValidId ? strUserId : std::string(),
                       "a password change with a wrong user id, old password, or a user locked "
                       "out or disabled");
            return Refuse(
                "the user id or the old password is wrong, or the user is locked out "
                "or disabled");
        }
        const std::string strProblem =
            NewPasswordProblem(ledger.rules, &it->second, strUserId, strNewPassword);
        // An unsuitable new password is no failed attempt: the old one was right, so nothing is
        // logged.
        if (!strProblem.empty())
            return Refuse(strProblem);
        CUserEntryRow row;
        row.strKind = USER_PASSWORD;
        row.strUserId = strUserId;
        // The author is the user themselves, whereas ChangeUsers enters the acting user.
        row.strBy = strUserId;
        row.strReason = "changed by the user";
        // Hashed before the transaction begins, so that the time it takes does not hold up other
        // writers.
        if (!HashPassword(strNewPassword, row.strPasswordHash, strText))
            return Refuse(strText);
        CWriteTransaction transaction(db);
        row.nEventId = AppendEvent(db, EVENT_USER, 0,
                                   "a new password for " + strUserId + "; reason: " + row.strReason,
                                   strUserId, true);
        InsertUserEntry(db, row);
        // The change counts as a log-in too, which ends a row of earlier failures in AttemptsOf.
        AppendEvent(db, EVENT_LOGIN, 0, UserText(it->second), strUserId, true);
        transaction.Commit();
        m_strActingUser = strUserId;
        return true;
    } catch (const std::exception& error) {
        strError = Fail("The password was not changed", MaskPasswords(error.what()));
        return false;
    }
}

// The caller names the subject, the meaning, the records and the content; the signer, the digest
// and the event id are set here. Being logged in is not enough: each signature asks for the
// password again.
bool CArchive::Sign(CSignatureRow& row, const std::string& strPassword, std::string& strError) {
    const auto Refuse = [this, &strError](const std::string& strWhy) {
        strError = Fail("Nothing was signed", strWhy);
        return false;
    };
    if (!KeepsUsers())
        return Refuse("the archive keeps no users, so nobody can sign in it");
    if (m_bReadOnly)
        return Refuse("the archive is read-only here");
    std::string strMeaning;
    if (!ParseMeaning(row.strMeaning, strMeaning))
        return Refuse("a signature means Performed, Reviewed or Approved");
    row.strMeaning = strMeaning;
    const bool bTrail = row.strSubject == SIGNED_AUDIT_TRAIL;
    if (!bTrail && row.strSubject != SIGNED_VERDICT && row.strSubject != SIGNED_DOWNLOAD)
        return Refuse("a verdict, a download or a period of the audit trail is signed");
    if (bTrail && strMeaning != MEANING_REVIEWED)
        return Refuse("a period of the audit trail is signed as Reviewed");
    // Each meaning has its own permission, and the audit trail one apart from the Reviewed of
    // records. Approved is what remains, since ParseMeaning let through nothing but the three.
    const CAction action = bTrail                            ? CAction::ReviewAuditTrail
                           : strMeaning == MEANING_PERFORMED ? CAction::SignPerformed
                           : strMeaning == MEANING_REVIEWED  ? CAction::SignReviewed
                                                             : CAction::SignApproved;
    try {
        CDatabase& db = *m_pDb;
        if (!HasUsers(db))
            return Refuse(
                "the archive is not under access control: nobody can sign in it until "
                "it has its first administrator");
        // A refusal first, so that a role that may not sign never spends a password attempt;
        // then again in the transaction that signs.
        if (const std::string strRefusal = Refusal(db, &action); !strRefusal.empty())
            return Refuse(strRefusal);
        // The lookup with at() finds the user because Refusal has just been empty in an archive
        // that has users, which requires the acting user to be in the ledger.
        const CUserLedger ledger = FoldUserLedger(ReadUserEntries(db, m_strActingUser));
        const CUserState& user = ledger.users.at(m_strActingUser);
        if (IsLockedOut(AttemptsOf(db, m_strActingUser)))
            return Refuse("the user " + m_strActingUser + " is locked out");
        if (!PasswordMatches(user.strPasswordHash, strPassword)) {
            // Failed signatures and failed log-ins form one row, so wrong passwords given here can
            // also lock the user out of logging in.
            LogFailure(EVENT_SIGNATURE_FAILED, m_strActingUser, "wrong password");
            return Refuse("the password is wrong");
        }
        CWriteTransaction transaction(db);
        // Between the first test and this transaction another session may have disabled the user
        // or changed the role.
        if (const std::string strRefusal = Refusal(db, &action); !strRefusal.empty())
            return Refuse(strRefusal);
        if (!bTrail) {
            // The records signed, as the archive keeps them.
            CSha256 hash;
            std::int64_t nMissing = 0, nCount = 0;
            // Record numbers count from 0 and include both ends: 0 to 9 must deliver 9 - 0 + 1 =
            // 10 records, and the messages call them 1 to 10. A reversed or negative range is
            // refused before anything is read, and a gap makes the count fall short.
            if (row.nFirstRecord < 0 || row.nLastRecord < row.nFirstRecord ||
                !::ReadDownloadParts(
                    db, {{row.nDownloadId, row.nFirstRecord, row.nLastRecord, 0}},
                    [&hash, &nCount](std::size_t, std::size_t, std::int64_t,
                                     const CRecordBlock& record) {
                        hash.Update(record.data(), record.size());
                        ++nCount;
                    },
                    nMissing, false) ||
                nCount != row.nLastRecord - row.nFirstRecord + 1)
                return Refuse("download " + std::to_string(row.nDownloadId) + " holds no records " +
                              std::to_string(row.nFirstRecord + 1) + " to " +
                              std::to_string(row.nLastRecord + 1));
            // Computed from the stored bytes in the order they are read, replacing a digest that
            // the caller may have supplied.
            row.strRecordsSha256 = HexOf(hash.Final());
            // The text of a verdict has to contain the digest of these records, which ties it to
            // them. A signed download is not held to this.
            if (row.strContent.find(row.strRecordsSha256) == std::string::npos &&
                row.strSubject == SIGNED_VERDICT)
                return Refuse("the verdict signed is not of the records that the archive keeps");
            // The sum counts the user's download or import events and their Performed signatures.
            // One import and no signature gives 1, which is enough to refuse. It looks at the
            // whole download, so having performed records 1 to 10 also bars approving records 11
            // to 20.
            if (strMeaning == MEANING_APPROVED) {
                auto pPerformed = db.Prepare(
                    "SELECT (SELECT count(*) FROM event WHERE download_id = $1 AND kind IN "
                    "('download', 'import') AND user_id = $2) + (SELECT count(*) FROM signature "
                    "WHERE download_id = $1 AND user_id = $2 AND meaning = 'Performed')");
                pPerformed->BindInt(1, row.nDownloadId);
                pPerformed->BindText(2, m_strActingUser);
                if (pPerformed->Step() && pPerformed->Int(0) > 0)
                    return Refuse(
                        "nobody approves a record that they performed: " + m_strActingUser +
                        " performed download " + std::to_string(row.nDownloadId));
            }
        } else {
            // A period of the audit trail has no records: 0 to -1 is the empty range, and download
            // 0 stands for none.
            row.nDownloadId = 0;
            row.nFirstRecord = 0;
            row.nLastRecord = -1;
            row.strRecordsSha256.clear();
        }
        row.strUserId = m_strActingUser;
        // The name is copied into the signature as it is at the time of signing.
        row.strFullName = user.strFullName;
        row.nEventId =
            AppendEvent(db, EVENT_SIGNED, row.nDownloadId,
                        strMeaning + ": " + row.strSubject +
                            (bTrail ? std::string()
                                    : " of records " + std::to_string(row.nFirstRecord + 1) +
                                          " to " + std::to_string(row.nLastRecord + 1)) +
                            " by " + user.strFullName,
                        m_strActingUser, true);
        InsertSignature(db, row);
        transaction.Commit();
        return true;
    } catch (const std::exception& error) {
        strError = Fail("Nothing was signed", MaskPasswords(error.what()));
        return false;
    }
}

// Download 0 asks for all signatures, including those of the audit trail, which are stored with
// download 0 and so appear for no single download. After a failure rows may hold only a part.
bool CArchive::Signatures(std::int64_t nDownloadId, std::vector<CSignatureRow>& rows,
                          std::string& strError) {
    rows.clear();
    if (!KeepsUsers())
        return true;
    try {
        auto pStmt =
            m_pDb->Prepare(std::string("SELECT ") + SIGNATURE_COLUMNS + " FROM signature " +
                           (nDownloadId != 0 ? "WHERE download_id = $1 " : "") + "ORDER BY id");
        // The placeholder exists only in the filtered statement, so it is bound only there.
        if (nDownloadId != 0)
            pStmt->BindInt(1, nDownloadId);
        while (pStmt->Step())
            rows.push_back(SignatureOf(*pStmt));
        return true;
    } catch (const std::exception& error) {
        strError = Fail("The archive could not be read", MaskPasswords(error.what()));
        return false;
    }
}
