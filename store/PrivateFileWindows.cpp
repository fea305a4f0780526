// VexloSoft — the archive's file and folder on Windows: a user's profile folder (LOCALAPPDATA)
// is private already; the checks of POSIX modes have no counterpart.
#include <windows.h>

#include <filesystem>

#include "device/PlatformFile.h"
#include "store/PrivateFile.h"

namespace {

namespace fs = std::filesystem;

}  // namespace

bool MakePrivateFolder(const std::string& strPath, std::string& strError) {
    std::error_code ec;
    const fs::path folder = fs::u8path(strPath);
    if (strPath.empty() || fs::is_directory(folder, ec))
        return true;
    fs::create_directories(folder, ec);
    if (ec) {
        strError = "cannot make the folder " + strPath + ": " + ec.message();
        return false;
    }
    return true;
}

bool CreatePrivateFile(const std::string& strPath, std::string& strError) {
    const HANDLE hFile = ::CreateFileW(WideFromUtf8(strPath).c_str(), GENERIC_WRITE, 0, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        if (::GetLastError() == ERROR_FILE_EXISTS)
            return true;
        strError = "cannot make " + strPath;
        return false;
    }
    ::CloseHandle(hFile);
    return true;
}

bool MayWriteFile(const std::string& strPath) {
    const DWORD nAttributes = ::GetFileAttributesW(WideFromUtf8(strPath).c_str());
    return nAttributes != INVALID_FILE_ATTRIBUTES && (nAttributes & FILE_ATTRIBUTE_READONLY) == 0;
}

bool MayWriteFolder(const std::string&) {
    return true;  // a folder's read-only attribute does not stop files being made in it
}

std::vector<std::string> TightenArchivePermissions(const std::string&) {
    return {};
}
