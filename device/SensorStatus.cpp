// VexloSoft — the texts of the counter's sensor status bits.
#include "device/SensorStatus.h"

// Tests the bits from lowest to highest, putting the separator only between texts: 5 (bits 0 and
// 2) gives "0.3um concentration Over/Flow Error" with "/".
std::string SensorStatusText(long long nStatus, const char* pszSeparator) {
    if (nStatus < 1 || nStatus > 7)
        return "";
    static const char* const kParts[] = {"0.3um concentration Over", "LD Error", "Flow Error"};
    std::string strText;
    for (int bit = 0; bit < 3; ++bit) {
        if ((nStatus & (1 << bit)) == 0)
            continue;
        if (!strText.empty())
            strText += pszSeparator;
        strText += kParts[bit];
    }
    return strText;
}
