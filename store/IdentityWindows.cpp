// VexloSoft — who and where, on Windows.
#include <windows.h>

#include "device/PlatformFile.h"
#include "store/Identity.h"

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

std::string UserDataFolder() {
    const wchar_t* pszFolder = _wgetenv(L"LOCALAPPDATA");
    if (pszFolder == nullptr)
        return std::string();
    const std::string strFolder = Utf8FromWide(pszFolder);
    // "C:\..." or "\\server\...": a drive-relative or relative folder is no place for it.
    const bool bAbsolute = (strFolder.size() > 2 && strFolder[1] == ':' &&
                            (strFolder[2] == '\\' || strFolder[2] == '/')) ||
                           strFolder.rfind("\\\\", 0) == 0;
    return bAbsolute ? strFolder : std::string();
}
