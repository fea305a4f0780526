// VexloSoft — where the file dialogs start: the folder of the file of the same kind last saved or
// opened (kept in the settings), else the folder of the last file of any kind, else the working
// folder where the user may write in it and it is not the program's own (a Start-menu shortcut
// makes that the installation folder), else the user's documents.
#pragma once

#include <QString>

// The kinds of files, each remembering its own folder.
enum class CFileKind { Csv, Pdf, Graph, Dump, AuditTrail };

QString StartFolder(CFileKind kind);
// The folder of strPath, for the next dialog of its kind (and of any kind never used yet).
void RememberFolder(CFileKind kind, const QString& strPath);
