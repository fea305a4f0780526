// VexloSoft — JSON for scripts.
#include "report/JsonText.h"

#include <cstdio>

#include "device/TextFormat.h"

namespace {

// The length of the well-formed UTF-8 sequence at nAt (1 to 4), or 0 when the byte there starts
// none: a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF, or cut short.
std::size_t Utf8SequenceAt(const std::string& strText, std::size_t nAt) {
    // Reading past the end yields 0, which lies below every continuation range, so a sequence cut
    // short by the end of the text fails without a length test of its own.
    const auto Byte = [&strText](std::size_t n) {
        return n < strText.size() ? static_cast<unsigned char>(strText[n]) : 0u;
    };
    const unsigned ch = Byte(nAt);
    const auto Continues = [&Byte](std::size_t n, unsigned nLow, unsigned nHigh) {
        return Byte(n) >= nLow && Byte(n) <= nHigh;
    };
    if (ch < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
    if (ch >= 0xC2 && ch <= 0xDF)
        return Continues(nAt + 1, 0x80, 0xBF) ? 2 : 0;
    if (ch >= 0xE0 && ch <= 0xEF) {
        // After 0xE0 a second byte below 0xA0 would be overlong, and after 0xED one above 0x9F
        // would encode a surrogate.
        const unsigned nLow = ch == 0xE0 ? 0xA0 : 0x80, nHigh = ch == 0xED ? 0x9F : 0xBF;
        return Continues(nAt + 1, nLow, nHigh) && Continues(nAt + 2, 0x80, 0xBF) ? 3 : 0;
    }
    if (ch >= 0xF0 && ch <= 0xF4) {
        // After 0xF0 a second byte below 0x90 would be overlong, and after 0xF4 one above 0x8F
        // would pass U+10FFFF.
        const unsigned nLow = ch == 0xF0 ? 0x90 : 0x80, nHigh = ch == 0xF4 ? 0x8F : 0xBF;
        return Continues(nAt + 1, nLow, nHigh) && Continues(nAt + 2, 0x80, 0xBF) &&
                       Continues(nAt + 3, 0x80, 0xBF)
                   ? 4
                   : 0;
    }
    return 0;
}

}  // namespace

// JSON text is UTF-8: a byte that is not part of well-formed UTF-8 (a file name from a system
// that is not UTF-8, say) becomes U+FFFD, the replacement character.
std::string JsonString(const std::string& strText) {
    std::string strOut = "\"";
    for (std::size_t n = 0; n < strText.size(); ++n) {
        const unsigned char ch = static_cast<unsigned char>(strText[n]);
        if (ch >= 0x80) {
            const std::size_t nLength = Utf8SequenceAt(strText, n);
            if (nLength == 0) {
                // Just the one bad byte is replaced and the next is examined afresh, so no valid
                // character after it is swallowed: the bytes E2 82 22 give two replacements and
                // then an escaped quote.
                strOut += "\\ufffd";
            } else {
                strOut.append(strText, n, nLength);
                // The loop's ++n supplies the last step: a three-byte sequence adds 2 here and 1
                // there.
                n += nLength - 1;
            }
            continue;
        }
        switch (ch) {
            case '"':
                strOut += "\\\"";
                break;
            case '\\':
                strOut += "\\\\";
                break;
            case '\n':
                strOut += "\\n";
                break;
            case '\r':
                strOut += "\\r";
                break;
            case '\t':
                strOut += "\\t";
                break;
            default:
                if (ch < 0x20) {
                    char szEscape[8];
                    std::snprintf(szEscape, sizeof szEscape, "\\u%04x", ch);
                    strOut += szEscape;
                } else {
                    strOut += static_cast<char>(ch);
                }
        }
    }
    return strOut + "\"";
}

// Every Add method calls this first and then appends exactly one value, which keeps separators and
// colons in place. Keys are not compared, so one added twice appears twice.
void CJsonObject::Key(const char* pszKey) {
    if (!m_strBody.empty())
        m_strBody += ", ";
    m_strBody += JsonString(pszKey) + ": ";
}

CJsonObject& CJsonObject::Add(const char* pszKey, const std::string& strValue) {
    Key(pszKey);
    m_strBody += JsonString(strValue);
    return *this;
}

CJsonObject& CJsonObject::Add(const char* pszKey, std::int64_t nValue) {
    Key(pszKey);
    m_strBody += std::to_string(nValue);
    return *this;
}

CJsonObject& CJsonObject::AddRaw(const char* pszKey, const std::string& strJson) {
    Key(pszKey);
    // The value goes in unescaped, so malformed JSON here would spoil the whole object.
    m_strBody += strJson;
    return *this;
}

CJsonObject& CJsonObject::AddNumber(const char* pszKey, double dValue, int nPrecision) {
    Key(pszKey);
    m_strBody += FixedText(dValue, nPrecision);
    return *this;
}

CJsonObject& CJsonObject::AddBool(const char* pszKey, bool bValue) {
    Key(pszKey);
    m_strBody += bValue ? "true" : "false";
    return *this;
}

CJsonObject& CJsonObject::AddNull(const char* pszKey) {
    Key(pszKey);
    m_strBody += "null";
    return *this;
}

std::string JsonList(const std::vector<std::string>& values) {
    std::string strOut = "[";
    // Values are joined as they stand, so plain strings must go through JsonString first; an empty
    // vector gives "[]".
    for (std::size_t n = 0; n < values.size(); ++n)
        strOut += (n > 0 ? ", " : "") + values[n];
    return strOut + "]";
}
