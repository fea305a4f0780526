// VexloSoft — raw dumps: a counter's 192-byte records back to back, as `vexlo read --raw` writes.
#include "device/RawDump.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "device/PlatformFile.h"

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
        if (nBytes > 0)
            records.reserve(std::min<std::size_t>(static_cast<std::size_t>(nBytes) / RECORD_SIZE,
                                                  MAX_DUMP_RECORDS));
        std::rewind(pFile.get());
    }
    CRecordBlock block;
    for (;;) {
        const std::size_t nGot = std::fread(block.data(), 1, block.size(), pFile.get());
        if (nGot == block.size()) {
            if (records.size() == MAX_DUMP_RECORDS) {
                strError = strPath + " holds more than " + std::to_string(MAX_DUMP_RECORDS) +
                           " records, more than a counter can report";
                records.clear();
                return false;
            }
            records.push_back(block);
            continue;
        }
        if (std::ferror(pFile.get())) {
            strError = "cannot read " + strPath + ": " + std::strerror(errno);
            records.clear();
            return false;
        }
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
