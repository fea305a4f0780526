// VexloSoft — the rooms' archive for the window.
#include "trend/qt/RoomArchive.h"

#include "archive/Archive.h"
#include "gui/GuiThread.h"
#include "session/ArchiveSession.h"
#include "session/RoomTrends.h"

// Gives the trend dialogs a connection to the archive that holds the rooms, and reads the rooms'
// ledger through it. The checks run from cheapest to latest: an archive chosen, a connection made,
// a schema that keeps rooms. The caller owns the connection and closes it by letting it go.
std::unique_ptr<CArchive> OpenRoomArchive(CArchiveSession* pSession) {
    if (pSession == nullptr || !pSession->HasArchive()) {
        ShowMessageBox(QStringLiteral("No archive is chosen, so there are no rooms: choose one in "
                                      "File > Archive Settings."),
                       MB_OK_EXCLAMATION);
        return nullptr;
    }
    std::string strError;
    std::unique_ptr<CArchive> pArchive = pSession->Connection(strError);
    if (!pArchive) {
        ShowMessageBox(QStringLiteral("The archive cannot be opened:\n") + FromUtf8(strError),
                       MB_OK_EXCLAMATION);
        return nullptr;
    }
    if (!pArchive->KeepsRooms()) {
        ShowMessageBox(QStringLiteral("The archive ") + FromUtf8(pArchive->ShownUri()) +
                           QStringLiteral(" keeps no rooms: its schema is older, and its "
                                          "owner's next opening upgrades it."),
                       MB_OK_EXCLAMATION);
        return nullptr;
    }
    return pArchive;
}

// A failure to open has been told in OpenRoomArchive, so only a failed read is told here, and the
// user sees one message, not two.
bool ReadRoomArchive(CArchiveSession* pSession, CLedgerState& state) {
    const std::unique_ptr<CArchive> pArchive = OpenRoomArchive(pSession);
    if (!pArchive)
        return false;
    std::string strError;
    if (ReadRoomLedger(*pArchive, state, strError))
        return true;
    ShowMessageBox(QStringLiteral("The rooms cannot be read:\n") + FromUtf8(strError),
                   MB_OK_EXCLAMATION);
    return false;
}
