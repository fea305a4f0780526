// VexloSoft tests — the record archive on both engines: downloads kept whole and once,
// append-only, every change found by verify, bad archives refused with a reason.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "../unit/WatchedSimBackend.h"
#include "ArchiveEngines.h"
#include "access/AccessControl.h"
#include "archive/Archive.h"
#include "archive/ArchiveSchema.h"
#include "device/CommFuntion.h"
#include "device/CounterCheck.h"
#include "device/RecordStore.h"
#include "device/UsbIF.h"
#include "link/DeviceUri.h"
#include "session/CounterErase.h"
#include "session/DownloadArchiving.h"
#include "sim/RecordBuilder.h"
#include "sim/SimBackend.h"
#include "store/ArchiveUri.h"
#include "store/Sha256.h"

namespace fs = std::filesystem;

namespace {

std::vector<CRecordBlock> Records(int nCount, int nFirst = 0) {
    std::vector<CRecordBlock> blocks;
    CSimRecord r;
    r.nSerial = 508117;
    for (int n = nFirst; n < nFirst + nCount; ++n) {
        r.nSecond = static_cast<unsigned>(n % 60);
        r.nMinute = static_cast<unsigned>(n / 60 % 60);
        r.rawCounts = {n, 2 * n, 3 * n, 4 * n, 5 * n, 6 * n};
        blocks.push_back(r.Encode());
    }
    return blocks;
}

CDownloadFacts Facts(int nReported, const char* pszOutcome = OUTCOME_COMPLETE) {
    CDownloadFacts facts;
    facts.strStartedAt = "2026-12-16T08:00:00Z";
    facts.strEndedAt = "2026-12-16T08:00:05Z";
    facts.strProgram = "vexlo test";
    facts.strDeviceUri = "sim:test.raw";
    facts.nReportedCount = nReported;
    facts.strOutcome = pszOutcome;
    return facts;
}

std::string ReadBytes(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ArchiveOn : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        m_pPlace = std::make_unique<CTestArchive>(GetParam());
        if (!m_pPlace->IsAvailable()) {
            if (PostgresRequired())
                FAIL() << m_pPlace->WhyUnavailable();
            GTEST_SKIP() << m_pPlace->WhyUnavailable();
        }
    }
    std::unique_ptr<CArchive> Open() {
        std::string strError;
        std::unique_ptr<CArchive> pArchive = CArchive::Open(m_pPlace->Uri(), strError);
        EXPECT_TRUE(pArchive) << strError;
        return pArchive;
    }
    std::int64_t Store(CArchive& archive, const std::vector<CRecordBlock>& records,
                       const char* pszOutcome = OUTCOME_COMPLETE) {
        std::int64_t nId = 0;
        std::string strError;
        EXPECT_TRUE(archive.StoreDownload(Facts(static_cast<int>(records.size()), pszOutcome),
                                          records, nId, strError))
            << strError;
        return nId;
    }
    CVerifyReport Verify(CArchive& archive) {
        CVerifyReport report;
        std::string strError;
        EXPECT_TRUE(VerifyArchive(archive, report, strError)) << strError;
        return report;
    }
    std::int64_t Count(const char* pszTable) {
        std::unique_ptr<CArchive> pArchive = Open();
        CVerifyReport report = Verify(*pArchive);
        return std::string(pszTable) == "record"     ? report.nRecords
               : std::string(pszTable) == "download" ? report.nDownloads
                                                     : report.nEvents;
    }
    std::unique_ptr<CTestArchive> m_pPlace;
};

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(HexOf(Sha256("abc", 3)),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(HexOf(Sha256("", 0)),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    CSha256 pieces;
    pieces.Update("a", 1);
    pieces.Update("bc", 2);
    EXPECT_EQ(pieces.Final(), Sha256("abc", 3));
}

TEST(ArchiveUri, KindsAndMaskedPasswords) {
    CArchiveLocation location;
    std::string strError;
    ASSERT_TRUE(ParseArchiveUri("sqlite:/tmp/a b.sqlite", location, strError));
    EXPECT_EQ(location.kind, CArchiveKind::Sqlite);
    EXPECT_EQ(location.strTarget, "/tmp/a b.sqlite");
    ASSERT_TRUE(ParseArchiveUri("postgres://h/db", location, strError));
    EXPECT_EQ(location.kind, CArchiveKind::Postgres);
    ASSERT_TRUE(ParseArchiveUri("none", location, strError));
    EXPECT_EQ(location.kind, CArchiveKind::None);
    for (const char* pszBad : {"", "sqlite:", "mysql://x", "file.sqlite"})
        EXPECT_FALSE(ParseArchiveUri(pszBad, location, strError)) << pszBad;

    const struct {
        const char *pszIn, *pszOut;
    } kMasks[] = {
        {"postgresql://ann:s3cret@db.lab/vexlo", "postgresql://ann:***@db.lab/vexlo"},
        {"postgres://ann@db.lab/vexlo", "postgres://ann@db.lab/vexlo"},
        {"postgresql://db.lab/vexlo?user=ann&password=s3cret&sslmode=require",
         "postgresql://db.lab/vexlo?user=ann&password=***&sslmode=require"},
        {"unknown archive \"postgresql://a:b:c@h/d\"",
         "unknown archive \"postgresql://a:***@h/d\""},
    };
    for (const auto& c : kMasks)
        EXPECT_EQ(MaskPasswords(c.pszIn), c.pszOut);
}

// A password is never taken from the URI, however it is written, and no refusal repeats it;
// libpq takes it from PGPASSWORD, ~/.pgpass or a service file.
TEST(ArchiveUri, APasswordInTheUriIsRefusedWithoutShowingIt) {
    for (const char* pszUri : {
             "postgresql://ann:Zq8vWx@db.lab/vexlo",
             "postgresql://ann:Zq8%zzvWx@db.lab/vexlo",  // a bad escape, which libpq quotes
             "postgresql://ann:Zq8/vWx@db.lab/vexlo",
             "postgresql://ann:Zq8?vWx@db.lab/vexlo",
             "postgresql://ann:Zq8#vWx@db.lab/vexlo",
             "postgresql://ann:Zq8@vWx@db.lab/vexlo",
             "postgres://ann:Zq8vWx@[::1]:5432/vexlo",
             "postgresql://db.lab/vexlo?password=Zq8vWx",
             "postgresql://db.lab/vexlo?user=ann&PassWord=Zq8vWx&sslmode=disable",
             "postgresql://db.lab/vexlo?passw%6Frd=Zq8vWx",
         }) {
        CArchiveLocation location;
        std::string strError;
        EXPECT_FALSE(ParseArchiveUri(pszUri, location, strError)) << pszUri;
        EXPECT_NE(strError.find("PGPASSWORD"), std::string::npos) << strError;
        EXPECT_FALSE(CArchive::Open(pszUri, strError)) << pszUri;
        for (const char* pszPart : {"Zq8", "vWx"})
            EXPECT_EQ(strError.find(pszPart), std::string::npos) << pszUri << ": " << strError;
    }
    for (const char* pszUri :
         {"postgresql://", "postgresql://ann@db.lab:5433/vexlo", "postgres://[::1]:5432/vexlo",
          "postgresql://db.lab/vexlo?user=ann&passfile=/etc/vexlo.pgpass",
          "postgresql://db.lab/vexlo?application_name=a%40b%3Ac"}) {
        CArchiveLocation location;
        std::string strError;
        EXPECT_TRUE(ParseArchiveUri(pszUri, location, strError)) << pszUri << ": " << strError;
    }
}

// The default archive's place comes from the environment, never from the working folder.
TEST(ArchiveUri, TheDefaultPlaceIsAnAbsoluteDataFolderOrNone) {
    const struct {
        const char *pszXdg, *pszHome, *pszLocalAppData, *pszPath;
    } kCases[] = {
        {"/data", "/home/u", nullptr, "/data/VexloSoft/archive.sqlite"},
        {"relative/data", "/home/u", nullptr, "/home/u/.local/share/VexloSoft/archive.sqlite"},
        {"", "/home/u", nullptr, "/home/u/.local/share/VexloSoft/archive.sqlite"},
        {nullptr, "relative/home", nullptr, ""},
        {nullptr, nullptr, "/appdata", ""},  // LOCALAPPDATA is Windows's
    };
    const char* kNames[] = {"XDG_DATA_HOME", "HOME", "LOCALAPPDATA"};
    std::vector<std::pair<bool, std::string>> saved;
    for (const char* pszName : kNames) {
        const char* psz = std::getenv(pszName);
        saved.emplace_back(psz != nullptr, psz != nullptr ? psz : "");
    }
    const auto Set = [](const char* pszName, const char* pszValue) {
        if (pszValue == nullptr)
            ::unsetenv(pszName);
        else
            ::setenv(pszName, pszValue, 1);
    };
    for (const auto& c : kCases) {
        Set("XDG_DATA_HOME", c.pszXdg);
        Set("HOME", c.pszHome);
        Set("LOCALAPPDATA", c.pszLocalAppData);
        EXPECT_EQ(DefaultArchivePath(), c.pszPath)
            << (c.pszXdg ? c.pszXdg : "-") << " " << (c.pszHome ? c.pszHome : "-");
        if (*c.pszPath == '\0') {
            std::string strError;
            EXPECT_FALSE(CArchive::Open(DefaultArchiveUri(), strError));
            EXPECT_NE(strError.find("sqlite: names no file"), std::string::npos) << strError;
        }
    }
    for (std::size_t n = 0; n < saved.size(); ++n)
        Set(kNames[n], saved[n].first ? saved[n].second.c_str() : nullptr);
}

TEST(ArchiveOpen, AnUnreachableServerIsToldWithoutThePassword) {
    std::string strError;
    EXPECT_FALSE(CArchive::Open("postgresql://ann@127.0.0.1:9/vexlo?connect_timeout=2", strError));
    EXPECT_NE(strError.find("cannot be opened"), std::string::npos) << strError;
}

// What SQLite keeps in memory, and its URI file names, which may name such a database, are no
// archive: refused before anything is made on disk.
TEST(ArchiveOpen, ADatabaseThatKeepsNothingIsRefusedAndNothingIsMade) {
    const fs::path folder =
        fs::temp_directory_path() / ("vexlo-memory-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    for (const char* pszUri :
         {"sqlite::memory:", "sqlite:file::memory:", "sqlite:file:x?mode=memory",
          "sqlite:file:y.sqlite?vfs=memdb", "sqlite:file:z.sqlite"}) {
        std::string strError;
        EXPECT_FALSE(CArchive::Open(pszUri, strError)) << pszUri;
        EXPECT_NE(strError.find("keep nothing once the program ends"), std::string::npos)
            << strError;
    }
    EXPECT_TRUE(fs::is_empty(folder));
    fs::current_path(before);
    fs::remove_all(folder);
}

TEST_P(ArchiveOn, ADownloadComesBackByteForByteWithItsFacts) {
    std::unique_ptr<CArchive> pArchive = Open();
    ASSERT_TRUE(pArchive);
    const std::vector<CRecordBlock> records = Records(50);
    const std::int64_t nId = Store(*pArchive, records);
    ASSERT_EQ(nId, 1);

    CDownloadRow row;
    std::vector<CRecordBlock> loaded;
    std::string strError;
    ASSERT_TRUE(pArchive->LoadDownload(0, row, loaded, strError)) << strError;  // the latest
    EXPECT_TRUE(loaded == records);
    EXPECT_EQ(row.nId, 1);
    EXPECT_EQ(row.nCounterSerial, 508117);
    EXPECT_EQ(row.nReportedCount, 50);
    EXPECT_EQ(row.nReceivedCount, 50);
    EXPECT_EQ(row.strOutcome, "complete");
    EXPECT_EQ(row.strDeviceUri, "sim:test.raw");
    EXPECT_FALSE(row.strUser.empty());
    EXPECT_FALSE(row.strHost.empty());
    // The digest of the raw records in order: what sha256sum says of the download's raw dump.
    std::string strDump;
    for (const CRecordBlock& block : records)
        strDump.append(block.begin(), block.end());
    EXPECT_EQ(row.strRecordsSha256, HexOf(Sha256(strDump.data(), strDump.size())));
    EXPECT_LE(row.strFirstSampledAt, row.strLastSampledAt);

    std::vector<CEventRow> events;
    ASSERT_TRUE(pArchive->Events(nId, events, strError)) << strError;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].strKind, "download");
    EXPECT_FALSE(pArchive->LoadDownload(7, row, loaded, strError));
    EXPECT_NE(strError.find("no download 7"), std::string::npos) << strError;
    EXPECT_TRUE(Verify(*pArchive).bIntact);
}

TEST_P(ArchiveOn, RecordsAreStoredOnceAndADownloadKeepsItsOrder) {
    std::unique_ptr<CArchive> pArchive = Open();
    ASSERT_TRUE(pArchive);
    const std::vector<CRecordBlock> first = Records(30);
    Store(*pArchive, first);
    // Overlapping: the last 10 of the first again, 10 new, in another order.
    std::vector<CRecordBlock> second = Records(20, 20);
    std::reverse(second.begin(), second.end());
    const std::int64_t nSecond = Store(*pArchive, second, OUTCOME_STOPPED);
    const CVerifyReport report = Verify(*pArchive);
    EXPECT_TRUE(report.bIntact) << report.strFirstBroken;
    EXPECT_EQ(report.nRecords, 40);
    EXPECT_EQ(report.nDownloads, 2);
    CDownloadRow row;
    std::vector<CRecordBlock> loaded;
    std::string strError;
    ASSERT_TRUE(pArchive->LoadDownload(nSecond, row, loaded, strError)) << strError;
    EXPECT_TRUE(loaded == second);
    EXPECT_EQ(row.strOutcome, "stopped");

    std::vector<CDownloadRow> rows;
    ASSERT_TRUE(pArchive->ListDownloads({}, rows, strError)) << strError;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].nId, nSecond) << "newest first";
    CDownloadFilter other;
    other.nCounterSerial = 1;
    ASSERT_TRUE(pArchive->ListDownloads(other, rows, strError));
    EXPECT_TRUE(rows.empty());
    CDownloadFilter since;
    since.strSinceUtc = "2026-12-17T00:00:00Z";
    ASSERT_TRUE(pArchive->ListDownloads(since, rows, strError));
    EXPECT_TRUE(rows.empty());
}

TEST_P(ArchiveOn, AFailedDownloadKeepsWhatArrived) {
    std::unique_ptr<CArchive> pArchive = Open();
    ASSERT_TRUE(pArchive);
    std::int64_t nId = 0;
    std::string strError;
    ASSERT_TRUE(pArchive->StoreDownload(Facts(40, OUTCOME_FAILED), Records(3), nId, strError));
    ASSERT_TRUE(pArchive->StoreDownload(Facts(0, OUTCOME_FAILED), {}, nId, strError)) << strError;
    CDownloadRow row;
    std::vector<CRecordBlock> loaded;
    ASSERT_TRUE(pArchive->LoadDownload(1, row, loaded, strError));
    EXPECT_EQ(loaded.size(), 3u);
    EXPECT_EQ(row.nReportedCount, 40);
    EXPECT_EQ(row.strOutcome, "failed");
    EXPECT_TRUE(Verify(*pArchive).bIntact);
}

TEST_P(ArchiveOn, TheEngineRefusesEveryUpdateAndDelete) {
    {
        std::unique_ptr<CArchive> pArchive = Open();
        ASSERT_TRUE(pArchive);
        Store(*pArchive, Records(5));
    }
    for (const char* pszSql : {"UPDATE record SET mode = 'AUTO'", "DELETE FROM record",
                               "DELETE FROM download", "UPDATE download SET outcome = 'complete'",
                               "DELETE FROM event", "UPDATE vexlo_archive SET value = '1'"}) {
        std::string strError;
        EXPECT_FALSE(m_pPlace->Sql(pszSql, false, &strError)) << pszSql;
        EXPECT_NE(strError.find("append-only"), std::string::npos) << pszSql << ": " << strError;
    }
    EXPECT_EQ(Count("record"), 5);
}

// Each change an intruder could make, and what verify names.
TEST_P(ArchiveOn, VerifyNamesTheFirstChangedRemovedOrInsertedRow) {
    const auto Sql = [](const char* pszSql) {
        return [pszSql](CTestArchive& place) { return place.Sql(pszSql, true); };
    };
    // A crafted list of record ids, the smallest 64-bit id there can be and 1, whose distance
    // overflows: verify names the download and goes on, instead of stopping on a vector sized
    // by that distance.
    const bool bSqlite = GetParam() == std::string("sqlite");
    const std::string strFarApart = std::string("UPDATE download SET record_ids = ") +
                                    (bSqlite ? "X'80000000000000000000000000000001'"
                                             : "'\\x80000000000000000000000000000001'::bytea") +
                                    " WHERE id = 1";
    const struct {
        std::function<bool(CTestArchive&)> tamper;
        const char* pszNamed;
    } kCases[] = {
        {[](CTestArchive& place) { return place.FlipRecordByte(2, 100); }, "record 2"},
        {Sql("DELETE FROM download WHERE id = 2"), "download 3"},
        {Sql("DELETE FROM download WHERE id = 3"), "event 3"},
        {Sql("UPDATE event SET details = 'nothing happened' WHERE id = 2"), "event 2"},
        {Sql("UPDATE download SET outcome = 'complete' WHERE id = 1"), "download 1"},
        {Sql("UPDATE download SET record_ids = substr(record_ids, 9) WHERE id = 1"), "download 1"},
        {[&strFarApart](CTestArchive& place) { return place.Sql(strFarApart, true); },
         "download 1"},
        {Sql("INSERT INTO event (id, at, os_user, host, kind, download_id, details, chain_sha256) "
             "SELECT 99, at, os_user, host, kind, NULL, details, chain_sha256 FROM event "
             "WHERE id = 1"),
         "event 99"},
    };
    for (const auto& c : kCases) {
        CTestArchive place(GetParam());
        std::string strError;
        std::unique_ptr<CArchive> pArchive = CArchive::Open(place.Uri(), strError);
        ASSERT_TRUE(pArchive) << strError;
        std::int64_t nId = 0;
        for (int n = 0; n < 3; ++n)
            ASSERT_TRUE(
                pArchive->StoreDownload(Facts(4, n == 0 ? OUTCOME_STOPPED : OUTCOME_COMPLETE),
                                        Records(4, 4 * n), nId, strError))
                << strError;
        pArchive.reset();
        ASSERT_TRUE(c.tamper(place)) << c.pszNamed;
        pArchive = CArchive::Open(place.Uri(), strError);
        ASSERT_TRUE(pArchive) << strError;
        CVerifyReport report;
        ASSERT_TRUE(VerifyArchive(*pArchive, report, strError)) << strError;
        EXPECT_FALSE(report.bIntact) << c.pszNamed;
        EXPECT_EQ(report.strFirstBroken.rfind(c.pszNamed, 0), 0u)
            << "expected " << c.pszNamed << ", got: " << report.strFirstBroken;
    }
}

// An archive whose append-only protection is gone is not intact, whatever its rows say: a
// trigger dropped, replaced by one that lets everything pass, or disabled.
TEST_P(ArchiveOn, VerifyFindsTheAppendOnlyProtectionGone) {
    {
        std::unique_ptr<CArchive> pArchive = Open();
        ASSERT_TRUE(pArchive);
        Store(*pArchive, Records(3));
        CVerifyReport report;
        std::string strError;
        ASSERT_TRUE(VerifyArchive(*pArchive, report, strError)) << strError;
        EXPECT_TRUE(report.bIntact) << report.strFirstBroken;
        // The tests' role made the tables: the note says what it could do.
        EXPECT_EQ(report.strNote.empty(), GetParam() == std::string("sqlite")) << report.strNote;
    }
    // Each breach in turn, then mended (SQLite's second case replaces what the first dropped).
    struct CBreach {
        const char* pszSql;
        const char* pszTold;
        const char* pszMend;
    };
    const std::vector<CBreach> cases =
        GetParam() == std::string("sqlite")
            ? std::vector<CBreach>{{"DROP TRIGGER event_no_DELETE",
                                    "trigger event_no_DELETE is missing", nullptr},
                                   {"CREATE TRIGGER event_no_DELETE BEFORE DELETE ON event BEGIN "
                                    "SELECT 1; END",
                                    "trigger event_no_DELETE was changed", nullptr}}
            : std::vector<CBreach>{
                  {"ALTER TABLE record DISABLE TRIGGER record_append_only",
                   "trigger record_append_only is disabled",
                   "ALTER TABLE record ENABLE TRIGGER record_append_only"},
                  {"DROP TRIGGER download_no_truncate ON download",
                   "trigger download_no_truncate is missing",
                   "CREATE TRIGGER download_no_truncate BEFORE TRUNCATE ON download FOR EACH "
                   "STATEMENT EXECUTE FUNCTION vexlo_append_only()"},
                  {"CREATE OR REPLACE FUNCTION vexlo_append_only() RETURNS trigger LANGUAGE "
                   "plpgsql AS $$ BEGIN RETURN OLD; END $$",
                   "vexlo_append_only, was changed", nullptr}};
    for (const CBreach& c : cases) {
        std::string strError;
        ASSERT_TRUE(m_pPlace->Sql(c.pszSql, false, &strError)) << c.pszSql << ": " << strError;
        std::unique_ptr<CArchive> pArchive = Open();
        ASSERT_TRUE(pArchive);
        CVerifyReport report;
        ASSERT_TRUE(VerifyArchive(*pArchive, report, strError)) << strError;
        EXPECT_FALSE(report.bIntact) << c.pszSql;
        EXPECT_NE(report.strFirstBroken.find(c.pszTold), std::string::npos)
            << c.pszSql << ": " << report.strFirstBroken;
        if (c.pszMend != nullptr) {
            ASSERT_TRUE(m_pPlace->Sql(c.pszMend, false, &strError)) << strError;
        }
    }
}

TEST_P(ArchiveOn, ANewerSchemaIsRefusedAndLeftAsItIs) {
    {
        std::unique_ptr<CArchive> pArchive = Open();
        ASSERT_TRUE(pArchive);
        Store(*pArchive, Records(2));
    }
    const std::string strNewer = std::to_string(ARCHIVE_SCHEMA_VERSION + 1);
    ASSERT_TRUE(m_pPlace->Sql(
        "UPDATE vexlo_archive SET value = '" + strNewer + "' WHERE name = 'schema'", true));
    const std::string strBefore = m_pPlace->File().empty() ? "" : ReadBytes(m_pPlace->File());
    std::string strError;
    EXPECT_FALSE(CArchive::Open(m_pPlace->Uri(), strError));
    EXPECT_NE(strError.find("newer VexloSoft (schema " + strNewer), std::string::npos) << strError;
    if (!m_pPlace->File().empty()) {
        EXPECT_EQ(ReadBytes(m_pPlace->File()), strBefore);
    }
}

// Two workstations archive overlapping downloads of the same counter at the same moment.
TEST_P(ArchiveOn, TwoProcessesArchivingAtOnceStoreEachRecordOnce) {
    ASSERT_TRUE(Open());  // the tables exist before the race
    const std::vector<CRecordBlock> first = Records(6000), second = Records(6000, 3000);
    int fdGo[2];
    ASSERT_EQ(::pipe(fdGo), 0);
    std::vector<pid_t> children;
    for (const std::vector<CRecordBlock>* pRecords : {&first, &second}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fdGo[1]);
            std::string strError;
            std::unique_ptr<CArchive> pArchive = CArchive::Open(m_pPlace->Uri(), strError);
            char ch;
            const bool bGo = ::read(fdGo[0], &ch, 1) == 0;  // both start when the pipe closes
            std::int64_t nId = 0;
            const bool bOk =
                bGo && pArchive && pArchive->StoreDownload(Facts(6000), *pRecords, nId, strError);
            if (!bOk)
                std::fprintf(stderr, "%s\n", strError.c_str());
            ::_exit(bOk ? 0 : 1);
        }
        children.push_back(pid);
    }
    ::close(fdGo[0]);
    ::close(fdGo[1]);
    for (pid_t pid : children) {
        int nStatus = 0;
        ::waitpid(pid, &nStatus, 0);
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
    }
    std::unique_ptr<CArchive> pArchive = Open();
    ASSERT_TRUE(pArchive);
    const CVerifyReport report = Verify(*pArchive);
    EXPECT_TRUE(report.bIntact) << report.strFirstBroken;
    EXPECT_EQ(report.nRecords, 9000);
    std::vector<CDownloadRow> rows;
    std::string strError;
    ASSERT_TRUE(pArchive->ListDownloads({}, rows, strError)) << strError;
    ASSERT_EQ(rows.size(), 2u);
    for (const CDownloadRow& row : rows) {
        EXPECT_EQ(row.nReceivedCount, 6000);
        EXPECT_EQ(row.strOutcome, "complete");
    }
}

// "archive:latest" is resolved once, when the link is made: a download archived afterwards (by
// another workstation) changes neither the records served nor the download they are named by.
TEST_P(ArchiveOn, LatestIsResolvedOnceByTheLink) {
    std::unique_ptr<CArchive> pArchive = Open();
    ASSERT_TRUE(pArchive);
    const std::vector<CRecordBlock> first = Records(8);
    const std::int64_t nFirst = Store(*pArchive, first);
    std::string strError;
    std::unique_ptr<CUsbBackend> pLink = ServeArchivedDownload("archive:latest", *Open(), strError);
    ASSERT_TRUE(pLink) << strError;
    const std::int64_t nSecond = Store(*pArchive, Records(5, 100));
    ASSERT_NE(nSecond, nFirst);
    EXPECT_EQ(pLink->ArchivedDownloadId(), nFirst);
    CUsbIF usb(std::move(pLink));
    int nRecords = 0;
    ASSERT_EQ(ConnectAndCount(usb, true, nRecords), CCounterCheck::Ready);
    EXPECT_EQ(nRecords, 8);
    usb.ClosePipes();
    std::unique_ptr<CUsbBackend> pCounter = CreateUsbBackend("sim", strError);
    ASSERT_TRUE(pCounter);
    EXPECT_EQ(pCounter->ArchivedDownloadId(), 0);
}

// Verify reads the whole archive as of one moment: downloads and events arriving meanwhile, from
// other connections, never make an intact archive look broken.
TEST_P(ArchiveOn, VerifyBesideWritersRaisesNoFalseAlarm) {
    {
        std::unique_ptr<CArchive> pArchive = Open();
        ASSERT_TRUE(pArchive);
        Store(*pArchive, Records(50));
    }
    std::atomic<bool> bStop{false};
    std::atomic<int> nWrites{0};
    std::vector<std::string> writerErrors(3);
    std::vector<std::thread> writers;
    for (int nWriter = 0; nWriter < 3; ++nWriter) {
        writers.emplace_back([&, nWriter] {
            std::string& strError = writerErrors[static_cast<std::size_t>(nWriter)];
            std::unique_ptr<CArchive> pArchive = CArchive::Open(m_pPlace->Uri(), strError);
            for (int n = 0; pArchive && !bStop && n < 400; ++n) {
                std::int64_t nId = 0;
                // New records and old ones, then an event about the new download.
                if (!pArchive->StoreDownload(Facts(20), Records(20, 1000 * nWriter + 10 * n), nId,
                                             strError) ||
                    !pArchive->AddEvent("export", nId, "raw records to a test", strError))
                    return;
                ++nWrites;
            }
        });
    }
    int nVerified = 0, nFalseAlarms = 0;
    std::string strFirstAlarm;
    {
        std::unique_ptr<CArchive> pArchive = Open();
        ASSERT_TRUE(pArchive);
        // At least 25 runs, and on until the writers have written (a verify can be quicker
        // than a writer's first download), unless they are all done.
        while ((nVerified < 25 || (nWrites == 0 && nVerified < 5000)) &&
               (nVerified < 5 || nWrites < 3 * 400)) {
            CVerifyReport report;
            std::string strError;
            ASSERT_TRUE(VerifyArchive(*pArchive, report, strError)) << strError;
            ++nVerified;
            if (!report.bIntact && nFalseAlarms++ == 0)
                strFirstAlarm = report.strFirstBroken;
        }
    }
    bStop = true;
    for (std::thread& writer : writers)
        writer.join();
    for (const std::string& strError : writerErrors)
        EXPECT_EQ(strError, "");
    EXPECT_GT(nWrites.load(), 0);
    EXPECT_EQ(nFalseAlarms, 0) << "of " << nVerified << " runs; the first: " << strFirstAlarm;
    std::unique_ptr<CArchive> pArchive = Open();
    EXPECT_TRUE(Verify(*pArchive).bIntact);
}

// A record whose archived row was altered behind the archive's back (its SHA-256 kept) is never
// linked to that row: the next download that holds it stores its good bytes anew and says so,
// exports as the counter sent it, and verify names the damaged row. An archive made when each
// SHA-256 was unique gets the same.
TEST_P(ArchiveOn, ADamagedRecordIsNeverTakenForTheGoodOne) {
    for (bool bOldArchive : {false, true}) {
        SCOPED_TRACE(bOldArchive ? "an archive of schema 1, upgraded" : "a new archive");
        m_pPlace = std::make_unique<CTestArchive>(GetParam());
        const std::vector<CRecordBlock> records = Records(6);
        {
            std::unique_ptr<CArchive> pArchive = Open();
            ASSERT_TRUE(pArchive);
            Store(*pArchive, records);
        }
        if (bOldArchive) {
            const std::string strUnique =
                std::string(GetParam()) == "sqlite"
                    ? "DROP TABLE signature; DROP TABLE user_entry; DROP INDEX event_by_user; "
                      "ALTER TABLE event DROP COLUMN heads; DROP INDEX event_by_typed_id; ALTER "
                      "TABLE event DROP COLUMN typed_id; ALTER TABLE event DROP COLUMN "
                      "signer_key; ALTER TABLE event DROP COLUMN ed25519; DELETE FROM "
                      "vexlo_archive WHERE name <> 'schema'; "
                      "ALTER TABLE event DROP COLUMN user_id; DROP TABLE trend_part; DROP TABLE "
                      "trend_entry; CREATE TABLE old_record (id "
                      "INTEGER PRIMARY KEY, "
                      "sha256 BLOB NOT NULL UNIQUE, raw BLOB NOT NULL, serial INTEGER NOT NULL, "
                      "sampled_at TEXT NOT NULL, mode TEXT NOT NULL, location INTEGER NOT NULL, "
                      "cycle INTEGER NOT NULL, flag INTEGER NOT NULL); INSERT INTO old_record "
                      "SELECT * FROM record; DROP TABLE record; ALTER TABLE old_record RENAME TO "
                      "record; UPDATE vexlo_archive SET value = '1' WHERE name = 'schema'"
                    : "DROP FUNCTION vexlo_next_row CASCADE; DROP TABLE vexlo_anchor; DROP TABLE "
                      "signature; DROP TABLE "
                      "user_entry; ALTER TABLE event DROP COLUMN "
                      "heads; DROP INDEX event_by_typed_id; ALTER TABLE event DROP COLUMN "
                      "typed_id; ALTER TABLE event DROP COLUMN signer_key; ALTER TABLE event DROP "
                      "COLUMN ed25519; "
                      "DELETE FROM vexlo_archive WHERE name <> 'schema'; ALTER TABLE event DROP "
                      "COLUMN "
                      "user_id; DROP TABLE trend_part; DROP TABLE trend_entry; DROP INDEX "
                      "record_by_sample; "
                      "ALTER TABLE record "
                      "ADD CONSTRAINT record_sha256_key UNIQUE (sha256); UPDATE vexlo_archive SET "
                      "value = '1' WHERE name = 'schema'";
            std::string strError;
            ASSERT_TRUE(m_pPlace->Sql(strUnique, true, &strError)) << strError;
        }
        ASSERT_TRUE(m_pPlace->FlipRecordByte(3, 100));
        std::unique_ptr<CArchive> pArchive = Open();
        ASSERT_TRUE(pArchive);
        std::int64_t nId = 0;
        std::string strError, strNotice;
        ASSERT_TRUE(pArchive->StoreDownload(Facts(6), records, nId, strError, &strNotice))
            << strError;
        EXPECT_NE(strNotice.find("record 3 of the archive no longer matches its SHA-256"),
                  std::string::npos)
            << strNotice;
        CDownloadRow row;
        std::vector<CRecordBlock> loaded;
        ASSERT_TRUE(pArchive->LoadDownload(nId, row, loaded, strError)) << strError;
        EXPECT_TRUE(loaded == records) << "the export differs from what the counter sent";
        std::vector<CEventRow> events;
        ASSERT_TRUE(pArchive->Events(nId, events, strError)) << strError;
        ASSERT_EQ(events.size(), 1u);
        EXPECT_NE(events[0].strDetails.find("record 3 of the archive"), std::string::npos)
            << events[0].strDetails;
        const CVerifyReport report = Verify(*pArchive);
        EXPECT_FALSE(report.bIntact);
        EXPECT_EQ(report.strFirstBroken.rfind("record 3: ", 0), 0u) << report.strFirstBroken;
        EXPECT_EQ(report.nRecords, 7);
        // A third download of the same records links to the good copy, quietly.
        ASSERT_TRUE(pArchive->StoreDownload(Facts(6), records, nId, strError, &strNotice));
        EXPECT_NE(strNotice.find("record 3 of"), std::string::npos) << strNotice;
        EXPECT_EQ(Verify(*pArchive).nRecords, 7);
    }
}

// What verify alone cannot see, the heads kept outside can: the archive cut back to an earlier
// state passes verify, and fails it against the heads kept since.
TEST_P(ArchiveOn, KeptHeadsCatchAnArchiveCutBack) {
    std::unique_ptr<CArchive> pArchive = Open();
    ASSERT_TRUE(pArchive);
    Store(*pArchive, Records(4));
    Store(*pArchive, Records(4, 50));
    const CVerifyReport before = Verify(*pArchive);
    CChainHeads kept;
    kept.strTakenAt = "2026-12-17T10:00:00Z";
    kept.nDownloadId = before.nLastDownload;
    kept.strDownloadChain = before.strDownloadHead;
    kept.nEventId = before.nLastEvent;
    kept.strEventChain = before.strEventHead;
    ASSERT_EQ(kept.nDownloadId, 2);
    std::string strError;
    CVerifyReport report;
    ASSERT_TRUE(VerifyArchive(*pArchive, report, strError, &kept)) << strError;
    EXPECT_TRUE(report.bIntact) << report.strFirstBroken;

    ASSERT_TRUE(
        m_pPlace->Sql("DELETE FROM event WHERE download_id = 2; DELETE FROM download "
                      "WHERE id = 2",
                      true, &strError))
        << strError;
    EXPECT_TRUE(Verify(*pArchive).bIntact) << "a clean cut passes verify alone";
    ASSERT_TRUE(VerifyArchive(*pArchive, report, strError, &kept)) << strError;
    EXPECT_FALSE(report.bIntact);
    EXPECT_EQ(report.strFirstBroken.rfind("download 2, whose chain head was kept on "
                                          "2026-12-17T10:00:00Z, is missing",
                                          0),
              0u)
        << report.strFirstBroken;
}

INSTANTIATE_TEST_SUITE_P(Engines, ArchiveOn, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return std::string(info.param); });

// The SQLite file itself: made private, refused when it is no archive, never half-written.
class SqliteArchive : public ::testing::Test {
protected:
    CTestArchive m_place{"sqlite"};
};

TEST_F(SqliteArchive, FolderAndFileAreTheUsersAlone) {
    // Private from the start, whatever the umask: never made open, then changed.
    const mode_t nUmask = ::umask(0);
    std::string strError;
    const bool bOpened = CArchive::Open(m_place.Uri(), strError) != nullptr;
    ::umask(nUmask);
    ASSERT_TRUE(bOpened) << strError;
    EXPECT_EQ(fs::status(m_place.Folder()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(m_place.File()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SqliteArchive, AFileThatIsNoArchiveIsToldAndLeftAlone) {
    fs::create_directories(m_place.Folder());
    std::mt19937 random(508);
    std::string strNoise(8192, '\0');
    for (char& ch : strNoise)
        ch = static_cast<char>(random());
    {
        std::string strError;
        std::unique_ptr<CArchive> pArchive = CArchive::Open(m_place.Uri(), strError);
        ASSERT_TRUE(pArchive) << strError;
        std::int64_t nId = 0;
        ASSERT_TRUE(pArchive->StoreDownload(Facts(400), Records(400), nId, strError));
    }
    const std::string strWhole = ReadBytes(m_place.File());
    const struct {
        const char* pszName;
        std::string strBytes;
    } kCases[] = {{"random bytes", strNoise},
                  {"truncated", strWhole.substr(0, strWhole.size() / 3)},
                  {"empty header", std::string(100, '\0') + strWhole.substr(100)}};
    for (const auto& c : kCases) {
        fs::remove(m_place.File() + "-wal");
        fs::remove(m_place.File() + "-shm");
        { std::ofstream(m_place.File(), std::ios::binary | std::ios::trunc) << c.strBytes; }
        std::string strError;
        std::unique_ptr<CArchive> pArchive = CArchive::Open(m_place.Uri(), strError);
        if (pArchive) {  // a truncated file may open; reading it must then fail or find damage
            CVerifyReport report;
            const bool bRead = VerifyArchive(*pArchive, report, strError);
            EXPECT_TRUE(!bRead || !report.bIntact) << c.pszName;
        } else {
            EXPECT_NE(strError.find("cannot be opened"), std::string::npos) << strError;
        }
        EXPECT_EQ(ReadBytes(m_place.File()), c.strBytes) << c.pszName << ": the file was changed";
    }
}

TEST_F(SqliteArchive, AFullDiskLeavesTheArchiveAsItWas) {
    std::string strError;
    std::unique_ptr<CArchive> pArchive = CArchive::Open(m_place.Uri(), strError);
    ASSERT_TRUE(pArchive) << strError;
    std::int64_t nId = 0;
    ASSERT_TRUE(pArchive->StoreDownload(Facts(10), Records(10), nId, strError));
    {
        // No file of this process may grow meanwhile (EFBIG, even for root).
        struct rlimit previous {};
        ::getrlimit(RLIMIT_FSIZE, &previous);
        struct rlimit none = previous;
        none.rlim_cur = 0;
        std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
        const bool bStored =
            pArchive->StoreDownload(Facts(3000), Records(3000, 100), nId, strError);
        ::setrlimit(RLIMIT_FSIZE, &previous);
        EXPECT_FALSE(bStored);
        EXPECT_NE(strError.find("could not be archived"), std::string::npos) << strError;
    }
    pArchive.reset();
    pArchive = CArchive::Open(m_place.Uri(), strError);
    ASSERT_TRUE(pArchive) << strError;
    CVerifyReport report;
    ASSERT_TRUE(VerifyArchive(*pArchive, report, strError)) << strError;
    EXPECT_TRUE(report.bIntact) << report.strFirstBroken;
    EXPECT_EQ(report.nDownloads, 1);
    EXPECT_EQ(report.nRecords, 10);
}

// Runs fn in a child process as a user who may not write what this user owns: "nobody" when
// the tests run as root (root writes everything), else this user once the caller has taken its
// own write permissions away. The child's exit status: 0 when fn returned true.
bool AsAnotherUser(const std::function<bool()>& fn) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        ::_exit(fn() ? 0 : 1);
    }
    int nStatus = 0;
    ::waitpid(pid, &nStatus, 0);
    return WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
}

// An auditor's read-only account reads everything (a read-only file, or a read-only folder in
// which SQLite cannot make its journal index), and writes nothing: refused with the reason.
TEST_F(SqliteArchive, AReadOnlyArchiveIsReadableAndRefusesWrites) {
    const bool bRoot = ::geteuid() == 0;
    for (bool bFolderWritable : {false, true}) {
        SCOPED_TRACE(bFolderWritable ? "a read-only file" : "a read-only folder");
        CTestArchive place("sqlite");
        std::string strError;
        {
            std::unique_ptr<CArchive> pArchive = CArchive::Open(place.Uri(), strError);
            ASSERT_TRUE(pArchive) << strError;
            std::int64_t nId = 0;
            ASSERT_TRUE(pArchive->StoreDownload(Facts(12), Records(12), nId, strError));
        }
        // Others may read; only the owner writes (for root's tests the owner is root).
        ::chmod(place.Folder().c_str(), bFolderWritable ? (bRoot ? 0777 : 0700) : 0555);
        ::chmod(place.File().c_str(), bRoot ? 0644 : 0400);
        const bool bRead = AsAnotherUser([&] {
            std::string strChildError;
            std::unique_ptr<CArchive> pArchive = CArchive::Open(place.Uri(), strChildError);
            if (!pArchive) {
                std::fprintf(stderr, "open: %s\n", strChildError.c_str());
                return false;
            }
            std::vector<CDownloadRow> rows;
            CDownloadRow row;
            std::vector<CRecordBlock> records;
            std::vector<CEventRow> events;
            CVerifyReport report;
            std::int64_t nId = 0;
            const bool bReads =
                pArchive->ListDownloads({}, rows, strChildError) && rows.size() == 1 &&
                pArchive->LoadDownload(1, row, records, strChildError) && records == Records(12) &&
                pArchive->Events(0, events, strChildError) && events.size() == 1 &&
                VerifyArchive(*pArchive, report, strChildError) && report.bIntact;
            const bool bRefuses =
                pArchive->IsReadOnly() &&
                !pArchive->AddEvent("verify", 0, "intact", strChildError) &&
                strChildError.find("read-only here") != std::string::npos &&
                !pArchive->StoreDownload(Facts(3), Records(3, 90), nId, strChildError);
            if (!bReads || !bRefuses)
                std::fprintf(stderr, "reads %d, refuses %d: %s\n", bReads, bRefuses,
                             strChildError.c_str());
            return bReads && bRefuses;
        });
        EXPECT_TRUE(bRead);
        ::chmod(place.Folder().c_str(), 0700);
        ::chmod(place.File().c_str(), 0600);
        std::unique_ptr<CArchive> pArchive = CArchive::Open(place.Uri(), strError);
        ASSERT_TRUE(pArchive) << strError;
        EXPECT_FALSE(pArchive->IsReadOnly());
        CVerifyReport report;
        ASSERT_TRUE(VerifyArchive(*pArchive, report, strError)) << strError;
        EXPECT_EQ(report.nEvents, 1) << "nothing was written";
    }
}

// A folder that others may write, or a file that others may read, is told when the archive is
// opened, and tightened when this user owns it; a shared folder such as /tmp is only told.
TEST_F(SqliteArchive, LoosePermissionsAreToldAndTightened) {
    std::string strError;
    ASSERT_TRUE(CArchive::Open(m_place.Uri(), strError)) << strError;
    ::chmod(m_place.Folder().c_str(), 0777);
    ::chmod(m_place.File().c_str(), 0644);
    std::unique_ptr<CArchive> pArchive = CArchive::Open(m_place.Uri(), strError);
    ASSERT_TRUE(pArchive) << strError;
    std::string strNotices;
    for (const std::string& strNotice : pArchive->Notices())
        strNotices += strNotice + "\n";
    EXPECT_NE(strNotices.find("folder " + m_place.Folder() +
                              " was open to others (mode 0777): "
                              "now 0755"),
              std::string::npos)
        << strNotices;
    EXPECT_NE(strNotices.find(m_place.File() + " was open to others (mode 0644): now 0600"),
              std::string::npos)
        << strNotices;
    struct stat info {};
    ASSERT_EQ(::stat(m_place.Folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    ASSERT_EQ(::stat(m_place.File().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    pArchive = CArchive::Open(m_place.Uri(), strError);
    ASSERT_TRUE(pArchive);
    EXPECT_EQ(pArchive->Notices().size(), 0u) << "told once, when it was loose";

    ::chmod(m_place.Folder().c_str(), 01777);
    pArchive = CArchive::Open(m_place.Uri(), strError);
    ASSERT_TRUE(pArchive);
    ASSERT_EQ(pArchive->Notices().size(), 1u);
    EXPECT_NE(pArchive->Notices()[0].find("is shared (mode 1777)"), std::string::npos);
    ASSERT_EQ(::stat(m_place.Folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 01777u) << "a shared folder is left as it is";
}

// Killed at any moment while it archives, the program leaves an archive that opens, verifies,
// and holds either the whole download or none of it.
TEST_F(SqliteArchive, AKillDuringArchivingLeavesNoPartialDownload) {
    const std::vector<CRecordBlock> records = Records(9999);
    std::string strError;
    ASSERT_TRUE(CArchive::Open(m_place.Uri(), strError)) << strError;
    for (int nDelayUs : {0, 2000, 5000, 10000, 20000, 40000, 80000}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string strChildError;
            std::unique_ptr<CArchive> pArchive = CArchive::Open(m_place.Uri(), strChildError);
            std::int64_t nId = 0;
            const bool bOk =
                pArchive && pArchive->StoreDownload(Facts(9999), records, nId, strChildError);
            ::_exit(bOk ? 0 : 1);
        }
        ::usleep(static_cast<useconds_t>(nDelayUs));
        ::kill(pid, SIGKILL);
        int nStatus = 0;
        ::waitpid(pid, &nStatus, 0);
        std::unique_ptr<CArchive> pArchive = CArchive::Open(m_place.Uri(), strError);
        ASSERT_TRUE(pArchive) << strError;
        CVerifyReport report;
        ASSERT_TRUE(VerifyArchive(*pArchive, report, strError)) << strError;
        EXPECT_TRUE(report.bIntact) << report.strFirstBroken;
        std::vector<CDownloadRow> rows;
        ASSERT_TRUE(pArchive->ListDownloads({}, rows, strError));
        for (const CDownloadRow& row : rows)
            EXPECT_EQ(row.nReceivedCount, 9999) << "download " << row.nId;
        EXPECT_EQ(report.nRecords, rows.empty() ? 0 : 9999);
    }
}

}  // namespace

namespace {

// The backup before an erase refuses a counter that holds more than can be read; a counter that
// matches its backup is archived. Neither is erased by the backup itself.
TEST(BackUpCounter, RefusesMoreThanCanBeReadAndLeavesTheCounter) {
    CTestArchive place("sqlite");
    std::string strError;
    std::unique_ptr<CArchive> pArchive = CArchive::Open(place.Uri(), strError);
    ASSERT_TRUE(pArchive) << strError;
    for (int nReported : {12000, 5}) {
        auto pCounter = std::make_shared<CSimCounter>(Records(5));
        CSimFaults faults;
        faults.nCountOverride = nReported;
        pCounter->SetFaults(faults);
        CUsbIF usb(std::make_unique<CSimBackend>(pCounter));
        int nRecords = 0;
        ASSERT_EQ(ConnectAndCount(usb, true, nRecords), CCounterCheck::Ready);
        CDownloadObserver observer;
        std::int64_t nId = 0;
        const bool bBackedUp =
            BackUpCounter(usb, *pArchive, observer, "test", "sim:test", nId, strError);
        usb.ClosePipes();
        const std::vector<std::string> commands = pCounter->ReceivedCommands();
        EXPECT_TRUE(std::find(commands.begin(), commands.end(), "@03C\r") == commands.end());
        if (nReported > 9999) {
            EXPECT_FALSE(bBackedUp);
            EXPECT_NE(strError.find("12000 records and only the first 9999 can be read"),
                      std::string::npos)
                << strError;
            EXPECT_EQ(nId, 0);
        } else {
            EXPECT_TRUE(bBackedUp) << strError;
            EXPECT_EQ(nId, 1);
        }
    }
}

// A counter whose link runs a test's action just before the erase command reaches it.
class CBeforeEraseBackend : public CWatchedSimBackend {
public:
    CBeforeEraseBackend(std::shared_ptr<CSimCounter> pCounter, std::function<void()> action)
        : CWatchedSimBackend(std::move(pCounter)), m_action(std::move(action)) {}

protected:
    std::unique_ptr<CUsbPipe> Wrap(std::unique_ptr<CUsbPipe> pPipe, CPipeDirection dir) override {
        if (dir != CPipeDirection::Write)
            return pPipe;
        return std::make_unique<CPipe>(std::move(pPipe), m_action);
    }

private:
    class CPipe : public CForwardingPipe {
    public:
        CPipe(std::unique_ptr<CUsbPipe> pInner, std::function<void()>& action)
            : CForwardingPipe(std::move(pInner)), m_action(action) {}
        bool Write(const unsigned char* pData, std::size_t nLength, unsigned nTimeoutMs) override {
            if (std::string(reinterpret_cast<const char*>(pData), nLength) == "@03C\r" && m_action)
                m_action();
            return CForwardingPipe::Write(pData, nLength, nTimeoutMs);
        }

    private:
        std::function<void()>& m_action;
    };
    std::function<void()> m_action;
};

// No file of this process may grow while it lives (EFBIG, even for root): a full disk.
class CFullDisk {
public:
    CFullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        struct rlimit none = m_previous;
        none.rlim_cur = 0;
        std::signal(SIGXFSZ, SIG_IGN);
        m_bOn = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
    ~CFullDisk() { ::setrlimit(RLIMIT_FSIZE, &m_previous); }
    bool IsOn() const { return m_bOn; }

private:
    struct rlimit m_previous {};
    bool m_bOn = false;
};

// The erase leaves its begin in the archive before the counter is touched, and its end after:
// a failure at any step is told, and an erase that began and never ended shows in verify.
TEST(CounterErase, IsLoggedBeforeAndAfterAndAnUnfinishedOneShows) {
    enum class Fault { None, CounterRefuses, DiskFullBeforeBegin, DiskFullAtErase };
    const struct {
        Fault fault;
        bool bBackup;
        CEraseOutcome outcome;
        bool bErased;
        std::vector<std::string> kinds;  // the events after the backup's
        bool bUnfinished;
    } kCases[] = {
        {Fault::None, true, CEraseOutcome::Erased, true, {"erase begun", "erase ended"}, false},
        {Fault::None, false, CEraseOutcome::Erased, true, {"erase begun", "erase ended"}, false},
        {Fault::CounterRefuses,
         true,
         CEraseOutcome::EraseFailed,
         false,
         {"erase begun", "erase ended"},
         false},
        {Fault::DiskFullBeforeBegin, false, CEraseOutcome::BeginNotLogged, false, {}, false},
        {Fault::DiskFullAtErase, true, CEraseOutcome::EndNotLogged, true, {"erase begun"}, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        CTestArchive place("sqlite");
        std::string strError;
        std::unique_ptr<CArchive> pArchive = CArchive::Open(place.Uri(), strError);
        ASSERT_TRUE(pArchive) << strError;
        auto pCounter = std::make_shared<CSimCounter>(Records(7));
        CSimFaults faults;
        faults.bErrorOnErase = c.fault == Fault::CounterRefuses;
        pCounter->SetFaults(faults);
        std::unique_ptr<CFullDisk> pFull;
        std::function<void()> atErase;
        if (c.fault == Fault::DiskFullAtErase)
            atErase = [&pFull] { pFull = std::make_unique<CFullDisk>(); };
        CUsbIF usb(std::make_unique<CBeforeEraseBackend>(pCounter, atErase));
        int nRecords = 0;
        ASSERT_EQ(ConnectAndCount(usb, true, nRecords), CCounterCheck::Ready);
        if (c.fault == Fault::DiskFullBeforeBegin)
            pFull = std::make_unique<CFullDisk>();
        CDownloadObserver observer;
        const CEraseResult result =
            EraseCounter(usb, pArchive.get(), c.bBackup, observer, "test", "sim:test");
        pFull.reset();
        usb.ClosePipes();
        EXPECT_EQ(result.outcome, c.outcome) << result.strReason;
        EXPECT_EQ(result.strReason.empty(), c.outcome == CEraseOutcome::Erased) << result.strReason;
        EXPECT_EQ(pCounter->StoredRecords() == 0, c.bErased);
        EXPECT_EQ(result.nBackup, c.bBackup ? 1 : 0);

        std::vector<CEventRow> events;
        ASSERT_TRUE(pArchive->Events(0, events, strError)) << strError;
        std::vector<std::string> kinds;
        for (const CEventRow& event : events)
            if (event.strKind != "download")
                kinds.push_back(event.strKind);
        EXPECT_EQ(kinds, c.kinds);
        for (const CEventRow& event : events) {
            if (event.strKind == "erase begun" || event.strKind == "erase ended") {
                EXPECT_EQ(event.nDownloadId, result.nBackup);
            }
        }
        if (kinds.size() == 2) {
            const CEventRow& end = events.back();
            EXPECT_EQ(end.strDetails.rfind("event " + std::to_string(end.nId - 1) + ": ", 0), 0u)
                << end.strDetails;
        }
        CVerifyReport report;
        ASSERT_TRUE(VerifyArchive(*pArchive, report, strError)) << strError;
        EXPECT_TRUE(report.bIntact) << report.strFirstBroken;
        EXPECT_EQ(report.unfinishedErases.size(), c.bUnfinished ? 1u : 0u);
        EXPECT_EQ(UnfinishedErases(events).size(), c.bUnfinished ? 1u : 0u);
    }
}

}  // namespace
