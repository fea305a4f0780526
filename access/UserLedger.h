// VexloSoft — the users of a controlled archive, kept as a ledger: every change (a user added,
// a role or a password changed, a user disabled or unlocked, the password rules set) is a new
// row, chained like the events; a user's state is what the rows say, oldest first. Nothing is
// deleted, and an id once used stays its user's.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "access/PasswordRules.h"
#include "access/UserRoles.h"

class CDatabase;
class CStatement;

// The kinds of the ledger's rows.
constexpr const char* USER_ADDED = "added";
constexpr const char* USER_ROLE = "role";
constexpr const char* USER_PASSWORD = "password";
constexpr const char* USER_DISABLED = "disabled";
constexpr const char* USER_UNLOCKED = "unlocked";
constexpr const char* USER_SETTINGS = "settings";  // the password rules and idle time

struct CUserEntryRow {
    std::int64_t nId = 0;
    std::string strAt, strBy, strHost;  // filled in by the archive; strBy: the acting user's id
    std::string strKind;                // USER_*
    std::string strUserId;              // empty for USER_SETTINGS
    std::string strFullName;            // USER_ADDED
    std::string strRole;                // USER_ADDED, USER_ROLE: RoleName's
    std::string strPasswordHash;        // USER_ADDED, USER_PASSWORD
    std::string strSettings;            // USER_SETTINGS: SettingsText's
    std::string strReason;
    std::int64_t nEventId = 0;  // the audit event written with it
};

struct CUserState {
    std::string strUserId, strFullName;
    CRole role = CRole::Operator;
    std::string strPasswordHash;
    std::string strPasswordSetAt;      // UTC
    bool bPasswordSetByOther = false;  // by an administrator: to be changed at the next log-in
    bool bDisabled = false;
    bool bLockedOut = false;  // filled in by CArchive::ReadUsers, from the audit trail
    std::vector<std::string> previousHashes;  // may not be used again
};

struct CUserLedger {
    std::map<std::string, CUserState> users;
    CPasswordRules rules;
};
// The users and rules that the rows state, oldest first.
CUserLedger FoldUserLedger(const std::vector<CUserEntryRow>& rows);

// "min_length=10;expiry_days=90;idle_minutes=15".
std::string SettingsText(const CPasswordRules& rules);
bool ParseSettings(const std::string& strText, CPasswordRules& rules);

// A user id: 1 to 32 of letters, digits, '.', '_' and '-', beginning with a letter or a digit
// (never a space, never ".", ".." or an option's "-", so that a log, a filter, a command line
// and a printed signature show it unmistakably).
bool IsValidUserId(const std::string& strUserId);
// What tells ids apart: their letters in lower case. "JDoe" is taken once "jdoe" is a user's.
std::string UserIdKey(const std::string& strUserId);

constexpr const char* USER_COLUMNS =
    "id, at, by_user, host, kind, user_id, full_name, role, password_hash, settings, reason, "
    "event_id, chain_sha256";
CUserEntryRow UserEntryOf(const CStatement& s);
std::string CanonicalUserEntry(const CUserEntryRow& row);
// Every row, oldest first; of one user when strUserId is not empty.
std::vector<CUserEntryRow> ReadUserEntries(CDatabase& db, const std::string& strUserId = "");
// Appends the row (its number, time and host filled in) inside the caller's write transaction.
void InsertUserEntry(CDatabase& db, CUserEntryRow& row);
