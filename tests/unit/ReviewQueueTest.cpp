// Where a download stands in its review, derived from its signatures alone, and what awaits
// each role.
#include <gtest/gtest.h>

#include "access/ReviewQueue.h"

namespace {

// Signatures, downloads and events are built in memory and given to the two functions that derive
// the review's state. ReviewStateOf works out the stage of one download from its signatures, with
// a reason for each one that does not count. ReviewQueue goes through all the sources and lists
// what a given user in a given role can sign next, narrowed by a filter.
CSignatureRow Signed(std::int64_t nId, const char* pszMeaning, const char* pszUser,
                     std::int64_t nDownloadId = 1, const char* pszSubject = SIGNED_DOWNLOAD) {
    CSignatureRow row;
    row.nId = nId;
    row.strMeaning = pszMeaning;
    row.strUserId = pszUser;
    row.strFullName = std::string("Name of ") + pszUser;
    row.strSubject = pszSubject;
    row.nDownloadId = nDownloadId;
    // The id doubles as the day of December, so it must stay between 1 and 9; a higher id is also
    // a later signature.
    row.strAt = "2026-12-0" + std::to_string(nId) + "T10:00:00Z";
    return row;
}

// The result points into rows, which must outlive it. A temporary, as in Pointers({forged}), lasts
// until the end of the full expression, long enough for the call around it.
std::vector<const CSignatureRow*> Pointers(const std::vector<CSignatureRow>& rows) {
    std::vector<const CSignatureRow*> pointers;
    for (const CSignatureRow& row : rows)
        pointers.push_back(&row);
    return pointers;
}

TEST(ReviewState, EachStageCountsOnlyOnceTheStagesBeforeItAreReached) {
    using S = CReviewStage;
    struct CCase {
        const char* pszName;
        std::vector<CSignatureRow> rows;
        S expected;
        // How many signatures are set aside with a reason. A forged review gives 2: the review
        // itself, and the approval that then has no review before it.
        std::size_t nWhy;
    };
    CSignatureRow forged = Signed(2, MEANING_REVIEWED, "rev");
    forged.strForged = "its Ed25519 signature does not hold";
    const CCase cases[] = {
        {"no signature", {}, S::Recorded, 0},
        {"performed", {Signed(1, MEANING_PERFORMED, "op")}, S::Performed, 0},
        {"reviewed",
         {Signed(1, MEANING_PERFORMED, "op"), Signed(2, MEANING_REVIEWED, "rev")},
         S::Reviewed,
         0},
        {"approved",
         {Signed(1, MEANING_PERFORMED, "op"), Signed(2, MEANING_REVIEWED, "rev"),
          Signed(3, MEANING_APPROVED, "qa")},
         S::Approved,
         0},
        {"approved without a review",
         {Signed(1, MEANING_PERFORMED, "op"), Signed(3, MEANING_APPROVED, "qa")},
         S::Performed,
         1},
        {"a forged review",
         {Signed(1, MEANING_PERFORMED, "op"), forged, Signed(3, MEANING_APPROVED, "qa")},
         S::Performed,
         2},
    };
    for (const CCase& c : cases) {
        // With nullptr there is no check of the signatures against the records.
        const CReviewState state = ReviewStateOf(Pointers(c.rows), nullptr);
        EXPECT_EQ(state.stage, c.expected) << c.pszName;
        EXPECT_EQ(state.why.size(), c.nWhy) << c.pszName;
    }
    const std::vector<CSignatureRow> rows = {Signed(1, MEANING_PERFORMED, "op"),
                                             Signed(2, MEANING_REVIEWED, "rev")};
    // The records changed after the review: it no longer counts, and says why.
    const CReviewState state = ReviewStateOf(Pointers(rows), [](const CSignatureRow& row) {
        // True means that the records are still as they were signed. Only the review gets false,
        // so the stage falls back to Performed and one reason is given.
        return row.strMeaning != MEANING_REVIEWED;
    });
    EXPECT_EQ(state.stage, S::Performed);
    ASSERT_EQ(state.why.size(), 1u);
    EXPECT_EQ(state.why[0],
              "the records changed after Name of rev (rev) signed them as Reviewed on "
              "2026-12-02T10:00:00Z");
    // A forged row is quoted by its claimed user id alone, without the full name.
    EXPECT_EQ(ReviewStateOf(Pointers({forged}), nullptr).why[0],
              "the Reviewed signature claimed by rev does not hold: its Ed25519 signature does "
              "not hold");
}

TEST(ReviewQueue, EachRoleSeesWhatItSignsNextButNoApprovalOfItsOwnWork) {
    CReviewSources sources;
    for (int n = 4; n >= 1; --n) {  // 4 is the oldest
        CDownloadRow download;
        download.nId = n;
        // Download 4 ended on 1 November and download 1 on the 4th, so a higher number is older.
        download.strEndedAt = "2026-11-0" + std::to_string(5 - n) + "T08:00:00Z";
        sources.downloads.push_back(download);
        CEventRow made;
        made.nId = 5 - n;
        made.nDownloadId = n;
        made.strKind = "download";
        // This event alone ties rev to download 4, whose Performed signature is op's; it is what
        // keeps rev from approving it.
        made.strUserId = n == 4 ? "rev" : "op";
        made.strAt = download.strEndedAt;
        sources.events.push_back(made);
    }
    // 1 recorded; 2 performed; 3 reviewed (performed by op); 4 reviewed, made by rev.
    sources.signatures = {
        Signed(1, MEANING_PERFORMED, "op", 2), Signed(2, MEANING_PERFORMED, "op", 3),
        Signed(3, MEANING_REVIEWED, "qa", 3), Signed(4, MEANING_PERFORMED, "op", 4),
        Signed(5, MEANING_REVIEWED, "qa", 4)};
    sources.roomsOf = [](std::int64_t nId) { return nId == 3 ? std::string("Filling room") : ""; };
    const auto What = [&](CRole role, const std::string& strUser, const CReviewFilter& filter) {
        std::vector<std::string> what;
        for (const CReviewItem& item : ReviewQueue(sources, filter, role, strUser))
            what.push_back(item.strWhat + ": " + item.strNeeds);
        return what;
    };
    using V = std::vector<std::string>;
    // Only download 1 still lacks a Performed signature; the others have moved on to the
    // reviewers.
    EXPECT_EQ(What(CRole::Operator, "op", {}), (V{"download 1: a Performed signature"}));
    // Oldest first; rev made download 4 and approves it not; the trail since its start.
    EXPECT_EQ(What(CRole::Reviewer, "rev", {}),
              (V{"the audit trail: 4 events, none reviewed yet: a review",
                 "download 3: an approval", "download 2: a review"}));
    // Having reviewed downloads 3 and 4 does not bar qa from approving them. Download 4 and the
    // trail's first event share the same time, and the download comes first.
    EXPECT_EQ(
        What(CRole::Reviewer, "qa", {}),
        (V{"download 4: an approval", "the audit trail: 4 events, none reviewed yet: a review",
           "download 3: an approval", "download 2: a review"}));
    // Work is waiting, but none of it is for an administrator to sign.
    EXPECT_TRUE(What(CRole::Administrator, "admin", {}).empty());
    CReviewFilter room;
    room.strRoom = "Filling room";
    // The audit trail belongs to no room, so a room filter leaves it out.
    EXPECT_EQ(What(CRole::Reviewer, "qa", room), (V{"download 3: an approval"}));
    CReviewFilter period;
    period.strSinceUtc = "2026-11-03T00:00:00Z";
    period.strBeforeUtc = "2026-11-04T00:00:00Z";
    // Only download 2, which ended on 3 November, falls in the period, and the trail is cut down
    // to that day's single event.
    EXPECT_EQ(What(CRole::Reviewer, "qa", period),
              (V{"download 2: a review", "the audit trail: 1 event, none reviewed yet: a review"}));
}

}  // namespace
