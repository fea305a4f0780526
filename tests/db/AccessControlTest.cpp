// VexloSoft tests — an archive under access control, on both engines: its first administrator,
// what each role may do, log-in and lockout, and signatures bound to what they signed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "../unit/CliRun.h"
#include "ArchiveEngines.h"
#include "access/AccessControl.h"
#include "access/PasswordHash.h"
#include "access/SignedEvents.h"
#include "access/UserKeys.h"
#include "archive/Archive.h"
#include "archive/ArchiveRows.h"
#include "archive/ArchiveSchema.h"
#include "archive/EraseEvents.h"
#include "device/UtcTime.h"
#include "session/CounterErase.h"
#include "sim/RecordBuilder.h"
#include "store/Database.h"
#include "store/Sha256.h"

namespace {

// These tests drive an access-controlled archive in two ways: through CArchive on SQLite and
// PostgreSQL, and through the vexlo program on an SQLite file. The AccessOn fixture makes a fresh
// archive and keeps m_pAdmin as the administrator's connection, while other users get connections
// of their own, because a log-in belongs to a connection. A test normally calls MakeAdministrator
// first, since that puts the archive under control and lets UserLoggedIn add further users.
// Refusals are checked by their message as well as their result, so that a failure for another
// reason does not pass. The tampering tests change stored bytes past the archive and then expect
// verification to name the signatures affected.
constexpr const char* ADMIN_PASSWORD = "admin-pass-1";

// Minute and first count both follow n, so the records differ from one another: n = 4 gives
// location 2, minute 4 and a first count of 104. Locations cycle through 1, 2, 3. Keep nCount at
// 60 or below, because n is used directly as the minute.
std::vector<CRecordBlock> Records(int nCount) {
    std::vector<CRecordBlock> records;
    for (int n = 0; n < nCount; ++n) {
        CSimRecord r;
        r.nSerial = 508117;
        r.nLocation = static_cast<unsigned>(n % 3 + 1);
        r.nDay = 6;
        r.nHour = 8;
        r.nMinute = static_cast<unsigned>(n);
        r.rawCounts = {100 + n, 50, 10, 0, 0, 0};
        records.push_back(r.Encode());
    }
    return records;
}

// The day and hour agree with those Records puts in its records, and nCount has to be the number
// of records stored with these facts. Fixed times keep the stored rows the same from run to run.
CDownloadFacts Facts(int nCount) {
    CDownloadFacts facts;
    facts.strStartedAt = "2026-01-06T08:00:00Z";
    facts.strEndedAt = "2026-01-06T08:00:05Z";
    facts.strProgram = "vexlo test";
    facts.strDeviceUri = "sim";
    facts.nReportedCount = nCount;
    facts.strOutcome = OUTCOME_COMPLETE;
    return facts;
}

// The role is passed on as plain text, so a test can ask for one that the archive has to refuse.
// The full name is built from the id because the signature test expects exactly "Full Name of op"
// in the signed row.
CUserEntryRow Added(const std::string& strId, const char* pszRole) {
    CUserEntryRow row;
    row.strKind = USER_ADDED;
    row.strUserId = strId;
    row.strFullName = "Full Name of " + strId;
    row.strRole = pszRole;
    row.strReason = "a test";
    return row;
}

// The insider's own key: the user's, unsealed with its password as the archive keeps it.
std::unique_ptr<CSecret> KeyOf(const CUserState& user, const std::string& strPassword) {
    CSealedKey sealed;
    std::unique_ptr<CSecret> pKey;
    if (!ParseSealedKey(user.strSealedKey, user.strPublicKey, sealed) ||
        UnsealKey(sealed, strPassword, pKey) != CUnsealResult::Unsealed)
        pKey.reset();
    return pKey;
}

// Whether verify told exactly strFinding.
bool Finds(const CVerifyReport& report, const std::string& strFinding) {
    return std::find(report.broken.begin(), report.broken.end(), strFinding) != report.broken.end();
}

// A signature of download nDownload's 6 records as Performed, to be made.
CSignatureRow Performed(std::int64_t nDownload) {
    CSignatureRow row;
    row.strMeaning = MEANING_PERFORMED;
    row.strSubject = SIGNED_DOWNLOAD;
    row.nDownloadId = nDownload;
    row.nLastRecord = 5;
    row.strContent = "records 1 to 6";
    return row;
}

class AccessOn : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        m_pPlace = std::make_unique<CTestArchive>(GetParam());
        if (!m_pPlace->IsAvailable()) {
            if (PostgresRequired())
                FAIL() << m_pPlace->WhyUnavailable();
            GTEST_SKIP() << m_pPlace->WhyUnavailable();
        }
        m_pAdmin = Open();
        ASSERT_TRUE(m_pAdmin);
    }
    std::unique_ptr<CArchive> Open() {
        std::string strError;
        std::unique_ptr<CArchive> pArchive = CArchive::Open(m_pPlace->Uri(), strError);
        EXPECT_TRUE(pArchive) << strError;
        return pArchive;
    }
    // The first administrator, logged in on m_pAdmin.
    void MakeAdministrator() {
        std::string strError, strText;
        CUserEntryRow row = Added("admin", "administrator");
        ASSERT_TRUE(ChangeUsers(*m_pAdmin, row, ADMIN_PASSWORD, strError)) << strError;
        ASSERT_EQ(LogIn(*m_pAdmin, "admin", ADMIN_PASSWORD, strText), CLogIn::LoggedIn) << strText;
    }
    // A user added by the administrator, who has chosen a password of their own and is logged
    // in on the connection returned.
    std::unique_ptr<CArchive> UserLoggedIn(const std::string& strId, const char* pszRole) {
        std::string strError, strText;
        CUserEntryRow row = Added(strId, pszRole);
        EXPECT_TRUE(ChangeUsers(*m_pAdmin, row, "first-" + strId + "-pass", strError)) << strError;
        std::unique_ptr<CArchive> pArchive = Open();
        EXPECT_EQ(LogIn(*pArchive, strId, "first-" + strId + "-pass", strText), CLogIn::MustChange)
            << strText;
        EXPECT_TRUE(ChangeOwnPassword(*pArchive, strId, "first-" + strId + "-pass",
                                      "own-" + strId + "-password", strError))
            << strError;
        EXPECT_EQ(LoggedInUser(*pArchive), strId);
        return pArchive;
    }
    std::int64_t Store(CArchive& archive, std::string& strError) {
        std::int64_t nId = 0;
        return archive.StoreDownload(Facts(6), Records(6), nId, strError) ? nId : 0;
    }
    // A download stored by op (logged in on archive) and signed Performed by op.
    void SignedDownload(CArchive& archive, std::int64_t& nDownload, CSignatureRow& row) {
        std::string strError;
        nDownload = Store(archive, strError);
        ASSERT_NE(nDownload, 0) << strError;
        row = Performed(nDownload);
        ASSERT_TRUE(Sign(archive, row, "own-op-password", strError)) << strError;
    }
    std::vector<CEventRow> Events() {
        std::vector<CEventRow> events;
        std::string strError;
        EXPECT_TRUE(m_pAdmin->Events(0, events, strError)) << strError;
        return events;
    }
    CVerifyReport Verify() {
        CVerifyReport report;
        std::string strError;
        EXPECT_TRUE(VerifyArchive(*Open(), report, strError)) << strError;
        return report;
    }

    // As an insider with INSERT rights: row appended as the next signature, its chain hash
    // recomputed, signed by key (its fingerprint strKey) at the users' entry row.nUsersThrough.
    void InsertSignatureAs(CSignatureRow row, const CSecret& key, const std::string& strKey) {
        CDatabase& db = m_pAdmin->Storage();
        row.nId = NextId(db, "signature");
        row.strAt = UtcNow();
        row.strSignerKey = strKey;
        const CDigest previous = LastChain(db, "signature");
        row.strEd25519 = SignText(
            key, SignatureSignedText(row, ReadArchiveIdentity(db).strArchiveId, HexOf(previous)));
        const std::string strChain = HexOf(Chain(previous, CanonicalSignature(row)));
        const auto Text = [](const std::string& strText) { return "'" + strText + "'"; };
        std::string strError;
        ASSERT_TRUE(m_pPlace->Sql(
            "INSERT INTO signature (" + SignatureColumns(true) + ") VALUES (" +
                std::to_string(row.nId) + ", " + Text(row.strAt) + ", " + Text(row.strUserId) +
                ", " + Text(row.strFullName) + ", " + Text(row.strHost) + ", " +
                Text(row.strMeaning) + ", " + Text(row.strSubject) + ", " +
                std::to_string(row.nDownloadId) + ", " + std::to_string(row.nFirstRecord) + ", " +
                std::to_string(row.nLastRecord) + ", " + Text(row.strRecordsSha256) + ", " +
                Text(row.strContent) + ", " + Text(row.strContentSha256) + ", " +
                std::to_string(row.nEventId) + ", " +
                (std::string(GetParam()) == "sqlite" ? "X'" + strChain + "'"
                                                     : "decode('" + strChain + "', 'hex')") +
                ", " + std::to_string(row.nUsersThrough) + ", " + Text(row.strSignerKey) + ", " +
                Text(row.strEd25519) + ")",
            false, &strError))
            << strError;
    }

    // Members are destroyed in reverse order, so m_pAdmin closes its connection before m_pPlace
    // removes the folder or database beneath it. Keep this order.
    std::unique_ptr<CTestArchive> m_pPlace;
    std::unique_ptr<CArchive> m_pAdmin;
};

// Until its first administrator an archive works as before, the operating system's user
// recorded; from then on, nothing changes without a user logged in, and it stays so.
TEST_P(AccessOn, AnArchiveIsOpenUntilItsFirstAdministratorAndControlledForGood) {
    std::string strError;
    ASSERT_NE(Store(*m_pAdmin, strError), 0) << strError;
    ASSERT_TRUE(m_pAdmin->AddEvent("export", 1, "CSV to a.csv", strError)) << strError;
    EXPECT_FALSE(Events().back().bNamesUser);

    CUserEntryRow operatorFirst = Added("op", "operator");
    EXPECT_FALSE(ChangeUsers(*m_pAdmin, operatorFirst, "long-enough-1", strError));
    EXPECT_NE(strError.find("its first user is an administrator"), std::string::npos) << strError;
    CUserEntryRow noReason = Added("admin", "administrator");
    noReason.strReason.clear();
    EXPECT_FALSE(ChangeUsers(*m_pAdmin, noReason, ADMIN_PASSWORD, strError));
    EXPECT_NE(strError.find("a reason is required"), std::string::npos) << strError;
    CUserEntryRow shortPassword = Added("admin", "administrator");
    EXPECT_FALSE(ChangeUsers(*m_pAdmin, shortPassword, "short", strError));
    EXPECT_NE(strError.find("at least 12 characters"), std::string::npos) << strError;

    MakeAdministrator();
    bool bControlled = false;
    std::unique_ptr<CArchive> pOther = Open();
    ASSERT_TRUE(pOther->ReadControlled(bControlled, strError)) << strError;
    EXPECT_TRUE(bControlled);
    // Nobody logged in: every change refused, whoever runs the program.
    EXPECT_EQ(Store(*pOther, strError), 0);
    EXPECT_NE(strError.find("under access control: log in first"), std::string::npos) << strError;
    EXPECT_FALSE(pOther->AddEvent("export", 1, "CSV to b.csv", strError));
    CUserEntryRow second = Added("admin2", "administrator");
    EXPECT_FALSE(ChangeUsers(*pOther, second, "long-enough-2", strError));
    EXPECT_NE(strError.find("log in first"), std::string::npos) << strError;
    // An id is never given twice.
    CUserEntryRow again = Added("admin", "operator");
    EXPECT_FALSE(ChangeUsers(*m_pAdmin, again, "long-enough-3", strError));
    EXPECT_NE(strError.find("is taken"), std::string::npos) << strError;

    const std::vector<CEventRow> events = Events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.back().strKind, "login");
    EXPECT_EQ(events.back().strUserId, "admin");
    const CVerifyReport report = Verify();
    EXPECT_TRUE(report.bIntact) << report.strFirstBroken;
    EXPECT_EQ(report.nUserEntries, 1);
}

// What each role may do, through the archive itself: the table of the roles, enforced where the
// rows are written.
TEST_P(AccessOn, EachRoleMayDoItsWorkAndIsRefusedTheRest) {
    MakeAdministrator();
    std::string strError;
    const std::int64_t nDownload = Store(*UserLoggedIn("op", "operator"), strError);
    ASSERT_NE(nDownload, 0) << strError;
    struct CCase {
        const char* pszWhat;
        bool bOperator, bReviewer, bAdministrator;
    };
    const CCase cases[] = {
        {"download", true, true, false},
        {"export", true, true, false},
        {"erase with a backup", true, true, false},
        {"erase without a backup", false, false, true},
        {"keep a room", false, true, false},
        {"add a user", false, false, true},
    };
    std::unique_ptr<CArchive> pOperator = Open(), pReviewer = UserLoggedIn("rev", "reviewer");
    std::string strText;
    ASSERT_EQ(LogIn(*pOperator, "op", "own-op-password", strText), CLogIn::LoggedIn);
    int nUser = 0;
    for (const CCase& c : cases) {
        for (const auto& [pArchive, bMay] :
             {std::pair<CArchive*, bool>{pOperator.get(), c.bOperator},
              {pReviewer.get(), c.bReviewer},
              {m_pAdmin.get(), c.bAdministrator}}) {
            SCOPED_TRACE(std::string(c.pszWhat) + " by " + LoggedInUser(*pArchive));
            const std::string strWhat = c.pszWhat;
            bool bDone = false;
            strError.clear();
            if (strWhat == "download") {
                bDone = Store(*pArchive, strError) != 0;
            } else if (strWhat == "export") {
                bDone = pArchive->AddEvent("export", nDownload, "CSV", strError);
            } else if (strWhat == "erase with a backup") {
                bDone = pArchive->AddEvent(EVENT_ERASE_BEGUN, nDownload, "backed up", strError);
            } else if (strWhat == "erase without a backup") {
                bDone = pArchive->AddEvent(EVENT_ERASE_BEGUN, 0, "no backup", strError);
            } else if (strWhat == "keep a room") {
                CTrendEntryRow row;
                row.strKind = TREND_ROOM;
                row.strRoom = "Filling";
                row.strReason = "new";
                row.strContent = "room";
                bDone = CRoomLedger(*pArchive).Add(row, "room Filling", strError);
            } else {
                CUserEntryRow row = Added("new" + std::to_string(++nUser), "operator");
                bDone = ChangeUsers(*pArchive, row, "long-enough-9", strError);
            }
            EXPECT_EQ(bDone, bMay) << strError;
            if (!bMay) {
                EXPECT_NE(strError.find("who may not"), std::string::npos) << strError;
            }
        }
    }
    EXPECT_TRUE(Verify().bIntact);
}

// Five failures in a row lock a user out, each attempt, failure and the lockout in the audit
// trail; the right password does not help then, and a log-in tells nothing by its words: a
// wrong password, an unknown id, a locked-out or disabled user with a wrong password all read
// alike. An administrator unlocks.
TEST_P(AccessOn, FiveFailuresLockAUserOutUntilAnAdministratorUnlocks) {
    MakeAdministrator();
    UserLoggedIn("op", "operator");
    std::unique_ptr<CArchive> pArchive = Open();
    std::string strText, strError;
    const std::string WRONG = "The user id or the password is wrong.";
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(LogIn(*pArchive, "op", "wrong-pass-" + std::to_string(n), strText),
                  CLogIn::Refused)
            << n << ": " << strText;
        EXPECT_EQ(strText, WRONG);
    }
    EXPECT_EQ(LogIn(*pArchive, "op", "own-op-password", strText), CLogIn::LockedOut);
    EXPECT_NE(strText.find("locked out"), std::string::npos) << strText;
    EXPECT_TRUE(LoggedInUser(*pArchive).empty());
    int nAttempts = 0, nFailed = 0, nLockouts = 0;
    for (const CEventRow& event : Events()) {
        // Written without a key: no user named, the id typed kept apart.
        EXPECT_TRUE(!IsUnattestedKind(event.strKind) || event.strUserId.empty()) << event.nId;
        nAttempts += event.strKind == "password attempt" && event.strTypedId == "op";
        nFailed += event.strKind == "login failed" && event.strTypedId == "op";
        nLockouts += event.strKind == "locked out" && event.strTypedId == "op";
    }
    EXPECT_EQ(nAttempts, 9);  // two before: the first log-in and the password change
    EXPECT_EQ(nFailed, 7);
    EXPECT_EQ(nLockouts, 1);
    CUserLedger ledger;
    ASSERT_TRUE(ReadUsers(*m_pAdmin, ledger, strError)) << strError;
    EXPECT_TRUE(ledger.users.at("op").bLockedOut);

    CUserEntryRow unlock;
    unlock.strKind = USER_UNLOCKED;
    unlock.strUserId = "op";
    unlock.strReason = "called the help desk";
    ASSERT_TRUE(ChangeUsers(*m_pAdmin, unlock, "", strError)) << strError;
    EXPECT_EQ(LogIn(*pArchive, "op", "own-op-password", strText), CLogIn::LoggedIn) << strText;
    // An id that nobody has is refused alike, and logged as "an unknown id": a password typed
    // into the id field is never kept.
    EXPECT_EQ(LogIn(*pArchive, "Jdoe-pass-00002", "whatever-pass", strText), CLogIn::Refused);
    EXPECT_EQ(strText, WRONG);
    EXPECT_EQ(LogIn(*pArchive, "'; DROP TABLE event; --", "x", strText), CLogIn::Refused);
    for (const CEventRow& event : Events())
        EXPECT_EQ((event.strUserId + event.strDetails).find("Jdoe-pass"), std::string::npos)
            << event.strKind << ": " << event.strDetails;
    EXPECT_EQ(Events().back().strUserId, "");
    EXPECT_NE(Events().back().strDetails.find("an unknown id"), std::string::npos);
    // A disabled user is told so only once the password proved right.
    std::unique_ptr<CArchive> pLeaver = UserLoggedIn("leaver", "operator");
    CUserEntryRow disable;
    disable.strKind = USER_DISABLED;
    disable.strUserId = "leaver";
    disable.strReason = "left the company";
    ASSERT_TRUE(ChangeUsers(*m_pAdmin, disable, "", strError)) << strError;
    EXPECT_EQ(LogIn(*pArchive, "leaver", "not-the-password", strText), CLogIn::Refused);
    EXPECT_EQ(strText, WRONG);
    EXPECT_EQ(LogIn(*pArchive, "leaver", "own-leaver-password", strText), CLogIn::Disabled);
    // Attempts at an id before it had a user are not held against the user given it later.
    for (int n = 0; n < 5; ++n)
        LogIn(*pArchive, "later", "guess-" + std::to_string(n), strText);
    CUserEntryRow later = Added("later", "operator");
    ASSERT_TRUE(ChangeUsers(*m_pAdmin, later, "first-later-pass", strError)) << strError;
    EXPECT_EQ(LogIn(*pArchive, "later", "first-later-pass", strText), CLogIn::MustChange)
        << strText;
    EXPECT_TRUE(Verify().bIntact);
}

// Eleven wrong passwords and the right one, sent at once, each on a connection of its own: each
// attempt is counted before any password is checked, so the right one gets in only when it came
// among the first five, and the trail never shows a log-in after the lockout. Once the guesses
// have locked the user out, the right password is refused.
TEST_P(AccessOn, ParallelGuessesCannotRacePastTheLockout) {
    MakeAdministrator();
    UserLoggedIn("op", "operator");
    std::vector<std::unique_ptr<CArchive>> connections;
    for (int n = 0; n < 12; ++n)
        connections.push_back(Open());
    const std::int64_t nLastBefore = Events().back().nId;
    std::vector<std::thread> guesses;
    std::atomic<int> nReady{0};
    std::atomic<bool> bRightIn{false};
    for (int n = 0; n < 12; ++n)
        guesses.emplace_back([&, n] {
            ++nReady;
            while (nReady < 12)
                std::this_thread::yield();
            std::string strText;
            const std::string strPassword =
                n == 11 ? std::string("own-op-password") : "guess-number-" + std::to_string(n);
            if (LogIn(*connections[static_cast<std::size_t>(n)], "op", strPassword, strText) ==
                CLogIn::LoggedIn)
                bRightIn = true;
        });
    for (std::thread& guess : guesses)
        guess.join();
    // op's attempts and their outcomes, in the trail's order.
    std::vector<CEventRow> mine;
    for (const CEventRow& event : Events())
        if ((event.strUserId == "op" || event.strTypedId == "op") && event.nId > nLastBefore)
            mine.push_back(event);
    const std::size_t nStart = 0;
    int nBefore = 0;
    bool bLocked = false;
    for (std::size_t n = nStart; n < mine.size(); ++n) {
        const CEventRow& event = mine[n];
        bLocked = bLocked || event.strKind == "locked out";
        EXPECT_FALSE(bLocked && event.strKind == "login") << event.nId << " " << event.strDetails;
        if (event.strKind == "password attempt")
            ++nBefore;
        if (event.strKind == "login") {
            const std::string strAttempt = event.strDetails.substr(0, event.strDetails.find(':'));
            int nRank = 0;  // the log-in's attempt among the twelve
            for (std::size_t k = nStart; k < mine.size(); ++k) {
                nRank += mine[k].strKind == "password attempt";
                if ("attempt " + std::to_string(mine[k].nId) == strAttempt)
                    break;
            }
            EXPECT_LE(nRank, CPasswordRules::LOCKOUT_ATTEMPTS) << event.strDetails;
        }
    }
    EXPECT_EQ(nBefore, 12);
    if (!bRightIn) {
        EXPECT_TRUE(bLocked);
        std::string strText;
        EXPECT_EQ(LogIn(*Open(), "op", "own-op-password", strText), CLogIn::LockedOut) << strText;
    }
}

// Nobody can leave the archive without an active administrator: the last one may not be made
// another role or disabled, by anyone; with a second one, either may be.
TEST_P(AccessOn, TheLastActiveAdministratorStays) {
    MakeAdministrator();
    std::string strError;
    CUserEntryRow demote;
    demote.strKind = USER_ROLE;
    demote.strUserId = "admin";
    demote.strRole = "reviewer";
    demote.strReason = "no longer administers";
    EXPECT_FALSE(ChangeUsers(*m_pAdmin, demote, "", strError));
    EXPECT_NE(strError.find("last active administrator"), std::string::npos) << strError;
    std::unique_ptr<CArchive> pSecond = UserLoggedIn("admin2", "administrator");
    CUserEntryRow disable;
    disable.strKind = USER_DISABLED;
    disable.strUserId = "admin2";
    disable.strReason = "left";
    ASSERT_TRUE(ChangeUsers(*m_pAdmin, disable, "", strError)) << strError;
    EXPECT_FALSE(ChangeUsers(*m_pAdmin, demote, "", strError));
    EXPECT_NE(strError.find("last active administrator"), std::string::npos) << strError;
    // Ids that differ only in case are one.
    CUserEntryRow shout = Added("ADMIN", "operator");
    EXPECT_FALSE(ChangeUsers(*m_pAdmin, shout, "long-enough-12", strError));
    EXPECT_NE(strError.find("is taken (as admin)"), std::string::npos) << strError;
    CUserEntryRow controls = Added("anna", "operator");
    controls.strFullName = "Anna\nAdministrator";
    EXPECT_FALSE(ChangeUsers(*m_pAdmin, controls, "long-enough-12", strError));
    EXPECT_NE(strError.find("control character"), std::string::npos) << strError;
}

// A signature cannot precede what it signs: a workstation whose clock is behind the download's
// end signs nothing; and a signature row added behind the program's back with an earlier time
// (its chain hash recomputed, as anyone can) is named backdated by verify.
TEST_P(AccessOn, ABackdatedSignatureIsRefusedAndOneAddedWithRecomputedHashesIsFound) {
    MakeAdministrator();
    std::unique_ptr<CArchive> pOperator = UserLoggedIn("op", "operator");
    std::string strError;
    CDownloadFacts future = Facts(6);
    future.strStartedAt = "2099-01-06T08:00:00Z";  // this workstation's clock is behind it
    future.strEndedAt = "2099-01-06T08:00:05Z";
    std::int64_t nFuture = 0;
    ASSERT_TRUE(pOperator->StoreDownload(future, Records(6), nFuture, strError)) << strError;
    CSignatureRow row;
    row.strMeaning = "performed";
    row.strSubject = SIGNED_DOWNLOAD;
    row.nDownloadId = nFuture;
    row.nFirstRecord = 0;
    row.nLastRecord = 5;
    row.strContent = "records 1 to 6";
    EXPECT_FALSE(Sign(*pOperator, row, "own-op-password", strError));
    EXPECT_NE(strError.find("a signature cannot precede what it signs"), std::string::npos)
        << strError;

    const std::int64_t nDownload = Store(*pOperator, strError);
    ASSERT_NE(nDownload, 0) << strError;
    row.nDownloadId = nDownload;
    ASSERT_TRUE(Sign(*pOperator, row, "own-op-password", strError)) << strError;
    EXPECT_TRUE(Verify().bIntact);
    // The same signature again, dated before its download, its chain hash recomputed.
    std::vector<CSignatureRow> rows;
    ASSERT_TRUE(ReadSignatures(*m_pAdmin, 0, rows, strError)) << strError;
    ASSERT_EQ(rows.size(), 1u);
    CSignatureRow forged = rows.front();
    forged.nId = 2;
    const bool bSqlite = std::string(GetParam()) == "sqlite";
    const auto Insert = [&](const std::string& strAt) {
        forged.strAt = strAt;
        const CDigest chain =
            Chain(Chain(CDigest{}, CanonicalSignature(rows.front())), CanonicalSignature(forged));
        const auto Text = [](const std::string& strText) { return "'" + strText + "'"; };
        const std::string strChain =
            bSqlite ? "X'" + HexOf(chain) + "'" : "decode('" + HexOf(chain) + "', 'hex')";
        return m_pPlace->Sql(
            "INSERT INTO signature (" + SignatureColumns(true) + ") VALUES (2, " +
                Text(forged.strAt) + ", " + Text(forged.strUserId) + ", " +
                Text(forged.strFullName) + ", " + Text(forged.strHost) + ", " +
                Text(forged.strMeaning) + ", " + Text(forged.strSubject) + ", " +
                std::to_string(forged.nDownloadId) + ", " + std::to_string(forged.nFirstRecord) +
                ", " + std::to_string(forged.nLastRecord) + ", " + Text(forged.strRecordsSha256) +
                ", " + Text(forged.strContent) + ", " + Text(forged.strContentSha256) + ", " +
                std::to_string(forged.nEventId) + ", " + strChain + ", " +
                std::to_string(forged.nUsersThrough) + ", " + Text(forged.strSignerKey) + ", " +
                Text(forged.strEd25519) + ")",
            false, &strError);
    };
    // On PostgreSQL the owner's trigger refuses a row that the server's clock does not date; the
    // copy is then dated now.
    if (bSqlite) {
        ASSERT_TRUE(Insert("2026-01-01T00:00:00Z")) << strError;
    } else {
        EXPECT_FALSE(Insert("2026-01-01T00:00:00Z"));
        EXPECT_NE(strError.find("more than 60 s from the server's clock"), std::string::npos)
            << strError;
        ASSERT_TRUE(Insert(UtcNow())) << strError;
    }
    CVerifyReport report = Verify();
    EXPECT_FALSE(report.bIntact);
    const auto Names = [&report](const std::string& strWhat) {
        return std::any_of(report.broken.begin(), report.broken.end(),
                           [&](const std::string& strBroken) {
                               return strBroken.find(strWhat) != std::string::npos;
                           });
    };
    EXPECT_EQ(Names("signature 2: dated 2026-01-01T00:00:00Z, before download " +
                    std::to_string(nDownload) + " that it signs ended"),
              bSqlite)
        << report.strFirstBroken;
    // Its Ed25519 signature was made at place 1: at place 2 it does not hold.
    EXPECT_TRUE(Names("signature 2 (Performed, op): FORGED: its Ed25519 signature does not hold"))
        << report.strFirstBroken;
    // The copy names the signed event of the one it copied, which is one row's alone.
    EXPECT_TRUE(Names("signature 2: its event " + std::to_string(forged.nEventId) +
                      " is signature 1's too"))
        << report.strFirstBroken;

    // A signature removed by whoever may write the archive (its chain intact: it was the last)
    // leaves its event without it.
    ASSERT_TRUE(m_pPlace->Sql("DELETE FROM signature", true, &strError)) << strError;
    report = Verify();
    EXPECT_FALSE(report.bIntact);
    EXPECT_TRUE(
        Names("event " + std::to_string(forged.nEventId) + " (signed): its signature is missing"))
        << report.strFirstBroken;
}

// What an insider with INSERT rights alone computes, as the README and the rows show the
// formats: users' entries and a signature with their chain hashes recomputed and signed with the
// only key the insider has (their own, unsealed with their own password, or one made anew).
// None of them states anything: the operator stays an operator, the new administrator is no
// user, the approval is FORGED on the verdict's lines and in verify, which names each.
TEST_P(AccessOn, RowsComputedWithInsertRightsAloneAreForgedAndStateNothing) {
    MakeAdministrator();
    std::unique_ptr<CArchive> pOperator = UserLoggedIn("op", "operator");
    std::unique_ptr<CArchive> pReviewer = UserLoggedIn("rev", "reviewer");
    std::string strError;
    const std::int64_t nDownload = Store(*pOperator, strError);
    ASSERT_NE(nDownload, 0) << strError;
    CSignatureRow performed = Performed(nDownload);
    ASSERT_TRUE(Sign(*pOperator, performed, "own-op-password", strError)) << strError;
    ASSERT_TRUE(Verify().bIntact);

    // The insider's key: their own, unsealed with their own password, as the archive keeps it.
    CUserLedger ledger;
    ASSERT_TRUE(ReadUsers(*m_pAdmin, ledger, strError)) << strError;
    const CUserState& op = ledger.users.at("op");
    const std::unique_ptr<CSecret> pOwnKey = KeyOf(op, "own-op-password");
    ASSERT_TRUE(pOwnKey);
    const std::string strOwnKey = KeyFingerprint(op.strPublicKey);
    const std::string strRevKey = KeyFingerprint(ledger.users.at("rev").strPublicKey);

    const bool bSqlite = std::string(GetParam()) == "sqlite";
    const auto Text = [](const std::string& strText) { return "'" + strText + "'"; };
    const auto Blob = [bSqlite](const std::string& strHex) {
        return bSqlite ? "X'" + strHex + "'" : "decode('" + strHex + "', 'hex')";
    };
    CDatabase& db = m_pAdmin->Storage();
    const std::string strArchiveId = ReadArchiveIdentity(db).strArchiveId;
    // A users' entry appended as the program would, its event too, signed with the key given.
    const auto InsertEntry = [&](CUserEntryRow row, const CSecret& key, const std::string& strKey) {
        std::int64_t nEvent = 0;
        {
            CWriteTransaction transaction(db);
            nEvent = AppendEvent(db, "user", 0, "a change", row.strBy, true);
            transaction.Commit();
        }
        row.nId = NextId(db, "user_entry");
        row.strAt = UtcNow();  // on PostgreSQL the server's clock dates every row
        row.strHost = "desk-7";
        row.nEventId = nEvent;
        row.strSignerKey = strKey;
        const CDigest previous = LastChain(db, "user_entry");
        row.strEd25519 = SignText(key, UserEntrySignedText(row, strArchiveId, HexOf(previous)));
        const std::string strChain = HexOf(Chain(previous, CanonicalUserEntry(row)));
        ASSERT_TRUE(m_pPlace->Sql(
            "INSERT INTO user_entry (" + UserColumns(true) + ") VALUES (" +
                std::to_string(row.nId) + ", " + Text(row.strAt) + ", " + Text(row.strBy) + ", " +
                Text(row.strHost) + ", " + Text(row.strKind) + ", " + Text(row.strUserId) + ", " +
                Text(row.strFullName) + ", " + Text(row.strRole) + ", '', " +
                Text(row.strSettings) + ", " + Text(row.strReason) + ", " +
                std::to_string(row.nEventId) + ", " + Blob(strChain) + ", " +
                Text(row.strPublicKey) + ", " + Text(row.strSealedKey) + ", " +
                Text(row.strSignerKey) + ", " + Text(row.strEd25519) + ")",
            false, &strError))
            << strError;
    };
    // 1. "op is now administrator", by the administrator, signed with op's own key.
    CUserEntryRow role;
    role.strKind = USER_ROLE;
    role.strUserId = "op";
    role.strBy = "admin";
    role.strRole = "administrator";
    role.strReason = "promoted";
    InsertEntry(role, *pOwnKey, strOwnKey);
    // 2. The same, signed by op itself.
    role.strBy = "op";
    InsertEntry(role, *pOwnKey, strOwnKey);
    // 3. A new administrator with a key of its own, signing itself.
    CSealedKey mallory;
    std::unique_ptr<CSecret> pMallory;
    ASSERT_TRUE(MakeSealedKey("mallory-password", SealingCost(), mallory, &pMallory, strError));
    CUserEntryRow added = Added("mallory", "administrator");
    added.strBy = "mallory";
    added.strPublicKey = mallory.strPublicKey;
    added.strSealedKey = SealedKeyText(mallory);
    InsertEntry(added, *pMallory, KeyFingerprint(mallory.strPublicKey));

    ASSERT_TRUE(ReadUsers(*m_pAdmin, ledger, strError)) << strError;
    EXPECT_EQ(ledger.users.at("op").role, CRole::Operator);
    EXPECT_EQ(ledger.users.count("mallory"), 0u);
    std::string strText;
    EXPECT_EQ(LogIn(*Open(), "mallory", "mallory-password", strText), CLogIn::Refused) << strText;

    // 4. "Approved" by the reviewer, made without the reviewer's password: the reviewer's id
    // and key fingerprint, signed with op's key; and once more naming op's own key.
    for (const std::string& strKey : {strRevKey, strOwnKey}) {
        std::vector<CSignatureRow> rows;
        ASSERT_TRUE(ReadSignatures(*m_pAdmin, 0, rows, strError)) << strError;
        CSignatureRow approved = rows.front();
        {
            CWriteTransaction transaction(db);
            approved.nEventId = AppendEvent(db, "signed", nDownload, "Approved", "rev", true);
            transaction.Commit();
        }
        approved.nId = NextId(db, "signature");
        approved.strMeaning = MEANING_APPROVED;
        approved.strUserId = "rev";
        approved.strFullName = "Full Name of rev";
        approved.nUsersThrough = NextId(db, "user_entry") - 1;
        approved.strSignerKey = strKey;
        const CDigest previous = LastChain(db, "signature");
        approved.strEd25519 =
            SignText(*pOwnKey, SignatureSignedText(approved, strArchiveId, HexOf(previous)));
        const std::string strChain = HexOf(Chain(previous, CanonicalSignature(approved)));
        ASSERT_TRUE(m_pPlace->Sql(
            "INSERT INTO signature (" + SignatureColumns(true) + ") VALUES (" +
                std::to_string(approved.nId) + ", " + Text(approved.strAt) + ", 'rev', " +
                Text(approved.strFullName) + ", " + Text(approved.strHost) + ", 'Approved', " +
                Text(approved.strSubject) + ", " + std::to_string(nDownload) + ", 0, 5, " +
                Text(approved.strRecordsSha256) + ", " + Text(approved.strContent) + ", " +
                Text(approved.strContentSha256) + ", " + std::to_string(approved.nEventId) + ", " +
                Blob(strChain) + ", " + std::to_string(approved.nUsersThrough) + ", " +
                Text(strKey) + ", " + Text(approved.strEd25519) + ")",
            false, &strError))
            << strError;
    }
    std::vector<CSignatureRow> rows;
    ASSERT_TRUE(ReadSignatures(*m_pAdmin, nDownload, rows, strError)) << strError;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].strForged.empty()) << rows[0].strForged;
    EXPECT_EQ(rows[1].strForged, "its Ed25519 signature does not hold");
    EXPECT_EQ(rows[2].strForged, "it is not signed with rev's key of the time");

    // The independent verifier, with the archive's file and PyNaCl alone, agrees.
    if (bSqlite) {
        const auto PyNaClAccepts = [this](int nSignature) {
            const std::string strCommand = std::string("/usr/bin/python3 ") + VEXLO_TEST_TOOLS +
                                           "/check_archive_signature.py '" + m_pPlace->File() +
                                           "' " + std::to_string(nSignature) + " >/dev/null 2>&1";
            return std::system(strCommand.c_str()) == 0;
        };
        EXPECT_TRUE(PyNaClAccepts(1));
        EXPECT_FALSE(PyNaClAccepts(2));
        EXPECT_FALSE(PyNaClAccepts(3));
    }

    const CVerifyReport report = Verify();
    EXPECT_FALSE(report.bIntact);
    const std::vector<std::string> expected = {
        "user entry 6 (role op): FORGED: it is not signed with admin's key of the time",
        "user entry 7 (role op): FORGED: its signer op was no administrator",
        "user entry 8 (added mallory): FORGED: its signer mallory is no user",
        "signature 2 (Approved, rev): FORGED: its Ed25519 signature does not hold",
        "signature 3 (Approved, rev): FORGED: it is not signed with rev's key of the time",
    };
    for (const std::string& strExpected : expected)
        EXPECT_TRUE(Finds(report, strExpected))
            << strExpected << "\nfound first: " << report.strFirstBroken;
}

// Events added with INSERT rights alone, their chain recomputed: a "login" that would end a row
// of wrong guesses (unsigned, as the insider cannot sign as the user) ends nothing, and the
// fifth wrong guess still locks the user out; an "export" in another user's name, signed with the
// insider's own key, does not hold. Verify names both.
TEST_P(AccessOn, AnEventWithoutItsUsersKeyEndsNoLockoutAndIsForged) {
    MakeAdministrator();
    std::unique_ptr<CArchive> pOperator = UserLoggedIn("op", "operator");
    UserLoggedIn("rev", "reviewer");
    std::unique_ptr<CArchive> pArchive = Open();
    std::string strText, strError;
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(LogIn(*pArchive, "op", "wrong-pass-" + std::to_string(n), strText),
                  CLogIn::Refused);
    const bool bSqlite = std::string(GetParam()) == "sqlite";
    CDatabase& db = m_pAdmin->Storage();
    const auto InsertEvent = [&](CEventRow event, const CSecret* pKey, const std::string& strKey) {
        event.nId = NextId(db, "event");
        if (event.strAt.empty())
            event.strAt = UtcNow();
        event.strUser = "op";
        event.strHost = "desk-7";
        event.bNamesUser = true;
        const CDigest previous = LastChain(db, "event");
        if (pKey != nullptr) {
            event.strHeads = EventHeadsText(db);
            event.strSignerKey = strKey;
            event.strEd25519 = SignText(
                *pKey,
                EventSignedText(event, ReadArchiveIdentity(db).strArchiveId, HexOf(previous)));
        }
        const std::string strChain = HexOf(Chain(previous, CanonicalEvent(event)));
        ASSERT_TRUE(m_pPlace->Sql(
            "INSERT INTO event (id, at, os_user, host, kind, download_id, details, chain_sha256, "
            "user_id, heads, signer_key, ed25519) VALUES (" +
                std::to_string(event.nId) + ", '" + event.strAt + "', 'op', 'desk-7', '" +
                event.strKind + "', NULL, '" + event.strDetails + "', " +
                (bSqlite ? "X'" + strChain + "'" : "decode('" + strChain + "', 'hex')") + ", '" +
                event.strUserId + "', '" + event.strHeads + "', '" + event.strSignerKey + "', '" +
                event.strEd25519 + "')",
            false, &strError))
            << strError;
    };
    CUserLedger before;
    ASSERT_TRUE(ReadUsers(*m_pAdmin, before, strError)) << strError;
    ASSERT_FALSE(before.users.at("op").strLastLogIn.empty());
    CEventRow login;
    login.strKind = "login";
    login.strDetails = "attempt 40: op (Full Name of op, operator)";
    login.strUserId = "op";
    std::int64_t nNow = 0;
    ASSERT_TRUE(UnixSecondsOfUtc(UtcNow(), nNow));
    login.strAt = UtcText(nNow + 30);  // later than any log-in, within the server's allowance
    const std::int64_t nLogin = NextId(db, "event");
    InsertEvent(login, nullptr, "");
    EXPECT_EQ(LogIn(*pArchive, "op", "wrong-pass-5", strText), CLogIn::Refused);
    EXPECT_EQ(LogIn(*pArchive, "op", "own-op-password", strText), CLogIn::LockedOut) << strText;

    // The insider's own key, unsealed with their own password.
    CUserLedger ledger;
    ASSERT_TRUE(ReadUsers(*m_pAdmin, ledger, strError)) << strError;
    const CUserState& op = ledger.users.at("op");
    // The users' list shows the last log-in that op's key signed, never the row added.
    EXPECT_EQ(op.strLastLogIn, before.users.at("op").strLastLogIn);
    // The users' list shows the last log-in that op's key signed, never the row added.
    EXPECT_EQ(op.strLastLogIn, before.users.at("op").strLastLogIn);
    const std::unique_ptr<CSecret> pOwnKey = KeyOf(op, "own-op-password");
    ASSERT_TRUE(pOwnKey);
    CEventRow exported;
    exported.strKind = "export";
    exported.strDetails = "CSV of records 1 to 6";
    exported.strUserId = "rev";
    InsertEvent(exported, pOwnKey.get(), KeyFingerprint(ledger.users.at("rev").strPublicKey));
    const std::int64_t nExport = NextId(db, "event") - 1;

    // The trail as every list and export shows it.
    std::vector<CEventRow> trail;
    ASSERT_TRUE(ReadAuditTrail(*m_pAdmin, 0, trail, strError)) << strError;
    ASSERT_GE(trail.size(), static_cast<std::size_t>(nExport));
    EXPECT_EQ(trail[nLogin - 1].strDetails,
              "FORGED: it is not signed. It says: attempt 40: op (Full Name of op, operator)");
    EXPECT_EQ(trail[nExport - 2].strForged, "");  // the insider's own failed attempt before it

    const CVerifyReport report = Verify();
    EXPECT_FALSE(report.bIntact);
    for (const std::string& strExpected :
         {"event " + std::to_string(nLogin) + " (login, op): FORGED: it is not signed",
          "event " + std::to_string(nExport) +
              " (export, rev): FORGED: its Ed25519 signature does not hold"})
        EXPECT_TRUE(Finds(report, strExpected))
            << strExpected << "\nfound first: " << report.strFirstBroken;
}

// An erase whose program died between its begin and its end: the next log-in writes, signed, that
// its end is unknown, once; verify still names it unfinished.
TEST_P(AccessOn, TheNextLogInRecordsAnEraseWhoseEndIsUnknown) {
    MakeAdministrator();
    std::unique_ptr<CArchive> pOperator = UserLoggedIn("op", "operator");
    std::string strError, strText;
    const std::int64_t nDownload = Store(*pOperator, strError);
    ASSERT_NE(nDownload, 0) << strError;
    std::int64_t nBegun = 0;
    ASSERT_TRUE(
        pOperator->AddEvent(EVENT_ERASE_BEGUN, nDownload, "erase of 6 records", strError, &nBegun))
        << strError;
    // Begun twenty minutes ago (the program was killed then).
    ASSERT_TRUE(m_pPlace->Sql(
        "UPDATE event SET at = '2026-12-30T08:00:00Z' WHERE id = " + std::to_string(nBegun), true,
        &strError))
        << strError;
    const auto Unknown = [&] {
        std::vector<CEventRow> found;
        for (const CEventRow& event : Events())
            if (event.strKind == EVENT_ERASE_END_UNKNOWN)
                found.push_back(event);
        return found;
    };
    ASSERT_EQ(LogIn(*Open(), "op", "own-op-password", strText), CLogIn::LoggedIn) << strText;
    ASSERT_EQ(Unknown().size(), 1u);
    EXPECT_EQ(Unknown().front().strDetails.rfind("event " + std::to_string(nBegun) +
                                                     ": it never "
                                                     "ended",
                                                 0),
              0u)
        << Unknown().front().strDetails;
    EXPECT_FALSE(Unknown().front().strEd25519.empty());
    ASSERT_EQ(LogIn(*Open(), "admin", ADMIN_PASSWORD, strText), CLogIn::LoggedIn) << strText;
    EXPECT_EQ(Unknown().size(), 1u);
    const CVerifyReport report = Verify();
    ASSERT_EQ(report.unfinishedErases.size(), 1u);
    EXPECT_EQ(report.unfinishedErases.front().nId, nBegun);
}

// A row dated in the future (a workstation's clock ahead, here an event rewritten so) flags every
// later row dated before it, without breaking them; an administrator's "clock corrected" event
// starts afresh, and an operator may not write one.
TEST_P(AccessOn, RowsDatedBeforeTheirPredecessorAreFlaggedUntilTheClockIsCorrected) {
    MakeAdministrator();
    std::unique_ptr<CArchive> pOperator = UserLoggedIn("op", "operator");
    std::string strError;
    std::int64_t nAhead = 0, nBehind = 0, nCorrected = 0, nAfter = 0;
    ASSERT_TRUE(pOperator->AddEvent("print", 0, "a report", strError, &nAhead)) << strError;
    ASSERT_TRUE(m_pPlace->Sql(
        "UPDATE event SET at = '2099-01-01T00:00:00Z' WHERE id = " + std::to_string(nAhead), true,
        &strError))
        << strError;
    ASSERT_TRUE(pOperator->AddEvent("print", 0, "a report", strError, &nBehind)) << strError;
    EXPECT_FALSE(pOperator->AddEvent(EVENT_CLOCK_CORRECTED, 0, "set right", strError));
    ASSERT_TRUE(m_pAdmin->AddEvent(EVENT_CLOCK_CORRECTED, 0, "set right", strError, &nCorrected))
        << strError;
    ASSERT_TRUE(pOperator->AddEvent("print", 0, "a report", strError, &nAfter)) << strError;
    const CVerifyReport report = Verify();
    ASSERT_EQ(report.clockFlags.size(), 1u);
    EXPECT_EQ(report.clockFlags.front().rfind("event " + std::to_string(nBehind) + " is dated ", 0),
              0u)
        << report.clockFlags.front();
    EXPECT_NE(report.clockFlags.front().find("before event " + std::to_string(nAhead) +
                                             " (2099-01-01T00:00:00Z)"),
              std::string::npos)
        << report.clockFlags.front();
}

// The heads kept outside name the users' ledger, the signatures and the anchor: whoever may
// rewrite the archive (the file's owner) and removes the last signature, or replaces the users'
// ledger with one of their own, is caught by them, though every chain still holds.
TEST_P(AccessOn, KeptHeadsCoverTheUsersLedgerTheSignaturesAndTheAnchor) {
    MakeAdministrator();
    std::unique_ptr<CArchive> pOperator = UserLoggedIn("op", "operator");
    std::string strError;
    std::int64_t nDownload = 0;
    CSignatureRow row;
    ASSERT_NO_FATAL_FAILURE(SignedDownload(*pOperator, nDownload, row));
    const CVerifyReport before = Verify();
    ASSERT_TRUE(before.bIntact) << before.strFirstBroken;
    ASSERT_EQ(before.strAnchor.size(), 64u);
    CChainHeads kept;
    kept.strTakenAt = "2026-12-31T10:00:00Z";
    kept.nDownloadId = before.nLastDownload;
    kept.strDownloadChain = before.strDownloadHead;
    kept.nEventId = before.nLastEvent;
    kept.strEventChain = before.strEventHead;
    kept.nUserEntryId = before.nLastUserEntry;
    kept.strUserEntryChain = before.strUserHead;
    kept.nSignatureId = before.nLastSignature;
    kept.strSignatureChain = before.strSignatureHead;
    kept.strAnchor = before.strAnchor;
    CChainHeads read;
    ASSERT_TRUE(ParseChainHeads(ChainHeadsText(kept), read, strError)) << strError;
    EXPECT_EQ(ChainHeadsText(read), ChainHeadsText(kept));
    const auto VerifyKept = [&](const CChainHeads& heads) {
        CVerifyReport report;
        EXPECT_TRUE(VerifyArchive(*Open(), report, strError, &heads)) << strError;
        return report;
    };
    EXPECT_TRUE(VerifyKept(kept).bIntact);
    // Another anchor kept: the users' ledger is not the one the heads were taken of.
    CChainHeads other = kept;
    other.strAnchor = std::string(64, 'a');
    EXPECT_NE(VerifyKept(other).strFirstBroken.find("the users' ledger was replaced"),
              std::string::npos);
    // The last signature removed by the archive's owner (its chain intact: it was the last).
    ASSERT_TRUE(m_pPlace->Sql("DELETE FROM signature", true, &strError)) << strError;
    const CVerifyReport report = VerifyKept(kept);
    EXPECT_FALSE(report.bIntact);
    EXPECT_TRUE(Finds(report,
                      "signature 1, whose chain head was kept on 2026-12-31T10:00:00Z, is "
                      "missing: the archive was cut back or replaced"))
        << report.strFirstBroken;
}

// An archive whose users were made before keys were kept (schema 6): its entries are proved by
// their chain; after the upgrade its first administrator to log in anchors it with a key of
// their own, the others are told to get a new password, and with it their key.
TEST_P(AccessOn, AnArchiveOfUsersWithoutKeysIsAnchoredByItsFirstAdministrator) {
    std::string strError, strText;
    // Schema 6, as it was: no keys' columns, no archive id, no next-row triggers.
    if (std::string(GetParam()) == "postgres") {
        ASSERT_TRUE(m_pPlace->Sql("DROP FUNCTION vexlo_next_row CASCADE; DROP TABLE vexlo_anchor",
                                  true, &strError))
            << strError;
    }
    ASSERT_TRUE(m_pPlace->Sql(
        "DELETE FROM vexlo_archive WHERE name <> 'schema'; UPDATE vexlo_archive SET value = '6' "
        "WHERE name = 'schema'; ALTER TABLE user_entry DROP COLUMN public_key; ALTER TABLE "
        "user_entry DROP COLUMN sealed_key; ALTER TABLE user_entry DROP COLUMN signer_key; ALTER "
        "TABLE user_entry DROP COLUMN ed25519; ALTER TABLE signature DROP COLUMN users_through; "
        "ALTER TABLE signature DROP COLUMN signer_key; ALTER TABLE signature DROP COLUMN ed25519; "
        "ALTER TABLE event DROP COLUMN heads; DROP INDEX event_by_typed_id; ALTER TABLE event DROP "
        "COLUMN typed_id; ALTER TABLE event DROP COLUMN signer_key; ALTER "
        "TABLE event DROP COLUMN ed25519;",
        true, &strError))
        << strError;
    {
        // On a connection opened before: the rows as schema 6 wrote them.
        CDatabase& db = m_pAdmin->Storage();
        ASSERT_EQ(SchemaVersion(db), 6);
        CWriteTransaction transaction(db);
        for (const auto& [pszId, pszRole, pszBy] :
             {std::tuple{"admin", "administrator", ""}, std::tuple{"op", "operator", "admin"}}) {
            CUserEntryRow row = Added(pszId, pszRole);
            row.strBy = pszBy;
            ASSERT_TRUE(
                HashPassword(std::string(pszId) + "-old-password", row.strPasswordHash, strError));
            row.nEventId = AppendEvent(db, "user", 0, "added", pszBy, true);
            InsertUserEntry(db, row);
        }
        transaction.Commit();
    }
    std::unique_ptr<CArchive> pArchive = Open();  // upgraded
    ASSERT_EQ(pArchive->Schema(), ARCHIVE_SCHEMA_VERSION);
    EXPECT_TRUE(Verify().bIntact) << Verify().strFirstBroken;
    EXPECT_TRUE(Verify().strAnchor.empty());
    // The operator first: told to get a new password, nothing anchored.
    EXPECT_EQ(LogIn(*pArchive, "op", "op-old-password", strText), CLogIn::Refused);
    EXPECT_NE(strText.find("set before this archive kept signing keys"), std::string::npos)
        << strText;
    // The administrator anchors.
    EXPECT_EQ(LogIn(*pArchive, "admin", "admin-old-password", strText), CLogIn::LoggedIn)
        << strText;
    const CVerifyReport anchored = Verify();
    EXPECT_TRUE(anchored.bIntact) << anchored.strFirstBroken;
    EXPECT_EQ(anchored.strAnchor.size(), 64u);
    // A new password for the operator, and the operator's own key with the first log-in.
    CUserEntryRow reset;
    reset.strKind = USER_PASSWORD;
    reset.strUserId = "op";
    reset.strReason = "keys";
    ASSERT_TRUE(ChangeUsers(*pArchive, reset, "op-reset-password", strError)) << strError;
    std::unique_ptr<CArchive> pOperator = Open();
    EXPECT_EQ(LogIn(*pOperator, "op", "op-reset-password", strText), CLogIn::MustChange) << strText;
    ASSERT_TRUE(
        ChangeOwnPassword(*pOperator, "op", "op-reset-password", "op-own-new-password", strError))
        << strError;
    const std::int64_t nDownload = Store(*pOperator, strError);
    ASSERT_NE(nDownload, 0) << strError;
    CSignatureRow row = Performed(nDownload);
    ASSERT_TRUE(Sign(*pOperator, row, "op-own-new-password", strError)) << strError;
    const CVerifyReport report = Verify();
    EXPECT_TRUE(report.bIntact) << report.strFirstBroken;
    EXPECT_EQ(report.strAnchor, anchored.strAnchor);
}

// PostgreSQL: the owner's verify keeps the anchor in a table that only the owner writes; a users'
// ledger replaced behind it (its rows deleted by whoever could, a first administrator made anew)
// no longer matches it.
TEST_P(AccessOn, TheOwnerKeepsTheAnchorAndAReplacedLedgerIsFound) {
    if (std::string(GetParam()) != "postgres")
        GTEST_SKIP() << "SQLite keeps no table that only its owner may write";
    MakeAdministrator();
    const CVerifyReport kept = Verify();
    ASSERT_TRUE(kept.bIntact) << kept.strFirstBroken;
    EXPECT_EQ(OwnersAnchor(m_pAdmin->Storage()), kept.strAnchor);
    std::string strError;
    ASSERT_TRUE(m_pPlace->Sql("DELETE FROM user_entry", true, &strError)) << strError;
    CUserEntryRow row = Added("admin", "administrator");
    std::unique_ptr<CArchive> pArchive = Open();
    ASSERT_TRUE(ChangeUsers(*pArchive, row, "another-admin-pass", strError)) << strError;
    const CVerifyReport report = Verify();
    EXPECT_FALSE(report.bIntact);
    EXPECT_NE(report.strAnchor, kept.strAnchor);
    EXPECT_TRUE(Finds(report, "the users' ledger's anchor is " + report.strAnchor +
                                  ", not the one its owner kept (" + kept.strAnchor +
                                  "): the users' ledger was replaced"))
        << report.strFirstBroken;
}

// A lost administrator: the tables' owner (PostgreSQL) adds a new one, which signs itself and
// is believed because its hash sits where only the owner may write; verify says so. On SQLite,
// and for a role without the owner's rights, it is refused with the reason.
TEST_P(AccessOn, TheArchivesOwnerRecoversALostAdministrator) {
    MakeAdministrator();
    std::string strError, strText;
    CUserEntryRow row = Added("rescue", "administrator");
    row.strReason = "the only administrator left the company";
    std::unique_ptr<CArchive> pArchive = Open();
    const bool bPostgres = std::string(GetParam()) == "postgres";
    ASSERT_EQ(RecoverAdministrator(*pArchive, row, "rescue-pass-phrase", strError), bPostgres)
        << strError;
    if (!bPostgres) {
        EXPECT_NE(strError.find("keep a second administrator"), std::string::npos) << strError;
        return;
    }
    EXPECT_EQ(LogIn(*pArchive, "rescue", "rescue-pass-phrase", strText), CLogIn::LoggedIn)
        << strText;
    CUserEntryRow unlock;
    unlock.strKind = USER_UNLOCKED;
    unlock.strUserId = "admin";
    unlock.strReason = "recovered";
    EXPECT_TRUE(ChangeUsers(*pArchive, unlock, "", strError)) << strError;
    const CVerifyReport report = Verify();
    EXPECT_TRUE(report.bIntact) << report.strFirstBroken;
    EXPECT_NE(report.strNote.find("an administrator that the archive's owner added to recover"),
              std::string::npos)
        << report.strNote;
}

// The archive's key cost raised: a user's key is sealed again at the next log-in (the same key
// and password; the password's age unchanged), and opens at the new cost after.
TEST_P(AccessOn, AKeyIsSealedAgainWhenTheArchivesCostRises) {
    MakeAdministrator();
    std::unique_ptr<CArchive> pOperator = UserLoggedIn("op", "operator");
    std::string strError, strText;
    CUserLedger before;
    ASSERT_TRUE(ReadUsers(*m_pAdmin, before, strError)) << strError;
    CUserEntryRow settings;
    settings.strKind = USER_SETTINGS;
    settings.strSettings = "min_length=12;expiry_days=90;idle_minutes=15;key_memory_mib=100";
    settings.strReason = "a stronger seal";
    EXPECT_FALSE(ChangeUsers(*m_pAdmin, settings, "", strError));  // below the least
    settings.strSettings = "min_length=12;expiry_days=90;idle_minutes=15;key_memory_mib=256";
    ASSERT_TRUE(ChangeUsers(*m_pAdmin, settings, "", strError)) << strError;
    ASSERT_EQ(LogIn(*Open(), "op", "own-op-password", strText), CLogIn::LoggedIn) << strText;
    CUserLedger after;
    ASSERT_TRUE(ReadUsers(*m_pAdmin, after, strError)) << strError;
    const CUserState& op = after.users.at("op");
    CSealedKey sealed;
    ASSERT_TRUE(ParseSealedKey(op.strSealedKey, op.strPublicKey, sealed));
    EXPECT_EQ(sealed.cost.nMemoryBytes, std::size_t{256} << 20);
    EXPECT_EQ(op.strPublicKey, before.users.at("op").strPublicKey);
    EXPECT_EQ(op.strPasswordSetAt, before.users.at("op").strPasswordSetAt);
    EXPECT_EQ(LogIn(*Open(), "op", "own-op-password", strText), CLogIn::LoggedIn) << strText;
    EXPECT_TRUE(Verify().bIntact) << Verify().strFirstBroken;
}

// A user disabled who still knows their password (and so can unseal their key) signs with INSERT
// rights, naming a place in the users' ledger from before they were disabled: the place is not
// the signature's own, and it is FORGED.
TEST_P(AccessOn, ASignatureCannotClaimAnEarlierPlaceInTheUsersLedger) {
    MakeAdministrator();
    std::unique_ptr<CArchive> pOperator = UserLoggedIn("op", "operator");
    std::string strError;
    std::int64_t nDownload = 0;
    CSignatureRow row;
    ASSERT_NO_FATAL_FAILURE(SignedDownload(*pOperator, nDownload, row));
    CUserLedger ledger;
    ASSERT_TRUE(ReadUsers(*m_pAdmin, ledger, strError)) << strError;
    const std::unique_ptr<CSecret> pKey = KeyOf(ledger.users.at("op"), "own-op-password");
    ASSERT_TRUE(pKey);
    const std::int64_t nBefore = NextId(m_pAdmin->Storage(), "user_entry") - 1;
    CUserEntryRow disable;
    disable.strKind = USER_DISABLED;
    disable.strUserId = "op";
    disable.strReason = "left";
    ASSERT_TRUE(ChangeUsers(*m_pAdmin, disable, "", strError)) << strError;
    {
        CWriteTransaction transaction(m_pAdmin->Storage());
        row.nEventId =
            AppendEvent(m_pAdmin->Storage(), "signed", nDownload, "Performed", "op", true);
        transaction.Commit();
    }
    row.nUsersThrough = nBefore;  // when op was still active
    InsertSignatureAs(row, *pKey, KeyFingerprint(ledger.users.at("op").strPublicKey));
    std::vector<CSignatureRow> rows;
    ASSERT_TRUE(ReadSignatures(*m_pAdmin, nDownload, rows, strError)) << strError;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].strForged.empty()) << rows[0].strForged;
    EXPECT_EQ(rows[1].strForged, "it names a place in the users' ledger that is not its own");
}

// A signature covers what was signed and the records it names: nobody approves what they
// performed; a record changed behind the archive's back (its SHA-256 made to match) shows the
// signature invalid in verify.
TEST_P(AccessOn, ASignatureIsBoundToItsRecordsAndNobodyApprovesTheirOwnWork) {
    MakeAdministrator();
    std::unique_ptr<CArchive> pOperator = UserLoggedIn("op", "operator");
    std::unique_ptr<CArchive> pReviewer = UserLoggedIn("rev", "reviewer");
    std::string strError;
    const std::int64_t nDownload = Store(*pOperator, strError);
    ASSERT_NE(nDownload, 0) << strError;
    const auto Row = [nDownload](const char* pszMeaning) {
        CSignatureRow row;
        row.strMeaning = pszMeaning;
        row.strSubject = SIGNED_DOWNLOAD;
        row.nDownloadId = nDownload;
        row.nFirstRecord = 1;
        row.nLastRecord = 4;
        row.strContent = "records 2 to 5";
        return row;
    };
    CSignatureRow row = Row("performed");
    ASSERT_TRUE(Sign(*pOperator, row, "own-op-password", strError)) << strError;
    EXPECT_EQ(row.strMeaning, MEANING_PERFORMED);
    EXPECT_EQ(row.strFullName, "Full Name of op");
    row = Row("approved");
    EXPECT_FALSE(Sign(*pOperator, row, "own-op-password", strError));
    EXPECT_NE(strError.find("may not sign as Approved"), std::string::npos) << strError;
    // A reviewer who signed it as Performed may not approve it either.
    row = Row("performed");
    ASSERT_TRUE(Sign(*pReviewer, row, "own-rev-password", strError)) << strError;
    row = Row("approved");
    EXPECT_FALSE(Sign(*pReviewer, row, "own-rev-password", strError));
    EXPECT_NE(strError.find("nobody approves a record that they performed"), std::string::npos)
        << strError;
    std::unique_ptr<CArchive> pApprover = UserLoggedIn("qa", "reviewer");
    row = Row("approved");
    EXPECT_FALSE(Sign(*pApprover, row, "wrong-password", strError));
    EXPECT_NE(strError.find("the password is wrong"), std::string::npos) << strError;
    ASSERT_TRUE(Sign(*pApprover, row, "own-qa-password", strError)) << strError;
    // ... nor perform what they approved: the other order is refused too, before a password
    // attempt is spent on it.
    row = Row("performed");
    EXPECT_FALSE(Sign(*pApprover, row, "own-qa-password", strError));
    EXPECT_NE(strError.find("nobody performs a record that they approved"), std::string::npos)
        << strError;
    std::vector<CSignatureRow> rows;
    ASSERT_TRUE(ReadSignatures(*m_pAdmin, nDownload, rows, strError)) << strError;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.back().strUserId, "qa");
    EXPECT_EQ(rows.back().strMeaning, MEANING_APPROVED);
    CVerifyReport report = Verify();
    EXPECT_TRUE(report.bIntact) << report.strFirstBroken;
    EXPECT_EQ(report.nSignatures, 3);

    // Record 3 of the download (the second that they signed) changed behind the archive's back.
    ASSERT_TRUE(m_pPlace->FlipRecordByte(3, 100));
    report = Verify();
    EXPECT_FALSE(report.bIntact);
    int nInvalid = 0;
    for (const std::string& strBroken : report.broken)
        nInvalid += strBroken.find("the records it signed are no longer download " +
                                   std::to_string(nDownload) + "'s: invalid") != std::string::npos;
    EXPECT_EQ(nInvalid, 3);
}

// Record nId's bytes changed behind the archive's back, its SHA-256 made to match and the
// trigger put back as it was: only what binds the records to what holds them can tell.
bool RewriteRecord(const std::string& strFile, int nId) {
    sqlite3* pDb = nullptr;
    bool bOk = sqlite3_open(strFile.c_str(), &pDb) == SQLITE_OK;
    std::string strRaw;
    sqlite3_stmt* pStmt = nullptr;
    bOk = bOk &&
          sqlite3_prepare_v2(pDb,
                             ("SELECT raw FROM record WHERE id = " + std::to_string(nId)).c_str(),
                             -1, &pStmt, nullptr) == SQLITE_OK &&
          sqlite3_step(pStmt) == SQLITE_ROW;
    // The blob belongs to the statement and is gone once it is finalized, so it is copied first.
    if (bOk)
        strRaw.assign(static_cast<const char*>(sqlite3_column_blob(pStmt, 0)),
                      static_cast<std::size_t>(sqlite3_column_bytes(pStmt, 0)));
    sqlite3_finalize(pStmt);
    // The size is checked before a byte is indexed, since a shorter blob would put the offset
    // outside the string.
    bOk = bOk && strRaw.size() == RECORD_SIZE;
    if (bOk)
        strRaw[AT_CH1_COUNT + 2] = static_cast<char>(strRaw[AT_CH1_COUNT + 2] ^ 0x10);
    const auto Hex = [](const std::string& strBytes) {
        static const char kDigits[] = "0123456789abcdef";
        std::string strHex;
        for (const char c : strBytes) {
            // char may be signed, so without the cast a byte of 0x80 or more could give a negative
            // index. As written, 0xA7 gives "a7".
            strHex += kDigits[static_cast<unsigned char>(c) >> 4];
            strHex += kDigits[static_cast<unsigned char>(c) & 15];
        }
        return strHex;
    };
    const CDigest digest = Sha256(strRaw.data(), strRaw.size());
    // The statements run in this order: the append-only trigger would abort the update, so it goes
    // first and is made again last. The digest is taken from the altered bytes, which leaves the
    // record consistent in itself.
    const std::string strSql =
        "DROP TRIGGER record_no_UPDATE; UPDATE record SET raw = X'" + Hex(strRaw) +
        "', sha256 = X'" + Hex(std::string(digest.begin(), digest.end())) +
        "' WHERE id = " + std::to_string(nId) +
        "; CREATE TRIGGER record_no_UPDATE BEFORE UPDATE ON record BEGIN SELECT RAISE(ABORT, "
        "'the archive is append-only'); END";
    bOk = bOk && sqlite3_exec(pDb, strSql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(pDb);
    return bOk;
}

class CliAccess : public CCliFolderTest {
protected:
    CliAccess() : CCliFolderTest("vexlo-access-") {}
    // The administrator admin, the operator op and the reviewer rev, each with a password of
    // their own (own-password-op, own-password-rev); false when one could not be added.
    bool AddUsers() {
        if (Run("user add admin --name 'Ada Admin' --role administrator --reason 'QA decided'",
                "admin-pass-1\n")
                .nExit != 0)
            return false;
        for (const char* pszUser : {"op operator", "rev reviewer"}) {
            const std::string strUser(pszUser);
            const std::string strId = strUser.substr(0, strUser.find(' '));
            if (Run("user add " + strId + " --name 'Name of " + strId + "' --role " +
                        strUser.substr(strId.size() + 1) + " --reason 'joined QA' --login admin",
                    "admin-pass-1\nfirst-pass-" + strId + "\n")
                        .nExit != 0 ||
                Run("user passwd --login " + strId,
                    "first-pass-" + strId + "\nown-password-" + strId + "\n")
                        .nExit != 0)
                return false;
        }
        return true;
    }
    // vexlo without a terminal (a prompt could not be answered), the passwords as lines of
    // descriptor 3.
    CCliRun Run(const std::string& strArgs, const std::string& strPasswords = "") {
        { std::ofstream(m_dir / "passwords.txt") << strPasswords; }
        return RunVexlo(m_dir,
                        strArgs + " --archive sqlite:access.sqlite" +
                            (strPasswords.empty() ? "" : " --password-fd 3 3<passwords.txt"),
                        "", "setsid -w");
    }
};

// From the first administrator to an approved verdict, as vexlo does it with passwords given
// through a descriptor: the report says who signed, and says it no longer holds once a record
// changed.
TEST_F(CliAccess, AVerdictIsSignedPerformedAndApprovedAndShowsInvalidOnceARecordChanged) {
    CCliRun run = Run("read --device sim --csv first.csv");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    run = Run("verdict --device archive:1 --record 11");
    EXPECT_NE(run.strOut.find("Signatures : none, not under access control"), std::string::npos)
        << run.strOut;

    run = Run("user add admin --name 'Ada Admin' --role administrator --reason 'QA decided'",
              "admin-pass-1\n");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("now under access control"), std::string::npos) << run.strOut;
    // Nobody logged in, a wrong password, and a password on the command line: refused.
    run = Run("archive list");
    EXPECT_EQ(run.nExit, 2);
    EXPECT_NE(run.strErr.find("is under access control: give --login ID"), std::string::npos)
        << run.strErr;
    run = Run("archive list --login admin", "not-the-password\n");
    EXPECT_EQ(run.nExit, 1);
    EXPECT_NE(run.strErr.find("The user id or the password is wrong."), std::string::npos)
        << run.strErr;
    EXPECT_EQ(Run("archive list --login admin --password admin-pass-1").nExit, 2);
    // An administrator reads no counter and saves no records: refused before the counter is
    // touched, and nothing is in the trail.
    run = Run("read --device sim --csv admin.csv --login admin", "admin-pass-1\n");
    EXPECT_EQ(run.nExit, 1) << run.strErr;
    EXPECT_NE(run.strErr.find("Nothing was saved: the user admin is an administrator, who may not"),
              std::string::npos)
        << run.strErr;
    run = Run("list --device sim --login admin", "admin-pass-1\n");
    EXPECT_EQ(run.nExit, 1) << run.strErr;
    EXPECT_NE(run.strErr.find("Nothing was read: the user admin is an administrator, who may not "
                              "download"),
              std::string::npos)
        << run.strErr;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "admin.csv"));
    // A line longer than any password is refused whole, never taken cut: the right password
    // followed by more bytes does not log in.
    run = Run("archive list --login admin", "admin-pass-1" + std::string(5000, 'x') + "\n");
    EXPECT_EQ(run.nExit, 2) << run.strErr;
    EXPECT_NE(run.strErr.find("is longer than 4096 bytes"), std::string::npos) << run.strErr;
    run = Run("archive list --login admin", std::string(4084, 'y') + "admin-pass-1\n");
    EXPECT_EQ(run.nExit, 1) << run.strErr;  // 4096 bytes: taken, and wrong

    for (const char* pszUser : {"op operator", "rev reviewer"}) {
        const std::string strUser(pszUser);
        const std::string strId = strUser.substr(0, strUser.find(' '));
        run = Run("user add " + strUser.substr(0, strId.size()) + " --name 'Name of " + strId +
                      "' --role " + strUser.substr(strId.size() + 1) +
                      " --reason 'joined QA' --login admin",
                  "admin-pass-1\nfirst-pass-" + strId + "\n");
        ASSERT_EQ(run.nExit, 0) << run.strErr;
        run = Run("user passwd --login " + strId,
                  "first-pass-" + strId + "\nown-password-" + strId + "\n");
        ASSERT_EQ(run.nExit, 0) << run.strErr;
    }
    run = Run("read --device sim --csv second.csv --login op", "own-password-op\n");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    const std::string strSign = "sign --device archive:2 --record 11 --meaning ";
    run = Run(strSign + "performed --login op", "own-password-op\nown-password-op\n");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("Performed by Name of op (op)"), std::string::npos) << run.strOut;
    run = Run(strSign + "approved --login op", "own-password-op\nown-password-op\n");
    EXPECT_EQ(run.nExit, 1);
    EXPECT_NE(run.strErr.find("may not sign as Approved"), std::string::npos) << run.strErr;
    run = Run(strSign + "approved --login rev", "own-password-rev\nown-password-rev\n");
    ASSERT_EQ(run.nExit, 0) << run.strErr;

    run = Run("verdict --device archive:2 --record 11 --login rev", "own-password-rev\n");
    EXPECT_NE(run.strOut.find("Signatures : Performed by Name of op (op), "), std::string::npos)
        << run.strOut;
    EXPECT_NE(run.strOut.find("Approved by Name of rev (rev), "), std::string::npos) << run.strOut;
    EXPECT_EQ(run.strOut.find("INVALID"), std::string::npos) << run.strOut;
    run = Run("archive log --kind signed --login rev", "own-password-rev\n");
    EXPECT_NE(run.strOut.find("rev "), std::string::npos) << run.strOut;

    // The audit trail reviewed: a reviewer signs the events shown, an operator may not; and the
    // events as CSV, kept in the trail.
    run =
        Run("archive log --kind signed --review --login op", "own-password-op\nown-password-op\n");
    EXPECT_EQ(run.nExit, 1);
    EXPECT_NE(run.strErr.find("may not review the audit trail"), std::string::npos) << run.strErr;
    run = Run("archive log --kind signed --review --login rev",
              "own-password-rev\nown-password-rev\n");
    EXPECT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_NE(run.strErr.find("Reviewed: Name of rev (rev), "), std::string::npos) << run.strErr;
    run = Run("archive log --user op --csv trail.csv --login rev", "own-password-rev\n");
    EXPECT_EQ(run.nExit, 0) << run.strErr;
    const std::string strCsv = ReadFile(m_dir / "trail.csv");
    EXPECT_EQ(strCsv.rfind("id,at_utc,user_id,os_user,host,kind,download,details\r\n", 0), 0u)
        << strCsv;
    EXPECT_NE(strCsv.find(",op,"), std::string::npos) << strCsv;
    EXPECT_EQ(strCsv.find(",rev,"), std::string::npos) << strCsv;

    // An erase without a backup: an administrator's, with a reason.
    run = Run("delete --device sim --yes --no-backup --login op", "own-password-op\n");
    EXPECT_EQ(run.nExit, 1);
    EXPECT_NE(run.strErr.find("may not erase without a backup"), std::string::npos) << run.strErr;
    run = Run("delete --device sim --yes --no-backup --login admin", "admin-pass-1\n");
    EXPECT_EQ(run.nExit, 2);
    EXPECT_NE(run.strErr.find("needs --reason"), std::string::npos) << run.strErr;
    run =
        Run("delete --device sim --yes --no-backup --reason 'counter sent for repair' --login "
            "admin",
            "admin-pass-1\n");
    EXPECT_EQ(run.nExit, 0) << run.strErr;
    run = Run("archive log --kind 'erase begun' --login admin", "admin-pass-1\n");
    EXPECT_NE(run.strOut.find("reason: counter sent for repair"), std::string::npos) << run.strOut;

    // Record 8 (of the run) rewritten, its SHA-256 with it.
    ASSERT_TRUE(RewriteRecord((m_dir / "access.sqlite").string(), 8));
    run = Run("verdict --device archive:2 --record 11 --login rev", "own-password-rev\n");
    EXPECT_NE(run.strOut.find("INVALID: Approved by Name of rev (rev)"), std::string::npos)
        << run.strOut;
    EXPECT_NE(run.strOut.find("INVALID: Performed by Name of op (op)"), std::string::npos)
        << run.strOut;
    run = Run("archive verify --login rev", "own-password-rev\n");
    EXPECT_EQ(run.nExit, 1);
    EXPECT_NE(run.strErr.find("signature 2: the records it signed are no longer download 2's: "
                              "invalid"),
              std::string::npos)
        << run.strErr;

    // The approval copied to the next place by whoever may write the file: the verdict prints
    // it FORGED, never as signed.
    sqlite3* pDb = nullptr;
    ASSERT_EQ(sqlite3_open((m_dir / "access.sqlite").string().c_str(), &pDb), SQLITE_OK);
    const std::string strColumns = SignatureColumns(true);
    EXPECT_EQ(
        sqlite3_exec(pDb,
                     ("INSERT INTO signature (" + strColumns +
                      ") SELECT (SELECT MAX(id) + 1 FROM signature)" +
                      strColumns.substr(strColumns.find(',')) + " FROM signature WHERE id = 2")
                         .c_str(),
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(pDb);
    run = Run("verdict --device archive:2 --record 11 --login rev", "own-password-rev\n");
    EXPECT_NE(run.strOut.find(
                  "FORGED: a signature that claims Approved by the user id rev, and is none: its "
                  "Ed25519 signature"),
              std::string::npos)
        << run.strOut;
}

// The review queue shows each user what awaits their role, oldest first: an operator the
// downloads to sign as Performed, a reviewer the reviews and approvals (none of their own work)
// and the audit trail since its last review; a record changed after it was signed sends its
// download back, saying why.
TEST_F(CliAccess, TheReviewQueueShowsEachUserWhatAwaitsTheirRole) {
    ASSERT_TRUE(AddUsers());
    const auto Queue = [this](const std::string& strId, const std::string& strArgs = "") {
        return Run("review list" + strArgs + " --login " + strId, "own-password-" + strId + "\n");
    };
    CCliRun run = Queue("op");
    EXPECT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("Awaiting op (operator): 0 items."), std::string::npos) << run.strOut;
    ASSERT_EQ(Run("read --device sim --login op", "own-password-op\n").nExit, 0);
    run = Queue("op");
    EXPECT_NE(run.strOut.find("  download 1: recorded, needs a Performed signature"),
              std::string::npos)
        << run.strOut;
    // Nothing of it awaits a reviewer yet but the audit trail.
    run = Queue("rev");
    EXPECT_EQ(run.strOut.find("download 1"), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("the audit trail: "), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("none reviewed yet: needs a review"), std::string::npos)
        << run.strOut;

    const std::string strSign = "sign --device archive:1 --meaning ";
    ASSERT_EQ(Run(strSign + "performed --login op", "own-password-op\nown-password-op\n").nExit, 0);
    ASSERT_EQ(
        Run(strSign + "performed --record 11 --login op", "own-password-op\nown-password-op\n")
            .nExit,
        0);
    run = Queue("op");
    EXPECT_NE(run.strOut.find("0 items"), std::string::npos) << run.strOut;
    run = Queue("rev", " --json");
    EXPECT_NE(run.strOut.find("{\"kind\": \"download\", \"what\": \"download 1\", \"since\": "),
              std::string::npos)
        << run.strOut;
    EXPECT_NE(run.strOut.find("\"stage\": \"performed\", \"needs\": \"a review\""),
              std::string::npos)
        << run.strOut;
    EXPECT_NE(run.strOut.find("\"what\": \"the verdict of records 6 to 11 of download 1\""),
              std::string::npos)
        << run.strOut;
    ASSERT_EQ(Run(strSign + "reviewed --login rev", "own-password-rev\nown-password-rev\n").nExit,
              0);
    run = Queue("rev");
    EXPECT_NE(run.strOut.find("download 1: reviewed, needs an approval"), std::string::npos)
        << run.strOut;
    ASSERT_EQ(Run(strSign + "approved --login rev", "own-password-rev\nown-password-rev\n").nExit,
              0);
    run = Queue("rev");
    EXPECT_EQ(run.strOut.find("  download 1:"), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("the verdict of records 6 to 11 of download 1: performed, needs a "
                              "review"),
              std::string::npos)
        << run.strOut;
    // The trail reviewed: only what came after the review awaits.
    ASSERT_EQ(Run("archive log --review --login rev", "own-password-rev\nown-password-rev\n").nExit,
              0);
    run = Queue("rev");
    EXPECT_NE(run.strOut.find(", the last reviewed: needs a review"), std::string::npos)
        << run.strOut;

    // Record 8 rewritten with its SHA-256: every signature of the download falls, and it is
    // back in the operator's queue, saying why.
    ASSERT_TRUE(RewriteRecord((m_dir / "access.sqlite").string(), 8));
    run = Queue("op");
    EXPECT_NE(run.strOut.find("download 1: recorded, needs a Performed signature\n      the "
                              "records changed after Name of op (op) signed them as Performed on "),
              std::string::npos)
        << run.strOut;
    run = Queue("rev");
    EXPECT_EQ(run.strOut.find("  download 1:"), std::string::npos) << run.strOut;
    EXPECT_EQ(Run("review list").nExit, 2);  // nobody logged in
}

// Every excursion among a download's records is dispositioned before the download is approved:
// an outcome from the short list (a deviation opened with its number) and a comment, by a
// reviewer; an acknowledgement alone is none. The queue says what is missing meanwhile.
TEST_F(CliAccess, AnExcursionWithoutADispositionKeepsItsDownloadFromApproval) {
    ASSERT_TRUE(AddUsers());
    const auto Rev = [this](const std::string& strArgs, int nPasswords = 1) {
        std::string strPasswords;
        for (int n = 0; n < nPasswords; ++n)
            strPasswords += "own-password-rev\n";
        return Run(strArgs + " --login rev", strPasswords);
    };
    ASSERT_EQ(Run("read --device sim --login op", "own-password-op\n").nExit, 0);
    // The run of records 22 to 25 in the filling room, above its alert level at 0.5 µm.
    ASSERT_EQ(Rev("room add 'Filling room' --class 'Grade B' --occupancy at-rest --area 24 "
                  "--locations 2")
                  .nExit,
              0);
    ASSERT_EQ(Rev("room assign --device archive:1 --record 25 --room 'Filling room' --batch "
                  "MF-2026-11")
                  .nExit,
              0);
    ASSERT_EQ(Rev("levels set --room 'Filling room' --size 0.5 --alert 1000 --from 2026-01-01 "
                  "--reason 'from last year'")
                  .nExit,
              0);
    ASSERT_EQ(Run("sign --device archive:1 --meaning performed --login op",
                  "own-password-op\nown-password-op\n")
                  .nExit,
              0);
    ASSERT_EQ(Rev("sign --device archive:1 --meaning reviewed", 2).nExit, 0);
    CCliRun run = Rev("trend --room 'Filling room' --json");
    std::vector<std::string> keys;
    for (std::size_t nAt = run.strOut.find("\"key\": \"excursion/"); nAt != std::string::npos;
         nAt = run.strOut.find("\"key\": \"excursion/", nAt + 1)) {
        const std::size_t nFrom = nAt + 8;
        keys.push_back(run.strOut.substr(nFrom, run.strOut.find('"', nFrom) - nFrom));
    }
    ASSERT_EQ(keys.size(), 6u) << run.strOut;  // 0.5 µm at 4 records, 5 µm at 2
    run = Rev("review list");
    EXPECT_NE(run.strOut.find("download 1 (Filling room): reviewed, needs a disposition of 6 "
                              "excursions"),
              std::string::npos)
        << run.strOut;
    run = Rev("sign --device archive:1 --meaning approved", 2);
    EXPECT_EQ(run.nExit, 1);
    EXPECT_NE(run.strErr.find("Nothing was signed: 6 excursions of these records have no "
                              "disposition yet ("),
              std::string::npos)
        << run.strErr;
    // A deviation is opened by its number; an acknowledgement alone is no disposition.
    const std::string strAck = "ack --room 'Filling room' --comment 'line stopped' --flag ";
    run = Rev(strAck + keys[0] + " --outcome deviation-opened");
    EXPECT_EQ(run.nExit, 2);
    EXPECT_NE(run.strErr.find("a deviation opened is named by its number"), std::string::npos)
        << run.strErr;
    EXPECT_EQ(Rev(strAck + keys[0] + " --outcome fine").nExit, 2);
    ASSERT_EQ(Rev(strAck + keys[0] + " --outcome deviation-opened --reference DEV-2026-114").nExit,
              0);
    ASSERT_EQ(Rev(strAck + keys[1]).nExit, 0);
    for (std::size_t n = 2; n < keys.size(); ++n)
        ASSERT_EQ(Rev(strAck + keys[n] + " --outcome no-impact").nExit, 0);
    run = Rev("review list");
    EXPECT_NE(run.strOut.find("needs a disposition of 1 excursion\n"), std::string::npos)
        << run.strOut;
    ASSERT_EQ(Rev(strAck + keys[1] + " --outcome impact-assessed --reference CAPA-7").nExit, 0);
    run = Rev("trend --room 'Filling room' --json");
    EXPECT_NE(run.strOut.find("\"disposition\": {\"outcome\": \"deviation opened\", "
                              "\"reference\": \"DEV-2026-114\", \"user\": \"rev\""),
              std::string::npos)
        << run.strOut;
    run = Rev("trend --room 'Filling room'");
    EXPECT_NE(run.strOut.find("dispositioned by rev on "), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find(": impact assessed (CAPA-7): line stopped"), std::string::npos)
        << run.strOut;
    run = Rev("review list");
    EXPECT_NE(run.strOut.find("download 1 (Filling room): reviewed, needs an approval"),
              std::string::npos)
        << run.strOut;
    run = Rev("sign --device archive:1 --meaning approved", 2);
    EXPECT_EQ(run.nExit, 0) << run.strErr;
    run = Rev("review list");
    EXPECT_EQ(run.strOut.find("  download 1"), std::string::npos) << run.strOut;

    // The batch's record: the run in its room, approved, every excursion with its disposition.
    run = Rev("review batch MF-2026-11");
    EXPECT_EQ(run.nExit, 0) << run.strErr;
    for (const char* pszPart :
         {"BATCH RECORD", "Batch:            MF-2026-11", "0 excursions without a disposition",
          "Filling room: records 22 to 25 of download 1, a classification run", "Review: approved",
          "Signatures: the download: Performed by Name of op (op), ",
          "the download: Approved by Name of rev (rev), ", "Excursions: 6",
          "dispositioned by rev on ", ": deviation opened (DEV-2026-114): line stopped"})
        EXPECT_NE(run.strOut.find(pszPart), std::string::npos) << pszPart << "\n" << run.strOut;
    run = Rev("review batch MF-2026-11 --json");
    EXPECT_NE(run.strOut.find("{\"batch\": \"MF-2026-11\", \"undisposed\": 0, \"assignments\": "
                              "[{\"entry\": 2, \"room\": \"Filling room\", \"download\": 1"),
              std::string::npos)
        << run.strOut;
    run = Rev("review batch MF-2026-11 --pdf batch.pdf");
    EXPECT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("Saved the record of batch MF-2026-11 (1 page) to "),
              std::string::npos)
        << run.strOut;
    EXPECT_NE(Rev("archive log --kind print")
                  .strOut.find("the record of batch MF-2026-11 as PDF "
                               "to "),
              std::string::npos);
    run = Rev("review batch LOT-NONE");
    EXPECT_NE(run.strOut.find("No records are assigned to the batch LOT-NONE."), std::string::npos)
        << run.strOut;
}

// Runs each AccessOn test once per engine and puts the engine's name at the end of the test's
// name. CliAccess is not parameterized and uses SQLite only.
INSTANTIATE_TEST_SUITE_P(Engines, AccessOn, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
