// VexloSoft — raw dumps: a counter's 192-byte records back to back, as `vexlo read --raw` writes.
#include "device/RawDump.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "device/PlatformFile.h"

// Reads a dump file into record blocks, and judges whether loaded blocks could have come from a
// counter. LoadRawDump checks only the file's shape, that is whole blocks and no more than the
// limit; ImplausibleDump then looks inside the blocks at date, clock and mode. Whenever loading
// fails, the caller gets an empty list and a message, not the part read so far.
bool LoadRawDump(const std::string& strPath, std::vector<CRecordBlock>& records,
                 std::string& strError) {
    records.clear();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> pFile(OpenFile(strPath, "rb"), &std::fclose);
    if (!pFile) {
        strError = "cannot open " + strPath + ": " + std::strerror(errno);
        return false;
    }
    // Sized once from the file, so that a full counter's dump is not copied while it grows.
    if (std::fseek(pFile.get(), 0, SEEK_END) == 0) {
        const long nBytes = std::ftell(pFile.get());
        // The size is only a hint for the reservation: ftell gives -1 on failure, and the cap
        // keeps a huge file from reserving more than the limit. The loop below still decides what
        // is accepted.
        if (nBytes > 0)
            records.reserve(std::min<std::size_t>(static_cast<std::size_t>(nBytes) / RECORD_SIZE,
                                                  MAX_DUMP_RECORDS));
        // The seek left the position at the end, where the first read would find nothing.
        std::rewind(pFile.get());
    }
    CRecordBlock block;
    for (;;) {
        const std::size_t nGot = std::fread(block.data(), 1, block.size(), pFile.get());
        if (nGot == block.size()) {
            // Tested before the block is added, so a dump of exactly 65535 records passes and one
            // more whole block fails.
            if (records.size() == MAX_DUMP_RECORDS) {
                strError = strPath + " holds more than " + std::to_string(MAX_DUMP_RECORDS) +
                           " records, more than a counter can report";
                records.clear();
                return false;
            }
            records.push_back(block);
            continue;
        }
        // A short read means an error or the end of the file; the error is ruled out first, so
        // that a failing disk is not reported as a wrong size.
        if (std::ferror(pFile.get())) {
            strError = "cannot read " + strPath + ": " + std::strerror(errno);
            records.clear();
            return false;
        }
        // A file of 400 bytes gives two records and then 16 bytes left over, which fails here; an
        // empty file gives 0 and loads as an empty list.
        if (nGot != 0) {
            strError = strPath + " is not a raw dump: its size is not a multiple of " +
                       std::to_string(block.size()) + " bytes (" + std::to_string(nGot) +
                       " bytes left over after " + std::to_string(records.size()) + " records)";
            records.clear();
            return false;
        }
        return true;
    }
}

std::string ImplausibleDump(const std::vector<CRecordBlock>& records) {
    if (records.empty())
        return "the dump holds no record";
    std::string strFound;
    std::size_t nImplausible = 0;
    for (std::size_t n = 0; n < records.size(); ++n) {
        const unsigned char* b = records[n].data();
        const unsigned nMonth = b[AT_DATE + 1], nDay = b[AT_DATE + 2];
        const unsigned nHour = b[AT_CLOCK], nMinute = b[AT_CLOCK + 1], nSecond = b[AT_CLOCK + 2];
        const unsigned nMode = b[AT_MODE];
        if (nMonth >= 1 && nMonth <= 12 && nDay >= 1 && nDay <= 31 && nHour < 24 && nMinute < 60 &&
            nSecond < 60 && nMode < 6)
            continue;
        // The counter goes up for each bad record, but only the first three are described; the
        // closing message adds "; ..." when there were more.
        if (++nImplausible <= 3) {
            char szText[96];
            std::snprintf(szText, sizeof szText,
                          "record %zu: sampled %04u-%02u-%02u %02u:%02u:%02u, mode %u", n + 1,
                          2000u + b[AT_DATE], nMonth, nDay, nHour, nMinute, nSecond, nMode);
            strFound += (strFound.empty() ? "" : "; ") + std::string(szText);
        }
    }
    if (nImplausible == 0)
        return std::string();
    return std::to_string(nImplausible) + " of its " + std::to_string(records.size()) +
           " records cannot be a counter's (" + strFound + (nImplausible > 3 ? "; ..." : "") + ")";
}
