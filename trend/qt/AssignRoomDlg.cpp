// VexloSoft — assigning records to a room.
#include "trend/qt/AssignRoomDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "archive/Archive.h"
#include "device/TextFormat.h"
#include "gui/GuiThread.h"
#include "gui/HelpWindow.h"
#include "session/ArchiveSession.h"
#include "session/RoomTrends.h"
#include "trend/TrendText.h"
#include "trend/qt/RoomArchive.h"

// Lets the user choose the room of a range of records and writes the assignment to the archive
// itself. The constructor reads the ledger's state, proposes rooms for a classification run and
// looks for an earlier assignment of the same records, which the new one then replaces. accept
// completes m_assignment from the fields, opens the archive and hands both to KeepAssignment. The
// dialog closes as accepted only when the assignment was kept.
CAssignRoomDlg::CAssignRoomDlg(std::shared_ptr<CArchiveSession> pArchive,
                               const CAssignment& assignment, const CRunToAssign* pRun,
                               QWidget* pParent)
    : QDialog(pParent), m_pArchive(std::move(pArchive)), m_assignment(assignment) {
    setObjectName(QStringLiteral("AssignRoomDialog"));
    SetHelpSection(this, HELP_TRENDS);
    setWindowTitle(tr("Assign to Room"));
    CLedgerState state;
    m_bLoaded = ReadRoomArchive(m_pArchive.get(), state);
    // Records count from 0 in the assignment and from 1 for the user: nFirst 0 and nLast 4 read
    // "Records 1 to 5".
    QString strWhat = tr("Records %1 to %2 of download %3")
                          .arg(assignment.nFirst + 1)
                          .arg(assignment.nLast + 1)
                          .arg(assignment.nDownloadId);
    QString strProposal;
    if (pRun != nullptr) {
        // The three texts go in with one arg call, which replaces %1 to %3 in a single pass, so a
        // percent sign within one of them is not taken for a place marker. The number then fills
        // %4.
        strWhat += tr(": a classification run, %1, %2, %3 m², %4 locations.")
                       .arg(FromUtf8(RoomClassText(pRun->facts)),
                            QString::fromLatin1(OccupancyText(pRun->facts.occupancy)),
                            FromUtf8(ShortestText(pRun->facts.dAreaM2)))
                       .arg(pRun->facts.nLocations);
        // Without facts there is nothing to match, and m_proposed stays empty as if no room had
        // matched.
        if (pRun->bFacts)
            m_proposed = ProposeRooms(state, pRun->facts);
        strProposal =
            m_proposed.empty()
                ? tr("No room matches the run. Choose its room, or add the room in Rooms first.")
                : tr("Proposed: %1, whose class or grade, area and number of locations match the "
                     "run. Confirm it, or choose another room.")
                      .arg(FromUtf8(m_proposed.front()));
    } else {
        strWhat += tr(", sampled in routine monitoring.");
        strProposal = tr("Choose the room where they were sampled.");
    }
    // Records assigned already: a correction of that entry, which needs a reason.
    for (const CAssignment& earlier : state.assignments)
        if (earlier.nDownloadId == assignment.nDownloadId && earlier.nFirst <= assignment.nLast &&
            assignment.nFirst <= earlier.nLast) {
            // The test above finds an overlap, where each range begins no later than the other
            // ends: 1 to 5 and 4 to 8 overlap. Only an identical range makes this a correction of
            // the earlier entry; with a partial overlap nReplaces stays as the caller gave it.
            if (earlier.nFirst == assignment.nFirst && earlier.nLast == assignment.nLast) {
                m_assignment.nReplaces = earlier.nId;
                // The earlier batch is carried over into the batch field, so that changing only
                // the room does not lose it.
                m_assignment.strBatch = earlier.strBatch;
                strProposal += QStringLiteral("\n") +
                               tr("They are assigned to %1 now (entry %2): a new room replaces "
                                  "that entry and needs a reason.")
                                   .arg(FromUtf8(earlier.strRoom))
                                   .arg(earlier.nId);
            }
            break;
        }
    auto* pWhat = new QLabel(strWhat, this);
    pWhat->setObjectName(QStringLiteral("AssignWhat"));
    pWhat->setWordWrap(true);
    auto* pProposal = new QLabel(strProposal, this);
    pProposal->setObjectName(QStringLiteral("AssignProposal"));
    pProposal->setWordWrap(true);
    m_pRoom = new QComboBox(this);
    m_pRoom->setObjectName(QStringLiteral("AssignRoom"));
    // Index 0 is this prompt and no room; UpdateOk and accept both rely on that.
    m_pRoom->addItem(tr("(choose a room)"));
    for (const std::string& strName : m_proposed)
        m_pRoom->addItem(FromUtf8(strName));
    // The proposed rooms stand first, and the search leaves them out here so that no room is
    // listed twice.
    for (const auto& [strName, room] : state.rooms)
        if (std::find(m_proposed.begin(), m_proposed.end(), strName) == m_proposed.end())
            m_pRoom->addItem(FromUtf8(strName));
    // With proposals, index 1 is the first of them and is chosen already; without, the prompt
    // stays and the user has to pick a room.
    m_pRoom->setCurrentIndex(m_proposed.empty() ? 0 : 1);
    m_pReason = new QLineEdit(this);
    m_pReason->setObjectName(QStringLiteral("AssignReason"));
    m_pReason->setPlaceholderText(m_assignment.nReplaces != 0 ? tr("Why it is reassigned")
                                                              : tr("Optional"));
    m_pBatch = new QLineEdit(FromUtf8(m_assignment.strBatch), this);
    m_pBatch->setObjectName(QStringLiteral("AssignBatch"));
    m_pBatch->setPlaceholderText(
        tr("The batch, lot or media-fill run the records cover; optional"));
    m_pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pButtons->button(QDialogButtonBox::Ok)->setText(tr("&Assign"));
    m_pButtons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("AssignConfirm"));
    auto* pForm = new QFormLayout;
    pForm->addRow(tr("&Room:"), m_pRoom);
    pForm->addRow(tr("R&eason:"), m_pReason);
    pForm->addRow(tr("&Batch:"), m_pBatch);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pWhat);
    pLayout->addWidget(pProposal);
    pLayout->addLayout(pForm);
    pLayout->addWidget(m_pButtons);
    setMinimumWidth(520);

    // Assign needs both a ledger that could be read and a real room. It is called once at the end
    // as well, because the room's index was set before the signal was connected.
    const auto UpdateOk = [this] {
        m_pButtons->button(QDialogButtonBox::Ok)
            ->setEnabled(m_bLoaded && m_pRoom->currentIndex() > 0);
    };
    connect(m_pRoom, &QComboBox::currentIndexChanged, this, UpdateOk);
    connect(m_pButtons, &QDialogButtonBox::accepted, this, &CAssignRoomDlg::accept);
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    UpdateOk();
}

void CAssignRoomDlg::accept() {
    // Repeats the check on the room, since accept can also be called without the button.
    if (m_pRoom->currentIndex() <= 0)
        return;
    // The room is taken from the shown text, so the list must hold the bare names, with nothing
    // added to them.
    m_assignment.strRoom = ToUtf8(m_pRoom->currentText());
    m_assignment.strReason = ToUtf8(m_pReason->text().trimmed());
    m_assignment.strBatch = ToUtf8(m_pBatch->text().trimmed());
    // The archive is opened just for this write and released on return. If it cannot be opened,
    // the dialog stays with its entries.
    const std::unique_ptr<CArchive> pArchive = OpenRoomArchive(m_pArchive.get());
    if (!pArchive)
        return;
    std::string strError;
    // Any result other than Kept leaves the dialog open with the reason shown, so the user can
    // change the entries and try again.
    if (KeepAssignment(*pArchive, m_assignment, strError) != CKeepResult::Kept) {
        // The dialog stays, with what was chosen.
        ShowMessageBox(
            tr("The records were not assigned: ") + FromUtf8(strError) + QStringLiteral("."),
            MB_OK_EXCLAMATION);
        return;
    }
    QDialog::accept();
}
