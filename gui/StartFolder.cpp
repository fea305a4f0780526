// VexloSoft — where the file dialogs start.
#include "gui/StartFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Chooses the folder a file dialog starts in and remembers the last one used, both per file kind
// and overall, in QSettings. StartFolder tries the kind's folder, the overall one, the working
// directory, then the documents folder, and falls back to the home folder.
constexpr const char* SETTING = "Files/LastFolder";

QString KindSetting(CFileKind kind) {
    // Indexed by the enum's value, so the order must follow CFileKind.
    static const char* const s_apszKinds[] = {"Csv", "Pdf", "Graph", "Dump", "AuditTrail"};
    return QString::fromLatin1(SETTING) + QLatin1Char('/') +
           QString::fromLatin1(s_apszKinds[static_cast<int>(kind)]);
}

bool Usable(const QString& strFolder) {
    const QFileInfo folder(strFolder);
    return !strFolder.isEmpty() && folder.isDir() && folder.isWritable();
}

}  // namespace

QString StartFolder(CFileKind kind) {
    const QSettings settings;
    for (const QString& strSetting : {KindSetting(kind), QString::fromLatin1(SETTING)}) {
        const QString strLast = settings.value(strSetting).toString();
        if (Usable(strLast))
            return strLast;
    }
    const QString strWorking = QDir::currentPath();
    // The program's own folder is passed over; canonical paths make the comparison hold through
    // symbolic links.
    if (Usable(strWorking) && QDir(strWorking).canonicalPath() !=
                                  QDir(QCoreApplication::applicationDirPath()).canonicalPath())
        return strWorking;
    const QString strDocuments =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return Usable(strDocuments) ? strDocuments : QDir::homePath();
}

void RememberFolder(CFileKind kind, const QString& strPath) {
    if (strPath.isEmpty())
        return;
    QSettings settings;
    // The file name is dropped: "/data/run.csv" stores "/data".
    const QString strFolder = QFileInfo(strPath).absolutePath();
    settings.setValue(KindSetting(kind), strFolder);
    settings.setValue(QString::fromLatin1(SETTING), strFolder);
}
