// VexloSoft — review stages and the review queue.
#include "access/ReviewQueue.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <tuple>

namespace {

// Derives how far downloads and signed verdicts have come in their review, and lists what a given
// user can do next. ReviewStateOf walks these meanings in order and turns one item's signatures
// into a stage and the reasons why some do not count. ReviewQueue groups the signatures by
// download and by verdict, passes each group through ReviewStateOf, and lets the role and the
// user's own earlier part decide whether the item is offered. The audit trail has no stages: its
// events after the last whole review make one item. Nothing is stored, so each call works from the
// sources it is given. The order here must follow CReviewStage, where the meaning at place n leads
// to stage n + 1.
constexpr const char* STAGE_MEANINGS[] = {MEANING_PERFORMED, MEANING_REVIEWED, MEANING_APPROVED};

std::string Signer(const CSignatureRow& row) {
    return row.strFullName.empty() ? row.strUserId : row.strFullName + " (" + row.strUserId + ")";
}

// A field of an audit-trail review's text ("last" of "4:last=120"); empty for none.
std::string ReviewField(const std::string& strText, const std::string& strName) {
    // The ":" and "=" belong to the key, so that a longer field name that merely ends or begins
    // with strName does not match.
    const std::string strKey = ":" + strName + "=";
    const std::size_t nAt = strText.find(strKey);
    if (nAt == std::string::npos)
        return "";
    const std::size_t nFrom = nAt + strKey.size();
    // With no line end after the value, find gives npos; the count is then far too large and
    // substr cuts it at the end of the text.
    return strText.substr(nFrom, strText.find('\n', nFrom) - nFrom);
}

// The last event that a review of the whole trail (no user, kind or download chosen) covers.
std::int64_t LastReviewedEvent(const std::vector<CSignatureRow>& signatures) {
    // The largest number wins, whatever the order of the signatures, and 0 means that none
    // counted. A forged review is passed over, so the events it claimed wait again. The download
    // must read "0": a text without that field is not taken for a review of the whole trail.
    std::int64_t nLast = 0;
    for (const CSignatureRow& row : signatures)
        if (row.strSubject == SIGNED_AUDIT_TRAIL && row.strForged.empty() &&
            ReviewField(row.strContent, "user").empty() &&
            ReviewField(row.strContent, "kind").empty() &&
            ReviewField(row.strContent, "download") == "0")
            nLast = std::max<std::int64_t>(nLast,
                                           std::atoll(ReviewField(row.strContent, "last").c_str()));
    return nLast;
}

}  // namespace

const char* ReviewStageText(CReviewStage stage) {
    switch (stage) {
        case CReviewStage::Recorded:
            return "recorded";
        case CReviewStage::Performed:
            return "performed";
        case CReviewStage::Reviewed:
            return "reviewed";
        case CReviewStage::Approved:
            return "approved";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

CReviewState ReviewStateOf(const std::vector<const CSignatureRow*>& signatures,
                           const std::function<bool(const CSignatureRow&)>& bCurrent) {
    // One signature that counts is enough for a stage, even beside others that do not; those are
    // still listed in why. A forged signature is reported as forged without asking bCurrent about
    // its records, and an empty bCurrent takes the records of every signature as unchanged.
    CReviewState state;
    bool bReached = true;  // every stage before this one reached
    for (std::size_t n = 0; n < std::size(STAGE_MEANINGS); ++n) {
        const std::string strMeaning = STAGE_MEANINGS[n];
        bool bCounts = false;
        for (const CSignatureRow* pRow : signatures) {
            if (pRow->strMeaning != strMeaning)
                continue;
            if (!pRow->strForged.empty())
                state.why.push_back("the " + strMeaning + " signature claimed by " +
                                    pRow->strUserId + " does not hold: " + pRow->strForged);
            else if (bCurrent && !bCurrent(*pRow))
                state.why.push_back("the records changed after " + Signer(*pRow) +
                                    " signed them as " + strMeaning + " on " + pRow->strAt);
            else if (!bReached)
                state.why.push_back(strMeaning + " by " + Signer(*pRow) + " counts once it is " +
                                    ReviewStageText(static_cast<CReviewStage>(n)));
            else
                bCounts = true;
        }
        // Place 0 is Performed, which is stage 1, hence n + 1; the message above uses n itself for
        // the stage that must come first.
        if (bCounts && bReached)
            state.stage = static_cast<CReviewStage>(n + 1);
        // Once a stage is missed, no later one can count. With a forged Performed and a Reviewed
        // that holds, the stage stays Recorded and why gets two lines: the forgery, and the review
        // that counts once the item is performed.
        bReached = bReached && bCounts;
    }
    return state;
}

std::vector<CReviewItem> ReviewQueue(const CReviewSources& sources, const CReviewFilter& filter,
                                     CRole role, const std::string& strUser) {
    std::vector<CReviewItem> queue;
    // Who made each download, and who signed what as Performed (an approval of either is
    // refused, as the archive refuses it).
    std::map<std::int64_t, std::string> makers;
    // emplace keeps the first entry for a download, and the events come oldest first, so the maker
    // is the user of its earliest download or import event, as in MakerOf of the signatures' code.
    for (const CEventRow& event : sources.events)
        if (event.nDownloadId != 0 && (event.strKind == "download" || event.strKind == "import"))
            makers.emplace(event.nDownloadId, event.strUserId);
    // Takes in a Performed on a verdict as well as on the whole download. Whether its records have
    // changed since is not asked: having performed the work bars the approval either way.
    std::set<std::int64_t> performedByUser;
    for (const CSignatureRow& row : sources.signatures)
        if (row.strForged.empty() && row.strUserId == strUser &&
            row.strMeaning == MEANING_PERFORMED && row.nDownloadId != 0)
            performedByUser.insert(row.nDownloadId);
    // Turns a stage into the next step and the action it needs, then queues the item if the role
    // may take that action. Returning early leaves the item out.
    const auto Offer = [&](CReviewItem item, const CReviewState& state) {
        item.stage = state.stage;
        item.why = state.why;
        CAction action = CAction::SignPerformed;
        switch (state.stage) {
            case CReviewStage::Recorded:
                item.strNeeds = "a Performed signature";
                break;
            case CReviewStage::Performed:
                item.strNeeds = "a review";
                action = CAction::SignReviewed;
                break;
            // A download has no run of its own (its nLast stays -1), so its excursions are asked
            // for up to INT_MAX; a verdict asks only within its records. Without an undisposed
            // callback none count as open.
            case CReviewStage::Reviewed: {
                // Every excursion dispositioned before the approval.
                if (const std::size_t nOpen =
                        sources.undisposed
                            ? sources.undisposed(
                                  item.nDownloadId, item.nFirst,
                                  item.kind == CReviewKind::Download ? INT_MAX : item.nLast)
                            : 0;
                    nOpen > 0) {
                    item.strNeeds = "a disposition of " + std::to_string(nOpen) +
                                    (nOpen == 1 ? " excursion" : " excursions");
                    // While excursions are open the step is a disposition, not an approval, so the
                    // bar on makers and performers below does not apply to it.
                    action = CAction::AssignRecords;
                    break;
                }
                item.strNeeds = "an approval";
                action = CAction::SignApproved;
                const auto itMaker = makers.find(item.nDownloadId);
                if ((itMaker != makers.end() && itMaker->second == strUser) ||
                    performedByUser.count(item.nDownloadId) != 0)
                    return;  // nobody approves what they made or performed
                break;
            }
            // Nothing is left to sign.
            case CReviewStage::Approved:
                return;
        }
        // A Performed is the operators' work: a reviewer's queue holds reviews and approvals.
        if (RoleMay(role, action) &&
            !(action == CAction::SignPerformed && RoleMay(role, CAction::SignReviewed)))
            queue.push_back(std::move(item));
    };
    // Signatures on the same run of the same download share a key and make one item. The pointers
    // go into sources.signatures, which must stay unchanged while the queue is built.
    std::map<std::tuple<std::int64_t, int, int>, std::vector<const CSignatureRow*>> verdicts;
    std::map<std::int64_t, std::vector<const CSignatureRow*>> ofDownload;
    for (const CSignatureRow& row : sources.signatures) {
        if (row.strSubject == SIGNED_DOWNLOAD)
            ofDownload[row.nDownloadId].push_back(&row);
        else if (row.strSubject == SIGNED_VERDICT)
            verdicts[{row.nDownloadId, row.nFirstRecord, row.nLastRecord}].push_back(&row);
    }
    // The downloads that pass the filter; a verdict is offered only if its download is among them.
    std::map<std::int64_t, const CDownloadRow*> shown;
    for (const CDownloadRow& download : sources.downloads) {
        // The times are UTC texts of one fixed form, so comparing them as text orders them in
        // time. The start is included and the end is not, so adjoining periods share no download.
        if ((!filter.strSinceUtc.empty() && download.strEndedAt < filter.strSinceUtc) ||
            (!filter.strBeforeUtc.empty() && download.strEndedAt >= filter.strBeforeUtc))
            continue;
        CReviewItem item;
        item.nDownloadId = download.nId;
        item.strSince = download.strEndedAt;
        item.strRooms = sources.roomsOf ? sources.roomsOf(download.nId) : std::string();
        // The separators on both sides make it match whole names: in "A1; A10" a filter of "A1" is
        // found, and a filter of "A" is not.
        if (!filter.strRoom.empty() &&
            ("; " + item.strRooms + "; ").find("; " + filter.strRoom + "; ") == std::string::npos)
            continue;
        shown[download.nId] = &download;
        item.strWhat = "download " + std::to_string(download.nId);
        // A download without signatures gets an empty list here, which gives Recorded, so it waits
        // for its Performed.
        Offer(item, ReviewStateOf(ofDownload[download.nId], sources.bCurrent));
    }
    for (const auto& [key, signatures] : verdicts) {
        const auto itDownload = shown.find(std::get<0>(key));
        if (itDownload == shown.end())
            continue;
        CReviewItem item;
        item.kind = CReviewKind::Verdict;
        item.nDownloadId = std::get<0>(key);
        item.nFirst = std::get<1>(key);
        item.nLast = std::get<2>(key);
        item.strSince = itDownload->second->strEndedAt;
        item.strRooms = sources.roomsOf ? sources.roomsOf(item.nDownloadId) : std::string();
        // Records count from 0 inside and from 1 in what is shown: nFirst 21 and nLast 24 read
        // "records 22 to 25".
        item.strWhat = "the verdict of records " + std::to_string(item.nFirst + 1) + " to " +
                       std::to_string(item.nLast + 1) + " of download " +
                       std::to_string(item.nDownloadId);
        Offer(item, ReviewStateOf(signatures, sources.bCurrent));
    }
    // With a room chosen, the audit trail is left out: it is reviewed as a whole, not by room.
    if (RoleMay(role, CAction::ReviewAuditTrail) && filter.strRoom.empty()) {
        const std::int64_t nLast = LastReviewedEvent(sources.signatures);
        CReviewItem item;
        item.kind = CReviewKind::AuditTrail;
        for (const CEventRow& event : sources.events)
            if (event.nId > nLast &&
                (filter.strSinceUtc.empty() || event.strAt >= filter.strSinceUtc) &&
                (filter.strBeforeUtc.empty() || event.strAt < filter.strBeforeUtc)) {
                // The events come oldest first, so the first one counted tells since when the
                // review waits.
                if (item.nEvents++ == 0)
                    item.strSince = event.strAt;
            }
        if (item.nEvents > 0) {
            item.strWhat =
                "the audit trail: " + std::to_string(item.nEvents) +
                (item.nEvents == 1 ? " event" : " events") +
                (nLast > 0 ? " after event " + std::to_string(nLast) + ", the last reviewed"
                           : std::string(", none reviewed yet"));
            item.strNeeds = "a review";
            // Queued without Offer: the role was checked above, and the trail has no stages to
            // pass through.
            queue.push_back(item);
        }
    }
    // The sort is stable, so items that wait since the same moment keep the order they were added
    // in: a download stays ahead of its own verdicts, which carry the same time.
    std::stable_sort(queue.begin(), queue.end(), [](const CReviewItem& a, const CReviewItem& b) {
        return a.strSince < b.strSince;
    });
    return queue;
}
