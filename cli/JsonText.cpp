// VexloSoft — JSON for scripts.
#include "cli/JsonText.h"

#include <cstdio>

#include "device/TextFormat.h"

// Builds JSON by appending text. JsonString quotes and escapes a value; CJsonObject gathers its
// members in m_strBody, where each adding method first has Key write the separator and the name,
// then appends the value. Each returns the object itself, so calls chain and members keep the
// order of the calls. Key does not look for earlier names, so adding one twice writes it twice.
std::string JsonString(const std::string& strText) {
    std::string strOut = "\"";
    // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and taken for control characters
    // below.
    for (unsigned char ch : strText) {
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

// The text goes in unescaped, so it must already be valid JSON.
CJsonObject& CJsonObject::AddRaw(const char* pszKey, const std::string& strJson) {
    Key(pszKey);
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
    for (std::size_t n = 0; n < values.size(); ++n)
        strOut += (n > 0 ? ", " : "") + values[n];
    return strOut + "]";
}
