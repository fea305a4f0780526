// VexloSoft — the review queue, read from the archive.
#include "session/Reviews.h"

#include <map>
#include <set>

#include "access/AccessControl.h"
#include "archive/Archive.h"
#include "session/RoomTrends.h"
#include "store/Sha256.h"

// Per signature that names records: whether they are the records as kept now (each range read
// and hashed once).
bool ChangedSignatures(CArchive& archive, const std::vector<CSignatureRow>& signatures,
                       std::set<std::int64_t>& changed, std::string& strError) {
    // asked and ids run in parallel: part n belongs to the signature ids[n]. Signatures without a
    // download, without a hash or marked forged are not asked for, so they are not reported as
    // changed either.
    std::vector<CDownloadPartAsked> asked;
    std::vector<std::int64_t> ids;
    for (const CSignatureRow& row : signatures)
        if (row.nDownloadId != 0 && !row.strRecordsSha256.empty() && row.strForged.empty()) {
            asked.push_back({row.nDownloadId, row.nFirstRecord, row.nLastRecord, 0});
            ids.push_back(row.nId);
        }
    // One running hash and one count per part, because the callback is told only which part a
    // record belongs to.
    std::vector<std::unique_ptr<CSha256>> hashes;
    std::vector<long long> counts(asked.size(), 0);
    for (std::size_t n = 0; n < asked.size(); ++n)
        hashes.push_back(std::make_unique<CSha256>());
    if (!archive.ReadDownloadParts(
            asked,
            [&](std::size_t nPart, std::size_t, std::int64_t, const CRecordBlock& record) {
                hashes[nPart]->Update(record.data(), record.size());
                ++counts[nPart];
            },
            strError))
        return false;
    std::map<std::int64_t, const CSignatureRow*> byId;
    for (const CSignatureRow& row : signatures)
        byId[row.nId] = &row;
    for (std::size_t n = 0; n < asked.size(); ++n) {
        const CSignatureRow& row = *byId[ids[n]];
        // The count catches records that are missing: a signature of 4 to 9 needs 6. It is worked
        // out in 64 bits, so a wide range cannot overflow an int.
        if (counts[n] != std::int64_t{row.nLastRecord} - row.nFirstRecord + 1 ||
            HexOf(hashes[n]->Final()) != row.strRecordsSha256)
            changed.insert(row.nId);
    }
    return true;
}

CReviewRead ReadReviewQueue(CArchive& archive, const CReviewFilter& filter,
                            std::vector<CReviewItem>& queue, std::string& strUser, CRole& role,
                            std::string& strError) {
    queue.clear();
    CUserLedger ledger;
    if (!archive.KeepsUsers())
        return CReviewRead::NotControlled;
    if (!ReadUsers(archive, ledger, strError))
        return CReviewRead::Failed;
    if (ledger.users.empty())
        return CReviewRead::NotControlled;
    // Set before the log-in is tested, so the caller has the id also when the result is
    // NotLoggedIn. An id that the user ledger does not hold counts as not logged in.
    strUser = LoggedInUser(archive);
    const auto itUser = ledger.users.find(strUser);
    if (strUser.empty() || itUser == ledger.users.end())
        return CReviewRead::NotLoggedIn;
    role = itUser->second.role;
    CReviewSources sources;
    if (!archive.ListDownloads(CDownloadFilter{}, sources.downloads, strError) ||
        !ReadSignatures(archive, 0, sources.signatures, strError) ||
        // The events as kept, unjudged: the queue counts what awaits review (a forged event
        // too, which review will find) and who made each download, as the archive's own
        // refusal of a self-approval reads it.
        !archive.Events(0, sources.events, strError))
        return CReviewRead::Failed;
    std::map<std::int64_t, std::string> rooms;
    if (archive.KeepsRooms()) {
        CLedgerState state;
        if (!ReadRoomLedger(archive, state, strError))
            return CReviewRead::Failed;
        // A set per download names a room once however many assignments it has there, in sorted
        // order: two runs in B and one in A give "A; B".
        std::map<std::int64_t, std::set<std::string>> named;
        for (const CAssignment& assignment : state.assignments)
            named[assignment.nDownloadId].insert(assignment.strRoom);
        for (const auto& [nId, names] : named)
            for (const std::string& strRoom : names)
                rooms[nId] += (rooms[nId].empty() ? "" : "; ") + strRoom;
    }
    std::set<std::int64_t> changed;
    if (!ChangedSignatures(archive, sources.signatures, changed, strError))
        return CReviewRead::Failed;
    // This and the two functions below refer to locals of this call, so sources must not be used
    // after it returns.
    sources.roomsOf = [&rooms](std::int64_t nId) {
        const auto it = rooms.find(nId);
        return it != rooms.end() ? it->second : std::string();
    };
    sources.bCurrent = [&changed](const CSignatureRow& row) { return changed.count(row.nId) == 0; };
    bool bUndisposedRead = true;
    // The answer is a plain number with no way to report a failure, so one is remembered in
    // bUndisposedRead. The call stands left of && so that it runs each time, and a later success
    // does not wipe out an earlier failure.
    sources.undisposed = [&](std::int64_t nDownloadId, int nFirst, int nLast) {
        std::vector<std::string> keys;
        bUndisposedRead =
            UndisposedExcursions(archive, nDownloadId, nFirst, nLast, keys, strError) &&
            bUndisposedRead;
        return keys.size();
    };
    queue = ReviewQueue(sources, filter, role, strUser);
    // The queue is filled even when an excursion count could not be read; the result is then
    // Failed and the queue is not to be relied on.
    return bUndisposedRead ? CReviewRead::Read : CReviewRead::Failed;
}
