// VexloSoft — the audit trail's events judged at their place.
#include "access/SignedEvents.h"

#include <algorithm>
#include <map>

#include "access/AccessControl.h"
#include "access/UserKeys.h"
#include "access/UserLedger.h"
#include "archive/Archive.h"
#include "archive/ArchiveRows.h"
#include "archive/ArchiveSchema.h"
#include "store/Sha256.h"

// Judges each audit event at its place in the archive and writes the reason into strForged when it
// does not hold. JudgeEvents folds the users' ledger in full, and again up to the entry that an
// event names, so that a user's key, role and state are those of the time. Unsigned events pass by
// number or by the kinds listed here; signed ones go through the ledger, and a users' entry's own
// event through EventSignedByOneOf. The events must come oldest first with none left out, because
// each signed text includes the chain hash of the event before.
bool IsUnattestedKind(const std::string& strKind) {
    for (const char* pszKind :
         {"password attempt", "login failed", "signature failed", "locked out", "password expired"})
        if (strKind == pszKind)
            return true;
    return false;
}

// The fingerprint comparison picks out the key that the event names before the Ed25519 check is
// run. Empty keys are passed over, so a caller may leave a blank in the list, as JudgeEvents does.
bool EventSignedByOneOf(const CEventRow& event, const std::string& strPrevious,
                        const std::string& strArchiveId,
                        const std::vector<std::string>& publicKeys) {
    if (event.strEd25519.empty())
        return false;
    const std::string strText = EventSignedText(event, strArchiveId, strPrevious);
    return std::any_of(publicKeys.begin(), publicKeys.end(), [&](const std::string& strKey) {
        return !strKey.empty() && KeyFingerprint(strKey) == event.strSignerKey &&
               SignatureHolds(strKey, strText, event.strEd25519);
    });
}

void JudgeEvents(CDatabase& db, std::vector<CEventRow>& events) {
    if (SchemaVersion(db) < KEYS_SCHEMA_VERSION)
        return;
    const CArchiveIdentity identity = ReadArchiveIdentity(db);
    const std::vector<CUserEntryRow> entries = ReadUserEntries(db);
    const CUserLedger now = FoldUserLedger(entries, identity);
    // From the first user's event on, the archive is under access control.
    const std::int64_t nControlledFrom = entries.empty() ? 0 : entries.front().nEventId;
    // The pointers lead into entries, which must stay unchanged while the events are judged.
    std::map<std::int64_t, const CUserEntryRow*> entryOfEvent;
    for (const CUserEntryRow& entry : entries)
        entryOfEvent.emplace(entry.nEventId, &entry);
    // Events that name the same users' entry share one folded ledger instead of folding it again
    // for each.
    std::map<std::int64_t, CUserLedger> ledgers;  // by the users' entry judged at
    std::string strPrevious = HexOf(CDigest{});
    for (CEventRow& event : events) {
        // Taken before strPrevious moves on, so that each continue below still leaves the chain in
        // step for the next event.
        const std::string strThisPrevious = strPrevious;
        strPrevious = event.strChainSha256;
        // With nKeylessEvents at 40, event 40 passes unsigned and is forged if signed; event 41 is
        // the first that may need a signature.
        const bool bKeyless = event.nId <= identity.nKeylessEvents;
        if (event.strEd25519.empty()) {
            // Unsigned, it may only be of the kinds that need no key, and name no user.
            if (!bKeyless && nControlledFrom != 0 && event.nId >= nControlledFrom &&
                (!IsUnattestedKind(event.strKind) || !event.strUserId.empty()))
                event.strForged = "it is not signed";
            continue;
        }
        if (bKeyless) {
            event.strForged = "it is signed, and dated before keys were kept";
            continue;
        }
        const std::string strText = EventSignedText(event, identity.strArchiveId, strThisPrevious);
        // The event of a users' entry is signed by the key that signs the entry (for the first
        // administrator, the key the entry makes): it holds with its entry.
        const auto itEntry = entryOfEvent.find(event.nId);
        // Both must be true: a "user" event without an entry in the ledger is judged below like
        // any other.
        if (event.strKind == "user" && itEntry != entryOfEvent.end()) {
            const CUserEntryRow& entry = *itEntry->second;
            const bool bEntryHolds = std::find(now.forgedEntries.begin(), now.forgedEntries.end(),
                                               entry.nId) == now.forgedEntries.end();
            // The entry's own public key is offered only when the entry is signed by that very
            // key; otherwise a blank stands in its place.
            const std::string strKey = entry.strSignerKey == KeyFingerprint(entry.strPublicKey)
                                           ? entry.strPublicKey
                                           : std::string();
            std::vector<std::string> keys = {strKey};
            // This ledger is folded to its end, so the signer's earlier keys are added too: the
            // key that signed then may have been replaced since.
            const auto itSigner = now.users.find(entry.strBy);
            if (itSigner != now.users.end()) {
                keys.push_back(itSigner->second.strPublicKey);
                keys.insert(keys.end(), itSigner->second.previousPublicKeys.begin(),
                            itSigner->second.previousPublicKeys.end());
            }
            if (!bEntryHolds)
                event.strForged = "its entry in the users' ledger is forged";
            else if (event.strSignerKey != entry.strSignerKey || event.strUserId != entry.strBy ||
                     !EventSignedByOneOf(event, strThisPrevious, identity.strArchiveId, keys))
                event.strForged = "it is not signed by the key that signs its entry";
            continue;
        }
        // The place in the users' ledger comes from the heads that the event itself carries, and
        // is checked against the event's number below.
        const std::int64_t nThrough = UserEntryOfHeads(event.strHeads);
        auto itLedger = ledgers.find(nThrough);
        if (itLedger == ledgers.end())
            itLedger = ledgers.emplace(nThrough, FoldUserLedger(entries, identity, nThrough)).first;
        const CUserLedger& ledger = itLedger->second;
        const auto itUser = ledger.users.find(event.strUserId);
        const bool bDownload = event.strKind == "download" || event.strKind == "import";
        // Without an action for this kind of event, the role is not checked; the other checks
        // still apply.
        const std::optional<CAction> action =
            ActionOfWrite(bDownload ? CArchiveWrite::Download : CArchiveWrite::Event, event.strKind,
                          event.nDownloadId);
        // The first reason that applies is kept. An event that names entry 3 needs a ledger that
        // really ends at 3, and 3 must be what UserEntriesBefore gives for its number; otherwise
        // an older ledger could be named in which the user still had a role or key. The check for
        // a missing user must stay ahead of the branches that read itUser.
        if (ledger.nLastEntry != nThrough || nThrough != UserEntriesBefore(entries, event.nId))
            event.strForged = "it names a place in the users' ledger that is not its own";
        else if (itUser == ledger.users.end())
            event.strForged = "its user " + event.strUserId + " is no user";
        else if (itUser->second.bDisabled)
            event.strForged = "its user " + event.strUserId + " was disabled";
        else if (itUser->second.strPublicKey.empty() ||
                 KeyFingerprint(itUser->second.strPublicKey) != event.strSignerKey)
            event.strForged = "it is not signed with " + event.strUserId + "'s key of the time";
        else if (itUser->second.bPasswordSetByOther)
            event.strForged = "its user's key was sealed under a password set by another";
        else if (action && !RoleMay(itUser->second.role, *action))
            event.strForged = std::string("its user, a ") + RoleName(itUser->second.role) +
                              ", may not " + ActionText(*action);
        else if (!SignatureHolds(itUser->second.strPublicKey, strText, event.strEd25519))
            event.strForged = "its Ed25519 signature does not hold";
    }
}
