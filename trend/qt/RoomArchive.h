// VexloSoft — the archive that keeps the rooms, opened for one task of the window's trend panes
// and dialogs (a connection of their own beside the document's, so that a download running on
// its worker is never in their way), and the rooms' texts in Qt's strings.
#pragma once

#include <QString>
#include <memory>
#include <string>

class CArchive;
struct CLedgerState;

// The archive at strUri, or null after telling the user why when it cannot be opened or keeps
// no rooms.
std::unique_ptr<CArchive> OpenRoomArchive(const std::string& strUri);
// The rooms' ledger of the archive at strUri; false after telling the user why it cannot be read.
bool ReadRoomArchive(const std::string& strUri, CLedgerState& state);

inline QString FromUtf8(const std::string& strText) {
    return QString::fromUtf8(strText.data(), static_cast<int>(strText.size()));
}
inline std::string ToUtf8(const QString& strText) {
    return strText.toUtf8().toStdString();
}
