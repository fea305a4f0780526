// Setup — a running program of this user, found through /proc.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "RunningProgram.h"

// Walks the numeric folders of /proc and reports the first process whose name matches exactly and
// whose folder belongs to this user.
bool ProgramRunning(const char* pszName) {
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& strPid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool bNumber = false;
        strPid.toInt(&bNumber);
        if (!bNumber)
            continue;
        // A process can end after the listing, so a failed open just moves on.
        QFile comm(proc.filePath(strPid + "/comm"));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        if (comm.readAll().trimmed() != pszName)
            continue;
        if (QFileInfo(proc.filePath(strPid)).ownerId() == ::getuid())
            return true;
    }
    return false;
}
