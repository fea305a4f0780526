// VexloSoft — libraries loaded at run time on Windows: UTF-8 paths through the wide-character
// API; the folder a library lives in is searched for what it imports.
#include <windows.h>

#include "device/PlatformFile.h"
#include "device/SharedLibrary.h"

namespace {

std::string SystemMessage(DWORD nError) {
    wchar_t* pszMessage = nullptr;
    const DWORD nLength = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, nError, 0, reinterpret_cast<wchar_t*>(&pszMessage), 0, nullptr);
    std::string strMessage = nLength > 0 ? Utf8FromWide(pszMessage) : std::string();
    LocalFree(pszMessage);
    while (!strMessage.empty() && (strMessage.back() == '\n' || strMessage.back() == '\r' ||
                                   strMessage.back() == '.' || strMessage.back() == ' '))
        strMessage.pop_back();
    return strMessage.empty() ? "error " + std::to_string(nError) : strMessage;
}

}  // namespace

void* LoadSharedLibrary(const std::string& strPath, std::string& strError) {
    const std::wstring strWide = WideFromUtf8(strPath);
    // A path: the library's own folder is searched for its imports (Qt's DLLs beside the PDF
    // module); a bare name: the system's safe search order.
    const bool bPath = strPath.find_first_of("\\/") != std::string::npos;
    HMODULE hModule =
        LoadLibraryExW(strWide.c_str(), nullptr,
                       bPath ? LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS
                             : LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (hModule == nullptr)
        strError = strPath + ": " + SystemMessage(GetLastError());
    return reinterpret_cast<void*>(hModule);
}

void* FindSharedSymbol(void* pLibrary, const char* pszName) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(pLibrary), pszName));
}

std::string ProgramFolder() {
    std::wstring strPath(MAX_PATH, L'\0');
    for (;;) {
        const DWORD nLength =
            GetModuleFileNameW(nullptr, strPath.data(), static_cast<DWORD>(strPath.size()));
        if (nLength == 0)
            return std::string();
        if (nLength < strPath.size()) {
            strPath.resize(nLength);
            break;
        }
        strPath.resize(strPath.size() * 2);
    }
    const std::string strSelf = Utf8FromWide(strPath.c_str());
    return strSelf.substr(0, strSelf.find_last_of("\\/") + 1);
}
