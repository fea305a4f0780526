// VexloSoft fuzzing — the record-range check of Save Select Data and `vexlo read --range`: any
// two typed texts against any record count. An accepted range lies within the records.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/RecordRangeCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    if (nSize < 2)
        return 0;
    const int nCount = (pData[0] << 8 | pData[1]) % 10000;
    const std::string strTyped(reinterpret_cast<const char*>(pData + 2), nSize - 2);
    const std::size_t nSplit = strTyped.find('\n');
    const std::string strStart = strTyped.substr(0, nSplit);
    const std::string strEnd = nSplit == std::string::npos ? "" : strTyped.substr(nSplit + 1);
    const CRangeCheckResult result = CheckRecordRange(strStart, strEnd, nCount);
    if (result.bAccepted) {
        if (result.nStartRecord < 1 || result.nStartRecord > result.nEndRecord ||
            result.nEndRecord > nCount || !result.strMessage.empty())
            std::abort();
    } else if (result.strMessage.empty()) {
        std::abort();
    }
    return 0;
}
