// VexloSoft fuzzing — a record store filled from a fuzzer's input as a download fills it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "device/CommFuntion.h"
#include "device/RecordFields.h"
#include "device/RecordStore.h"

// The input is two bytes and then the blocks. Without the top bit of the first byte, each block
// is one record. With it, the second byte plus one is a record count (9,999 when bFullCounter):
// the blocks but the last are served again and again, and the last block closes the download,
// so that a few kilobytes describe long runs and a full counter. A short last block reads as zeros,
// as a short reply does. Only the slots of the previous input are reset, so that small inputs stay
// fast. Returns the number of records decoded.
inline int FillStoreFromInput(const std::uint8_t* pData, std::size_t nSize,
                              bool bFullCounter = false) {
    static int s_nLastUsed = MAX_RECORDS;
    ResetRecordSlots(s_nLastUsed);
    if (nSize < 3)
        return s_nLastUsed = 0;
    const std::size_t nBlockBytes = nSize - 2;
    const std::size_t nBlocks = (nBlockBytes + RECORD_SIZE - 1) / RECORD_SIZE;
    const bool bRepeat = bFullCounter || (pData[0] & 0x80) != 0;
    const int nRecords = bFullCounter ? MAX_RECORDS
                         : bRepeat    ? pData[1] + 1
                                   : static_cast<int>(std::min<std::size_t>(nBlocks, MAX_RECORDS));
    s_nLastUsed = nRecords;
    unsigned char block[RECORD_SIZE];
    for (int nSlot = 0; nSlot < nRecords; ++nSlot) {
        std::size_t nBlock = static_cast<std::size_t>(nSlot);
        if (bRepeat)
            nBlock = nSlot == nRecords - 1 || nBlocks == 1 ? nBlocks - 1 : nBlock % (nBlocks - 1);
        const std::size_t nOffset = nBlock * RECORD_SIZE;
        std::memset(block, 0, sizeof block);
        std::memcpy(block, pData + 2 + nOffset, std::min(RECORD_SIZE, nBlockBytes - nOffset));
        if (!CCommFuntion::DecodeRecord(nSlot, block))
            std::abort();
        const std::size_t nFields = g_RecordFields[nSlot].size();
        if (nFields != PLAIN_FIELD_COUNT && nFields != FLAGGED_FIELD_COUNT)
            std::abort();
        if ((nFields == FLAGGED_FIELD_COUNT) != (g_StatsRowState[nSlot] == STATS_FOLDED))
            std::abort();
    }
    g_nRecordCount = nRecords;
    return nRecords;
}
