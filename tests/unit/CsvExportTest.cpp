// VexloSoft tests — the CSV export file.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestSupport.h"
#include "document/CsvExport.h"

namespace {

// Checks the CSV text that BuildCsvText makes from the global record store, and the file that
// WriteCsvFile puts on disk. A test decodes simulated records into the store, builds the text for
// a range of slots, and takes it apart with Lines and then Columns. Slots count from 0, while the
// first six lines are the heading, so the record at position n of the range stands in lines[6 +
// n]. The file tests work in a folder of their own and also check what is left there after success
// and failure.
std::vector<std::string> Lines(const std::string& strText) {
    std::vector<std::string> lines;
    std::size_t nStart = 0;
    for (std::size_t nEnd; (nEnd = strText.find("\r\n", nStart)) != std::string::npos;
         nStart = nEnd + 2)
        lines.push_back(strText.substr(nStart, nEnd - nStart));
    // Text after the last CR LF is not in the returned lines; it shows here, because nStart then
    // stops short of the end.
    EXPECT_EQ(nStart, strText.size()) << "the file must end with CR LF";
    return lines;
}

std::vector<std::string> Columns(const std::string& strLine) {
    std::vector<std::string> columns;
    std::stringstream stream(strLine);
    for (std::string strColumn; std::getline(stream, strColumn, ',');)
        columns.push_back(strColumn);
    // getline yields nothing after a final comma, so "a,b," would count as two columns. An
    // ordinary record with no sensor error ends that way, and its 24th column would be lost.
    if (!strLine.empty() && strLine.back() == ',')
        columns.push_back("");
    return columns;
}

std::string ReadFile(const std::string& strPath) {
    // Binary mode keeps CR LF as it is on disk, so the content can be compared byte for byte with
    // the built text.
    std::ifstream file(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class CsvTest : public CStoreTest {
protected:
    void SetUp() override {
        CStoreTest::SetUp();
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        m_dir = std::filesystem::temp_directory_path() /
                ("vexlo-csv-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(m_dir);
        CStoreTest::TearDown();
    }
    std::string Path(const char* pszName) const { return (m_dir / pszName).string(); }

    // Two tests count the entries here, so a test that adds a file must adjust that count.
    std::filesystem::path m_dir;
};

// Serial numbers run 42, 43 and so on, which lets a test tell which slot the heading took its
// serial from.
std::vector<CSimRecord> Plain(int nCount) {
    std::vector<CSimRecord> records(static_cast<std::size_t>(nCount));
    for (int n = 0; n < nCount; ++n)
        records[n].nSerial = 42 + n;
    return records;
}

}  // namespace

TEST_F(CsvTest, SingleRecordFileHasSevenLines) {
    DecodeIntoStore(Plain(1));
    std::string strText;
    ASSERT_TRUE(BuildCsvText(0, 0, strText));
    const std::vector<std::string> lines = Lines(strText);
    // Six heading lines and one for the record. The texts are compared letter by letter, so any
    // change to their wording or spacing fails here.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Model: K508Sampling Records");
    EXPECT_EQ(lines[1], "Sereal Number: 0000042");
    EXPECT_EQ(lines[2], "Channel Size:,Ch1,Ch2,Ch3,Ch4,Ch5,Ch6");
    EXPECT_EQ(lines[3], " ,0.3um,0.5um,1.0um,2.0um,5.0um,10.0um");
    EXPECT_EQ(lines[4], "");
    // The column heading names all 49 columns, though this record's own line fills 24; the rest
    // belong to a line that ends a run.
    EXPECT_EQ(Columns(lines[5]).size(), 49u);
    EXPECT_EQ(
        lines[6],
        "0001,2026/01/01,08:00:00,AUTO,'1,'1/1,00:00:00,00:01:00,/m^3,0,0,0,0,0,0,0,0,0,0,0,0,"
        "21.50,45.00,");
}

TEST_F(CsvTest, RangesNumberTheirLinesAndKeepSlotZeroInTheHeader) {
    DecodeIntoStore(Plain(7));
    struct Case {
        int nFirst, nLast;
        std::vector<std::string> numbers;
    } const kCases[] = {
        {0, 2, {"0001", "0002", "0003"}}, {4, 4, {"0005"}}, {5, 6, {"0006", "0007"}}, {3, 2, {}}};
    for (const Case& c : kCases) {
        std::string strText;
        ASSERT_TRUE(BuildCsvText(c.nFirst, c.nLast, strText));
        const std::vector<std::string> lines = Lines(strText);
        ASSERT_EQ(lines.size(), 6 + c.numbers.size());
        EXPECT_EQ(lines[1], "Sereal Number: 0000042");
        // The number is the slot plus one, not the position in the range: slot 4 exported alone is
        // "0005".
        for (std::size_t n = 0; n < c.numbers.size(); ++n)
            EXPECT_EQ(lines[6 + n].substr(0, 5), c.numbers[n] + ",");
    }
}

TEST_F(CsvTest, LocationColumnAndSensorStatusFollowTheMode) {
    std::vector<CSimRecord> records(3);
    records[0].nMode = 4;  // BEEP
    records[0].nLocation = 2;
    records[0].nSensorStatus = 3;
    records[1].nMode = 3;  // EC GMP, not yet the last sample
    records[1].nTotalLocations = 5, records[1].nLocation = 3;
    records[1].nTotalCycles = 2, records[1].nCycle = 1;
    records[2].nMode = 1;  // MANUAL
    records[2].nLocation = 9;
    // 12 is 4 + 8. Although the flow bit 4 is set, column 23 stays empty, as for the values above
    // 7 in the CsvSensorStatus test.
    records[2].nSensorStatus = 12;
    DecodeIntoStore(records);
    std::string strText;
    ASSERT_TRUE(BuildCsvText(0, 2, strText));
    const std::vector<std::string> lines = Lines(strText);
    const std::vector<std::string> beep = Columns(lines[6]);
    ASSERT_EQ(beep.size(), 24u);
    EXPECT_EQ(beep[4], "'2");
    EXPECT_EQ(beep[23], "0.3um concentration Over/LD Error");
    const std::vector<std::string> gmp = Columns(lines[7]);
    EXPECT_EQ(gmp[4], "'3/5");
    EXPECT_EQ(gmp[5], "'1/2");
    EXPECT_EQ(Columns(lines[8])[4], "'9");
    EXPECT_EQ(Columns(lines[8])[23], "");
}

TEST(CsvSensorStatus, EachBitAddsItsText) {
    const char* const kTexts[] = {"",
                                  "0.3um concentration Over",
                                  "LD Error",
                                  "0.3um concentration Over/LD Error",
                                  "Flow Error",
                                  "0.3um concentration Over/Flow Error",
                                  "LD Error/Flow Error",
                                  "0.3um concentration Over/LD Error/Flow Error"};
    // Bits 1, 2 and 4 each add a text, joined by a slash in that order: 5 is 1 + 4 and gives
    // "0.3um concentration Over/Flow Error".
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(SensorStatusText(n), kTexts[n]) << n;
    // A value outside 0 to 7 gives no text at all, even 9, whose lowest bit is set.
    for (long long n : {8LL, 9LL, 255LL, -1LL})
        EXPECT_EQ(SensorStatusText(n), "") << n;
}

TEST_F(CsvTest, RunEndLineHasFortyNineColumnsAndNoTrailingComma) {
    std::vector<CSimRecord> records(2);
    for (unsigned n = 0; n < 2; ++n) {
        records[n].nMode = 2;
        records[n].nClass = 3;
        records[n].nTotalLocations = 2;
        records[n].nLocation = n + 1;
        records[n].nRoomArea = 30;
        records[n].nAirFlow = 0;
        records[n].nRoomStatus = 1;
        records[n].nMinLocations = 2;
        records[n].nMinCycles = 1;
        records[n].rawCounts = {100, 50, 10, 5, 1, 0};
    }
    // The flag on the second record marks the end of the run, which makes its line carry the class
    // columns and the statistics.
    records[1].nRunFlag = 1;
    DecodeIntoStore(records);
    std::string strText;
    ASSERT_TRUE(BuildCsvText(0, 1, strText));
    const std::string strLine = Lines(strText)[7];
    EXPECT_NE(strLine.back(), ',');
    const std::vector<std::string> c = Columns(strLine);
    ASSERT_EQ(c.size(), 49u);
    // Column 23 is still the sensor text, empty here; the seven columns after it describe the room
    // and its class. Class value 3 shows as "ISO 7".
    const std::vector<std::string> classPart(c.begin() + 23, c.begin() + 31);
    EXPECT_EQ(classPart, (std::vector<std::string>{"", "1", "ISO 7", "30", "In operation", "2", "1",
                                                   "Unidirectional"}));
    const CRecordFields& f = g_RecordFields[1];
    // Columns 31 to 48 repeat fields 44 to 61 of the decoded record. An ordinary record has 44
    // fields, so these exist only where a run ends.
    for (int n = 0; n < 18; ++n)
        EXPECT_EQ(c[31 + n], f[44 + n]) << n;
}

TEST(CsvFileName, FourteenDigitsFromTheLocalTime) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so tm_mon 1 must come out as "02". Single
    // digits are padded with zeros.
    t.tm_year = 2014 - 1900, t.tm_mon = 1, t.tm_mday = 1, t.tm_hour = 9, t.tm_min = 5, t.tm_sec = 7;
    EXPECT_EQ(ProposedCsvFileName(t), "20140201090507");
    t.tm_year = 2026 - 1900, t.tm_mon = 11, t.tm_mday = 31, t.tm_hour = 23, t.tm_min = 59,
    t.tm_sec = 59;
    EXPECT_EQ(ProposedCsvFileName(t), "20261231235959");
}

TEST_F(CsvTest, ReplacesALongerFileEntirely) {
    const std::string strPath = Path("out.csv");
    { std::ofstream(strPath) << std::string(100000, 'x'); }
    DecodeIntoStore(Plain(2));
    // The path stands between the first and last slot here, while BuildCsvText takes both slots
    // first.
    ASSERT_TRUE(WriteCsvFile(0, strPath, 1));
    std::string strExpected;
    ASSERT_TRUE(BuildCsvText(0, 1, strExpected));
    // The old file held 100000 characters; writing over its start without cutting it would leave a
    // tail of them.
    EXPECT_EQ(ReadFile(strPath), strExpected);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 1)
        << "no temporary file may stay behind";
}

TEST_F(CsvTest, FailedExportKeepsTheEarlierFile) {
    const std::string strPath = Path("kept.csv");
    { std::ofstream(strPath) << "earlier export"; }
    // After a failed download, slots past the failure are empty.
    DecodeIntoStore(Plain(2));
    // Slots 2 to 4 are empty, so a range up to slot 4 must be refused as a whole, not written as
    // far as it goes.
    g_nRecordCount = 5;
    std::string strError;
    EXPECT_FALSE(WriteCsvFile(0, strPath, g_nRecordCount - 1, &strError));
    EXPECT_FALSE(strError.empty());
    EXPECT_EQ(ReadFile(strPath), "earlier export");

    // A missing folder makes the export fail; it is not created, as the count at the end confirms.
    EXPECT_FALSE(WriteCsvFile(0, Path("no/such/folder/x.csv"), 1, &strError));
#ifndef _WIN32
    EXPECT_FALSE(WriteCsvFile(0, "/dev/full", 1, &strError))
        << "a full device fails, and stays a device";
    // Moving a finished temporary file onto the path would turn the device into a regular file, so
    // its type is checked after the failed write.
    struct stat full {};
    ASSERT_EQ(::stat("/dev/full", &full), 0);
    EXPECT_TRUE(S_ISCHR(full.st_mode));
#endif
    EXPECT_FALSE(WriteCsvFile(0, m_dir.string(), 1, &strError)) << "a folder is no file";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 1);
}

TEST_F(CsvTest, NothingToExportWithoutRecords) {
    std::string strText;
    // With no record in slot 0 even an empty range fails, unlike {3, 2} on a filled store.
    EXPECT_FALSE(BuildCsvText(0, -1, strText)) << "slot 0 is needed for the header";
    EXPECT_FALSE(BuildCsvText(-1, 3, strText));
}

TEST_F(CsvTest, NeverWritesBeyondRecord9999) {
    const CRecordBlock block = CSimRecord().Encode();
    for (int n = 0; n < MAX_RECORDS; ++n)
        ASSERT_TRUE(CCommFuntion::DecodeRecord(n, block.data()));
    std::string strText;
    ASSERT_TRUE(BuildCsvText(9990, 12000, strText));
    const std::vector<std::string> lines = Lines(strText);
    ASSERT_EQ(lines.size(), 6u + 9u);
    EXPECT_EQ(lines.back().substr(0, 5), "9999,");
}
