// VexloSoft tests — loading raw dumps for the simulated counter, damaged ones included.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "device/RawDump.h"

namespace {

// Checks LoadRawDump on files written on the spot: a size that is a multiple of 192 bytes loads,
// zero included, while other sizes and unreadable paths must give false. WriteTemp returns the
// same path throughout one process, so a case has to finish with its file before the next is
// written.
std::string WriteTemp(const std::string& strBytes) {
    const std::string strPath = (std::filesystem::temp_directory_path() /
                                 ("vexlo-dump-" + std::to_string(::getpid()) + ".raw"))
                                    .string();
    std::ofstream(strPath, std::ios::binary) << strBytes;
    return strPath;
}

}  // namespace

TEST(RawDump, WholeRecordsLoadAndAnythingElseIsRefusedWithAReason) {
    struct Case {
        std::size_t nBytes;
        bool bLoads;
        std::size_t nRecords;
    } const kCases[] = {{0, true, 0},    {192, true, 1},  {576, true, 3}, {1, false, 0},
                        {191, false, 0}, {193, false, 0}, {400, false, 0}};
    for (const Case& c : kCases) {
        std::string strBytes(c.nBytes, '\0');
        for (std::size_t n = 0; n < c.nBytes; ++n)
            strBytes[n] = static_cast<char>(n * 7);
        const std::string strPath = WriteTemp(strBytes);
        std::vector<CRecordBlock> records;
        std::string strError;
        EXPECT_EQ(LoadRawDump(strPath, records, strError), c.bLoads) << c.nBytes;
        EXPECT_EQ(records.size(), c.nRecords) << c.nBytes;
        EXPECT_EQ(strError.empty(), c.bLoads) << c.nBytes;
        if (c.nRecords > 0) {
            // Byte n holds n * 7 modulo 256. For 576 bytes the last one is 575 * 7 = 4025, stored
            // as 185; a record cut one byte off would end differently.
            EXPECT_EQ(records.back()[191], static_cast<unsigned char>((c.nBytes - 1) * 7));
        }
        std::filesystem::remove(strPath);
    }
}

TEST(RawDump, UnreadablePathsAreRefused) {
    std::vector<CRecordBlock> records;
    std::string strError;
    EXPECT_FALSE(LoadRawDump("/no/such/dump.raw", records, strError));
    EXPECT_NE(strError.find("/no/such/dump.raw"), std::string::npos);
    // A directory exists but is not a readable dump, so a check for existence alone would not do.
    EXPECT_FALSE(LoadRawDump(std::filesystem::temp_directory_path().string(), records, strError));
}
