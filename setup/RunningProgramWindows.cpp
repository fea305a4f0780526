// Setup — a running program in this user's session, found in a snapshot of the processes.
#include <windows.h>
// after windows.h
#include <tlhelp32.h>

#include <QString>

#include "RunningProgram.h"

// Compares each process in a snapshot by file name, ignoring case, and by session, so a copy in
// another user's session doesn't count. A failure to get the own session or the snapshot reads as
// not running.
bool ProgramRunning(const char* pszName) {
    DWORD nOwnSession = 0;
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &nOwnSession))
        return false;
    const HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return false;
    const QString strWanted = QString::fromLatin1(pszName) + QStringLiteral(".exe");
    bool bFound = false;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the structure's size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL bMore = Process32FirstW(hSnapshot, &entry); bMore && !bFound;
         bMore = Process32NextW(hSnapshot, &entry)) {
        DWORD nSession = 0;
        bFound =
            QString::fromWCharArray(entry.szExeFile).compare(strWanted, Qt::CaseInsensitive) == 0 &&
            ProcessIdToSessionId(entry.th32ProcessID, &nSession) && nSession == nOwnSession;
    }
    // Reached with or without a match, so the snapshot handle is released.
    CloseHandle(hSnapshot);
    return bFound;
}
