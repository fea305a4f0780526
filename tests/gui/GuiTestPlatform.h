// VexloSoft GUI tests — what the tests need of the platform, one file per platform:
// GuiTestPlatformPosix.cpp, GuiTestPlatformWindows.cpp.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// While it lives, no file of this process may grow (a full disk: EFBIG, even for root).
// IsActive() is false where the platform has no such limit (Windows).
class CNoFileMayGrow {
public:
    CNoFileMayGrow();
    ~CNoFileMayGrow();
    CNoFileMayGrow(const CNoFileMayGrow&) = delete;
    CNoFileMayGrow& operator=(const CNoFileMayGrow&) = delete;
    bool IsActive() const { return m_bActive; }

private:
    struct CPrevious;
    std::unique_ptr<CPrevious> m_pPrevious;
    bool m_bActive = false;
};

// The tests run as a Windows program under wine.
bool RunningUnderWine();

// Runs vexlo with these arguments, its output discarded; true when it ran and exited 0. (On
// POSIX through the shell's posix_spawn: ThreadSanitizer refuses QProcess's fork of a process
// with threads.)
bool RunVexlo(const QString& strVexlo, const QStringList& arguments);
// `vexlo read --device sim --csv strCsv`.
bool RunVexloCsv(const QString& strVexlo, const QString& strCsv);
