// VexloSoft — the rules for text that users type and every reader is shown.
#include "device/ShownText.h"

#include <cstddef>

namespace {

// The code point of the well-formed UTF-8 character at strText[n] and its length in bytes;
// 0 bytes when none starts there (then nLength is the ill-formed run's length).
std::size_t NextCharacter(const std::string& strText, std::size_t n, char32_t& cp) {
    const auto Byte = [&strText](std::size_t i) { return static_cast<unsigned char>(strText[i]); };
    const unsigned char b0 = Byte(n);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t nLength = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range (Unicode Table 3-7)
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        nLength = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        nLength = 3;
        cp = b0 & 0x0F;
        lo = b0 == 0xE0 ? 0xA0 : 0x80;
        hi = b0 == 0xED ? 0x9F : 0xBF;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        nLength = 4;
        cp = b0 & 0x07;
        lo = b0 == 0xF0 ? 0x90 : 0x80;
        hi = b0 == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < nLength; ++i) {
        if (n + i >= strText.size())
            return 0;
        const unsigned char b = Byte(n + i);
        if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF))
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    return nLength;
}

// How many bytes from n form the maximal ill-formed subsequence there (at least one).
std::size_t IllFormedRun(const std::string& strText, std::size_t n) {
    // A lead byte followed by fitting continuation bytes that stop short: one replacement for
    // the lot; any other byte alone.
    std::size_t nRun = 1;
    char32_t cp = 0;
    for (std::size_t nTry = 2; nTry <= 4 && n + nTry - 1 < strText.size(); ++nTry) {
        std::string strPrefix = strText.substr(n, nTry);
        // Pad with a continuation byte: a prefix that fits so far still decodes as a whole.
        strPrefix.append(4 - nTry, '\x80');
        if (NextCharacter(strPrefix, 0, cp) == 0)
            break;
        nRun = nTry;
    }
    return nRun;
}

bool TurnsDirection(char32_t cp) {
    return cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::string ShownTextProblem(const std::string& strText) {
    for (std::size_t n = 0; n < strText.size();) {
        char32_t cp = 0;
        const std::size_t nLength = NextCharacter(strText, n, cp);
        if (nLength == 0)
            return "it is not UTF-8 text";
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))
            return "it holds a control character (a line break, a tab or an escape, say)";
        if (TurnsDirection(cp))
            return "it holds a character that turns the reading direction";
        n += nLength;
    }
    return std::string();
}

std::string Utf8Repaired(const std::string& strText) {
    std::string strOut;
    strOut.reserve(strText.size());
    for (std::size_t n = 0; n < strText.size();) {
        char32_t cp = 0;
        const std::size_t nLength = NextCharacter(strText, n, cp);
        if (nLength != 0) {
            strOut.append(strText, n, nLength);
            n += nLength;
        } else {
            strOut += "\xEF\xBF\xBD";
            n += IllFormedRun(strText, n);
        }
    }
    return strOut;
}

std::string AsciiLowerCase(const std::string& strText) {
    std::string strLower = strText;
    for (char& c : strLower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return strLower;
}
