// VexloSoft tests — `vexlo graph` end to end on the demo counter: the images it writes, the
// options it refuses before the counter is asked anything, and the export in the audit trail.
#include <gtest/gtest.h>

#include <cstdint>

#include "CliRun.h"

namespace {

// Runs vexlo graph on the simulated counter, in a fresh folder for each test, and judges what the
// process leaves behind: exit status, the two output streams and the files in m_dir. PngSize takes
// an image's dimensions straight from its header, so no image library is needed. The first test
// covers files and standard output, the second goes through arguments that must be refused, and
// the last passes one SQLite archive through three runs, whose order therefore matters.
class CliGraph : public CCliFolderTest {
protected:
    CliGraph() : CCliFolderTest("vexlo-cli-graph-") {}

    CCliRun Run(const std::string& strArgs) { return RunVexlo(m_dir, strArgs); }
};

// A PNG's width and height from its header; 0 x 0 for anything else.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& strPng) {
    // The header is read by position: signature in bytes 0 to 7, chunk length in 8 to 11, IHDR in
    // 12 to 15, then width at 16 and height at 20. With fewer than 24 bytes Read32 would index
    // past the end.
    if (strPng.size() < 24 || strPng.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        strPng.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    const auto Read32 = [&strPng](std::size_t n) {
        std::uint32_t v = 0;
        // PNG stores numbers with the highest byte first, so 00 00 04 B0 becomes 0x04B0 = 1200.
        // The cast keeps bytes from 0x80 up from being sign-extended over the bits already
        // gathered.
        for (std::size_t i = 0; i < 4; ++i)
            v = v << 8 | static_cast<unsigned char>(strPng[n + i]);
        return v;
    };
    return {Read32(16), Read32(20)};
}

TEST_F(CliGraph, WritesPngAndPdf) {
    CCliRun run = Run("graph --device sim --archive none --out day.png");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "Saved the graph of records 1 to 42 as PNG to " +
                              (m_dir / "day.png").string() + ".\n");
    EXPECT_NE(run.strErr.find("Note: 4 records count (CNT)"), std::string::npos) << run.strErr;
    EXPECT_EQ(PngSize(ReadFile(m_dir / "day.png")), std::make_pair(1200u, 700u));

    run =
        Run("graph --device sim --archive none --out small.PNG --size 640x400 --range 35-42 "
            "--channels 2,5 --linear");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(PngSize(ReadFile(m_dir / "small.PNG")), std::make_pair(640u, 400u));

    run = Run("graph --device sim --archive none --record 42 --out run.pdf");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("Saved the location chart of the run that record 42 closes as PDF"),
              std::string::npos)
        << run.strOut;
    EXPECT_EQ(ReadFile(m_dir / "run.pdf").compare(0, 5, "%PDF-"), 0);

    // To standard output, with the format named; the message then goes to standard error.
    run = Run("graph --device sim --archive none --out - --format png");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    // PngSize looks at the very first bytes, so a message printed ahead of the image would give 0
    // x 0 here.
    EXPECT_EQ(PngSize(run.strOut), std::make_pair(1200u, 700u));
    EXPECT_NE(run.strErr.find("as PNG to standard output."), std::string::npos) << run.strErr;
}

TEST_F(CliGraph, RefusesWhatCannotBeDrawnAndWritesNothing) {
    // Status 2 goes with arguments that cannot be used, and 1 with record 3, which exists but
    // closes no run.
    const struct {
        const char* pszArgs;
        int nExit;
        const char* pszSays;
    } kCases[] = {
        {"--out g.png --range 30-99", 2, "Records Range:00001------00042"},
        {"--out g.png --range 12", 2, "--range wants START-END"},
        {"--out g.png --range 9-3", 2, ""},
        {"--out g.png --channels 0,3", 2, "--channels wants channel numbers 1 to 6"},
        {"--out g.png --channels 1,,2", 2, "--channels"},
        {"--out g.png --size 100x100", 2, "--size wants WIDTHxHEIGHT"},
        {"--out g.png --size 800", 2, "--size"},
        {"--out g.svg", 2, "--out wants a file ending in .png or .pdf"},
        {"--out - ", 2, "--out - wants --format png or --format pdf"},
        {"--out g.png --format gif", 2, "--format"},
        {"--out g.png --record 42 --range 1-5", 2, "--record"},
        {"--out g.png --record 3", 1, "closes no ISO or EC GMP run"},
        {"--out g.png --record 99", 2, "There is no record 99"},
    };
    for (const auto& c : kCases) {
        const CCliRun run = Run(std::string("graph --device sim --archive none ") + c.pszArgs);
        EXPECT_EQ(run.nExit, c.nExit) << c.pszArgs << "\n" << run.strErr;
        EXPECT_NE(run.strErr.find(c.pszSays), std::string::npos) << c.pszArgs << "\n" << run.strErr;
        // The cases share m_dir, so a g.png left behind by one of them would fail those after it
        // too.
        EXPECT_FALSE(std::filesystem::exists(m_dir / "g.png")) << c.pszArgs;
        EXPECT_EQ(run.strOut.find("Saved"), std::string::npos) << c.pszArgs;
    }
}

TEST_F(CliGraph, TheExportIsInTheAuditTrail) {
    // The relative archive name leads to the same file in all three runs because RunVexlo changes
    // to m_dir first.
    CCliRun run = Run("graph --device sim --archive sqlite:a.sqlite --out g.png");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    run = Run("archive --archive sqlite:a.sqlite log");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    // The log holds the full path although --out was given a bare file name.
    EXPECT_NE(
        run.strOut.find("the graph of records 1 to 42 as PNG to " + (m_dir / "g.png").string()),
        std::string::npos)
        << run.strOut;
    // The archived download drawn again, as any counter is.
    run = Run("graph --device archive:1 --archive sqlite:a.sqlite --record 42 --out run.png");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("Saved the location chart of the run that record 42 closes"),
              std::string::npos)
        << run.strOut;
}

}  // namespace
