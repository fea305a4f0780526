// VexloSoft — who and where, on Windows.
#include <windows.h>

#include "archive/Identity.h"
#include "device/PlatformFile.h"

// Reads the user's and the computer's names as wide text and returns them in UTF-8, or "?" on
// failure.
std::string LocalUser() {
    wchar_t szName[256];
    DWORD nLength = 256;
    return GetUserNameW(szName, &nLength) ? Utf8FromWide(szName) : "?";
}

std::string LocalHost() {
    wchar_t szName[256];
    DWORD nLength = 256;
    return GetComputerNameW(szName, &nLength) ? Utf8FromWide(szName) : "?";
}
