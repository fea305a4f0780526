// VexloSoft — files named in UTF-8 on every platform, one file per platform:
// PlatformFilePosix.cpp, PlatformFileWindows.cpp.
#pragma once

#include <cstdio>
#include <string>

// std::fopen for a path in UTF-8 (on Windows through the wide-character API, never the ANSI
// code page). Binary modes ("rb", "wb") keep every byte as it is.
std::FILE* OpenFile(const std::string& strPath, const char* pszMode);

// Windows only: UTF-8 to and from the system's UTF-16.
std::wstring WideFromUtf8(const std::string& strText);
std::string Utf8FromWide(const wchar_t* pszText);
