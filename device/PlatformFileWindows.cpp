// VexloSoft — files on Windows: UTF-8 paths through the wide-character API.
#include <windows.h>

#include "device/PlatformFile.h"

// Converts between UTF-8 and the UTF-16 of the Windows API, and opens files through the
// wide-character C runtime. Both conversions call the API twice, first without a buffer to learn
// the length and then to fill a string of that size. OpenFile sends the path and the mode through
// WideFromUtf8, since _wfopen takes both as wide text.
std::wstring WideFromUtf8(const std::string& strText) {
    // MultiByteToWideChar fails on a length of zero, so an empty text is answered here.
    if (strText.empty())
        return std::wstring();
    const int nLength = MultiByteToWideChar(CP_UTF8, 0, strText.data(),
                                            static_cast<int>(strText.size()), nullptr, 0);
    std::wstring strWide(static_cast<std::size_t>(nLength), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, strText.data(), static_cast<int>(strText.size()),
                        strWide.data(), nLength);
    return strWide;
}

std::string Utf8FromWide(const wchar_t* pszText) {
    const int nLength = WideCharToMultiByte(CP_UTF8, 0, pszText, -1, nullptr, 0, nullptr, nullptr);
    // With -1 as the input length the count includes the terminator: 1 is an empty text, 0 a
    // failed call.
    if (nLength <= 1)
        return std::string();
    std::string strText(static_cast<std::size_t>(nLength), '\0');
    WideCharToMultiByte(CP_UTF8, 0, pszText, -1, strText.data(), nLength, nullptr, nullptr);
    strText.pop_back();  // the terminating zero
    return strText;
}

std::FILE* OpenFile(const std::string& strPath, const char* pszMode) {
    return _wfopen(WideFromUtf8(strPath).c_str(), WideFromUtf8(pszMode).c_str());
}
