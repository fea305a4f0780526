// VexloSoft — replacing a file only once its new content is completely on disk: Windows. Paths
// are UTF-8, passed to the wide-character API.
#include <windows.h>

#include <random>

#include "device/AtomicFile.h"
#include "device/PlatformFile.h"

namespace {

// The system's words for an error, without the trailing period and line end.
std::string Reason(DWORD nError) {
    char* pszText = nullptr;
    const DWORD nLength = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, nError, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
        reinterpret_cast<char*>(&pszText), 0, nullptr);
    std::string strText = nLength > 0 && pszText != nullptr ? std::string(pszText, nLength)
                                                            : "error " + std::to_string(nError);
    LocalFree(pszText);
    while (!strText.empty() &&
           (strText.back() == '\n' || strText.back() == '\r' || strText.back() == '.'))
        strText.pop_back();
    return strText;
}

// Closes a handle on every path.
class CHandle {
public:
    explicit CHandle(HANDLE h) : m_h(h) {}
    ~CHandle() { Close(); }
    CHandle(const CHandle&) = delete;
    CHandle& operator=(const CHandle&) = delete;
    bool IsValid() const { return m_h != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_h; }
    bool Close() {
        const bool bOk = !IsValid() || CloseHandle(m_h) != 0;
        m_h = INVALID_HANDLE_VALUE;
        return bOk;
    }

private:
    HANDLE m_h;
};

bool WriteAll(HANDLE h, const std::string& strBytes, DWORD& nError) {
    const char* p = strBytes.data();
    std::size_t nLeft = strBytes.size();
    while (nLeft > 0) {
        const DWORD nAsk = static_cast<DWORD>(std::min<std::size_t>(nLeft, 1u << 30));
        DWORD nDone = 0;
        if (!WriteFile(h, p, nAsk, &nDone, nullptr)) {
            nError = GetLastError();
            return false;
        }
        p += nDone;
        nLeft -= nDone;
    }
    return true;
}

// Writes the content piece by piece. False with nError when a write fails, or with nError 0 and
// strContentError when the content cannot be made.
bool WriteContent(HANDLE h, const CFileContent& content, DWORD& nError,
                  std::string& strContentError) {
    bool bContentFailed = false;
    const bool bWritten = WriteEachPiece(
        content, [&](const std::string& strPiece) { return WriteAll(h, strPiece, nError); },
        strContentError, bContentFailed);
    if (bContentFailed)
        nError = 0;
    return bWritten;
}

std::string WriteError(const std::string& strPath, DWORD nError,
                       const std::string& strContentError) {
    return nError != 0 || strContentError.empty()
               ? "cannot write " + strPath + ": " + Reason(nError)
               : strContentError;
}

// Ctrl+C is ignored while a named temporary file exists, so that an interrupt leaves either the
// earlier file or the new one, and no temporary file.
class CInterruptHold {
public:
    CInterruptHold() { SetConsoleCtrlHandler(nullptr, TRUE); }
    ~CInterruptHold() { SetConsoleCtrlHandler(nullptr, FALSE); }
    CInterruptHold(const CInterruptHold&) = delete;
    CInterruptHold& operator=(const CInterruptHold&) = delete;
};

// The folder part of a path as written: "C:\a\b.csv" gives "C:\a", "C:\b.csv" gives "C:\",
// "b.csv" gives "." and "C:b.csv" gives "C:".
std::wstring FolderOf(const std::wstring& strPath) {
    const std::size_t nSlash = strPath.find_last_of(L"\\/");
    if (nSlash == std::wstring::npos)
        return strPath.size() >= 2 && strPath[1] == L':' ? strPath.substr(0, 2) : L".";
    const bool bRoot = nSlash == 0 || (nSlash == 2 && strPath[1] == L':');
    return strPath.substr(0, bRoot ? nSlash + 1 : nSlash);
}

std::wstring RandomSiblingName(const std::wstring& strFolder) {
    static std::random_device s_random;
    wchar_t szName[32];
    swprintf(szName, 32, L".vexlo-%06x%06x", s_random() & 0xFFFFFFu, s_random() & 0xFFFFFFu);
    const wchar_t cLast = strFolder.empty() ? L'\\' : strFolder.back();
    return cLast == L'\\' || cLast == L'/' || cLast == L':' ? strFolder + szName
                                                            : strFolder + L"\\" + szName;
}

// A device (NUL, CON, a serial port, a pipe) takes the bytes itself and is never replaced.
bool WriteInPlace(const std::string& strPath, const std::wstring& strWide,
                  const CFileContent& content, std::string& strError) {
    CHandle file(CreateFileW(strWide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD nError = file.IsValid() ? 0 : GetLastError();
    std::string strContentError;
    bool bOk = file.IsValid() && WriteContent(file.Get(), content, nError, strContentError);
    if (!file.Close() && bOk) {
        bOk = false;
        nError = GetLastError();
    }
    if (!bOk)
        strError = WriteError(strPath, nError, strContentError);
    return bOk;
}

}  // namespace

bool WriteNamedFile(const std::string& strPath, const CFileContent& content,
                    std::string& strError) {
    const std::wstring strWide = WideFromUtf8(strPath);

    // What is there: nothing, a device, a folder, a read-only file or a file to replace.
    bool bExists = false;
    {
        CHandle probe(CreateFileW(strWide.c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!probe.IsValid()) {
            const DWORD nError = GetLastError();
            if (nError != ERROR_FILE_NOT_FOUND) {
                strError = "cannot write " + strPath + ": " + Reason(nError);
                return false;
            }
        } else {
            bExists = true;
            if (GetFileType(probe.Get()) != FILE_TYPE_DISK) {
                probe.Close();
                return WriteInPlace(strPath, strWide, content, strError);
            }
            BY_HANDLE_FILE_INFORMATION info{};
            if (GetFileInformationByHandle(probe.Get(), &info)) {
                if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                    strError = strPath + " is a folder";
                    return false;
                }
                if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
                    strError = "cannot replace " + strPath + ": " + Reason(ERROR_ACCESS_DENIED);
                    return false;
                }
            }
        }
    }

    // The new content goes to a file created exclusively under a random name beside the
    // target, and is moved over it once complete and flushed.
    const CInterruptHold hold;
    const std::wstring strFolder = FolderOf(strWide);
    std::wstring strTemp;
    HANDLE hTemp = INVALID_HANDLE_VALUE;
    for (int nTry = 0; nTry < 100 && hTemp == INVALID_HANDLE_VALUE; ++nTry) {
        strTemp = RandomSiblingName(strFolder);
        hTemp = CreateFileW(strTemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hTemp == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (hTemp == INVALID_HANDLE_VALUE) {
        strError = "cannot write " + strPath + ": " + Reason(GetLastError());
        return false;
    }
    CHandle temp(hTemp);
    DWORD nError = 0;
    std::string strContentError;
    bool bOk = WriteContent(temp.Get(), content, nError, strContentError);
    if (bOk && !FlushFileBuffers(temp.Get())) {
        bOk = false;
        nError = GetLastError();
    }
    if (!temp.Close() && bOk) {
        bOk = false;
        nError = GetLastError();
    }
    if (bOk) {
        // ReplaceFileW keeps the earlier file's attributes and security; a new file is moved.
        const bool bMoved =
            (bExists && ReplaceFileW(strWide.c_str(), strTemp.c_str(), nullptr,
                                     REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) ||
            MoveFileExW(strTemp.c_str(), strWide.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!bMoved) {
            bOk = false;
            nError = GetLastError();
        }
    }
    if (!bOk) {
        DeleteFileW(strTemp.c_str());
        strError = WriteError(strPath, nError, strContentError);
    }
    return bOk;
}
