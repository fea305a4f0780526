// VexloSoft — the users of a controlled archive, kept as a ledger: every change (a user added,
// a role or a password changed, a user disabled or unlocked, the password rules set) is a new
// row, chained like the events; a user's state is what the rows say, oldest first. Nothing is
// deleted, and an id once used stays its user's.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "access/PasswordRules.h"
#include "access/UserRoles.h"
#include "archive/ArchiveSchema.h"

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
    // Schema 7: USER_ADDED and USER_PASSWORD carry the user's new key (hex) and its secret half
    // sealed by the password (SealedKeyText); every entry the fingerprint of the key that signed
    // it and its Ed25519 signature (hex) of UserEntrySignedText. Empty in the entries before.
    std::string strPublicKey, strSealedKey, strSignerKey, strEd25519;
    std::string strChain;  // hex: its chain hash, as read
};

struct CUserState {
    std::string strUserId, strFullName;
    CRole role = CRole::Operator;
    std::string strPasswordHash;
    std::string strPasswordSetAt;      // UTC
    bool bPasswordSetByOther = false;  // by an administrator: to be changed at the next log-in
    bool bDisabled = false;
    bool bLockedOut = false;  // filled in by CArchive::ReadUsers, from the audit trail
    // The user's last log-in (UTC; empty: none), filled in by ReadUsers from the audit trail: a
    // "login" event signed by one of the user's keys (a row added with INSERT rights alone
    // shows nothing).
    std::string strLastLogIn;
    std::vector<std::string> previousHashes;  // may not be used again
    // The user's signing key (schema 7): its public half, and the secret half sealed by the
    // password; empty for a user whose password was set before keys were kept.
    std::string strPublicKey, strSealedKey;
    std::vector<std::string> previousSealedKeys;  // their passwords may not be used again
    std::vector<std::string> previousPublicKeys;  // what the user signed with them still holds
    std::int64_t nUnlockedAtEvent = 0;            // the event of its creation or last unlock
};

struct CUserLedger {
    std::map<std::string, CUserState> users;
    CPasswordRules rules;
    // The anchor: the first signed entry (entry 1 of an archive made with keys; in an archive
    // upgraded to them, its first administrator's first key), and the SHA-256 (hex) of its
    // signed text, which binds the archive's id and that key. Every entry after it is signed.
    std::int64_t nAnchorEntry = 0;
    std::string strAnchor;
    // The entries that do not hold at their place ("user entry 7: FORGED: ..."), oldest first:
    // they stay in the chain and state nothing.
    std::vector<std::string> forged;
    std::vector<std::int64_t> forgedEntries;  // their numbers
    // The administrators that the tables' owner added to recover a lost one.
    std::vector<std::int64_t> recoveredEntries;
    std::int64_t nLastEntry = 0;  // the last entry folded (0: none)
};
// The users and rules that the rows (every entry, oldest first) state, each entry judged at its
// place: accepted only when it is signed (after the anchor) by a user who, as the entries
// before it state, was active with that key and whose role allowed the change; or it is the
// anchor. The entries made before keys were kept (identity's) are proved by their chain alone.
// nThrough: fold no further than that entry.
CUserLedger FoldUserLedger(const std::vector<CUserEntryRow>& rows, const CArchiveIdentity& identity,
                           std::int64_t nThrough = std::numeric_limits<std::int64_t>::max());
// The text that an entry's Ed25519 signature covers, at its place after the chain hash
// strPrevious (hex; zeros for the first).
std::string UserEntrySignedText(const CUserEntryRow& row, const std::string& strArchiveId,
                                const std::string& strPrevious);

// A user as the log-in, the status bar and the events name them: "op (Oskar Operator, operator)".
std::string UserText(const CUserState& user);

// "min_length=10;expiry_days=90;idle_minutes=15".
std::string SettingsText(const CPasswordRules& rules);
bool ParseSettings(const std::string& strText, CPasswordRules& rules);

// A user id: 1 to 32 of letters, digits, '.', '_' and '-', beginning with a letter or a digit
// (never a space, never ".", ".." or an option's "-", so that a log, a filter, a command line
// and a printed signature show it unmistakably).
bool IsValidUserId(const std::string& strUserId);
// What tells ids apart: their letters in lower case. "JDoe" is taken once "jdoe" is a user's.
std::string UserIdKey(const std::string& strUserId);

// The columns to select; an archive below schema 7 selects '' for its keys' columns.
std::string UserColumns(bool bKeys);
CUserEntryRow UserEntryOf(const CStatement& s);
std::string CanonicalUserEntry(const CUserEntryRow& row);
// Every row, oldest first.
std::vector<CUserEntryRow> ReadUserEntries(CDatabase& db);
// The users' entries that came before event nEvent (each entry is written just after its own
// event, in one transaction): the number of the last whose event precedes nEvent, 0 for none.
// A row signed at a place in the users' ledger names exactly this one.
std::int64_t UserEntriesBefore(const std::vector<CUserEntryRow>& entries, std::int64_t nEvent);
// The ledger as its entries state it now (FoldUserLedger of them all); folded again only when
// an entry was added since the last reading of the same archive in this process.
CUserLedger ReadUserLedger(CDatabase& db);
// Appends the row (its number, time and host filled in) inside the caller's write transaction;
// in an archive with keys, signed by secret, whose public key has the fingerprint
// strSignerKey.
class CSecret;
void InsertUserEntry(CDatabase& db, CUserEntryRow& row, const CSecret* pSigner = nullptr,
                     const std::string& strSignerKey = "");
