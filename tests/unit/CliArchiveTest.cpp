// VexloSoft tests — `vexlo` and the archive end to end: every download kept, reopened and
// exported as received; an erase only after a verified backup; failures told, output kept.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "CliRun.h"

namespace {

class CliArchive : public CCliFolderTest {
protected:
    CliArchive() : CCliFolderTest("vexlo-cli-archive-") {}

    CCliRun Run(const std::string& strArgs, const std::string& strEnv = "") {
        return RunVexlo(m_dir, strArgs, "", strEnv);
    }
    static std::string Fixture() { return std::string(VEXLO_TEST_DATA) + "/fixture.raw"; }
    static std::string Device() { return " --device sim:" + Fixture(); }
};

TEST_F(CliArchive, EveryDownloadIsKeptAndComesBackAsReceived) {
    const CCliRun direct = Run("list" + Device());
    ASSERT_EQ(direct.nExit, 0) << direct.strErr;
    EXPECT_NE(direct.strErr.find("Archived as download 1 in sqlite:" +
                                 (m_dir / "data/VexloSoft/archive.sqlite").string()),
              std::string::npos)
        << direct.strErr;

    // The archived download is a counter like any other, and serves the same records.
    CCliRun run = Run("list --device archive:1");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(run.strOut, direct.strOut);
    EXPECT_EQ(run.strErr.find("Archived"), std::string::npos) << "never archived twice";
    run = Run("archive export 1 --raw -");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_TRUE(run.strOut == ReadFile(Fixture())) << "the raw bytes as the counter sent them";

    run = Run("archive list");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("\t1234567\t5\tcomplete\t"), std::string::npos) << run.strOut;
    run = Run("archive show 1 --json");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(run.strOut.rfind("{\"download\": {\"id\": 1,", 0), 0u) << run.strOut;
    EXPECT_NE(run.strOut.find("\"kind\": \"download\""), std::string::npos) << run.strOut;
    run = Run("archive verify");
    EXPECT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("is intact: 5 records (960 bytes), 1 download"), std::string::npos)
        << run.strOut;

    // A command that only reads makes no archive where there is none: a mistyped path is told,
    // exit 1, and nothing is left there.
    for (const char* pszArgs : {"archive list", "archive log", "archive verify", "room list",
                                "user list", "archive heads"}) {
        run = Run(std::string(pszArgs) + " --archive sqlite:mistyped/archive.sqlite");
        EXPECT_EQ(run.nExit, 1) << pszArgs << ": " << run.strErr;
        EXPECT_NE(run.strErr.find("there is no archive sqlite:mistyped/archive.sqlite"),
                  std::string::npos)
            << pszArgs << ": " << run.strErr;
        EXPECT_FALSE(std::filesystem::exists(m_dir / "mistyped")) << pszArgs;
    }

    // The demo counter is kept only where an archive is named.
    run = Run("list --device sim");
    EXPECT_EQ(run.strErr.find("Archived"), std::string::npos) << run.strErr;
    run = Run("list --device sim", "VEXLO_ARCHIVE=sqlite:named.sqlite");
    EXPECT_NE(run.strErr.find("Archived as download 1 in sqlite:named.sqlite"), std::string::npos)
        << run.strErr;
}

TEST_F(CliArchive, AnArchiveThatFailsIsToldAndTheOutputStays) {
    const CCliRun direct = Run("list --archive none" + Device());
    ASSERT_EQ(direct.nExit, 0) << direct.strErr;
    { std::ofstream(m_dir / "plain-file") << "x"; }
    const struct {
        const char* pszArchive;
        const char* pszSays;
    } kCases[] = {
        {"sqlite:plain-file/archive.sqlite", "could not be archived"},
        {"'postgresql://ann@127.0.0.1:9/vexlo?connect_timeout=2'", "127.0.0.1"},
    };
    for (const auto& c : kCases) {
        const CCliRun run = Run(std::string("list --archive ") + c.pszArchive + Device());
        EXPECT_EQ(run.nExit, 1) << c.pszArchive;
        EXPECT_EQ(run.strOut, direct.strOut) << "the rows are printed all the same";
        EXPECT_NE(run.strErr.find(c.pszSays), std::string::npos) << run.strErr;
        EXPECT_NE(run.strErr.find("were not archived"), std::string::npos) << run.strErr;
        EXPECT_EQ(run.strErr.find("s3cret"), std::string::npos) << run.strErr;
    }
    const CCliRun bogus = Run("list --archive mysql://x" + Device());
    EXPECT_EQ(bogus.nExit, 2);
    EXPECT_NE(bogus.strErr.find("unknown archive"), std::string::npos) << bogus.strErr;
    // A password in the URI is refused, and not repeated.
    const CCliRun password =
        Run("list --archive 'postgresql://ann:s3%zzcret@127.0.0.1:9/vexlo'" + Device());
    EXPECT_EQ(password.nExit, 2);
    EXPECT_NE(password.strErr.find("PGPASSWORD"), std::string::npos) << password.strErr;
    EXPECT_EQ(password.strErr.find("cret"), std::string::npos) << password.strErr;
}

TEST_F(CliArchive, AnEraseFollowsAVerifiedBackupOnly) {
    CCliRun run = Run("delete --yes" + Device());
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_NE(run.strErr.find("Backed up 5 records as download 1"), std::string::npos)
        << run.strErr;
    EXPECT_EQ(run.strOut, "Records have been deleted successfully!\n");
    run = Run("archive log");
    // The erase's begin, written before the counter was touched, and its end, which names it.
    EXPECT_NE(run.strOut.find("\terase begun\t1\t5 records on sim:" + Fixture() +
                              ", backed up in download 1 and read back and verified, by vexlo"),
              std::string::npos)
        << run.strOut;
    EXPECT_NE(run.strOut.find("\terase ended\t1\tevent 2: 5 records erased on sim:" + Fixture() +
                              " after their backup in download 1 was read back and verified\n"),
              std::string::npos)
        << run.strOut;
    EXPECT_EQ(run.strOut.find("no end recorded"), std::string::npos) << run.strOut;

    // No archive to back up into: nothing is erased.
    { std::ofstream(m_dir / "plain-file") << "x"; }
    run = Run("delete --yes --archive sqlite:plain-file/a.sqlite" + Device());
    EXPECT_EQ(run.nExit, 1);
    EXPECT_NE(run.strErr.find("Nothing was deleted"), std::string::npos) << run.strErr;
    EXPECT_EQ(run.strOut.find("deleted successfully"), std::string::npos);
    // Nor into one that keeps nothing once vexlo ends, and nothing of it is left on disk.
    for (const char* pszArchive : {"sqlite::memory:", "'sqlite:file:x?mode=memory'",
                                   "sqlite:file::memory:", "'sqlite:file:y?vfs=memdb'"}) {
        run = Run(std::string("delete --yes --archive ") + pszArchive + Device());
        EXPECT_EQ(run.nExit, 1) << pszArchive;
        EXPECT_NE(run.strErr.find("keep nothing once the program ends"), std::string::npos)
            << run.strErr;
        EXPECT_EQ(run.strOut.find("deleted successfully"), std::string::npos) << pszArchive;
        run = Run(std::string("read --archive ") + pszArchive + Device());
        EXPECT_EQ(run.nExit, 1) << pszArchive << ": archiving into it must fail too";
    }
    for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
        const std::string strName = entry.path().filename().string();
        EXPECT_TRUE(strName.find("memory") == std::string::npos &&
                    strName.rfind("file:", 0) == std::string::npos)
            << "left behind: " << strName;
    }
    // Unless the user asks for the old erase.
    run = Run("delete --yes --no-backup --archive none" + Device());
    EXPECT_EQ(run.nExit, 0) << run.strErr;

    // An archived download is never erased.
    run = Run("delete --yes --device archive:1");
    EXPECT_EQ(run.nExit, 1);
    EXPECT_NE(run.strErr.find("An archived download cannot be erased"), std::string::npos)
        << run.strErr;
}

TEST_F(CliArchive, ImportKeepsWholeDumpsOnly) {
    const std::string strDump = ReadFile(Fixture());
    std::ofstream(m_dir / "whole.raw", std::ios::binary) << strDump;
    std::ofstream(m_dir / "cut.raw", std::ios::binary) << strDump.substr(0, strDump.size() - 5);
    CCliRun run = Run("archive import cut.raw");
    EXPECT_EQ(run.nExit, 1);
    EXPECT_NE(run.strErr.find("cannot be imported"), std::string::npos) << run.strErr;
    run = Run("archive import whole.raw");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("Imported 5 records as download 1."), std::string::npos);
    run = Run("archive list --json");
    EXPECT_NE(run.strOut.find("\"outcome\": \"imported\""), std::string::npos) << run.strOut;
    run = Run("archive show 2");
    EXPECT_EQ(run.nExit, 1);
    EXPECT_NE(run.strErr.find("has no download 2"), std::string::npos) << run.strErr;

    // The archive keeps forever what it is given: an empty dump never, and bytes that cannot be
    // a counter's records (a time no calendar has, a mode no counter sends) only with --force.
    std::string strNoise = strDump.substr(0, 2 * 192);
    strNoise[15 + 1] = 24;  // month 24 of record 1
    strNoise[192 + 4] = 9;  // mode 9 of record 2
    std::ofstream(m_dir / "noise.raw", std::ios::binary) << strNoise;
    std::ofstream(m_dir / "empty.raw", std::ios::binary).flush();
    for (const char* pszArgs : {"archive import empty.raw", "archive import empty.raw --force",
                                "archive import noise.raw"}) {
        run = Run(pszArgs);
        EXPECT_EQ(run.nExit, 1) << pszArgs;
        EXPECT_NE(run.strErr.find("The dump was not imported"), std::string::npos) << run.strErr;
    }
    EXPECT_NE(run.strErr.find("2 of its 2 records cannot be a counter's (record 1: sampled "
                              "2026-24-"),
              std::string::npos)
        << run.strErr;
    EXPECT_NE(run.strErr.find("mode 9"), std::string::npos) << run.strErr;
    EXPECT_NE(run.strErr.find("--force"), std::string::npos) << run.strErr;
    run = Run("archive list");
    EXPECT_EQ(run.strOut.find("\n2\t"), std::string::npos) << "nothing kept: " << run.strOut;
    run = Run("archive import noise.raw --force");
    EXPECT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("Imported 2 records as download 2."), std::string::npos);
}

}  // namespace

namespace {

// An archived download that cannot be served is named in the refusal, with what to write.
// A dump whose name is no UTF-8 (Latin-1 "d\xe9j\xe0.raw") is named in the archive as it is;
// the JSON for scripts stays UTF-8, the bytes that are none shown as U+FFFD. iconv judges.
TEST_F(CliArchive, JsonIsUtf8WhateverTheNamesHold) {
    const std::string strName = "d\xe9j\xe0.raw";
    std::ofstream(m_dir / strName, std::ios::binary) << ReadFile(Fixture());
    ASSERT_EQ(Run("archive import '" + strName + "'").nExit, 0);
    for (const char* pszCommand :
         {"archive list --json", "archive log --json", "archive show 1 --json"}) {
        const CCliRun run = Run(pszCommand);
        ASSERT_EQ(run.nExit, 0) << pszCommand << ": " << run.strErr;
        EXPECT_NE(run.strOut.find("d\\ufffdj\\ufffd.raw"), std::string::npos)
            << pszCommand << ": " << run.strOut;
        std::ofstream(m_dir / "out.json", std::ios::binary) << run.strOut;
        const std::string strCheck =
            "iconv -f UTF-8 -t UTF-8 '" + (m_dir / "out.json").string() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(strCheck.c_str()), 0) << pszCommand << ": not UTF-8";
    }
}

TEST_F(CliArchive, ArchivedDownloadUrisSayWhatIsWrong) {
    const struct {
        const char* pszArgs;
        const char* pszSays;
    } kCases[] = {
        {"list --device archive:x12", "device \"archive:x12\": write archive:ID"},
        {"list --device archive:0", "device \"archive:0\": write archive:ID"},
        {"list --device archive:1 --archive none",
         "device \"archive:1\" needs an archive, and the archive is none"},
        {"list --device archive:7", "has no download 7"},
    };
    for (const auto& c : kCases) {
        const CCliRun run = Run(c.pszArgs);
        EXPECT_EQ(run.nExit, 2) << c.pszArgs;
        EXPECT_NE(run.strErr.find(c.pszSays), std::string::npos) << c.pszArgs << ": " << run.strErr;
    }
}

TEST_F(CliArchive, ListFiltersAndVerifyNamesTheFirstBrokenRecord) {
    ASSERT_EQ(Run("list" + Device()).nExit, 0);
    const struct {
        const char* pszFilter;
        int nExit;
        bool bListed;
    } kCases[] = {
        {"--counter 1234567", 0, true},     {"--counter 0001234567", 0, true},
        {"--counter 7654321", 0, false},    {"--since 2000-01-01", 0, true},
        {"--since 2999-01-01", 0, false},   {"--counter 1234567 --since 2999-01-01", 0, false},
        {"--counter abc", 2, false},        {"--counter 99999999999999999999999", 2, false},
        {"--counter 1.5", 2, false},        {"--since 2026-13-01", 2, false},
        {"--since yesterday", 2, false},    {"--since 2026-02-31", 2, false},
        {"--since 2025-02-29", 2, false},   {"--since +026-01-01", 2, false},
        {"--since ' 2026-01-1'", 2, false}, {"--since 2024-02-29", 0, true},
        {"--since 2000-02-29", 0, true},    {"--since 1900-02-29", 2, false},
    };
    for (const auto& c : kCases) {
        const CCliRun run = Run(std::string("archive list ") + c.pszFilter);
        EXPECT_EQ(run.nExit, c.nExit) << c.pszFilter << ": " << run.strErr;
        EXPECT_EQ(run.strOut.find("\t1234567\t5\tcomplete\t") != std::string::npos, c.bListed)
            << c.pszFilter << ": " << run.strOut;
        if (c.nExit == 2) {
            EXPECT_NE(run.strErr.find("wants a"), std::string::npos) << run.strErr;
        }
    }

    // One byte of the third record changed behind the program's back.
    const std::filesystem::path file = m_dir / "data/VexloSoft/archive.sqlite";
    std::string strArchive = ReadFile(file.string());
    const std::string strThird = ReadFile(Fixture()).substr(2 * 192, 192);
    const std::size_t nAt = strArchive.find(strThird);
    ASSERT_NE(nAt, std::string::npos) << "the record is kept as the counter sent it";
    strArchive[nAt + 100] = static_cast<char>(strArchive[nAt + 100] ^ 0x01);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << strArchive;
    const CCliRun run = Run("archive verify");
    EXPECT_EQ(run.nExit, 1);
    EXPECT_NE(run.strErr.find("is broken: record 3: its bytes no longer match their SHA-256"),
              std::string::npos)
        << run.strErr;
}

// The heads printed today catch tomorrow a rewrite that verify alone cannot: here the archive
// replaced by another whose chains are whole.
TEST_F(CliArchive, HeadsKeptOutsideCatchARewrittenArchive) {
    ASSERT_EQ(Run("read" + Device()).nExit, 0);
    CCliRun run = Run("archive heads");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(run.strOut.rfind("VexloSoft archive heads\nArchive:  sqlite:", 0), 0u) << run.strOut;
    EXPECT_NE(run.strOut.find("\nDownload: 1 "), std::string::npos) << run.strOut;
    const std::string strHeads = run.strOut;
    { std::ofstream(m_dir / "heads.txt") << strHeads; }
    ASSERT_EQ(Run("read" + Device()).nExit, 0);  // the archive grows: the heads still hold
    run = Run("archive verify --heads heads.txt");
    EXPECT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("match (download 1, event 1)"), std::string::npos) << run.strOut;

    // Another archive, whole in itself, put in its place.
    const std::string strOther = "VEXLO_ARCHIVE=sqlite:other.sqlite";
    ASSERT_EQ(Run("read --device sim", strOther).nExit, 0);
    EXPECT_EQ(Run("archive verify", strOther).nExit, 0);
    run = Run("archive verify --heads heads.txt", strOther);
    EXPECT_EQ(run.nExit, 1);
    EXPECT_NE(run.strErr.find("download 1: its chain hash is not the one kept on"),
              std::string::npos)
        << run.strErr;

    // What is no record of heads is refused with the reason; a missing file too.
    const struct {
        const char* pszText;
        const char* pszReason;
    } kBad[] = {
        {"", "it is empty"},
        {"a shopping list\n", "its first line is not"},
        {"VexloSoft archive heads\nDownload: 1 abc\nEvent: none\n", "line 2 is none of"},
        {"VexloSoft archive heads\nDownload: none\n", "lacks its \"Event:\" line"},
    };
    for (const auto& bad : kBad) {
        { std::ofstream(m_dir / "bad.txt") << bad.pszText; }
        run = Run("archive verify --heads bad.txt");
        EXPECT_EQ(run.nExit, 2) << bad.pszText;
        EXPECT_NE(run.strErr.find(bad.pszReason), std::string::npos) << run.strErr;
    }
    run = Run("archive verify --heads no-such-file.txt");
    EXPECT_EQ(run.nExit, 1);
    EXPECT_NE(run.strErr.find("The heads cannot be read"), std::string::npos) << run.strErr;
}

// An export that the archive fails to log (here it refuses new events, as a broken disk or
// server would) is written, told, and fails the command once its output is out: never passed
// over.
TEST_F(CliArchive, AnExportTheArchiveFailsToLogFailsTheCommand) {
    ASSERT_EQ(Run("read" + Device()).nExit, 0);
    sqlite3* pDb = nullptr;
    ASSERT_EQ(sqlite3_open((m_dir / "data/VexloSoft/archive.sqlite").string().c_str(), &pDb),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(pDb,
                           "CREATE TRIGGER event_refused BEFORE INSERT ON event BEGIN SELECT "
                           "RAISE(ABORT, 'no room for the event'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(pDb);
    CCliRun run = Run("archive export 1 --raw out.raw");
    EXPECT_EQ(run.nExit, 1);
    EXPECT_EQ(ReadFile(m_dir / "out.raw"), ReadFile(Fixture())) << "the export is written";
    EXPECT_NE(run.strErr.find("The export is not in the audit trail.\nThe event could not be "
                              "archived"),
              std::string::npos)
        << run.strErr;
    EXPECT_NE(run.strErr.find("no room for the event"), std::string::npos) << run.strErr;
    run = Run("read --device archive:1 --csv out.csv");
    EXPECT_EQ(run.nExit, 1) << run.strErr;
    EXPECT_TRUE(std::filesystem::exists(m_dir / "out.csv"));
    EXPECT_NE(run.strErr.find("no room for the event"), std::string::npos) << run.strErr;
}

// The audit trail filtered as a reviewer asks: by user, kind, period and download, alone and
// together; an erase's begin shown alone still knows that it ended. Wrong filters are refused.
TEST_F(CliArchive, TheAuditTrailIsFilteredByUserKindPeriodAndDownload) {
    ASSERT_EQ(Run("read --csv out.csv" + Device()).nExit, 0);  // download 1, export
    ASSERT_EQ(Run("delete --yes" + Device()).nExit, 0);        // download 2, erase
    const CCliRun all = Run("archive log --json");
    ASSERT_EQ(all.nExit, 0) << all.strErr;
    const std::size_t nUser = all.strOut.find("\"user\": \"") + 9;
    const std::string strUser = all.strOut.substr(nUser, all.strOut.find('"', nUser) - nUser);
    ASSERT_FALSE(strUser.empty()) << all.strOut;
    std::time_t now = std::time(nullptr);
    char szToday[16], szYesterday[16];
    std::strftime(szToday, sizeof szToday, "%Y-%m-%d", std::localtime(&now));
    now -= 86400;
    std::strftime(szYesterday, sizeof szYesterday, "%Y-%m-%d", std::localtime(&now));
    const std::string strToday = szToday, strYesterday = szYesterday;
    const struct {
        std::string strArgs;
        std::vector<std::string> kinds;  // of the events shown, in order
    } cases[] = {
        {"", {"download", "export", "download", "erase begun", "erase ended"}},
        {"--kind download", {"download", "download"}},
        {"--kind 'erase begun'", {"erase begun"}},
        {"--download 2", {"download", "erase begun", "erase ended"}},
        {"--download 1 --kind export", {"export"}},
        {"--user '" + strUser + "'",
         {"download", "export", "download", "erase begun", "erase ended"}},
        {"--user nobody-here", {}},
        {"--since " + strToday + " --until " + strToday,
         {"download", "export", "download", "erase begun", "erase ended"}},
        {"--until " + strYesterday, {}},
        {"--download 3", {}},
    };
    for (const auto& c : cases) {
        const CCliRun run = Run("archive log " + c.strArgs);
        ASSERT_EQ(run.nExit, 0) << c.strArgs << ": " << run.strErr;
        std::vector<std::string> kinds;
        std::size_t nLine = run.strOut.find('\n');
        while (nLine != std::string::npos && nLine + 1 < run.strOut.size()) {
            const std::size_t nEnd = run.strOut.find('\n', nLine + 1);
            const std::string strLine = run.strOut.substr(nLine + 1, nEnd - nLine - 1);
            std::size_t nTab = 0;
            for (int n = 0; n < 3; ++n)
                nTab = strLine.find('\t', nTab) + 1;
            kinds.push_back(strLine.substr(nTab, strLine.find('\t', nTab) - nTab));
            nLine = nEnd;
        }
        EXPECT_EQ(kinds, c.kinds) << c.strArgs << "\n" << run.strOut;
        EXPECT_EQ(run.strOut.find("no end recorded"), std::string::npos) << c.strArgs;
    }
    // A kind the trail does not have is told with the kinds it has; the JSON is filtered alike.
    CCliRun run = Run("archive log --kind erase");
    EXPECT_EQ(run.nExit, 0);
    EXPECT_NE(run.strErr.find("no event of the kind \"erase\"; its kinds: download, erase begun, "
                              "erase ended, export"),
              std::string::npos)
        << run.strErr;
    run = Run("archive log --kind export --json");
    EXPECT_EQ(run.strOut.find("\"kind\": \"download\""), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("\"kind\": \"export\""), std::string::npos) << run.strOut;
    for (const char* pszWrong :
         {"--since 2026-02-30", "--until 26-12-01", "--since 2026-12-02 --until 2026-12-01",
          "--download x", "--download 0"}) {
        run = Run(std::string("archive log ") + pszWrong);
        EXPECT_EQ(run.nExit, 2) << pszWrong;
        EXPECT_NE(run.strErr.find("--"), std::string::npos) << pszWrong << ": " << run.strErr;
        EXPECT_TRUE(run.strOut.empty()) << pszWrong;
    }
}

TEST_F(CliArchive, ExportsAndPrintsAreInTheAuditTrail) {
    ASSERT_EQ(Run("read --csv out.csv --range 2-4 --raw -" + Device()).nExit, 0);
    ASSERT_EQ(Run("report --device archive:latest --record 5 --pdf r.pdf").nExit, 0);
    ASSERT_EQ(Run("read --device sim --archive none --csv plain.csv").nExit, 0);
    const CCliRun log = Run("archive log");
    for (const std::string& strEvent :
         {"\texport\t1\trecords 2 to 4 as CSV to " + (m_dir / "out.csv").string() + " by vexlo ",
          std::string("\texport\t1\tthe raw records to standard output by vexlo "),
          "\tprint\t1\tthe report of record 5 as PDF to " + (m_dir / "r.pdf").string()})
        EXPECT_NE(log.strOut.find(strEvent), std::string::npos) << strEvent << "\n" << log.strOut;
    EXPECT_EQ(log.strOut.find("plain.csv"), std::string::npos) << "kept in no archive";
}

}  // namespace
