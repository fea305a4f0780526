// VexloSoft — the archive that keeps the rooms, taken from the window's archive session for one
// task of the trend panes and dialogs (a connection of its own, logged in as the window is, so
// that a download running on the session's connection is never in their way), and the rooms'
// texts in Qt's strings.
#pragma once

#include <QString>
#include <memory>
#include <string>

class CArchive;
class CArchiveSession;
struct CLedgerState;

// A connection of the session (null: none chosen), or null after telling the user why when there
// is no archive, it cannot be opened or it keeps no rooms.
std::unique_ptr<CArchive> OpenRoomArchive(CArchiveSession* pSession);
// The rooms' ledger of the session's archive; false after telling the user why it cannot be read.
bool ReadRoomArchive(CArchiveSession* pSession, CLedgerState& state);

inline QString FromUtf8(const std::string& strText) {
    return QString::fromUtf8(strText.data(), static_cast<int>(strText.size()));
}
inline std::string ToUtf8(const QString& strText) {
    return strText.toUtf8().toStdString();
}
