// VexloSoft tests — `vexlo` end to end as a separate process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "CliRun.h"

namespace {

// Starts the built vexlo program through a shell and checks its exit status, both output streams
// and the files it leaves. Data comes mainly from raw dumps replayed with --device sim: and a file
// name, either the five-record fixture or a dump that Write puts into m_dir. Run passes the
// arguments to RunVexlo, which works in m_dir, so relative names resolve there. Several tests lean
// on the fixture's contents, such as the alarm in record 2 and the ISO run that record 4 closes.
// The statuses tell outcomes apart: 0 success, 1 failure, 2 refused arguments or input, 3 no data,
// 4 cancelled.
class Cli : public CCliFolderTest {
protected:
    Cli() : CCliFolderTest("vexlo-cli-") {}

    CCliRun Run(const std::string& strArgs, const std::string& strStdin = "") {
        return RunVexlo(m_dir, strArgs, strStdin);
    }
    // The path is opened both by this process and by vexlo, which runs in m_dir, so it must lead
    // to the file from either folder.
    std::string Fixture() const { return std::string(VEXLO_TEST_DATA) + "/fixture.raw"; }
    // Replaces a file of the same name. The stream is a temporary that closes at the end of the
    // statement, so the bytes are on file before a following Run reads them.
    void Write(const char* pszName, const std::string& strBytes) {
        std::ofstream(m_dir / pszName, std::ios::binary) << strBytes;
    }
};

}  // namespace

TEST_F(Cli, ReadsADumpIntoTheExpectedCsvByteForByte) {
    const std::string strExpected = ReadFile(std::string(VEXLO_TEST_DATA) + "/fixture.csv");
    // ReadFile returns an empty string for a file it cannot open. Without this check a missing
    // fixture.csv would match an export that is missing as well.
    ASSERT_FALSE(strExpected.empty());

    CCliRun run = Run("read --device sim:" + Fixture() + " --csv out.csv --raw copy.raw");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(ReadFile(m_dir / "out.csv"), strExpected);
    EXPECT_EQ(ReadFile(m_dir / "copy.raw"), ReadFile(Fixture())) << "the raw dump is what arrived";
    EXPECT_NE(run.strOut.find("Saved 5 records to " + (m_dir / "out.csv").string()),
              std::string::npos)
        << run.strOut;

    run = Run("read --csv - --device sim:" + Fixture());
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(run.strOut, strExpected) << "standard output carries the file and nothing else";
}

TEST_F(Cli, CsvWithoutANameTakesTheProposedName) {
    // --csv has to stand last here: a word after it could be taken as the file's name.
    const CCliRun run = Run("read --device sim --csv");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    std::smatch match;
    // The second group catches the whole path, whose last part must be exactly 14 digits and .csv.
    // The checks below use it to show that the file exists and lies in the folder vexlo was run
    // in.
    ASSERT_TRUE(std::regex_search(run.strOut, match,
                                  std::regex("Saved (\\d+) records to (.*/(\\d{14})\\.csv)")))
        << run.strOut;
    EXPECT_TRUE(std::filesystem::exists(match[2].str()));
    EXPECT_EQ(match[2].str().substr(0, m_dir.string().size()), m_dir.string());
}

TEST_F(Cli, RangeIsCheckedLikeTheRangeDialog) {
    CCliRun run = Run("read --device sim:" + Fixture() + " --csv part.csv --range 2-3");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    const std::string strPart = ReadFile(m_dir / "part.csv");
    // The line break in front ties the number to the start of a row, so the same digits in another
    // column do not count. It also requires the CSV's lines to end in CR LF.
    EXPECT_NE(strPart.find("\r\n0002,"), std::string::npos);
    EXPECT_NE(strPart.find("\r\n0003,"), std::string::npos);
    EXPECT_EQ(strPart.find("\r\n0001,"), std::string::npos);
    EXPECT_EQ(strPart.find("\r\n0004,"), std::string::npos);

    struct Case {
        const char* pszRange;
        const char* pszMessage;
    } const kCases[] = {
        {"3-9", "Records Range:00001------00005\n"},
        {"0-2", "Records Range:00001------00005\n"},
        {"x-2", "Data format is error, \nPlease input digit data again!\n"},
        {"2-", "The input data can't be null,Please input data!\n"},
        {"4-2", "The number of start record can't be larger than the end record number!\n"},
    };
    for (const Case& c : kCases) {
        run = Run("read --device sim:" + Fixture() + " --csv bad.csv --range " + c.pszRange);
        EXPECT_EQ(run.nExit, 2) << c.pszRange;
        // Standard error is compared whole, so a second message or a prefix would fail the case.
        // The ranges cover an end past record 5, a start below 1, a non-digit, a lacking end and a
        // reversed pair.
        EXPECT_EQ(run.strErr, c.pszMessage) << c.pszRange;
        EXPECT_FALSE(std::filesystem::exists(m_dir / "bad.csv")) << c.pszRange;
    }
}

TEST_F(Cli, DamagedDumpsGetAMessageNeverACrash) {
    // The fixed seed gives the same bytes in each run, as the standard defines this generator's
    // sequence exactly, so a failure can be repeated.
    std::mt19937 random(7);
    // A record takes 192 bytes, so the noise is 576 bytes or three whole records of arbitrary
    // content.
    std::string strNoise(3 * 192, '\0');
    for (char& ch : strNoise)
        ch = static_cast<char>(random());
    Write("empty.raw", "");
    Write("short.raw", std::string(100, 'x'));
    // Three more bytes make 579, which is no multiple of 192. The size alone gets a dump refused,
    // while the noise in whole records must be read with status 0.
    Write("uneven.raw", strNoise + "abc");
    Write("noise.raw", strNoise);
    struct Case {
        const char* pszFile;
        int nExit;
        const char* pszMessage;
    } const kCases[] = {
        {"empty.raw", 3, "No data!"},
        {"short.raw", 2, "not a raw dump"},
        {"uneven.raw", 2, "not a raw dump"},
        {"missing.raw", 2, "cannot open"},
        {"noise.raw", 0, ""},
    };
    for (const Case& c : kCases) {
        const CCliRun run = Run(std::string("read --csv out.csv --device sim:") + c.pszFile);
        EXPECT_EQ(run.nExit, c.nExit) << c.pszFile << ": " << run.strErr;
        EXPECT_NE(run.strErr.find(c.pszMessage), std::string::npos)
            << c.pszFile << ": " << run.strErr;
    }
}

TEST_F(Cli, DeleteAsksThreeTimes) {
    // Two questions are accepted, one with y and one with yes, and the third is declined. All
    // three texts must therefore appear, and the last answer alone is enough to cancel.
    CCliRun run = Run("delete --device sim:" + Fixture(), "y\nyes\nn\n");
    EXPECT_EQ(run.nExit, 4);
    EXPECT_NE(run.strErr.find("Do you want to delete all data records now?"), std::string::npos);
    EXPECT_NE(run.strErr.find("Warning!\nIt will delete all the data from the device."),
              std::string::npos);
    EXPECT_NE(run.strErr.find("Unrecoverable operation!\nAre you sure you want to proceed?"),
              std::string::npos);
    EXPECT_NE(run.strErr.find("Nothing was deleted."), std::string::npos);

    run = Run("delete --device sim:" + Fixture());  // end of input answers Cancel
    EXPECT_EQ(run.nExit, 4);

    // No answers are supplied, and the run before shows that end of input cancels. Success here
    // means that --yes skipped the questions.
    run = Run("delete --yes --device sim:" + Fixture());
    EXPECT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "Records have been deleted successfully!\n");

    Write("empty.raw", "");
    run = Run("delete --device sim:empty.raw");
    EXPECT_EQ(run.nExit, 3);
    EXPECT_EQ(run.strErr, "No data!\n") << "no confirmation is asked for an empty counter";
}

TEST_F(Cli, ReportPrintsTheRecordsReportAsText) {
    CCliRun run = Run("report --record 4 --device sim:" + Fixture());
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(run.strOut, ReadFile(std::string(VEXLO_TEST_DATA) + "/report_iso.txt"));

    // Records 6 and 0 lie just outside the fixture's 1 to 5 and are refused after the counter's
    // contents are known; x is not a number at all.
    const std::pair<const char*, const char*> kBad[] = {
        {"6", "There is no record 6: the counter holds records 1 to 5.\n"},
        {"0", "There is no record 0: the counter holds records 1 to 5.\n"},
        {"x", "--record wants a record number, for example --record 3\n"}};
    for (const auto& [pszRecord, pszMessage] : kBad) {
        run = Run(std::string("report --device sim:") + Fixture() + " --record " + pszRecord);
        EXPECT_EQ(run.nExit, 2) << pszRecord;
        EXPECT_EQ(run.strErr, pszMessage) << pszRecord;
        EXPECT_EQ(run.strOut, "") << pszRecord;
    }
}

TEST_F(Cli, ListPrintsTheRowsWithAlarmsAndFoldMarks) {
    CCliRun run = Run("list --device sim:" + Fixture());
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    std::vector<std::string> lines;
    std::stringstream stream(run.strOut);
    for (std::string strLine; std::getline(stream, strLine);)
        lines.push_back(strLine);
    // One heading and five records make six lines, so lines[n] is the row of record n.
    ASSERT_EQ(lines.size(), 6u);
    // 24 is the length of the expected text: 6 + 11 + 4 letters and blanks, and three tabs.
    EXPECT_EQ(lines[0].substr(0, 24), "Record\tDate & Time\tMode\t");
    // Record 2 is BEEP with Ch1 over its limit; record 4 closes an ISO run, folded.
    EXPECT_EQ(lines[2].substr(lines[2].size() - 3), "\t1\t");
    // The last column holds the fold mark and the one before it the alarms. That is why record 2
    // ends in a tab after its 1, with no mark following.
    EXPECT_EQ(lines[4].substr(lines[4].size() - 2), "\t+");
    // 16 tabs separate 17 columns; a row keeps its tabs even where columns are empty.
    EXPECT_EQ(std::count(lines[1].begin(), lines[1].end(), '\t'), 16);

    run = Run("list --stats --device sim:" + Fixture());
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    // With --stats the folded row opens: its mark turns from + to - and the statistics follow as
    // rows of their own, starting with a space and the record's number.
    EXPECT_NE(run.strOut.find("\t-\n 0004\t\t\t\t\t\tMAX\t110\t"), std::string::npos) << run.strOut;
}

TEST_F(Cli, ReportPdfHoldsThePrintedPages) {
    const struct {
        const char* pszRecord;
        const char* pszPageSize;
        int nPages;
        const char* pszPaper;
        const char* pszText;
    } kCases[] = {{"1", "", 1, "(A4)", "AUTO: 03/14/2026, 09:05:07"},
                  {"4", " --page-size Letter", 2, "(letter)", "95% UCL"}};
    for (const auto& c : kCases) {
        const CCliRun run = Run(std::string("report --device sim:") + Fixture() + " --record " +
                                c.pszRecord + " --pdf out.pdf" + c.pszPageSize);
        ASSERT_EQ(run.nExit, 0) << run.strErr;
        // pdfinfo and pdftotext must be installed on the machine. If either is missing or cannot
        // read the PDF, the && chain returns a status other than 0 and the test stops here.
        ASSERT_EQ(
            std::system(("cd '" + m_dir.string() +
                         "' && pdfinfo out.pdf > info.txt && pdftotext -layout out.pdf out.txt")
                            .c_str()),
            0);
        const std::string strInfo = ReadFile(m_dir / "info.txt");
        // The blanks copy pdfinfo's own column layout. The line break after the number keeps 1
        // page from matching 10 or more.
        EXPECT_NE(strInfo.find("Pages:           " + std::to_string(c.nPages) + "\n"),
                  std::string::npos)
            << strInfo;
        EXPECT_NE(strInfo.find(c.pszPaper), std::string::npos) << strInfo;
        const std::string strText = ReadFile(m_dir / "out.txt");
        EXPECT_NE(strText.find(c.pszText), std::string::npos) << strText;
        EXPECT_NE(strText.find("Pelkor Technology Particle Counter K508, Serial # : 1234567"),
                  std::string::npos);
    }
    const CCliRun bad =
        Run("report --device sim:" + Fixture() + " --record 1 --pdf x.pdf --page-size A5");
    EXPECT_EQ(bad.nExit, 2);
}

TEST_F(Cli, InfoPrintsTheDetailsOfARecord) {
    const CCliRun run = Run("info --record 2 --device sim:" + Fixture());
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(
        run.strOut,
        "Data Info. Record : 2/5\nInstrument Info.\nModel : K508\nSerial Number : 1234567\n"
        "Particle Sizes\nCH1 : 0.3um\nCH2 : 0.5um\nCH3 : 0.7um\nCH4 : 2.5um\nCH5 : 2.5um\n"
        "CH6 : 5.0um\nAlarm limit\nCH1 : 900\nCH2 :\nCH3 :\nCH4 :\nCH5 :\nCH6 :\nISO 14644-1\n"
        "Clean Level :\nMin. Locations :\nMin. Cycles :\nRoom Area :\nRoom Status :\nAir Flow :\n"
        "Units\nSampling Unit : CNT\nTemperature : F\nRelative Humidity : RH%\n"
        "0.3um concentration Over\nLD Error\n");
    // info has no default record, so leaving out --record is a mistake in the command line.
    EXPECT_EQ(Run("info --device sim:" + Fixture()).nExit, 2);
}

TEST_F(Cli, ACounterHoldingMoreThan9999RecordsIsReadUpTo9999) {
    // The first 192 bytes of the fixture are one complete record, which is repeated to build a
    // large dump without a large test file.
    const std::string strOne = ReadFile(Fixture()).substr(0, 192);
    std::string strDump;
    // 10005 is six more than the 9999 that can be downloaded, which gives the 6 unread records
    // named in the message below.
    for (int n = 0; n < 10005; ++n)
        strDump += strOne;
    Write("big.raw", strDump);
    const CCliRun run = Run("read --device sim:big.raw --raw copy.raw");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_NE(run.strErr.find("The counter holds 10005 records; only the first 9999 can be "
                              "downloaded. Erasing the counter would delete the other 6 unread."),
              std::string::npos)
        << run.strErr;
    EXPECT_EQ(run.strErr.find("erase the counter, and"), std::string::npos)
        << "never advise an erase that loses the records not downloaded";
    // The copy holds what was downloaded, 9999 x 192 = 1919808 bytes, and not the 1920960 of the
    // dump.
    EXPECT_EQ(ReadFile(m_dir / "copy.raw").size(), 9999u * 192u);
    // The limit applies to downloading only: count still reports what the counter holds.
    EXPECT_EQ(Run("count --device sim:big.raw").strOut, "10005\n");
}

TEST_F(Cli, CountAndDevices) {
    CCliRun run = Run("count --device sim:" + Fixture());
    EXPECT_EQ(run.nExit, 0);
    EXPECT_EQ(run.strOut, "5\n");
    run = Run("devices --device sim");
    EXPECT_EQ(run.nExit, 0);
    EXPECT_NE(run.strOut.find("can be opened"), std::string::npos);
}

TEST_F(Cli, MissingCounterFailsWithTheMessageAndDetailOnRequest) {
    // The test relies on no counter with these USB ids being attached to the machine that runs it.
    CCliRun run = Run("count --device usb:04D8:FFFE");
    EXPECT_EQ(run.nExit, 1);
    EXPECT_EQ(run.strErr, "Failed to connect USB device!\n");
    run = Run("read --csv x.csv --verbose --device usb:04D8:FFFE");
    EXPECT_EQ(run.nExit, 1);
    EXPECT_NE(run.strErr.find("Failed to connect USB device!\ndetail: "), std::string::npos);
    // For devices, finding nothing is its result as well as a failure, so the text goes to
    // standard output while the status is still 1.
    run = Run("devices --device usb:04D8:FFFE");
    EXPECT_EQ(run.nExit, 1);
    EXPECT_NE(run.strOut.find("No counter found"), std::string::npos);
}

TEST_F(Cli, CommandLineMistakesAreRefused) {
    // Appended where a mistake could otherwise hide behind a missing counter: with a readable dump
    // named, the argument under test is the only reason left to refuse.
    const std::string strDevice = " --device sim:" + Fixture();
    const std::string kBad[] = {
        "",
        "frobnicate",
        "read --bogus",
        "read --yes",
        "count --csv x.csv",
        "read --range 1-2",
        "read --csv x --range 5",
        "read --device",
        "read --device serial:0",
        "report",
        "read --record 2",
        "report --record 1 --page-size Letter",
        // A flag given a value is no flag.
        "delete --yes=no" + strDevice,
        "delete --yes=yes" + strDevice,
        "list --stats=no" + strDevice,
        "count --verbose=0" + strDevice,
        "--help=1",
        // An empty value never stands for a default.
        "count --device ''",
        "count --device=",
        "read --raw ''" + strDevice,
        "read --raw=" + strDevice,
        "read --csv ''" + strDevice,
        "read --csv=" + strDevice,
        "report --record 1 --pdf ''" + strDevice,
        "report --record ''" + strDevice,
        "read --csv - --raw -" + strDevice,
    };
    for (const std::string& strArgs : kBad) {
        // The answers would carry a delete through its three questions. If --yes=no were accepted,
        // the command would run to its end and give a status other than 2.
        const CCliRun run = Run(strArgs, "y\ny\ny\n");
        EXPECT_EQ(run.nExit, 2) << strArgs << ": " << run.strErr;
        EXPECT_FALSE(run.strErr.empty()) << strArgs;
        EXPECT_EQ(run.strOut, "") << strArgs;
        // The default archive would lie in m_dir/data, so the count of three also shows that a
        // refused command did not create one.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir),
                                std::filesystem::directory_iterator()),
                  3)
            << strArgs << ": only the test's stdin.txt, stdout.txt and stderr.txt";
    }
    CCliRun run = Run("--help");
    EXPECT_EQ(run.nExit, 0);
    EXPECT_NE(run.strOut.find("Usage: vexlo"), std::string::npos);
    for (const char* pszCommand :
         {"devices", "count", "read", "list", "info", "report", "delete"}) {
        run = Run(std::string(pszCommand) + " --help");
        EXPECT_EQ(run.nExit, 0) << pszCommand;
        EXPECT_NE(run.strOut.find(std::string("Usage: vexlo ") + pszCommand), std::string::npos)
            << pszCommand << ": " << run.strOut;
        EXPECT_NE(run.strOut.find("--device"), std::string::npos) << pszCommand;
    }
    run = Run("--version");
    EXPECT_EQ(run.nExit, 0);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(run.strOut.rfind("vexlo ", 0), 0u);
}

// "-" is standard output for every file option; the messages then go to standard error.
TEST_F(Cli, DashWritesTheFileToStandardOutput) {
    const std::string strDevice = " --device sim:" + Fixture();
    const struct {
        const char* pszFileArgs;
        const char* pszDashArgs;
        const char* pszFile;
    } kCases[] = {
        {"read --csv f.csv", "read --csv -", "f.csv"},
        {"read --raw f.raw", "read --raw -", "f.raw"},
        {"report --record 4 --pdf f.pdf", "report --record 4 --pdf -", "f.pdf"},
    };
    for (const auto& c : kCases) {
        const CCliRun file = Run(c.pszFileArgs + strDevice);
        ASSERT_EQ(file.nExit, 0) << c.pszFileArgs << ": " << file.strErr;
        const CCliRun dash = Run(c.pszDashArgs + strDevice);
        ASSERT_EQ(dash.nExit, 0) << c.pszDashArgs << ": " << dash.strErr;
        // The two PDFs come from separate runs and carry different creation times, which
        // SameContent leaves out. CSV and raw files have no such entry and are compared byte for
        // byte.
        EXPECT_TRUE(SameContent(dash.strOut, ReadFile(m_dir / c.pszFile))) << c.pszDashArgs;
        EXPECT_NE(dash.strErr.find("Saved "), std::string::npos) << c.pszDashArgs;
        // A dash handled as an ordinary name would leave a file called "-" in the folder.
        EXPECT_FALSE(std::filesystem::exists(m_dir / "-")) << c.pszDashArgs;
    }
}

// Standard output is a file too: a write that fails is a failure, whatever the command.
TEST_F(Cli, FullStandardOutputFailsEveryCommand) {
    // Some of these print very little. Such output can sit in a buffer until it is flushed, so a
    // command must notice a failure at the flush and not just while printing.
    const char* const kCommands[] = {
        "list",
        "list --stats",
        "count",
        "info --record 2",
        "report --record 4",
        "read --csv -",
        "read --raw -",
        "report --record 4 --pdf -",
        "devices",
        "--help",
    };
    // Linux's /dev/full accepts being opened but fails writes with "no space left". As stdout.txt
    // is not created in these runs, strOut stays empty and only the status and strErr can be
    // checked.
    for (const char* pszCommand : kCommands) {
        const CCliRun run = RunVexlo(m_dir, std::string(pszCommand) + " --device sim:" + Fixture(),
                                     "", "", "/dev/full");
        EXPECT_EQ(run.nExit, 1) << pszCommand << ": " << run.strErr;
        EXPECT_NE(run.strErr.find("vexlo: cannot write standard output: No space left on device"),
                  std::string::npos)
            << pszCommand << ": " << run.strErr;
    }
}

// Making a PDF needs no screen: a display that cannot be reached changes nothing.
TEST_F(Cli, ReportPdfIgnoresAnUnreachableDisplay) {
    // RunVexlo puts these settings after its own unset options, so VEXLO_ARCHIVE=none takes effect
    // here. Without an archive there is nothing to report about one, and standard error can be
    // required to be empty.
    const CCliRun run =
        RunVexlo(m_dir, "report --record 4 --pdf out.pdf --device sim:" + Fixture(), "",
                 "DISPLAY=unreachable.invalid:7 WAYLAND_DISPLAY=/nowhere "
                 "VEXLO_ARCHIVE=none");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(ReadFile(m_dir / "out.pdf").rfind("%PDF-", 0), 0u);
    EXPECT_EQ(run.strErr, "") << "Qt's own notes stay out of vexlo's output";
}
