// VexloSoft tests — the report's lines for AUTO, ISO and EC GMP records, on a grid and on a
// screen or printer target.
#include <fstream>
#include <sstream>

#include "TestSupport.h"
#include "device/RawDump.h"
#include "report/ReportContent.h"
#include "report/TextReport.h"

namespace {

// Decodes simulated or dumped records into the global store, builds the report for one slot and
// checks its text and positions. TextReport returns the whole text as laid out on a grid. Other
// tests call BuildReportHeader and then BuildReportBody on one ReportLineTable, in that order
// because the body's lines follow the header's. ClassRun supplies ISO and EC GMP runs, whose last
// record is the flagged one. Rows and Count take the text apart: rows lose their line ends, and
// overlapping matches are counted.
std::vector<std::string> Rows(const std::string& strText) {
    std::vector<std::string> rows;
    std::stringstream stream(strText);
    for (std::string strRow; std::getline(stream, strRow);)
        rows.push_back(strRow);
    return rows;
}

int Count(const std::string& strText, const std::string& strWhat) {
    int n = 0;
    for (std::size_t p = strText.find(strWhat); p != std::string::npos;
         p = strText.find(strWhat, p + 1))
        ++n;
    return n;
}

// An ISO or EC GMP run of nLocations x nCycles samples, raw counts growing with the sample.
std::vector<CSimRecord> ClassRun(unsigned nMode, unsigned nLocations, unsigned nCycles) {
    std::vector<CSimRecord> records;
    for (unsigned l = 1; l <= nLocations; ++l) {
        for (unsigned c = 1; c <= nCycles; ++c) {
            CSimRecord r;
            r.nMode = nMode;
            r.nClass = 1;
            r.nUnit = 1;
            r.nTotalLocations = nLocations;
            r.nLocation = l;
            r.nTotalCycles = nCycles;
            r.nCycle = c;
            r.nRoomStatus = 0;
            r.nPairSecond = 0;
            // With k = 5 the factor is 1, so Ch6 of location 2, cycle 1 counts 21, while Ch1
            // counts 126. At one minute per sample in /cf, a count is multiplied by 600 / 60 = 10,
            // so those 21 are reported as 210.0.
            for (int k = 0; k < 6; ++k)
                r.rawCounts[k] = static_cast<int>(l * 10 + c) * (6 - k);
            // The flag goes on the last sample alone, as it marks the record that carries the
            // statistics of the whole run.
            r.nRunFlag = l == nLocations && c == nCycles ? 1 : 0;
            records.push_back(r);
        }
    }
    return records;
}

class Report : public CStoreTest {};

}  // namespace

TEST_F(Report, OrdinaryRecordHasTheBannerAndTheCounterLine) {
    CSimRecord r;
    r.nMode = 0;
    r.nSerial = 508117;
    r.nYear = 13, r.nMonth = 5, r.nDay = 21;
    r.nHour = 10, r.nMinute = 4, r.nSecond = 9;
    DecodeIntoStore({r});
    // The banner gives the date as month/day/year, unlike the year-first text in the store, and
    // the two lines are the entire report for an AUTO record.
    EXPECT_EQ(TextReport(0),
              "     |=========+==========+++ AUTO: 05/21/2013, 10:04:09 +++===========+=========|\n"
              "                                        Pelkor Technology Particle Counter K508, "
              "Serial # : 0508117\n");
}

TEST_F(Report, IsoRunOfTwoLocationsShowsSixBlocksWithTablesAndUcl) {
    DecodeIntoStore(ClassRun(2, 2, 1));
    const std::string strReport = TextReport(1);
    EXPECT_EQ(Count(strReport, "Particle Size : "), 6);
    EXPECT_EQ(Count(strReport, "Locations            Cycle        Avg Concen\n"), 6);
    EXPECT_EQ(Count(strReport, "StdDev           95% UCL\n"), 6);
    // Ch1 shows 110 and 210 (raw 11 and 21 per cubic foot over a minute).
    EXPECT_NE(strReport.find("\n                   1                1           110.0\n"),
              std::string::npos);
    EXPECT_NE(strReport.find("\n                   2                1           210.0\n"),
              std::string::npos);
    // Mean 160, SD 70.7107, UCL 160 + 6.3 x 70.7107 / sqrt(2) = 475.0001.
    EXPECT_NE(
        strReport.find("\n              210.0            110.0            160.0             70.7"
                       "            475.0\n"),
        std::string::npos)
        << strReport;
}

TEST_F(Report, TenLocationsKeepTheUclHeadingWithoutValues) {
    DecodeIntoStore(ClassRun(2, 10, 1));
    const std::vector<std::string> rows = Rows(TextReport(9));
    int nHeadings = 0;
    for (std::size_t n = 0; n + 1 < rows.size(); ++n) {
        if (rows[n].find("95% UCL") == std::string::npos)
            continue;
        ++nHeadings;
        // A left margin of 5, three column steps of 17 and a 14-wide value make 70 characters,
        // which is where the StdDev value ends. A UCL value would add another 17.
        EXPECT_EQ(rows[n + 1].size(), 5u + 3 * 17 + 14)
            << "no value in the UCL column: " << rows[n + 1];
    }
    EXPECT_EQ(nHeadings, 6);
}

TEST_F(Report, EcGmpShowsCh2AndTheChannelAt5Micrometres) {
    // The 5.0um channel is found by its size, not its number: it is Ch5 in the first case and Ch6
    // in the second. Unit 7 keeps raw counts, so location 1 shows 11 * 2 = 22 for Ch5 and 11 for
    // Ch6.
    struct Case {
        unsigned nSize5, nSize6;
        const char* pszSecond;  // the second block's location row: Ch5 doubles, Ch6 single
    } const kCases[] = {{7, 8, "            22.0\n"}, {5, 0, "            11.0\n"}};
    for (const Case& c : kCases) {
        ResetRecordStore();
        std::vector<CSimRecord> run = ClassRun(3, 2, 1);
        for (CSimRecord& r : run)
            r.nSize5 = c.nSize5, r.nSize6 = c.nSize6, r.nUnit = 7;
        DecodeIntoStore(run);
        const std::string strReport = TextReport(1);
        EXPECT_EQ(Count(strReport, "Particle Size : "), 2);
        const std::size_t nCh2 = strReport.find("Particle Size : 0.5um");
        const std::size_t nFive = strReport.find("Particle Size : 5.0um");
        ASSERT_NE(nCh2, std::string::npos);
        ASSERT_NE(nFive, std::string::npos);
        EXPECT_LT(nCh2, nFive);
        // The search starts at the 5.0um heading, so a matching row in the Ch2 block above cannot
        // satisfy it.
        EXPECT_NE(strReport.find(std::string("                   1                1") + c.pszSecond,
                                 nFive),
                  std::string::npos)
            << strReport.substr(nFive);
        EXPECT_EQ(Count(strReport, "95% UCL"), 0);
        EXPECT_NE(strReport.find("Concen Limit : 29\n"), std::string::npos);
    }
}

TEST_F(Report, HeaderTextsFollowTheRecord) {
    struct Case {
        unsigned nMode, nPairSecond, nClass, nRoomStatus;
        const char *pszClassLine, *pszAreaUnit, *pszStatus;
    } const kCases[] = {{2, 0, 4, 0, "Targeted Class : 8", "  m^2", "At rest"},
                        {2, 1, 0, 1, "Targeted Class : 4", "  ft^2", "In operation"},
                        {3, 0, 2, 2, "Grade : C", "  m^2", "As built"}};
    for (const Case& c : kCases) {
        ResetRecordStore();
        CSimRecord r;
        r.nMode = c.nMode;
        r.nPairSecond = c.nPairSecond;
        r.nClass = c.nClass;
        r.nRoomStatus = c.nRoomStatus;
        r.nRoomArea = 45;
        r.nMinLocations = 3;
        DecodeIntoStore({r});
        const std::vector<std::string> rows = Rows(TextReport(0));
        ASSERT_GE(rows.size(), 6u);
        EXPECT_EQ(rows[2], "     |" + std::string(122, '-') + "|");
        // After the margin of 5 the first column is 25 wide, so the second starts at character 30.
        // In operation makes the status text 14 + 12 = 26 characters long, one too many, and its
        // last letter is lost.
        EXPECT_EQ(rows[3].substr(5, 30),
                  (c.pszClassLine + std::string(25, ' ')).substr(0, 25) + "Room ");
        EXPECT_EQ(rows[3].substr(30), std::string("Room Area : 45") + c.pszAreaUnit);
        // A status longer than the column is overwritten by the air flow at x2.
        EXPECT_EQ(rows[4].substr(0, 30),
                  ("     Room Status : " + std::string(c.pszStatus) + std::string(30, ' '))
                      .substr(0, 30));
        EXPECT_EQ(rows[5], "     Min Locations : 3");
    }
}

TEST_F(Report, SampleTimeAndVolumeCountEveryCycle) {
    std::vector<CSimRecord> run = ClassRun(2, 1, 5);
    DecodeIntoStore(run);
    const std::string strReport = TextReport(4);
    // Five cycles of one minute make 5.000 min, and at the default flow of 2.830 L per minute
    // 14.150 L. Each of the six channel blocks repeats both.
    EXPECT_EQ(Count(strReport, "Min Sample Time : 5.000 min\n"), 6);
    EXPECT_EQ(Count(strReport, "     Sampled Vol : 14.150 L "), 6);
}

TEST_F(Report, GmpRunOutsideTheTablesShowsNA) {
    std::vector<CSimRecord> run = ClassRun(3, 2, 1);
    for (CSimRecord& r : run)
        r.nRoomStatus = 2;  // "As built" has no column
    DecodeIntoStore(run);
    const std::string strReport = TextReport(1);
    EXPECT_EQ(Count(strReport, "Required Vol : NA L "), 2);
    EXPECT_EQ(Count(strReport, "Concen Limit : NA\n"), 2);
}

TEST_F(Report, LargeRunsGrowTheTableInsteadOfLosingLines) {
    DecodeIntoStore(ClassRun(2, 80, 1));
    CGridReportTarget target;
    CReportSource source;
    source.nSlot = 79;
    ReportLineTable table;
    ASSERT_TRUE(BuildReportHeader(target, source, table));
    ASSERT_TRUE(BuildReportBody(target, source, table));
    // The header has 6 lines. Each of the six blocks has 5 lines of texts, the table heading, 80
    // location rows, a rule, and the statistics heading with its values: 6 + 6 * 89 = 540 lines.
    EXPECT_EQ(table.LineCount(), 6 + 6 * (5 + 1 + 80 + 1 + 2));
    const std::vector<std::string> rows = Rows(RenderReportLines(table));
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(table.LineCount()));
    EXPECT_EQ(rows.back().substr(0, 19), "             8010.0") << "the last line is Ch6's maximum";
}

TEST_F(Report, LocationRowsBeforeTheFirstRecordAreLeftOut) {
    DecodeIntoStore(ClassRun(2, 2, 1));
    // Slot 1 with five locations would put the first row at slot -3. The slots below 0 have no
    // record and must be skipped, leaving slots 0 and 1.
    g_LocationStats[1][0] = {"5", "1", "210.0000"};  // claims five locations of one sample
    const std::string strReport = TextReport(1);
    const std::size_t nTable = strReport.find("Avg Concen\n");
    const std::size_t nRule = strReport.find("  -----", nTable);
    // The three line ends belong to the heading and the two rows that are left.
    EXPECT_EQ(Count(strReport.substr(nTable, nRule - nTable), "\n"), 3)
        << strReport.substr(nTable, nRule - nTable);
}

TEST_F(Report, MissingFieldsStopTheBuildWithAnError) {
    DecodeIntoStore(ClassRun(2, 2, 1));
    g_nRecordCount = 4;  // a failed download: slots 2 and 3 are empty
    EXPECT_THROW(TextReport(2), CReportFieldError);
    EXPECT_THROW(TextReport(-1), CReportFieldError);
    EXPECT_THROW(TextReport(MAX_RECORDS), CReportFieldError);
    // A flagged record has 63 fields; 50 keeps the plain 44 and breaks off inside the statistics,
    // which the body needs.
    g_RecordFields[1].resize(50);  // statistics fields cut off
    EXPECT_THROW(TextReport(1), CReportFieldError);
}

TEST_F(Report, NothingIsBuiltWhileReadingOrWithoutRecords) {
    DecodeIntoStore(ClassRun(2, 2, 1));
    CGridReportTarget target;
    CReportSource source;
    source.nSlot = 1;
    ReportLineTable table;
    // A line placed beforehand shows that a refused build neither clears the table nor adds to it.
    table.AddCell(0, 1, 2, "kept");
    table.SetLineCount(1);
    source.bReadRunning = true;
    EXPECT_FALSE(BuildReportHeader(target, source, table));
    EXPECT_FALSE(BuildReportBody(target, source, table));
    source.bReadRunning = false;
    g_nRecordCount = 0;
    EXPECT_FALSE(BuildReportHeader(target, source, table));
    EXPECT_FALSE(BuildReportBody(target, source, table));
    EXPECT_EQ(table.LineCount(), 1);
    EXPECT_EQ(table.Line(0).at(0).strText, "kept");
}

namespace {
// A screen or printer with fixed metrics: every character 7 units wide, lines 16 high.
class CFixedTarget : public CReportTarget {
public:
    CFixedTarget(int nClientWidth, bool bPrinting)
        : m_nClientWidth(nClientWidth), m_bPrinting(bPrinting) {}
    int TextWidth(const std::string& s) const override { return 7 * static_cast<int>(s.size()); }
    int TextHeight(const std::string&) const override { return 16; }
    int ClientWidth() const override { return m_nClientWidth; }
    bool IsPrinting() const override { return m_bPrinting; }
    // The values differ from the screen's 16-high lines and top of 25, so a layout taken from the
    // wrong place is noticed.
    PrintLayout GetPrintLayout() const override {
        PrintLayout layout;
        layout.nLeftMargin = 300;
        layout.nTopMargin = 150;
        layout.nLineHeight = 50;
        return layout;
    }

private:
    int m_nClientWidth;
    bool m_bPrinting;
};
}  // namespace

TEST_F(Report, LayoutComesFromTheTarget) {
    DecodeIntoStore(ClassRun(2, 2, 1));
    // In a narrow window x0 stops at 35, which is five 7-unit characters, the same margin as in
    // the grid texts. When printing, the client width plays no part: x0, top and pitch are the
    // print layout's 300, 150 and 50.
    struct Case {
        int nClientWidth;
        bool bPrinting;
        int x0, top, pitch;
    } const kCases[] = {
        {1000, false, 286, 25, 16}, {100, false, 35, 25, 16}, {1000, true, 300, 150, 50}};
    for (const Case& c : kCases) {
        CFixedTarget target(c.nClientWidth, c.bPrinting);
        CReportSource source;
        source.nSlot = 1;
        ReportLineTable table;
        ASSERT_TRUE(BuildReportHeader(target, source, table));
        ASSERT_TRUE(BuildReportBody(target, source, table));
        for (int nLine = 0; nLine < table.LineCount(); ++nLine) {
            ASSERT_FALSE(table.Line(nLine).empty()) << nLine;
            // One formula holds across header and body, so the body must go on at the next line
            // without a gap or overlap.
            EXPECT_EQ(table.Line(nLine)[0].y, c.top + nLine * c.pitch) << nLine;
        }
        EXPECT_EQ(table.Line(0)[0].x, c.x0);
        EXPECT_EQ(table.Line(3)[1].x, c.x0 + 25 * 7) << "second column";
        const std::vector<CReportCell>& heading = table.Line(5 + 5 + 1);
        ASSERT_EQ(heading.size(), 3u);
        EXPECT_EQ(heading[2].x, c.x0 + 2 * 17 * 7) << "table step";
    }
}

TEST_F(Report, FixtureReportsMatchTheirExpectedTextWhole) {
    const std::pair<const char*, const char*> kFixtures[] = {{"fixture.raw", "report_iso.txt"},
                                                             {"gmp.raw", "report_gmp.txt"}};
    for (const auto& [pszDump, pszExpected] : kFixtures) {
        ResetRecordStore();
        std::vector<CRecordBlock> records;
        std::string strError;
        ASSERT_TRUE(LoadRawDump(std::string(VEXLO_TEST_DATA) + "/" + pszDump, records, strError));
        for (std::size_t n = 0; n < records.size(); ++n)
            ASSERT_TRUE(CCommFuntion::DecodeRecord(static_cast<int>(n), records[n].data()));
        // DecodeRecord fills a slot but is not relied on to count it; the report builders refuse
        // to work while the count is 0.
        g_nRecordCount = static_cast<int>(records.size());
        std::ifstream file(std::string(VEXLO_TEST_DATA) + "/" + pszExpected);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string strExpected((std::istreambuf_iterator<char>(file)),
                                      std::istreambuf_iterator<char>());
        ASSERT_FALSE(strExpected.empty()) << pszExpected;
        EXPECT_EQ(TextReport(3), strExpected) << pszDump;
    }
}

TEST_F(Report, SingleLocationKeepsThePlaceholderStandardDeviation) {
    DecodeIntoStore(ClassRun(2, 1, 2));
    // The two cycles count 11 and 12 on Ch6, shown as 110.0 and 120.0, so the row below occurs
    // once, in that channel's block. Numbers are padded to the right of their column, but the
    // placeholder starts at its left edge, character 5 + 3 * 17 = 56.
    const std::string strReport = TextReport(1);
    // Max 120, min 110, mean 115, SD "----", no UCL value for one location.
    EXPECT_EQ(Count(strReport, "\n              120.0            110.0            115.0   ----\n"),
              1)
        << strReport;
}
