// VexloSoft — a digest as text.
#include "store/Sha256.h"

std::string HexOf(const CDigest& digest) {
    static const char kDigits[] = "0123456789abcdef";
    std::string strHex(digest.size() * 2, '0');
    // The high half of each byte comes first: 0x3C at n = 1 puts '3' at 2 and 'c' at 3.
    for (std::size_t n = 0; n < digest.size(); ++n) {
        strHex[2 * n] = kDigits[digest[n] >> 4];
        strHex[2 * n + 1] = kDigits[digest[n] & 0x0F];
    }
    return strHex;
}
