// VexloSoft — where the file dialogs start: the folder of the file last saved or opened (kept in
// the settings), else the working folder where the user may write in it and it is not the
// program's own (a Start-menu shortcut makes that the installation folder), else the user's
// documents.
#pragma once

#include <QString>

QString StartFolder();
// The folder of strPath, for the next dialog.
void RememberFolder(const QString& strPath);
