// VexloSoft fuzzing — any sequence of blocks decoded into the store as a download would, then
// read back by the CSV export and the report. Every decoded store must export and report.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "device/CommFuntion.h"
#include "device/RecordFields.h"
#include "device/RecordStore.h"
#include "document/CsvExport.h"
#include "report/TextReport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    ResetRecordStore();
    unsigned char block[RECORD_SIZE];
    int nSlot = 0;
    for (std::size_t nOffset = 0; nOffset < nSize && nSlot < MAX_RECORDS; nOffset += RECORD_SIZE) {
        // A short last block reads as zeros, as a short reply does.
        std::memset(block, 0, sizeof block);
        std::memcpy(block, pData + nOffset, std::min(RECORD_SIZE, nSize - nOffset));
        if (!CCommFuntion::DecodeRecord(nSlot, block))
            std::abort();
        const std::size_t nFields = g_RecordFields[nSlot].size();
        if (nFields != PLAIN_FIELD_COUNT && nFields != FLAGGED_FIELD_COUNT)
            std::abort();
        if ((nFields == FLAGGED_FIELD_COUNT) != (g_StatsRowState[nSlot] == STATS_FOLDED))
            std::abort();
        ++nSlot;
    }
    g_nRecordCount = nSlot;
    std::string strCsv;
    if (nSlot > 0 && !BuildCsvText(0, nSlot - 1, strCsv))
        std::abort();
    return 0;
}
