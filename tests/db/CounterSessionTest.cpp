// VexloSoft tests — the counter session: the archive opened once, "archive:latest" resolved
// once, and every operation's outcome typed.
#include <gtest/gtest.h>

#include <tuple>

#include "ArchiveEngines.h"
#include "archive/Archive.h"
#include "device/CounterCheck.h"
#include "device/DownloadObserver.h"
#include "device/RecordStore.h"
#include "session/CounterSession.h"
#include "sim/DemoRecords.h"
#include "store/Sha256.h"

namespace {

// Runs counter sessions against a simulated counter and checks the typed outcome of each download,
// log entry, evidence request and erase attempt. The tests open a session, connect and download
// through it, then query the same session, because the download it shows decides what can be
// logged or used as evidence. An archive belongs to the test rather than to a session, so several
// sessions can share one and see each other's download ids. Expected digests are recomputed from
// the demo records, not taken from the session.
std::unique_ptr<CCounterSession> OpenSession(const std::string& strDevice,
                                             const std::string& strArchive) {
    std::string strError;
    std::unique_ptr<CCounterSession> pSession =
        CCounterSession::Open(strDevice, strArchive, true, "vexlo test", strError);
    // EXPECT_TRUE records the failure but does not stop the test, so a null session can still be
    // returned; callers must assert the pointer before using it.
    EXPECT_TRUE(pSession) << strError;
    return pSession;
}

CDownloadOutcome ConnectAndDownload(CCounterSession& session) {
    int nRecords = 0;
    EXPECT_EQ(ConnectAndCount(session.Usb(), true, nRecords), CCounterCheck::Ready);
    CDownloadObserver observer;
    CDownloadOutcome outcome = session.Download(observer);
    // The pipes are closed once the outcome is held, so a later call starts with its own
    // ConnectAndCount.
    session.Usb().ClosePipes();
    return outcome;
}

// Both ends are zero-based and inclusive: RunDigest(2, 5) hashes records 2, 3, 4 and 5, in order,
// as one continuous stream. The range is not checked, so it must lie within DemoRecords().
std::string RunDigest(int nFirst, int nLast) {
    CSha256 hash;
    const std::vector<CRecordBlock> records = DemoRecords();
    for (int n = nFirst; n <= nLast; ++n)
        hash.Update(records[static_cast<std::size_t>(n)].data(), RECORD_SIZE);
    return HexOf(hash.Final());
}

TEST(CounterSession, ADownloadIsKeptNamedAndLoggedThroughOneArchive) {
    CTestArchive place("sqlite");
    std::unique_ptr<CCounterSession> pSession = OpenSession("sim", place.Uri());
    ASSERT_TRUE(pSession);
    // With no download yet, there is nothing to attach the print to. This refusal must add no
    // event, or the count of two below would become three.
    EXPECT_EQ(pSession->LogPrint("a report").result, CLogResult::NoDownload);
    const CDownloadOutcome outcome = ConnectAndDownload(*pSession);
    EXPECT_EQ(outcome.end, CDownloadEnd::Complete);
    ASSERT_EQ(outcome.archive, CArchiveStep::Archived) << outcome.strArchiveText;
    EXPECT_EQ(outcome.nDownloadId, 1);
    EXPECT_EQ(outcome.strArchiveText, place.Uri());
    EXPECT_EQ(pSession->ShownDownload(), 1);
    const CEvidence evidence = pSession->EvidenceOf(2, 5);
    EXPECT_EQ(evidence.nDownloadId, 1);
    EXPECT_EQ(evidence.strRunSha256, RunDigest(2, 5));
    // An id of 0 means that no evidence is given; a range running past the held records is refused
    // as a whole, not shortened.
    EXPECT_EQ(pSession->EvidenceOf(2, 500).nDownloadId, 0) << "records it does not hold";
    const CLogOutcome logged = pSession->LogExport("records 1 to 42 as CSV to x.csv");
    EXPECT_EQ(logged.result, CLogResult::Logged) << logged.strText;
    std::string strError;
    CArchive* pArchive = pSession->Archive(strError);
    ASSERT_NE(pArchive, nullptr) << strError;
    std::vector<CEventRow> events;
    ASSERT_TRUE(pArchive->Events(0, events, strError)) << strError;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].strKind, "export");
    EXPECT_EQ(events[1].nDownloadId, 1);
    // The ending " by vexlo test" comes from the name OpenSession passes to Open, not from the
    // text given to LogExport.
    EXPECT_EQ(events[1].strDetails, "records 1 to 42 as CSV to x.csv by vexlo test");
}

// "archive:latest" names one download for the whole session, however many arrive after.
TEST(CounterSession, AnArchivedDownloadIsServedKeptAndNeverErased) {
    CTestArchive place("sqlite");
    {
        // The inner scope destroys this session before the next one opens, so download 1 has to be
        // found in the archive itself.
        std::unique_ptr<CCounterSession> pFirst = OpenSession("sim", place.Uri());
        ASSERT_TRUE(pFirst);
        ASSERT_EQ(ConnectAndDownload(*pFirst).nDownloadId, 1);
    }
    std::unique_ptr<CCounterSession> pSession = OpenSession("archive:latest", place.Uri());
    ASSERT_TRUE(pSession);
    EXPECT_EQ(pSession->ServedDownload(), 1);
    EXPECT_EQ(pSession->OriginText(), "Download 1, from the archive");
    EXPECT_FALSE(pSession->ArchivesDownloads());
    {
        // Download 2 arrives while pSession is still open. If "latest" were resolved again on use,
        // the checks below would see 2 instead of 1.
        std::unique_ptr<CCounterSession> pOther = OpenSession("sim", place.Uri());
        ASSERT_TRUE(pOther);
        ASSERT_EQ(ConnectAndDownload(*pOther).nDownloadId, 2);  // another workstation's
    }
    const CDownloadOutcome outcome = ConnectAndDownload(*pSession);
    // Downloading from the archive stores no second copy: the outcome reports the existing id.
    EXPECT_EQ(outcome.archive, CArchiveStep::AlreadyKept);
    EXPECT_EQ(outcome.nDownloadId, 1);
    EXPECT_EQ(pSession->EvidenceOf(0, 41).strRunSha256, RunDigest(0, 41));
    EXPECT_EQ(pSession->LogPrint("the verdict of record 42").result, CLogResult::Logged);
    std::string strWhy;
    EXPECT_FALSE(pSession->MayErase(strWhy));
    EXPECT_NE(strWhy.find("An archived download cannot be erased"), std::string::npos);

    std::string strError;
    // The archive holds only downloads 1 and 2, so Open returns null and puts the reason in
    // strError.
    EXPECT_FALSE(CCounterSession::Open("archive:9", place.Uri(), true, "t", strError));
    EXPECT_NE(strError.find("no download 9"), std::string::npos) << strError;
    EXPECT_FALSE(CCounterSession::Open("archive:1", "none", true, "t", strError));
    EXPECT_NE(strError.find("needs an archive"), std::string::npos) << strError;
}

TEST(CounterSession, AnArchiveThatFailsIsAnOutcomeNotASilence) {
    std::unique_ptr<CCounterSession> pSession =
        OpenSession("sim", "sqlite:/proc/vexlo-no-such/archive.sqlite");
    ASSERT_TRUE(pSession);
    const CDownloadOutcome outcome = ConnectAndDownload(*pSession);
    EXPECT_EQ(outcome.end, CDownloadEnd::Complete);
    EXPECT_EQ(outcome.archive, CArchiveStep::Failed);
    EXPECT_NE(outcome.strArchiveText.find("could not be archived"), std::string::npos)
        << outcome.strArchiveText;
    EXPECT_EQ(pSession->ShownDownload(), 0);
    EXPECT_EQ(pSession->LogExport("x").result, CLogResult::NoDownload);
    // A settings entry needs no download, so it gets as far as the archive and reports Failed,
    // whereas the export above stops earlier at NoDownload.
    EXPECT_EQ(pSession->LogSettings("the archive set to y").result, CLogResult::Failed);

    // The archive that is to keep the backup cannot be opened: the counter is not erased.
    int nBefore = 0;
    ASSERT_EQ(ConnectAndCount(pSession->Usb(), false, nBefore), CCounterCheck::Ready);
    // Without records at the start, the comparison at the end would pass as 0 == 0 and prove
    // nothing about the erase.
    ASSERT_GT(nBefore, 0);
    CDownloadObserver observer;
    const CEraseResult erase = pSession->EraseAfterVerifiedBackup(observer, true);
    EXPECT_EQ(erase.outcome, CEraseOutcome::BackupFailed);
    EXPECT_NE(erase.strReason.find("cannot be backed up"), std::string::npos) << erase.strReason;
    int nAfter = 0;
    ASSERT_EQ(ConnectAndCount(pSession->Usb(), false, nAfter), CCounterCheck::Ready);
    EXPECT_EQ(nAfter, nBefore);
    pSession->Usb().ClosePipes();
}

}  // namespace

// Where the records shown are kept, and why a counter's are in no archive, in the window's words.
TEST(CounterSession, TheOriginSaysWhyACountersRecordsAreInNoArchive) {
    std::string strError;
    // The first and third rows differ only in bNamed, which shows that this flag alone changes the
    // wording for the same archive path. No download is made before the text is read.
    for (const auto& [pszDevice, pszArchive, bNamed, pszText] :
         {std::tuple{"sim", "sqlite:/nowhere/a.sqlite", false,
                     "From the demo counter, kept in no archive: its records are kept only in "
                     "an archive named in Archive Settings..."},
          std::tuple{"sim", "none", true,
                     "From the counter, kept in no archive: none is set (Archive Settings...)"},
          std::tuple{"sim", "sqlite:/nowhere/a.sqlite", true,
                     "From the counter, kept in no archive"}}) {
        const std::unique_ptr<CCounterSession> pSession =
            CCounterSession::Open(pszDevice, pszArchive, bNamed, "vexlo test", strError);
        ASSERT_TRUE(pSession) << strError;
        EXPECT_EQ(pSession->OriginText(), pszText) << pszArchive << " named " << bNamed;
    }
}
