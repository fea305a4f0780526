// VexloSoft — the users of a controlled archive, kept as a ledger.
#include "access/UserLedger.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "access/UserKeys.h"
#include "archive/ArchiveRows.h"
#include "archive/ArchiveSchema.h"
#include "archive/SignedText.h"
#include "device/ShownText.h"
#include "device/UtcTime.h"
#include "store/Database.h"
#include "store/Identity.h"

namespace {

// An entry of the time before keys, as it was folded then: its chain is its only proof.
void ApplyKeyless(CUserLedger& ledger, const CUserEntryRow& row) {
    // FoldUserLedger also sends accepted signed entries through here and then adds their keys
    // itself, so a change here alters how both ages of entries fold. Settings come first because
    // their row names no user and the look-up below would drop it.
    if (row.strKind == USER_SETTINGS) {
        // The result may be ignored: ParseSettings assigns the rules only once the whole text has
        // parsed, so a text it refuses leaves the earlier rules standing.
        ParseSettings(row.strSettings, ledger.rules);
        return;
    }
    if (row.strKind == USER_ADDED) {
        if (ledger.users.count(row.strUserId) != 0)
            return;  // an id once used is never given again
        CUserState& user = ledger.users[row.strUserId];
        user.strUserId = row.strUserId;
        user.strFullName = row.strFullName;
        ParseRole(row.strRole, user.role);
        user.strPasswordHash = row.strPasswordHash;
        user.strPasswordSetAt = row.strAt;
        // An entry without an acting user does not count as set by another. "admin" adding "op"
        // gives true, "admin" adding "admin" gives false.
        user.bPasswordSetByOther = !row.strBy.empty() && row.strBy != row.strUserId;
        user.nUnlockedAtEvent = row.nEventId;
        return;
    }
    // Looked up with find, not operator[], so that an entry for an unknown id creates no user.
    const auto it = ledger.users.find(row.strUserId);
    if (it == ledger.users.end())
        return;
    CUserState& user = it->second;
    if (row.strKind == USER_ROLE) {
        ParseRole(row.strRole, user.role);
    } else if (row.strKind == USER_PASSWORD) {
        // The old hash has to join the history before the next line overwrites it.
        user.previousHashes.push_back(user.strPasswordHash);
        user.strPasswordHash = row.strPasswordHash;
        user.strPasswordSetAt = row.strAt;
        user.bPasswordSetByOther = row.strBy != row.strUserId;
    } else if (row.strKind == USER_DISABLED) {
        // No entry kind clears this again: a later role, password or unlock entry leaves the user
        // disabled.
        user.bDisabled = true;
    } else if (row.strKind == USER_UNLOCKED) {
        user.nUnlockedAtEvent = row.nEventId;
    }
}

// Why a signed entry does not hold at its place (empty: it holds); strText is what it signs.
std::string SignedEntryProblem(const CUserLedger& ledger, const CUserEntryRow& row,
                               const std::string& strText, const CArchiveIdentity& identity) {
    const bool bCarriesKey = row.strKind == USER_ADDED || row.strKind == USER_PASSWORD;
    // Parsed only to prove that the text has the form of a sealed key; the ledger keeps the text
    // itself.
    CSealedKey sealed;
    if (bCarriesKey && (KeyFingerprint(row.strPublicKey).empty() ||
                        !ParseSealedKey(row.strSealedKey, row.strPublicKey, sealed)))
        return "it carries no key";
    if (!bCarriesKey && !row.strPublicKey.empty())
        return "it carries a key that a " + row.strKind + " entry never carries";
    const auto itUser = ledger.users.find(row.strUserId);
    if (row.strKind == USER_ADDED) {
        // The map is keyed by the id as written, so a plain look-up would miss "JDoe" when "jdoe"
        // exists; each id is compared in its lower-case form instead.
        for (const auto& [strId, user] : ledger.users)
            if (UserIdKey(strId) == UserIdKey(row.strUserId))
                return "the id " + row.strUserId + " was given before";
    } else if (row.strKind != USER_SETTINGS && itUser == ledger.users.end()) {
        return "there is no user " + row.strUserId;
    }
    std::string strSignerPublic;
    CRole addedRole = CRole::Operator;
    // The order of the tests matters: ParseRole fills addedRole, which the last test reads. This
    // alone admits nobody; the hash of the signed text must also be among the owner's recoveries.
    const bool bSelfSignedAdministrator = row.strKind == USER_ADDED && row.strBy == row.strUserId &&
                                          KeyFingerprint(row.strPublicKey) == row.strSignerKey &&
                                          ParseRole(row.strRole, addedRole) &&
                                          addedRole == CRole::Administrator;
    // The signed text contains the archive id, the entry's number and the previous chain hash, so
    // a hash kept by the owner fits one entry at one place and cannot admit the same row
    // elsewhere.
    const std::string strHash = HexOf(Sha256(strText.data(), strText.size()));
    if (ledger.nAnchorEntry != 0 && bSelfSignedAdministrator &&
        std::find(identity.ownersRecoveries.begin(), identity.ownersRecoveries.end(), strHash) !=
            identity.ownersRecoveries.end()) {
        // A lost administrator recovered by the tables' owner, who kept its hash where only
        // the owner may write.
        strSignerPublic = row.strPublicKey;
    } else if (ledger.nAnchorEntry == 0) {
        // The anchor signs itself: the first administrator's own first key.
        CRole role = CRole::Operator;
        // An archive made with keys: no user may exist yet, and the added one must be an
        // administrator.
        const bool bFirst = row.strKind == USER_ADDED && ledger.users.empty() &&
                            ParseRole(row.strRole, role) && role == CRole::Administrator;
        // An archive upgraded to keys: its users come from keyless entries, and an active
        // administrator who has no key yet brings the first one with a password entry.
        const bool bUpgraded = row.strKind == USER_PASSWORD && itUser != ledger.users.end() &&
                               itUser->second.role == CRole::Administrator &&
                               !itUser->second.bDisabled && itUser->second.strPublicKey.empty();
        // Before the anchor no earlier key can vouch for an entry, so it must be by the user it
        // concerns and name the fingerprint of the very key it carries.
        if (row.strBy != row.strUserId || KeyFingerprint(row.strPublicKey) != row.strSignerKey ||
            !(bFirst || bUpgraded))
            return "it signs itself, and is not the first administrator's first key";
        strSignerPublic = row.strPublicKey;
    } else {
        // The ledger holds only what the entries before this one state, so the signer's role, key
        // and disabled flag are those of that moment. A later change to the signer does not undo
        // this entry.
        const auto itSigner = ledger.users.find(row.strBy);
        if (itSigner == ledger.users.end())
            return "its signer " + row.strBy + " is no user";
        const CUserState& signer = itSigner->second;
        // The one change that needs no administrator: an operator "op" may sign a password entry
        // for "op", but not a role entry, nor a password entry for someone else. It is checked
        // against the key held before the change, not the new one in the row.
        const bool bOwnKey = row.strKind == USER_PASSWORD && row.strUserId == row.strBy;
        if (signer.bDisabled)
            return "its signer " + row.strBy + " was disabled";
        if (signer.strPublicKey.empty() || KeyFingerprint(signer.strPublicKey) != row.strSignerKey)
            return "it is not signed with " + row.strBy + "'s key of the time";
        if (!bOwnKey && signer.role != CRole::Administrator)
            return "its signer " + row.strBy + " was no administrator";
        if (!bOwnKey && signer.bPasswordSetByOther)
            return "its signer's key was sealed under a password set by another, which signs "
                   "only the user's own new key";
        strSignerPublic = signer.strPublicKey;
    }
    // Each branch above has set strSignerPublic, either to the key the entry itself carries or to
    // the signer's key in the ledger. The signature is checked against that key, never against one
    // merely named by the row.
    if (!SignatureHolds(strSignerPublic, strText, row.strEd25519))
        return "its Ed25519 signature does not hold";
    return std::string();
}

}  // namespace

CUserLedger FoldUserLedger(const std::vector<CUserEntryRow>& rows, const CArchiveIdentity& identity,
                           std::int64_t nThrough) {
    CUserLedger ledger;
    // The first entry has no predecessor, so an all-zero digest stands in its place, in the signed
    // text too.
    std::string strPrevious = HexOf(CDigest{});
    for (const CUserEntryRow& row : rows) {
        // Stopping at the first higher number relies on the rows being in ascending order of id,
        // as ReadUserEntries returns them.
        if (row.nId > nThrough)
            break;
        ledger.nLastEntry = row.nId;
        const std::string strThisPrevious = strPrevious;
        // Moved on before the entry is judged, because a forged row stays in the chain and the
        // next entry was signed over its hash. Skipping it would make every later signature fail.
        strPrevious = row.strChain;
        const auto Forged = [&](const std::string& strWhy) {
            // Both lists grow together, so the same index names the same entry in each.
            ledger.forgedEntries.push_back(row.nId);
            ledger.forged.push_back("user entry " + std::to_string(row.nId) + " (" + row.strKind +
                                    (row.strUserId.empty() ? "" : " " + row.strUserId) +
                                    "): FORGED: " + strWhy);
        };
        const bool bKeyless = row.nId <= identity.nKeylessUserEntries;
        // A signature must be absent up to the last keyless entry and present after it. With 5
        // keyless entries, a signed entry 4 and an unsigned entry 6 are both forged.
        if (bKeyless != row.strEd25519.empty()) {
            Forged(bKeyless ? "it is signed, and dated before keys were kept" : "it is not signed");
            continue;
        }
        if (bKeyless) {
            ApplyKeyless(ledger, row);
            continue;
        }
        const std::string strText =
            UserEntrySignedText(row, identity.strArchiveId, strThisPrevious);
        // Judged before anything is applied, since the check reads the users as they were before
        // this entry; a refused entry must leave no trace in them.
        if (const std::string strProblem = SignedEntryProblem(ledger, row, strText, identity);
            !strProblem.empty()) {
            Forged(strProblem);
            continue;
        }
        // The first signed entry to pass becomes the anchor. Until then SignedEntryProblem accepts
        // only a self-signed first key, and from here on it demands a known signer or an owner's
        // recovery.
        if (ledger.nAnchorEntry == 0) {
            ledger.nAnchorEntry = row.nId;
            ledger.strAnchor = HexOf(Sha256(strText.data(), strText.size()));
        } else if (row.strBy == row.strUserId && row.strKind == USER_ADDED) {
            // Only a recovery gets here: an added id is new to the ledger, so it could not have
            // passed as its own signer by the ordinary way.
            ledger.recoveredEntries.push_back(row.nId);
        }
        if (row.strKind == USER_ADDED) {
            // Creates the user, so it must come before the keys are stored in it.
            ApplyKeyless(ledger, row);
            CUserState& user = ledger.users[row.strUserId];
            user.strPublicKey = row.strPublicKey;
            user.strSealedKey = row.strSealedKey;
        } else if (row.strKind == USER_PASSWORD &&
                   row.strPublicKey == ledger.users[row.strUserId].strPublicKey) {
            // The same key sealed again at a higher cost: the password stays as it was set.
            ledger.users[row.strUserId].strSealedKey = row.strSealedKey;
        } else if (row.strKind == USER_PASSWORD) {
            CUserState& user = ledger.users[row.strUserId];
            // A user from the time before keys has no key to retire when the first one arrives.
            // Otherwise the old pair is kept before the new one replaces it below.
            if (!user.strSealedKey.empty()) {
                user.previousSealedKeys.push_back(user.strSealedKey);
                user.previousPublicKeys.push_back(user.strPublicKey);
            }
            ApplyKeyless(ledger, row);
            // ApplyKeyless has just pushed the replaced hash, so back() exists. It is empty when
            // the replaced password was kept only as a sealed key, and an empty hash has no place
            // in the history.
            if (user.previousHashes.back().empty())
                user.previousHashes.pop_back();
            user.strPublicKey = row.strPublicKey;
            user.strSealedKey = row.strSealedKey;
        } else {
            ApplyKeyless(ledger, row);
        }
    }
    return ledger;
}

std::string UserEntrySignedText(const CUserEntryRow& row, const std::string& strArchiveId,
                                const std::string& strPrevious) {
    // The number and the previous chain hash tie the signature to one place in one archive. The
    // signature and the entry's own chain hash are left out, as both are made after this text.
    // Changing the fields or their order invalidates every signature already stored.
    return SignedText(
        {"user entry", strArchiveId, row.nId, strPrevious, row.strBy, row.strSignerKey},
        {row.strAt, row.strHost, row.strKind, row.strUserId, row.strFullName, row.strRole,
         row.strPasswordHash, row.strSettings, row.strReason, std::to_string(row.nEventId),
         row.strPublicKey, row.strSealedKey});
}

std::string SettingsText(const CPasswordRules& rules) {
    // The two key costs are written only when set, so rules without them keep the shorter text.
    // Memory of 512 with passes of 0 adds ";key_memory_mib=512" and nothing more.
    return "min_length=" + std::to_string(rules.nMinLength) +
           ";expiry_days=" + std::to_string(rules.nExpiryDays) +
           ";idle_minutes=" + std::to_string(rules.nIdleMinutes) +
           (rules.nKeyMemoryMib != 0 ? ";key_memory_mib=" + std::to_string(rules.nKeyMemoryMib)
                                     : std::string()) +
           (rules.nKeyPasses != 0 ? ";key_passes=" + std::to_string(rules.nKeyPasses)
                                  : std::string());
}

bool ParseSettings(const std::string& strText, CPasswordRules& rules) {
    // Works on a copy, so a text refused halfway changes nothing. A setting that the text does not
    // name keeps the value it had in rules.
    CPasswordRules parsed = rules;
    std::size_t nStart = 0;
    while (nStart <= strText.size()) {
        std::size_t nEnd = strText.find(';', nStart);
        if (nEnd == std::string::npos)
            nEnd = strText.size();
        const std::string strPair = strText.substr(nStart, nEnd - nStart);
        const std::size_t nEquals = strPair.find('=');
        // The value must have one to four characters. In "min_length=10" the '=' is at 10 and the
        // size is 13, a difference of 3; five digits would give 6 and be refused.
        if (nEquals == std::string::npos || nEquals + 1 >= strPair.size() ||
            strPair.size() - nEquals > 5)
            return false;
        const std::string strName = strPair.substr(0, nEquals);
        const std::string strValue = strPair.substr(nEquals + 1);
        if (strValue.find_first_not_of("0123456789") != std::string::npos)
            return false;
        // One to four digits at this point, so the number lies between 0 and 9999 and atoi cannot
        // overflow.
        const int nValue = std::atoi(strValue.c_str());
        if (strName == "min_length")
            parsed.nMinLength = nValue;
        else if (strName == "expiry_days")
            parsed.nExpiryDays = nValue;
        else if (strName == "idle_minutes")
            parsed.nIdleMinutes = nValue;
        else if (strName == "key_memory_mib")
            parsed.nKeyMemoryMib = nValue;
        else if (strName == "key_passes")
            parsed.nKeyPasses = nValue;
        else
            return false;
        // After the last pair this is one past the size and ends the loop. A trailing ';' leaves
        // it equal to the size, so one more, empty pair is read and refused, as is an empty text.
        nStart = nEnd + 1;
    }
    rules = parsed;
    return true;
}

bool IsValidUserId(const std::string& strUserId) {
    if (strUserId.empty() || strUserId.size() > 32)
        return false;
    for (std::size_t n = 0; n < strUserId.size(); ++n) {
        const char c = strUserId[n];
        // Compared with ASCII ranges, so the locale plays no part and the bytes of an accented
        // letter in UTF-8 are refused.
        const bool bLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool bDigit = c >= '0' && c <= '9';
        // Punctuation is allowed from the second character on: "a.b" passes, "-a" and ".." fail at
        // the first.
        if (!bLetter && !bDigit && (n == 0 || (c != '.' && c != '_' && c != '-')))
            return false;
    }
    return true;
}

std::string UserIdKey(const std::string& strUserId) {
    return AsciiLowerCase(strUserId);
}

std::string UserColumns(bool bKeys) {
    // UserEntryOf reads these columns by position and InsertUserEntry binds its values in the same
    // order, so a change here must be made in all three. The empty literals keep 17 columns in the
    // result for an archive without keys.
    return std::string(
               "id, at, by_user, host, kind, user_id, full_name, role, password_hash, settings, "
               "reason, event_id, chain_sha256, ") +
           (bKeys ? "public_key, sealed_key, signer_key, ed25519" : "'', '', '', ''");
}

CUserEntryRow UserEntryOf(const CStatement& s) {
    CUserEntryRow row;
    row.nId = s.Int(0);
    row.strAt = s.Text(1);
    row.strBy = s.Text(2);
    row.strHost = s.Text(3);
    row.strKind = s.Text(4);
    row.strUserId = s.Text(5);
    row.strFullName = s.Text(6);
    row.strRole = s.Text(7);
    row.strPasswordHash = s.Text(8);
    row.strSettings = s.Text(9);
    row.strReason = s.Text(10);
    row.nEventId = s.Int(11);
    row.strChain = HexOf(DigestOf(s.BlobView(12)));
    row.strPublicKey = s.Text(13);
    row.strSealedKey = s.Text(14);
    row.strSignerKey = s.Text(15);
    row.strEd25519 = s.Text(16);
    return row;
}

std::string CanonicalUserEntry(const CUserEntryRow& row) {
    // These twelve fields and their order go into the chain hash; altering them would break the
    // chain of existing archives.
    std::vector<std::string> fields = {std::to_string(row.nId),
                                       row.strAt,
                                       row.strBy,
                                       row.strHost,
                                       row.strKind,
                                       row.strUserId,
                                       row.strFullName,
                                       row.strRole,
                                       row.strPasswordHash,
                                       row.strSettings,
                                       row.strReason,
                                       std::to_string(row.nEventId)};
    // An entry of the time before keys keeps the form it was chained with.
    if (row.strPublicKey.empty() && row.strSealedKey.empty() && row.strSignerKey.empty() &&
        row.strEd25519.empty())
        return LengthPrefixed("vexlo user 1", fields);
    // The signature is chained as well, so it cannot be replaced without changing the chain hash.
    // The different tag keeps the two forms apart.
    fields.insert(fields.end(),
                  {row.strPublicKey, row.strSealedKey, row.strSignerKey, row.strEd25519});
    return LengthPrefixed("vexlo user 2", fields);
}

std::vector<CUserEntryRow> ReadUserEntries(CDatabase& db) {
    std::vector<CUserEntryRow> rows;
    auto pStmt = db.Prepare("SELECT " + UserColumns(SchemaVersion(db) >= KEYS_SCHEMA_VERSION) +
                            " FROM user_entry ORDER BY id");
    while (pStmt->Step())
        rows.push_back(UserEntryOf(*pStmt));
    return rows;
}

std::int64_t UserEntriesBefore(const std::vector<CUserEntryRow>& entries, std::int64_t nEvent) {
    std::int64_t nLast = 0;
    // An entry of the same event does not count. With entries 1, 2 and 3 written with events 3, 5
    // and 8, event 8 gives 2 and event 3 gives 0.
    for (const CUserEntryRow& entry : entries)
        if (entry.nEventId < nEvent)
            nLast = std::max(nLast, entry.nId);
    return nLast;
}

CUserLedger ReadUserLedger(CDatabase& db) {
    // Folded once per state: every write of a controlled archive asks who may, and each fold
    // checks every entry's signature.
    static std::mutex s_mutex;
    static std::map<std::string, CUserLedger> s_folded;  // by archive id, last entry and head
    const CArchiveIdentity identity = ReadArchiveIdentity(db);
    std::string strState;
    // Without an archive id the state has no name that tells it from another archive's, so such a
    // ledger is folded at each call and not kept.
    if (!identity.strArchiveId.empty()) {
        auto pLast = db.Prepare("SELECT id, chain_sha256 FROM user_entry ORDER BY id DESC LIMIT 1");
        strState = identity.strArchiveId + " " +
                   (pLast->Step()
                        ? std::to_string(pLast->Int(0)) + " " + HexOf(DigestOf(pLast->BlobView(1)))
                        : std::string("none"));
        // Held only for the look-up. The fold below runs unlocked, so a slow one does not hold up
        // other threads; two of them may fold the same state and store it twice.
        const std::lock_guard<std::mutex> lock(s_mutex);
        const auto it = s_folded.find(strState);
        if (it != s_folded.end())
            return it->second;
    }
    CUserLedger ledger = FoldUserLedger(ReadUserEntries(db), identity);
    if (!strState.empty()) {
        const std::lock_guard<std::mutex> lock(s_mutex);
        // Each new entry makes a new state and the old ones are not asked for again, so the store
        // is simply emptied once it holds more than 64.
        if (s_folded.size() > 64)
            s_folded.clear();
        s_folded[strState] = ledger;
    }
    return ledger;
}

void InsertUserEntry(CDatabase& db, CUserEntryRow& row, const CSecret* pSigner,
                     const std::string& strSignerKey) {
    // Number, time and host are part of the signed text, so they must be filled in before the
    // signature is made.
    row.nId = NextId(db, "user_entry");
    row.strAt = WriteTime(db);
    row.strHost = LocalHost();
    const bool bKeys = SchemaVersion(db) >= KEYS_SCHEMA_VERSION;
    const CDigest previous = LastChain(db, "user_entry");
    if (bKeys && pSigner != nullptr) {
        // The signed text includes this fingerprint, so it has to be set first.
        row.strSignerKey = strSignerKey;
        row.strEd25519 = SignText(
            *pSigner,
            UserEntrySignedText(row, ReadArchiveIdentity(db).strArchiveId, HexOf(previous)));
    }
    // Made after the signature, because the canonical form covers it; the other way round, the
    // stored chain hash would not match the row.
    const CDigest chain = Chain(previous, CanonicalUserEntry(row));
    row.strChain = HexOf(chain);
    // Without keys the column list is cut at the first empty literal, which leaves the 13 columns
    // that end with chain_sha256 and match the 13 parameters.
    auto pInsert = db.Prepare(
        std::string("INSERT INTO user_entry (") +
        (bKeys ? UserColumns(true)
               : UserColumns(false).substr(0, UserColumns(false).find(", ''"))) +
        (bKeys ? ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, "
                 "$16, $17)"
               : ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)"));
    // Parameters count from 1, while UserEntryOf reads the same columns from 0.
    pInsert->BindInt(1, row.nId);
    pInsert->BindText(2, row.strAt);
    pInsert->BindText(3, row.strBy);
    pInsert->BindText(4, row.strHost);
    pInsert->BindText(5, row.strKind);
    pInsert->BindText(6, row.strUserId);
    pInsert->BindText(7, row.strFullName);
    pInsert->BindText(8, row.strRole);
    pInsert->BindText(9, row.strPasswordHash);
    pInsert->BindText(10, row.strSettings);
    pInsert->BindText(11, row.strReason);
    pInsert->BindInt(12, row.nEventId);
    pInsert->BindBlob(13, chain.data(), chain.size());
    if (bKeys) {
        pInsert->BindText(14, row.strPublicKey);
        pInsert->BindText(15, row.strSealedKey);
        pInsert->BindText(16, row.strSignerKey);
        pInsert->BindText(17, row.strEd25519);
    }
    pInsert->Step();
}

std::string UserText(const CUserState& user) {
    return user.strUserId + " (" + user.strFullName + ", " + RoleName(user.role) + ")";
}
