// VexloSoft — access control over an archive: log-in, the users' ledger's changes, signatures.
#include "access/AccessControl.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <set>

#include "access/PasswordHash.h"
#include "access/SignedEvents.h"
#include "archive/Archive.h"
#include "archive/ArchiveRows.h"
#include "archive/ArchiveSchema.h"
#include "archive/EraseEvents.h"
#include "device/ShownText.h"
#include "device/UtcTime.h"
#include "store/ArchiveUri.h"
#include "store/Database.h"
#include "store/Sha256.h"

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

std::string KeysNeedUpgrade(int nSchema) {
    return "the archive is of schema " + std::to_string(nSchema) +
           ", which keeps no signing keys: nobody logs in to it until its owner's next opening "
           "upgrades it";
}

constexpr const char* EVENT_PASSWORD_ATTEMPT = "password attempt";
// What a failure event that follows its attempt begins with; a failure event without it (written
// before attempts were) counts on its own.
constexpr const char* AFTER_ATTEMPT = "after attempt ";
constexpr const char* WRONG_PASSWORD = "wrong password";

// strUserId's password attempts and their outcomes since the last success or unlock, from the
// audit trail. The user's creation or last unlock, as the users' ledger states it, counts as an
// unlock (attempts at an id before it had a user are not its); a success counts only when the
// user's key signed it (a log-in or a signature), since an event without a key proves nothing.
struct CRow {
    int nAttempts = 0;  // attempts made, each a failure until a success follows it
    int nWrong = 0;     // passwords checked and found wrong (not those refused as locked out)
};
CRow AttemptsOf(CDatabase& db, const CUserLedger& ledger, const std::string& strUserId) {
    const auto itUser = ledger.users.find(strUserId);
    if (itUser == ledger.users.end())
        return CRow{};
    const CUserState& user = itUser->second;
    std::vector<std::string> keys = user.previousPublicKeys;
    keys.push_back(user.strPublicKey);
    const std::string strArchiveId = ReadArchiveIdentity(db).strArchiveId;
    // Each event with the chain hash of the one before it (the column after EventColumns'),
    // which a signed success binds.
    auto pStmt = db.Prepare(
        "SELECT " + EventColumns(SchemaVersion(db)) +
        ", (SELECT p.chain_sha256 FROM event p WHERE p.id < e.id ORDER BY p.id DESC LIMIT 1) "
        "FROM event e WHERE " +
        std::string(SchemaVersion(db) >= KEYS_SCHEMA_VERSION ? "(user_id = $1 OR typed_id = $1)"
                                                             : "user_id = $1") +
        " AND id > $2 AND kind IN ('password attempt', 'login', 'login failed', 'signed', "
        "'signature failed') ORDER BY id");
    pStmt->BindText(1, strUserId);
    pStmt->BindInt(2, user.nUnlockedAtEvent);
    CRow row;
    while (pStmt->Step()) {
        const CEventRow event = EventOf(*pStmt);
        if (event.strKind == EVENT_PASSWORD_ATTEMPT) {
            ++row.nAttempts;
        } else if (event.strKind == EVENT_LOGIN_FAILED || event.strKind == EVENT_SIGNATURE_FAILED) {
            // One that names its attempt counted with it; one written before attempts were is
            // an attempt and a wrong password of its own.
            const std::string& strDetails = event.strDetails;
            const bool bNamed = strDetails.rfind(AFTER_ATTEMPT, 0) == 0;
            const std::string strEnd = std::string(": ") + WRONG_PASSWORD;
            const bool bWrong =
                strDetails.size() >= strEnd.size() &&
                strDetails.compare(strDetails.size() - strEnd.size(), strEnd.size(), strEnd) == 0;
            row.nAttempts += bNamed ? 0 : 1;
            row.nWrong += !bNamed || bWrong ? 1 : 0;
        } else if (EventSignedByOneOf(event, HexOf(DigestOf(pStmt->BlobView(EVENT_COLUMN_COUNT))),
                                      strArchiveId, keys)) {
            row = CRow{};  // a success, signed by the user's key: no row added can fake one
        }
    }
    return row;
}

// The time (UTC) of user strUserId's last log-in that the user's own key signed; empty for
// none.
std::string LastLogIn(CDatabase& db, const CUserLedger& ledger, const std::string& strUserId) {
    const auto itUser = ledger.users.find(strUserId);
    if (itUser == ledger.users.end() || SchemaVersion(db) < KEYS_SCHEMA_VERSION)
        return std::string();
    std::vector<std::string> keys = itUser->second.previousPublicKeys;
    keys.push_back(itUser->second.strPublicKey);
    const std::string strArchiveId = ReadArchiveIdentity(db).strArchiveId;
    auto pStmt = db.Prepare(
        "SELECT " + EventColumns(SchemaVersion(db)) +
        ", (SELECT p.chain_sha256 FROM event p WHERE p.id < e.id ORDER BY p.id DESC LIMIT 1) "
        "FROM event e WHERE user_id = $1 AND kind = 'login' ORDER BY id DESC");
    pStmt->BindText(1, strUserId);
    while (pStmt->Step()) {
        const CEventRow event = EventOf(*pStmt);
        if (EventSignedByOneOf(event, HexOf(DigestOf(pStmt->BlobView(EVENT_COLUMN_COUNT))),
                               strArchiveId, keys))
            return event.strAt;
    }
    return std::string();
}

bool IsLockedOut(const CRow& row) {
    return row.nAttempts >= CPasswordRules::LOCKOUT_ATTEMPTS;
}

// What a password check found.
enum class CCheck {
    Right,
    Wrong,      // a wrong password, or an unknown id (the same words, the same time)
    Disabled,   // the password was right
    LockedOut,  // the password was right, and too many attempts came before it
};
struct CPasswordCheck {
    CCheck result = CCheck::Wrong;
    std::int64_t nAttempt = 0;  // the attempt's event (0: none written, on a read-only archive)
    CUserLedger ledger;         // the users and the rules, as the attempt found them
    // The user's signing key, unsealed by the right password (null for a user whose password
    // was set before keys were kept), and its fingerprint.
    std::shared_ptr<CSecret> pKey;
    std::string strKey;
};

// The rows of one act signed by a key at hand (the one a password check just unsealed), which
// outlives the signer.
class CKeySigner : public CRowSigner {
public:
    CKeySigner(const CSecret* pKey, std::string strKey)
        : m_pKey(pKey), m_strKey(pKey != nullptr ? std::move(strKey) : std::string()) {}
    std::string SigningKey() const override { return m_strKey; }
    std::string SignRow(const std::string& strText) const override {
        return m_pKey != nullptr ? SignText(*m_pKey, strText) : std::string();
    }

private:
    const CSecret* m_pKey;
    std::string m_strKey;
};

// The cost that new keys are sealed with in an archive of these rules: the programs' least, or
// the archive's setting where it is higher.
CKeyCost CostToSeal(const CPasswordRules& rules) {
    CKeyCost cost = SealingCost();
    if (rules.nKeyMemoryMib > 0)
        cost.nMemoryBytes =
            std::max(cost.nMemoryBytes, static_cast<std::size_t>(rules.nKeyMemoryMib) << 20);
    if (rules.nKeyPasses > 0)
        cost.nPasses = std::max<unsigned long long>(cost.nPasses, rules.nKeyPasses);
    return cost;
}

// What a password's derivation costs in this archive: its users' keys' greatest cost (an unknown
// id costs what a user's wrong password costs), or what new keys are sealed with.
CKeyCost CostOfKeys(const CUserLedger& ledger) {
    CKeyCost cost = SealingCost();
    bool bAny = false;
    for (const auto& [strId, user] : ledger.users) {
        CSealedKey sealed;
        if (!ParseSealedKey(user.strSealedKey, user.strPublicKey, sealed))
            continue;
        if (!bAny ||
            sealed.cost.nMemoryBytes * sealed.cost.nPasses > cost.nMemoryBytes * cost.nPasses)
            cost = sealed.cost;
        bAny = true;
    }
    return cost;
}

// The check of strPassword against user's sealed key (or, set before keys were kept, its
// hash); the key unsealed into check when right.
bool PasswordOpens(const CUserState& user, const std::string& strPassword, CPasswordCheck& check) {
    CSealedKey sealed;
    if (user.strSealedKey.empty())
        return PasswordMatches(user.strPasswordHash, strPassword);
    std::unique_ptr<CSecret> pKey;
    if (!ParseSealedKey(user.strSealedKey, user.strPublicKey, sealed) ||
        UnsealKey(sealed, strPassword, pKey) != CUnsealResult::Unsealed)
        return false;
    check.pKey = std::move(pKey);
    check.strKey = KeyFingerprint(user.strPublicKey);
    return true;
}

// Checks strUserId's password with the lockout that cannot be raced: in one write transaction
// (which holds every other writer off, of every program on the archive) the attempts that came
// before are counted and this one is committed, before the slow derivation; a program killed
// during it has still spent the attempt. At most CPasswordRules::LOCKOUT_ATTEMPTS wrong guesses
// are checked, however many arrive at once. An unknown id takes the same steps and the same
// time (a derivation against a hash of no password), and is kept as "an unknown id": a password
// typed into the id field is never kept. Disabled and locked out are told only once the password
// proved right. A failure is logged (pszFailed, naming the attempt) with the lockout it reaches.
CPasswordCheck CheckPassword(CArchive& archive, const std::string& strUserId,
                             const std::string& strPassword, const char* pszFailed,
                             const std::string& strPurpose) {
    CDatabase& db = archive.Storage();
    CPasswordCheck check;
    bool bLocked = false;
    const bool bValidId = IsValidUserId(strUserId);
    const auto Read = [&] { check.ledger = ReadUserLedger(db); };
    const auto Known = [&] { return bValidId && check.ledger.users.count(strUserId) != 0; };
    if (archive.IsReadOnly()) {
        Read();
        bLocked = Known() && IsLockedOut(AttemptsOf(db, check.ledger, strUserId));
    } else {
        CWriteTransaction transaction(db);
        Read();
        bLocked = Known() && IsLockedOut(AttemptsOf(db, check.ledger, strUserId));
        check.nAttempt =
            AppendEvent(db, EVENT_PASSWORD_ATTEMPT, 0,
                        Known() ? strPurpose : strPurpose + " with an unknown id", std::string(),
                        true, nullptr, Known() ? strUserId : std::string());
        transaction.Commit();
    }
    const auto it = Known() ? check.ledger.users.find(strUserId) : check.ledger.users.end();
    const bool bRight = it != check.ledger.users.end()
                            ? PasswordOpens(it->second, strPassword, check)
                            : (UnsealNothing(strPassword, CostOfKeys(check.ledger)), false);
    if (!bRight)
        check.pKey.reset();
    check.result = !bRight                ? CCheck::Wrong
                   : it->second.bDisabled ? CCheck::Disabled
                   : bLocked              ? CCheck::LockedOut
                                          : CCheck::Right;
    if (check.result == CCheck::Right || archive.IsReadOnly())
        return check;
    // The trail says why, whatever the user is told: an attempt that came after the lockout is
    // "locked out" whether or not its password was right, so that only the checked attempts of
    // a row count as its wrong passwords.
    const std::string strWhy = it == check.ledger.users.end()  ? "an unknown id"
                               : bLocked                       ? "locked out"
                               : check.result == CCheck::Wrong ? WRONG_PASSWORD
                                                               : "the user is disabled";
    const std::string strUser = it != check.ledger.users.end() ? strUserId : std::string();
    CWriteTransaction transaction(db);
    AppendEvent(db, pszFailed, 0, AFTER_ATTEMPT + std::to_string(check.nAttempt) + ": " + strWhy,
                std::string(), true, nullptr, strUser);
    // Locked out for good once the first attempts of a row all proved wrong: none of them can
    // succeed any more, and every later one is refused.
    if (!strUser.empty() && !bLocked &&
        AttemptsOf(db, check.ledger, strUserId).nWrong == CPasswordRules::LOCKOUT_ATTEMPTS)
        AppendEvent(db, EVENT_LOCKED_OUT, 0,
                    "after " + std::to_string(CPasswordRules::LOCKOUT_ATTEMPTS) +
                        " failed attempts in a row: an administrator unlocks",
                    std::string(), true, nullptr, strUserId);
    transaction.Commit();
    return check;
}

double SecondsOf(const std::string& strUtc) {
    std::int64_t nSeconds = 0;
    return UnixSecondsOfUtc(strUtc, nSeconds) ? static_cast<double>(nSeconds) : 0.0;
}

// What the password of user may not be: the rules, and every password it had before.
std::string NewPasswordProblem(const CPasswordRules& rules, const CUserState* pUser,
                               const std::string& strUserId, const std::string& strPassword) {
    std::string strProblem = PasswordProblem(rules, strUserId, strPassword,
                                             pUser != nullptr ? pUser->strPasswordHash : "");
    if (strProblem.empty() && pUser != nullptr) {
        for (const std::string& strOld : pUser->previousHashes)
            if (PasswordMatches(strOld, strPassword))
                return "the new password must differ from the ones before";
        // The current key and the last few before it: each one derivation.
        std::vector<std::string> sealedKeys = {pUser->strSealedKey};
        const std::size_t nBefore = pUser->previousSealedKeys.size();
        for (std::size_t n = nBefore > 4 ? nBefore - 4 : 0; n < nBefore; ++n)
            sealedKeys.push_back(pUser->previousSealedKeys[n]);
        for (const std::string& strSealed : sealedKeys) {
            CSealedKey sealed;
            std::unique_ptr<CSecret> pKey;
            // The verifier holds for the password that sealed it; the unsealed key is then no
            // public key's (none is given), so anything but a wrong password is the same one.
            if (ParseSealedKey(strSealed, "", sealed) &&
                UnsealKey(sealed, strPassword, pKey) != CUnsealResult::WrongPassword)
                return "the new password must differ from the ones before";
        }
    }
    return strProblem;
}

constexpr const char* LAST_ADMINISTRATOR =
    "it is the last active administrator: without one, nobody could manage the users again (make "
    "another user an administrator first)";

// Whether strUserId is the only administrator who is not disabled.
bool IsLastAdministrator(const CUserLedger& ledger, const std::string& strUserId) {
    const auto it = ledger.users.find(strUserId);
    if (it == ledger.users.end() || it->second.role != CRole::Administrator || it->second.bDisabled)
        return false;
    for (const auto& [strId, user] : ledger.users)
        if (strId != strUserId && user.role == CRole::Administrator && !user.bDisabled)
            return false;
    return true;
}

// Nobody approves what they performed, in either order: an Approved of a user who made the
// download or signed it Performed, and a Performed of a user who approved it. Empty when the
// signature may be made.
std::string SelfApproval(CDatabase& db, const std::string& strUserId, const std::string& strMeaning,
                         std::int64_t nDownloadId) {
    if (strMeaning != MEANING_APPROVED && strMeaning != MEANING_PERFORMED)
        return std::string();
    const bool bApproving = strMeaning == MEANING_APPROVED;
    auto pOther = db.Prepare(
        bApproving ? "SELECT (SELECT count(*) FROM event WHERE download_id = $1 AND kind IN "
                     "('download', 'import') AND user_id = $2) + (SELECT count(*) FROM signature "
                     "WHERE download_id = $1 AND user_id = $2 AND meaning = 'Performed')"
                   : "SELECT count(*) FROM signature WHERE download_id = $1 AND user_id = $2 AND "
                     "meaning = 'Approved'");
    pOther->BindInt(1, nDownloadId);
    pOther->BindText(2, strUserId);
    if (!pOther->Step() || pOther->Int(0) == 0)
        return std::string();
    return bApproving ? "nobody approves a record that they performed: " + strUserId +
                            " performed download " + std::to_string(nDownloadId)
                      : "nobody performs a record that they approved: " + strUserId +
                            " approved download " + std::to_string(nDownloadId);
}

// Inside the log-in's transaction: every erase that began at least ten minutes ago and never
// ended (its program was killed, or lost the archive) gets its signed "erase end unknown", once.
void RecordUnfinishedErases(CDatabase& db, const std::string& strUserId, const CRowSigner& signer) {
    std::vector<CEventRow> erases;
    auto pStmt = db.Prepare("SELECT " + EventColumns(SchemaVersion(db)) +
                            " FROM event WHERE kind IN ('erase begun', 'erase ended', 'erase end "
                            "unknown') ORDER BY id");
    while (pStmt->Step())
        erases.push_back(EventOf(*pStmt));
    const std::set<std::int64_t> unrecorded = UnrecordedErases(erases);
    const double dNow = SecondsOf(WriteTime(db));
    for (const CEventRow& erase : erases)
        if (unrecorded.count(erase.nId) != 0 && dNow - SecondsOf(erase.strAt) >= 600)
            AppendEvent(
                db, EVENT_ERASE_END_UNKNOWN, erase.nDownloadId,
                EraseEndDetails(erase.nId,
                                "it never ended (begun " + erase.strAt + " by " +
                                    (erase.strUserId.empty() ? erase.strUser : erase.strUserId) +
                                    " on " + erase.strHost +
                                    "): whether the counter was erased is unknown"),
                strUserId, true, &signer);
}

// Inside the log-in's transaction: the user's key sealed again when its cost is below what the
// archive now asks (the same key and password: only the seal is new).
void ResealIfCheap(CDatabase& db, const CUserState& user, const std::string& strPassword,
                   const CPasswordRules& rules, const CPasswordCheck& check,
                   const CRowSigner& signer) {
    CSealedKey sealed;
    std::string strError;
    const CKeyCost cost = CostToSeal(rules);
    if (!check.pKey || !ParseSealedKey(user.strSealedKey, user.strPublicKey, sealed) ||
        !CostsLess(sealed.cost, cost) ||
        !ResealKey(*check.pKey, user.strPublicKey, strPassword, cost, sealed, strError))
        return;
    CUserEntryRow row;
    row.strKind = USER_PASSWORD;
    row.strUserId = row.strBy = user.strUserId;
    row.strReason = "the key sealed again at " + KeyCostText(cost) + ", as the archive asks";
    row.strPublicKey = user.strPublicKey;
    row.strSealedKey = SealedKeyText(sealed);
    row.nEventId =
        AppendEvent(db, EVENT_USER, 0,
                    "the key of " + user.strUserId + " sealed again; reason: " + row.strReason,
                    user.strUserId, true, &signer);
    InsertUserEntry(db, row, check.pKey.get(), check.strKey);
}

// The archive's anchor, at the first log-in of an administrator since the archive keeps keys:
// the administrator's own first key, sealed by the password just checked, signing itself.
bool AnchorKeys(CArchive& archive, const CUserState& user, const std::string& strPassword,
                CPasswordCheck& check, std::string& strText) {
    CSealedKey sealed;
    std::unique_ptr<CSecret> pKey;
    std::string strError;
    if (!MakeSealedKey(strPassword, CostToSeal(check.ledger.rules), sealed, &pKey, strError)) {
        strText = archive.Fail("Nobody could be logged in", strError);
        return false;
    }
    CDatabase& db = archive.Storage();
    CWriteTransaction transaction(db);
    if (ReadUserLedger(db).nAnchorEntry != 0) {
        strText = archive.Fail("Nobody could be logged in",
                               "another administrator anchored the archive's keys meanwhile: log "
                               "in again");
        return false;
    }
    CUserEntryRow row;
    row.strKind = USER_PASSWORD;
    row.strUserId = row.strBy = user.strUserId;
    row.strReason = "the archive's first signing key, at the first log-in since keys are kept";
    row.strPublicKey = sealed.strPublicKey;
    row.strSealedKey = SealedKeyText(sealed);
    const std::string strKey = KeyFingerprint(sealed.strPublicKey);
    const CKeySigner signer(pKey.get(), strKey);
    row.nEventId = AppendEvent(db, EVENT_USER, 0,
                               "a signing key for " + user.strUserId + "; reason: " + row.strReason,
                               user.strUserId, true, &signer);
    InsertUserEntry(db, row, pKey.get(), strKey);
    transaction.Commit();
    check.pKey = std::move(pKey);
    check.strKey = strKey;
    return true;
}

}  // namespace

std::optional<CAction> ActionOfWrite(CArchiveWrite what, const std::string& strKind,
                                     std::int64_t nDownloadId) {
    switch (what) {
        case CArchiveWrite::Download:
            return CAction::Download;
        case CArchiveWrite::RoomEntry:
            return strKind == TREND_ROOM || strKind == TREND_LEVELS ? CAction::KeepLevels
                                                                    : CAction::AssignRecords;
        case CArchiveWrite::Event:
            break;
    }
    if (strKind == "export")
        return CAction::Export;
    if (strKind == EVENT_CLOCK_CORRECTED)
        return CAction::ArchiveSettings;
    if (strKind == "print")
        return CAction::Print;
    if (strKind == EVENT_ERASE_BEGUN || strKind == EVENT_ERASE_ENDED)
        return nDownloadId != 0 ? CAction::Erase : CAction::EraseWithoutBackup;
    return std::nullopt;
}

CAccessControl& CAccessControl::Of(CArchive& archive) {
    if (auto pAccess = std::dynamic_pointer_cast<CAccessControl>(archive.WriteGuard()))
        return *pAccess;
    auto pAccess = std::make_shared<CAccessControl>();
    archive.SetWriteGuard(pAccess);
    return *pAccess;
}

std::string CAccessControl::Writer() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_strUserId;
}

void CAccessControl::SetUser(const std::string& strUserId, std::shared_ptr<CSecret> pKey,
                             const std::string& strKey) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_strUserId = strUserId;
    m_pKey = strUserId.empty() ? nullptr : std::move(pKey);
    m_strKey = m_pKey ? strKey : std::string();
}

std::string CAccessControl::SigningKey() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_strKey;
}

std::string CAccessControl::SignRow(const std::string& strText) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_pKey ? SignText(*m_pKey, strText) : std::string();
}

std::shared_ptr<const CSecret> CAccessControl::Key(std::string& strKey) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    strKey = m_strKey;
    return m_pKey;
}

std::string CAccessControl::Refusal(CDatabase& db, CArchiveWrite what, const std::string& strKind,
                                    std::int64_t nDownloadId) {
    const std::optional<CAction> action = ActionOfWrite(what, strKind, nDownloadId);
    return RefusalOf(db, action ? &*action : nullptr);
}

std::string CAccessControl::RefusalOf(CDatabase& db, const CAction* pAction) {
    const int nSchema = SchemaVersion(db);
    if (nSchema < USERS_SCHEMA_VERSION || !HasUsers(db))
        return std::string();
    if (nSchema < KEYS_SCHEMA_VERSION)
        return KeysNeedUpgrade(nSchema);
    const std::string strUserId = Writer();
    if (strUserId.empty())
        return UNDER_CONTROL;
    const CUserLedger ledger = ReadUserLedger(db);
    const auto it = ledger.users.find(strUserId);
    if (it == ledger.users.end())
        return UNDER_CONTROL;
    if (it->second.bDisabled)
        return "the user " + strUserId + " is disabled";
    if (pAction != nullptr && !RoleMay(it->second.role, *pAction))
        return "the user " + strUserId + " is " +
               (it->second.role == CRole::Reviewer ? "a " : "an ") + RoleName(it->second.role) +
               ", who may not " + ActionText(*pAction);
    return std::string();
}

bool May(CArchive& archive, CAction action, std::string& strWhy) {
    try {
        strWhy = CAccessControl::Of(archive).RefusalOf(archive.Storage(), &action);
        return strWhy.empty();
    } catch (const std::exception& error) {
        strWhy = archive.Fail("The archive could not be read", MaskPasswords(error.what()));
        return false;
    }
}

std::string LoggedInUser(CArchive& archive) {
    return CAccessControl::Of(archive).Writer();
}

bool LogOut(CArchive& archive, const std::string& strWhy, std::string& strError) {
    CAccessControl& access = CAccessControl::Of(archive);
    const std::string strUserId = access.Writer();
    bool bLogged = strUserId.empty() || archive.IsReadOnly();
    if (!bLogged)
        bLogged = archive.AddEvent("logout", 0, strWhy, strError);
    access.SetUser("");
    return bLogged;
}

CLogIn LogIn(CArchive& archive, const std::string& strUserId, const std::string& strPassword,
             std::string& strText) {
    CAccessControl& access = CAccessControl::Of(archive);
    access.SetUser("");
    try {
        CDatabase& db = archive.Storage();
        if (!archive.KeepsUsers() || !HasUsers(db)) {
            strText = "The archive " + archive.ShownUri() + " has no users: nobody logs in to it.";
            return CLogIn::Refused;
        }
        if (archive.Schema() < KEYS_SCHEMA_VERSION) {
            strText = archive.Fail("Nobody could be logged in", KeysNeedUpgrade(archive.Schema()));
            return CLogIn::Failed;
        }
        CPasswordCheck check =
            CheckPassword(archive, strUserId, strPassword, EVENT_LOGIN_FAILED, "to log in");
        switch (check.result) {
            case CCheck::Right:
                break;
            case CCheck::Wrong:
                strText = "The user id or the password is wrong.";
                return CLogIn::Refused;
            case CCheck::Disabled:
                strText = "The user " + strUserId + " is disabled.";
                return CLogIn::Disabled;
            case CCheck::LockedOut:
                strText = "The user " + strUserId +
                          " is locked out after repeated failed attempts: an administrator "
                          "unlocks it.";
                return CLogIn::LockedOut;
        }
        const CUserLedger& ledger = check.ledger;
        const CUserState& user = ledger.users.at(strUserId);
        const std::string strAttempt = "attempt " + std::to_string(check.nAttempt) + ": ";
        if (!check.pKey) {
            // A password set before keys were kept: the archive's first administrator to log in
            // anchors its signatures with a key of their own; everyone else gets a key with a
            // new password from an administrator.
            if (ledger.nAnchorEntry != 0 || user.role != CRole::Administrator) {
                strText = "The password of " + strUserId +
                          " was set before this archive kept signing keys: an administrator "
                          "sets a new one (vexlo user reset " +
                          strUserId + "), to be changed at the next log-in.";
                return CLogIn::Refused;
            }
            if (archive.IsReadOnly()) {
                strText =
                    archive.Fail("Nobody could be logged in", "the archive is read-only here");
                return CLogIn::Failed;
            }
            if (!AnchorKeys(archive, user, strPassword, check, strText))
                return CLogIn::Failed;
        }
        const bool bExpired = PasswordExpired(ledger.rules, SecondsOf(user.strPasswordSetAt),
                                              static_cast<double>(std::time(nullptr)));
        if (bExpired || user.bPasswordSetByOther) {
            if (!archive.IsReadOnly()) {
                CWriteTransaction transaction(archive.Storage());
                AppendEvent(
                    archive.Storage(), EVENT_PASSWORD_EXPIRED, 0,
                    strAttempt + (bExpired ? "the password expired" : "set by an administrator"),
                    std::string(), true, nullptr, strUserId);
                transaction.Commit();
            }
            strText = bExpired ? "The password of " + strUserId +
                                     " has expired: a new one must be chosen first."
                               : "The password of " + strUserId +
                                     " was set by an administrator: a new one must be chosen "
                                     "first.";
            return CLogIn::MustChange;
        }
        if (!archive.IsReadOnly()) {
            CWriteTransaction transaction(archive.Storage());
            const CKeySigner signer(check.pKey.get(), check.strKey);
            AppendEvent(archive.Storage(), EVENT_LOGIN, 0, strAttempt + UserText(user), strUserId,
                        true, &signer);
            RecordUnfinishedErases(archive.Storage(), strUserId, signer);
            ResealIfCheap(archive.Storage(), user, strPassword, ledger.rules, check, signer);
            transaction.Commit();
        }
        access.SetUser(strUserId, check.pKey, check.strKey);
        strText = "Logged in as " + UserText(user) + ".";
        return CLogIn::LoggedIn;
    } catch (const std::exception& error) {
        strText = archive.Fail("Nobody could be logged in", MaskPasswords(error.what()));
        return CLogIn::Failed;
    }
}

bool ReadUsers(CArchive& archive, CUserLedger& ledger, std::string& strError) {
    ledger = CUserLedger{};
    if (!archive.KeepsUsers())
        return true;
    try {
        CReadTransaction snapshot(archive.Storage());
        ledger = ReadUserLedger(archive.Storage());
        for (auto& [strId, user] : ledger.users) {
            user.bLockedOut = IsLockedOut(AttemptsOf(archive.Storage(), ledger, strId));
            user.strLastLogIn = LastLogIn(archive.Storage(), ledger, strId);
        }
        return true;
    } catch (const std::exception& error) {
        strError = archive.Fail("The archive could not be read", MaskPasswords(error.what()));
        return false;
    }
}

bool ChangeUsers(CArchive& archive, CUserEntryRow& row, const std::string& strNewPassword,
                 std::string& strError) {
    CAccessControl& access = CAccessControl::Of(archive);
    const std::string strActingUser = access.Writer();
    const auto Refuse = [&archive, &strError](const std::string& strWhy) {
        strError = archive.Fail("The users were not changed", strWhy);
        return false;
    };
    if (!archive.KeepsUsers())
        return Refuse("the archive is of schema " + std::to_string(archive.Schema()) +
                      ", which keeps no users; its owner's next opening upgrades it");
    if (archive.Schema() < KEYS_SCHEMA_VERSION)
        return Refuse(KeysNeedUpgrade(archive.Schema()));
    if (archive.IsReadOnly())
        return Refuse("the archive is read-only here");
    if (row.strReason.empty())
        return Refuse("a reason is required");
    if (row.strKind != USER_SETTINGS && !IsValidUserId(row.strUserId))
        return Refuse(
            "a user id is 1 to 32 letters, digits, '.', '_' or '-', beginning with a letter or a "
            "digit");
    const bool bNewKey = row.strKind == USER_ADDED || row.strKind == USER_PASSWORD;
    // The user's new key, sealed under the new password (outside the write transaction: a
    // derivation takes a while).
    CSealedKey sealed;
    std::unique_ptr<CSecret> pNewKey;
    try {
        if (bNewKey &&
            !MakeSealedKey(strNewPassword, CostToSeal(ReadUserLedger(archive.Storage()).rules),
                           sealed, &pNewKey, strError))
            return Refuse(strError);
    } catch (const std::exception& error) {
        return Refuse(MaskPasswords(error.what()));
    }
    try {
        CDatabase& db = archive.Storage();
        CWriteTransaction transaction(db);
        const bool bFirst = !HasUsers(db);
        if (bFirst && !(row.strKind == USER_ADDED && row.strRole == RoleName(CRole::Administrator)))
            return Refuse("the archive has no users yet: its first user is an administrator");
        const CAction action =
            row.strKind == USER_SETTINGS ? CAction::ArchiveSettings : CAction::ManageUsers;
        if (!bFirst) {
            const std::string strRefusal = access.RefusalOf(db, &action);
            if (!strRefusal.empty())
                return Refuse(strRefusal);
        }
        CUserLedger ledger = ReadUserLedger(db);
        const auto it = ledger.users.find(row.strUserId);
        CUserState* pUser = it != ledger.users.end() ? &it->second : nullptr;
        std::string strDetails;
        if (row.strKind == USER_ADDED) {
            CRole role = CRole::Operator;
            for (const auto& [strId, user] : ledger.users)
                if (UserIdKey(strId) == UserIdKey(row.strUserId))
                    return Refuse("the user id " + row.strUserId + " is taken" +
                                  (strId != row.strUserId ? " (as " + strId + ")" : "") +
                                  ": an id is never given twice, even after its user was "
                                  "disabled, and ids that differ only in case are one");
            if (row.strFullName.find_first_not_of(' ') == std::string::npos)
                return Refuse("a user needs a full name, for the signatures");
            if (const std::string strProblem = ShownTextProblem(row.strFullName);
                !strProblem.empty())
                return Refuse("the full name is shown with every signature, and " + strProblem);
            if (!ParseRole(row.strRole, role))
                return Refuse("a role is operator, reviewer or administrator");
            row.strRole = RoleName(role);
            strDetails =
                "added " + row.strUserId + " (" + row.strFullName + ", " + row.strRole + ")";
        } else if (row.strKind == USER_SETTINGS) {
            CPasswordRules rules;
            if (!ParseSettings(row.strSettings, rules) ||
                rules.nMinLength < CPasswordRules::LEAST_LENGTH || rules.nMinLength > 128 ||
                rules.nIdleMinutes < 1 || rules.nIdleMinutes > 240 || rules.nExpiryDays > 3650 ||
                (rules.nKeyMemoryMib != 0 &&
                 (rules.nKeyMemoryMib < 256 || rules.nKeyMemoryMib > 4096)) ||
                (rules.nKeyPasses != 0 && (rules.nKeyPasses < 3 || rules.nKeyPasses > 10)))
                return Refuse(
                    "the rules are a least length of 12 to 128 characters, an expiry of 0 (never) "
                    "to 3650 days, an idle lock of 1 to 240 minutes, and keys sealed with 256 to "
                    "4096 MiB and 3 to 10 passes");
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
                if (role != CRole::Administrator && IsLastAdministrator(ledger, row.strUserId))
                    return Refuse(LAST_ADMINISTRATOR);
                row.strRole = RoleName(role);
                strDetails = row.strUserId + " is now " + row.strRole;
            } else if (row.strKind == USER_PASSWORD) {
                strDetails = "a new password for " + row.strUserId + ", to be changed at log-in";
            } else if (row.strKind == USER_DISABLED) {
                if (row.strUserId == strActingUser)
                    return Refuse("nobody disables themselves");
                if (IsLastAdministrator(ledger, row.strUserId))
                    return Refuse(LAST_ADMINISTRATOR);
                strDetails = "disabled " + row.strUserId;
            } else if (row.strKind == USER_UNLOCKED) {
                strDetails = "unlocked " + row.strUserId;
            } else {
                return Refuse("there is no change " + row.strKind);
            }
        }
        row.strPasswordHash.clear();
        row.strPublicKey.clear();
        row.strSealedKey.clear();
        if (bNewKey) {
            const std::string strProblem =
                NewPasswordProblem(ledger.rules, pUser, row.strUserId, strNewPassword);
            if (!strProblem.empty())
                return Refuse(strProblem);
            row.strPublicKey = sealed.strPublicKey;
            row.strSealedKey = SealedKeyText(sealed);
        }
        // Signed by the administrator's key; the first administrator's entry by its own new key.
        std::string strSignerKey;
        std::shared_ptr<const CSecret> pSigner;
        if (bFirst) {
            pSigner = std::move(pNewKey);
            strSignerKey = KeyFingerprint(sealed.strPublicKey);
        } else {
            pSigner = access.Key(strSignerKey);
            if (!pSigner)
                return Refuse("the administrator " + strActingUser +
                              " has no signing key unsealed: log in again");
        }
        row.strBy = bFirst ? row.strUserId : strActingUser;
        const CKeySigner signer(pSigner.get(), strSignerKey);
        row.nEventId = AppendEvent(db, EVENT_USER, 0, strDetails + "; reason: " + row.strReason,
                                   row.strBy, true, &signer);
        InsertUserEntry(db, row, pSigner.get(), strSignerKey);
        transaction.Commit();
        return true;
    } catch (const std::exception& error) {
        strError = archive.Fail("The users were not changed", MaskPasswords(error.what()));
        return false;
    }
}

bool RecoverAdministrator(CArchive& archive, CUserEntryRow& row, const std::string& strNewPassword,
                          std::string& strError) {
    const auto Refuse = [&archive, &strError](const std::string& strWhy) {
        strError = archive.Fail("No administrator was recovered", strWhy);
        return false;
    };
    if (archive.Schema() < KEYS_SCHEMA_VERSION || archive.IsReadOnly())
        return Refuse(archive.IsReadOnly() ? "the archive is read-only here"
                                           : KeysNeedUpgrade(archive.Schema()));
    if (row.strReason.empty())
        return Refuse("a reason is required");
    if (!IsValidUserId(row.strUserId))
        return Refuse(
            "a user id is 1 to 32 letters, digits, '.', '_' or '-', beginning with a letter or a "
            "digit");
    if (const std::string strProblem = ShownTextProblem(row.strFullName);
        !strProblem.empty() || row.strFullName.find_first_not_of(' ') == std::string::npos)
        return Refuse("a user needs a full name, for the signatures" +
                      (strProblem.empty() ? std::string() : ", and " + strProblem));
    try {
        CDatabase& db = archive.Storage();
        if (!HasUsers(db))
            return Refuse(
                "the archive has no users yet: its first administrator is added with "
                "vexlo user add");
        if (!MayKeepOwnersRows(db))
            return Refuse(
                "it needs the archive owner's rights: connect as the PostgreSQL role that owns "
                "the archive's tables (on SQLite, whoever may write the file could do the same, "
                "so there is no recovery: keep a second administrator)");
        CSealedKey sealed;
        std::unique_ptr<CSecret> pKey;
        if (!MakeSealedKey(strNewPassword, CostToSeal(ReadUserLedger(db).rules), sealed, &pKey,
                           strError))
            return Refuse(strError);
        CWriteTransaction transaction(db);
        const CUserLedger ledger = ReadUserLedger(db);
        for (const auto& [strId, user] : ledger.users)
            if (UserIdKey(strId) == UserIdKey(row.strUserId))
                return Refuse("the user id " + row.strUserId +
                              " is taken: a recovered administrator has a new id");
        if (const std::string strProblem =
                NewPasswordProblem(ledger.rules, nullptr, row.strUserId, strNewPassword);
            !strProblem.empty())
            return Refuse(strProblem);
        row.strKind = USER_ADDED;
        row.strRole = RoleName(CRole::Administrator);
        row.strBy = row.strUserId;
        row.strPasswordHash.clear();
        row.strSettings.clear();
        row.strPublicKey = sealed.strPublicKey;
        row.strSealedKey = SealedKeyText(sealed);
        const std::string strKey = KeyFingerprint(sealed.strPublicKey);
        const CKeySigner signer(pKey.get(), strKey);
        row.nEventId = AppendEvent(
            db, EVENT_USER, 0,
            "recovered: added " + row.strUserId + " (" + row.strFullName +
                ", administrator) with the archive owner's rights; reason: " + row.strReason,
            row.strUserId, true, &signer);
        const std::string strPrevious = HexOf(LastChain(db, "user_entry"));
        InsertUserEntry(db, row, pKey.get(), strKey);
        const std::string strText =
            UserEntrySignedText(row, ReadArchiveIdentity(db).strArchiveId, strPrevious);
        KeepOwnersRecovery(db, HexOf(Sha256(strText.data(), strText.size())), row.strAt);
        transaction.Commit();
        return true;
    } catch (const std::exception& error) {
        strError = archive.Fail("No administrator was recovered", MaskPasswords(error.what()));
        return false;
    }
}

bool ChangeOwnPassword(CArchive& archive, const std::string& strUserId,
                       const std::string& strOldPassword, const std::string& strNewPassword,
                       std::string& strError) {
    std::string strText;
    const auto Refuse = [&archive, &strError](const std::string& strWhy) {
        strError = archive.Fail("The password was not changed", strWhy);
        return false;
    };
    if (!archive.KeepsUsers() || archive.IsReadOnly())
        return Refuse(archive.IsReadOnly() ? "the archive is read-only here"
                                           : "the archive keeps no users");
    if (archive.Schema() < KEYS_SCHEMA_VERSION)
        return Refuse(KeysNeedUpgrade(archive.Schema()));
    try {
        CDatabase& db = archive.Storage();
        const CPasswordCheck check = CheckPassword(archive, strUserId, strOldPassword,
                                                   EVENT_LOGIN_FAILED, "to change the password");
        if (check.result != CCheck::Right)
            return Refuse(
                "the user id or the old password is wrong, or the user is locked out "
                "or disabled");
        if (!check.pKey)
            return Refuse("the password of " + strUserId +
                          " was set before this archive kept signing keys: an administrator sets "
                          "a new one, to be changed at the next log-in");
        const CUserLedger& ledger = check.ledger;
        const auto it = ledger.users.find(strUserId);
        const std::string strProblem =
            NewPasswordProblem(ledger.rules, &it->second, strUserId, strNewPassword);
        if (!strProblem.empty())
            return Refuse(strProblem);
        CUserEntryRow row;
        row.strKind = USER_PASSWORD;
        row.strUserId = strUserId;
        row.strBy = strUserId;
        row.strReason = "changed by the user";
        // A new key pair: the one sealed under a password that someone else may know signs only
        // this entry, the user's own new key.
        CSealedKey sealed;
        std::shared_ptr<CSecret> pNewKey;
        {
            std::unique_ptr<CSecret> pMade;
            if (!MakeSealedKey(strNewPassword, CostToSeal(ledger.rules), sealed, &pMade, strText))
                return Refuse(strText);
            pNewKey = std::move(pMade);
        }
        row.strPublicKey = sealed.strPublicKey;
        row.strSealedKey = SealedKeyText(sealed);
        CWriteTransaction transaction(db);
        if (ReadUserLedger(db).users.at(strUserId).strSealedKey != it->second.strSealedKey)
            return Refuse("the password was changed meanwhile: log in again");
        // The entry signed by the key of the password proved, the log-in that follows by the new.
        const CKeySigner oldKey(check.pKey.get(), check.strKey);
        const CKeySigner newKey(pNewKey.get(), KeyFingerprint(sealed.strPublicKey));
        row.nEventId = AppendEvent(db, EVENT_USER, 0,
                                   "a new password for " + strUserId + "; reason: " + row.strReason,
                                   strUserId, true, &oldKey);
        InsertUserEntry(db, row, check.pKey.get(), check.strKey);
        AppendEvent(db, EVENT_LOGIN, 0,
                    "attempt " + std::to_string(check.nAttempt) + ": " + UserText(it->second),
                    strUserId, true, &newKey);
        transaction.Commit();
        CAccessControl::Of(archive).SetUser(strUserId, pNewKey,
                                            KeyFingerprint(sealed.strPublicKey));
        return true;
    } catch (const std::exception& error) {
        strError = archive.Fail("The password was not changed", MaskPasswords(error.what()));
        return false;
    }
}

bool Sign(CArchive& archive, CSignatureRow& row, const std::string& strPassword,
          std::string& strError) {
    CAccessControl& access = CAccessControl::Of(archive);
    const std::string strActingUser = access.Writer();
    const auto Refuse = [&archive, &strError](const std::string& strWhy) {
        strError = archive.Fail("Nothing was signed", strWhy);
        return false;
    };
    if (!archive.KeepsUsers())
        return Refuse("the archive keeps no users, so nobody can sign in it");
    if (archive.IsReadOnly())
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
    const CAction action = bTrail                            ? CAction::ReviewAuditTrail
                           : strMeaning == MEANING_PERFORMED ? CAction::SignPerformed
                           : strMeaning == MEANING_REVIEWED  ? CAction::SignReviewed
                                                             : CAction::SignApproved;
    try {
        CDatabase& db = archive.Storage();
        if (!HasUsers(db))
            return Refuse(
                "the archive is not under access control: nobody can sign in it until "
                "it has its first administrator");
        // A refusal first, so that a role that may not sign never spends a password attempt;
        // then again in the transaction that signs.
        if (const std::string strRefusal = access.RefusalOf(db, &action); !strRefusal.empty())
            return Refuse(strRefusal);
        // What the subject forbids (records that are not there, a self-approval), before a
        // password attempt is spent on it, and again in the transaction that signs.
        const auto SubjectProblem = [&]() -> std::string {
            if (bTrail) {
                row.nDownloadId = 0;
                row.nFirstRecord = 0;
                row.nLastRecord = -1;
                row.strRecordsSha256.clear();
                return std::string();
            }
            // The records signed, as the archive keeps them.
            CSha256 hash;
            std::int64_t nMissing = 0, nCount = 0;
            if (row.nFirstRecord < 0 || row.nLastRecord < row.nFirstRecord ||
                !::ReadDownloadParts(
                    db, {{row.nDownloadId, row.nFirstRecord, row.nLastRecord, 0}},
                    [&hash, &nCount](std::size_t, std::size_t, std::int64_t,
                                     const CRecordBlock& record) {
                        hash.Update(record.data(), record.size());
                        ++nCount;
                    },
                    nMissing, false) ||
                nCount != std::int64_t{row.nLastRecord} - row.nFirstRecord + 1)
                return "download " + std::to_string(row.nDownloadId) + " holds no records " +
                       std::to_string(row.nFirstRecord + 1) + " to " +
                       std::to_string(row.nLastRecord + 1);
            row.strRecordsSha256 = HexOf(hash.Final());
            if (row.strContent.find(row.strRecordsSha256) == std::string::npos &&
                row.strSubject == SIGNED_VERDICT)
                return "the verdict signed is not of the records that the archive keeps";
            // A signature cannot precede what it signs: a workstation whose clock is behind
            // signs nothing.
            const std::string strEnded = DownloadEnd(db, row.nDownloadId);
            if (const std::string strNow = WriteTime(db); strNow < strEnded)
                return "the clock that dates this signature says " + strNow + ", before download " +
                       std::to_string(row.nDownloadId) + " ended (" + strEnded +
                       "): a signature cannot precede what it signs; set the clock right first";
            return SelfApproval(db, strActingUser, strMeaning, row.nDownloadId);
        };
        if (const std::string strProblem = SubjectProblem(); !strProblem.empty())
            return Refuse(strProblem);
        // The password checked again, not only asked: an attempt like a log-in's.
        const CPasswordCheck check =
            CheckPassword(archive, strActingUser, strPassword, EVENT_SIGNATURE_FAILED, "to sign");
        if (check.result == CCheck::LockedOut)
            return Refuse("the user " + strActingUser + " is locked out");
        if (check.result != CCheck::Right)
            return Refuse("the password is wrong");
        if (!check.pKey)
            return Refuse("the password of " + strActingUser +
                          " was set before this archive kept signing keys: an administrator sets "
                          "a new one");
        const CUserState& user = check.ledger.users.at(strActingUser);
        CWriteTransaction transaction(db);
        if (const std::string strRefusal = access.RefusalOf(db, &action); !strRefusal.empty())
            return Refuse(strRefusal);
        if (const std::string strProblem = SubjectProblem(); !strProblem.empty())
            return Refuse(strProblem);
        row.strUserId = strActingUser;
        row.strFullName = user.strFullName;
        const CKeySigner signer(check.pKey.get(), check.strKey);
        row.nEventId =
            AppendEvent(db, EVENT_SIGNED, row.nDownloadId,
                        strMeaning + ": " + row.strSubject +
                            (bTrail ? std::string()
                                    : " of records " + std::to_string(row.nFirstRecord + 1) +
                                          " to " + std::to_string(row.nLastRecord + 1)) +
                            " by " + user.strFullName,
                        strActingUser, true, &signer);
        InsertSignature(db, row, *check.pKey, check.strKey);
        transaction.Commit();
        return true;
    } catch (const std::exception& error) {
        strError = archive.Fail("Nothing was signed", MaskPasswords(error.what()));
        return false;
    }
}

bool ReadSignatures(CArchive& archive, std::int64_t nDownloadId, std::vector<CSignatureRow>& rows,
                    std::string& strError) {
    rows.clear();
    if (!archive.KeepsUsers())
        return true;
    try {
        CReadTransaction snapshot(archive.Storage());
        rows = ReadJudgedSignatures(archive.Storage(), nDownloadId);
        return true;
    } catch (const std::exception& error) {
        strError = archive.Fail("The archive could not be read", MaskPasswords(error.what()));
        return false;
    }
}

bool ReadAuditTrail(CArchive& archive, std::int64_t nDownloadId, std::vector<CEventRow>& events,
                    std::string& strError) {
    events.clear();
    std::vector<CEventRow> all;
    if (!archive.Events(0, all, strError))
        return false;
    try {
        JudgeEvents(archive.Storage(), all);
    } catch (const std::exception& error) {
        strError = archive.Fail("The archive could not be read", MaskPasswords(error.what()));
        return false;
    }
    for (CEventRow& event : all) {
        if (!event.strTypedId.empty())
            event.strDetails = "the id typed: " + event.strTypedId + "; " + event.strDetails;
        if (!event.strForged.empty())
            event.strDetails = "FORGED: " + event.strForged + ". It says: " + event.strDetails;
        if (nDownloadId == 0 || event.nDownloadId == nDownloadId)
            events.push_back(std::move(event));
    }
    return true;
}

bool VerifyArchive(CArchive& archive, CVerifyReport& report, std::string& strError,
                   const CChainHeads* pKept) {
    if (!archive.Verify(report, strError, pKept, VerifyUsersAndSignatures))
        return false;
    // The owner's verify (PostgreSQL) keeps the anchor where only the owner may write.
    if (report.bIntact && !archive.IsReadOnly()) {
        try {
            KeepOwnersAnchor(archive.Storage(), report.strAnchor, WriteTime(archive.Storage()));
        } catch (const std::exception&) {
            // Kept at the owner's next verify.
        }
    }
    return true;
}
