// VexloSoft tests — `vexlo verdict` end to end on the demo counter: exit codes, the JSON, the
// refusals, the archived evidence and the PDF.
#include <gtest/gtest.h>

#include <sstream>

#include "CliRun.h"
#include "store/Sha256.h"

namespace {

// Each test passes one argument string through Run to RunVexlo, together with the fixture's folder
// m_dir, and compares the exit code and printed text with fixed expectations. Two tests also fetch
// the same records by another command, `list` or `read --raw`, so that the verdict's mean and
// digest are checked against a second route. Commands within one test share m_dir, so an archive
// written by one can be read by the next.
class CliVerdict : public CCliFolderTest {
protected:
    CliVerdict() : CCliFolderTest("vexlo-cli-verdict-") {}

    CCliRun Run(const std::string& strArgs) { return RunVexlo(m_dir, strArgs); }
};

// The list's cell of a record (from 1) and column, as `vexlo list` prints it.
std::string ListCell(const std::string& strList, int nRecord, int nColumn) {
    std::istringstream lines(strList);
    std::string strLine;
    // Reads nRecord + 1 lines, so strLine ends on the wanted record; the record must be in the
    // list.
    for (int n = 0; n <= nRecord; ++n)  // the heading, then a line a record
        std::getline(lines, strLine);
    std::istringstream cells(strLine);
    std::string strCell;
    // Columns count from 0: nColumn 8 reads nine cells and keeps the ninth.
    for (int n = 0; n <= nColumn; ++n)
        std::getline(cells, strCell, '\t');
    return strCell;
}

TEST_F(CliVerdict, ExitCodesFollowTheVerdict) {
    // The codes keep outcomes apart: 0 passes, 5 fails, 6 is not valid, 1 is a record that closes
    // no run, and 2 is a request that is refused. Record 38 is an ISO run and record 25 an EU GMP
    // one, so asking for the other standard is refused for both.
    const struct {
        const char* pszArgs;
        int nExit;
        const char* pszSays;
    } kCases[] = {
        {"--record 38", 0,
         "RESULT : PASS  --  the room meets ISO Class 7; at rest; 0.5 µm, 1 µm, 5 µm"},
        {"--record 42", 5, "RESULT : FAIL"},
        {"--record 11", 6, "RESULT : NOT VALID"},
        {"--record 25", 6, "EU GMP Annex 1 (2022) VERDICT"},
        {"--record 3", 1, "closes no ISO or EC GMP run"},
        {"--record 99", 2, "There is no record 99"},
        {"--record 38 --standard eu-gmp-annex1:2022", 2, "judged after ISO 14644-1:2015"},
        {"--record 25 --standard iso14644-1:2015", 2, "judged after EU GMP Annex 1 (2022)"},
        {"--record 38 --standard iso14644-1:1999", 2, "--standard"},
        {"--record 38 --json --pdf x.pdf", 2, "--json"},
    };
    for (const auto& c : kCases) {
        const CCliRun run = Run(std::string("verdict --device sim ") + c.pszArgs);
        EXPECT_EQ(run.nExit, c.nExit) << c.pszArgs << "\n" << run.strErr;
        // Both streams are joined, so a case need not say whether its text is a result or an
        // error.
        EXPECT_NE((run.strOut + run.strErr).find(c.pszSays), std::string::npos)
            << c.pszArgs << "\n"
            << run.strOut << run.strErr;
    }
}

TEST_F(CliVerdict, JsonCarriesEveryLocationsMeanAsTheListShowsIt) {
    const CCliRun list = Run("list --device sim");
    ASSERT_EQ(list.nExit, 0);
    const CCliRun run = Run("verdict --device sim --record 42 --json");
    // A failed verdict exits with 5 and still prints the whole JSON.
    ASSERT_EQ(run.nExit, 5) << run.strErr;
    const std::string& j = run.strOut;
    // The pieces are compared as text, so field order, spacing and decimals count. The required
    // volume is that of 20 particles at the 5 µm limit of 2,930 per m³: 20 / 2930 × 1000 = 6.826
    // L.
    for (const char* pszKey :
         {"\"record\": 42", "\"standard\": \"iso14644-1:2015\"",
          "\"designation\": \"ISO Class 7; in operation; 0.5 µm, 1 µm, 5 µm\"",
          "\"verdict\": \"FAIL\"", "\"reasons\": [\"location 2: ",
          "\"locations\": {\"required\": 4, \"sampled\": 4, \"area_m2\": 8.00}",
          "\"sample\": {\"volume_l\": 8.490, \"required_volume_l\": 6.826, \"minutes\": 3.000}",
          "{\"channel\": 1, \"size_um\": 0.3, \"limit\": null, \"judged\": false, \"why_not\": "
          "\"ISO Class 7 sets no limit at 0.3 µm\"",
          "{\"channel\": 2, \"size_um\": 0.5, \"limit\": 352000, \"judged\": true, "
          "\"why_not\": null",
          "\"archived_download\": null"})
        EXPECT_NE(j.find(pszKey), std::string::npos) << pszKey << "\n" << j;
    // Location 2 of the run (records 39 to 42, one sample a location) is record 40: its 0.5 um
    // cell of the list, per m³, is the location's mean.
    const std::string strCell = ListCell(list.strOut, 40, 8);
    ASSERT_FALSE(strCell.empty());
    // With one sample the mean is that sample's own count; the list prints it whole and the JSON
    // with one decimal, hence the added ".0".
    EXPECT_NE(
        j.find("{\"location\": 2, \"samples\": 1, \"mean\": " + strCell + ".0, \"pass\": false}"),
        std::string::npos)
        << strCell << "\n"
        << j;
}

TEST_F(CliVerdict, AnArchivedRunIsNamedWithTheDigestOfItsRecords) {
    const CCliRun raw = Run("read --device sim --archive none --raw -");
    ASSERT_EQ(raw.nExit, 0);
    // A record takes 192 bytes and record 39 has index 38, so the slice starts at byte 7296 and is
    // 768 bytes long. The digest covers these four records, not the whole download.
    const std::string strRun = raw.strOut.substr(38 * 192, 4 * 192);  // records 39 to 42
    const std::string strDigest = HexOf(Sha256(strRun.data(), strRun.size()));
    const std::string strNamed = "\"archived_download\": 1, \"run_sha256\": \"" + strDigest + "\"";

    // This must run first: it reads the counter and creates a.sqlite with download 1, which the
    // later commands use as their device.
    CCliRun run = Run("verdict --device sim --archive sqlite:a.sqlite --record 42 --json");
    EXPECT_EQ(run.nExit, 5) << run.strErr;
    EXPECT_NE(run.strOut.find(strNamed), std::string::npos) << run.strOut;
    // The archive holds a single download, so its number and "latest" must lead to the same run
    // and digest.
    for (const char* pszDevice : {"archive:1", "archive:latest"}) {
        run = Run(std::string("verdict --archive sqlite:a.sqlite --record 42 --json --device ") +
                  pszDevice);
        EXPECT_EQ(run.nExit, 5) << run.strErr;
        EXPECT_NE(run.strOut.find(strNamed), std::string::npos) << pszDevice << run.strOut;
    }
    run = Run("verdict --archive sqlite:a.sqlite --record 42 --device archive:1");
    // The line break in the searched text keeps a download 10 or 12 from matching.
    EXPECT_NE(run.strOut.find("Archived download : 1\n"), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("SHA-256 of the run's records : " + strDigest + "\n"),
              std::string::npos)
        << run.strOut;
}

TEST_F(CliVerdict, PdfHoldsTheVerdictsPages) {
    const CCliRun run = Run("verdict --device sim --archive none --record 42 --pdf v.pdf");
    EXPECT_EQ(run.nExit, 5) << run.strErr;
    EXPECT_NE(run.strOut.find("Saved the verdict of record 42 (FAIL, "), std::string::npos)
        << run.strOut;
    // rfind from position 0 can match only at the very start, so 0 means that the file begins with
    // the PDF signature.
    EXPECT_EQ(ReadFile(m_dir / "v.pdf").rfind("%PDF-", 0), 0u);
}

}  // namespace
