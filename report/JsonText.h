// VexloSoft — JSON for scripts: objects of strings and integers, arrays of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A string as a JSON literal, quoted and escaped (UTF-8 passes as it is).
std::string JsonString(const std::string& strText);

// Builds one object: {"key": value, ...}.
class CJsonObject {
public:
    CJsonObject& Add(const char* pszKey, const std::string& strValue);
    CJsonObject& Add(const char* pszKey, std::int64_t nValue);
    // A number with nPrecision decimals (a JSON number whatever the locale).
    CJsonObject& AddNumber(const char* pszKey, double dValue, int nPrecision);
    CJsonObject& AddBool(const char* pszKey, bool bValue);
    CJsonObject& AddNull(const char* pszKey);
    // Adds an already formed JSON value (an array or object).
    CJsonObject& AddRaw(const char* pszKey, const std::string& strJson);
    std::string Text() const { return "{" + m_strBody + "}"; }

private:
    void Key(const char* pszKey);
    std::string m_strBody;
};

// [value, value, ...] of already formed JSON values.
std::string JsonList(const std::vector<std::string>& values);
