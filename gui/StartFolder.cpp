// VexloSoft — where the file dialogs start.
#include "gui/StartFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

constexpr const char* SETTING = "Files/LastFolder";

bool Usable(const QString& strFolder) {
    const QFileInfo folder(strFolder);
    return !strFolder.isEmpty() && folder.isDir() && folder.isWritable();
}

}  // namespace

QString StartFolder() {
    const QString strLast = QSettings().value(QString::fromLatin1(SETTING)).toString();
    if (Usable(strLast))
        return strLast;
    const QString strWorking = QDir::currentPath();
    if (Usable(strWorking) && QDir(strWorking).canonicalPath() !=
                                  QDir(QCoreApplication::applicationDirPath()).canonicalPath())
        return strWorking;
    const QString strDocuments =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return Usable(strDocuments) ? strDocuments : QDir::homePath();
}

void RememberFolder(const QString& strPath) {
    if (!strPath.isEmpty())
        QSettings().setValue(QString::fromLatin1(SETTING), QFileInfo(strPath).absolutePath());
}
