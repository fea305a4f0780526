// VexloSoft — the Levels dialog.
#include "trend/qt/LevelsDlg.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "archive/Archive.h"
#include "device/TextFormat.h"
#include "device/UtcTime.h"
#include "gui/GuiThread.h"
#include "gui/HelpWindow.h"
#include "gui/ScreenFit.h"
#include "session/ArchiveSession.h"
#include "session/RoomTrends.h"
#include "trend/TrendText.h"
#include "trend/TrendTime.h"
#include "trend/qt/RoomArchive.h"
#include "verdict/Verdict.h"

namespace {

// Shows the versions of alert and action levels held for the chosen room and adds new ones from a
// form. Reload reads the rooms and their levels into m_state; ShowVersions fills the table from
// that copy, and UpdateLimitHint words the action field's placeholder from it, neither going back
// to the archive. OnKeep checks the form, opens a connection, hands the version to KeepLevels,
// then calls Reload and ShowVersions in that order, because Reload refills the room list with its
// signals blocked and leaves the table alone. In a version, location 0 stands for every location
// and level 0 for none typed.
constexpr double SIZES_UM[] = {0.1, 0.2, 0.3, 0.5, 1.0, 5.0, 10.0, 25.0};

// A level typed: empty for none, else a number above zero.
bool ParseLevel(const QString& strText, double& d) {
    // Empty text leaves d at 0 and is valid, so d > 0 later tells a level from none. A typed 0 is
    // refused, which keeps the two apart.
    d = 0;
    if (strText.trimmed().isEmpty())
        return true;
    bool bNumber = false;
    // The C locale reads a point as the decimal sign whatever the computer's own settings:
    // "3520.5" gives 3520.5 everywhere.
    d = QLocale::c().toDouble(strText.trimmed(), &bNumber);
    // The flag catches text such as "12x"; isfinite catches "inf" and "nan", which the conversion
    // accepts as numbers.
    return bNumber && std::isfinite(d) && d > 0;
}

}  // namespace

// strRoom picks the room shown first; if it is empty or not in the list, the list's first room
// stays. A failed read has already been told to the user here, so the caller needs only Loaded()
// to decide whether to show the dialog.
CLevelsDlg::CLevelsDlg(std::shared_ptr<CArchiveSession> pArchive, const QString& strRoom,
                       QWidget* pParent)
    : QDialog(pParent), m_pArchive(std::move(pArchive)) {
    setObjectName(QStringLiteral("LevelsDialog"));
    SetHelpSection(this, HELP_TRENDS);
    setWindowTitle(tr("Alert and Action Levels"));
    m_pRoom = new QComboBox(this);
    m_pRoom->setObjectName(QStringLiteral("LevelsRoom"));
    m_pTable = new QTableWidget(0, 8, this);
    m_pTable->setObjectName(QStringLiteral("LevelsTable"));
    m_pTable->setHorizontalHeaderLabels({tr("Entry"), tr("From"), tr("Location"), tr("Size"),
                                         tr("Alert /m³"), tr("Action /m³"), tr("Set by, on"),
                                         tr("Reason")});
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The reason takes what the other columns leave, and wraps there.
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    m_pTable->setWordWrap(true);
    m_pTable->verticalHeader()->hide();

    m_pLocation = new QSpinBox(this);
    m_pLocation->setObjectName(QStringLiteral("LevelsLocation"));
    // Qt shows this text at the box's minimum, which is 0 by default and is also the value that
    // means every location. Raising the minimum would take that choice away.
    m_pLocation->setSpecialValueText(tr("every location"));
    m_pSize = new QComboBox(this);
    m_pSize->setObjectName(QStringLiteral("LevelsSize"));
    // Each item carries its size in µm as data, and the size is read back from there, so the shown
    // text can change freely.
    for (double dSize : SIZES_UM)
        m_pSize->addItem(FromUtf8(SizeName(dSize)), dSize);
    // Index 3 is 0.5 µm. A size added before it in SIZES_UM would move the default.
    m_pSize->setCurrentIndex(3);
    m_pAlert = new QLineEdit(this);
    m_pAlert->setObjectName(QStringLiteral("LevelsAlert"));
    m_pAlert->setPlaceholderText(tr("particles/m³, below the action level; empty: none"));
    m_pAction = new QLineEdit(this);
    m_pAction->setObjectName(QStringLiteral("LevelsAction"));
    m_pFrom = new QLineEdit(this);
    m_pFrom->setObjectName(QStringLiteral("LevelsFrom"));
    // The zeros are no format letters and come out as typed: at 14:35 on 1 March 2026 the field
    // starts as "2026-03-01 00:00:00", the start of the day.
    m_pFrom->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
    m_pFrom->setToolTip(tr("On the counter's clock: YYYY-MM-DD HH:MM:SS"));
    m_pReason = new QLineEdit(this);
    m_pReason->setObjectName(QStringLiteral("LevelsReason"));
    m_pReason->setPlaceholderText(tr("Why the levels are set or changed"));
    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("LevelsStatus"));
    m_pStatus->setWordWrap(true);

    auto* pForm = new QFormLayout;
    pForm->addRow(tr("L&ocation:"), m_pLocation);
    pForm->addRow(tr("&Size:"), m_pSize);
    pForm->addRow(tr("A&lert level:"), m_pAlert);
    pForm->addRow(tr("A&ction level:"), m_pAction);
    pForm->addRow(tr("&Holds from:"), m_pFrom);
    pForm->addRow(tr("&Reason:"), m_pReason);
    auto* pKeep = new QPushButton(tr("&Keep Levels"), this);
    pKeep->setObjectName(QStringLiteral("LevelsKeep"));
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(pKeep);
    pRow->addStretch(1);
    pRow->addWidget(pButtons);
    auto* pTop = new QHBoxLayout;
    pTop->addWidget(new QLabel(tr("Room:"), this));
    pTop->addWidget(m_pRoom, 1);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pTop);
    pLayout->addWidget(m_pTable, 1);
    pLayout->addLayout(pForm);
    pLayout->addWidget(m_pStatus);
    pLayout->addLayout(pRow);
    resize(SizeWithinScreen(this, QSize(820, 520)));

    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pKeep, &QPushButton::clicked, this, &CLevelsDlg::OnKeep);
    connect(m_pRoom, &QComboBox::currentTextChanged, this, [this] { ShowVersions(); });
    connect(m_pSize, &QComboBox::currentIndexChanged, this, [this] { UpdateLimitHint(); });
    Reload();
    if (!strRoom.isEmpty())
        m_pRoom->setCurrentText(strRoom);
    // Called directly because setCurrentText signals only a change: with strRoom empty, or already
    // the current room, nothing else would fill the table.
    ShowVersions();
}

void CLevelsDlg::Reload() {
    m_bLoaded = ReadRoomArchive(m_pArchive.get(), m_state);
    if (!m_bLoaded)
        return;
    // Taken before the clear below, so that the user's room is chosen again after the list is
    // refilled.
    const QString strShown = m_pRoom->currentText();
    // Without the block, clearing the list and adding the first room would each run ShowVersions
    // on a half-filled list.
    const QSignalBlocker block(m_pRoom);
    m_pRoom->clear();
    for (const auto& [strName, room] : m_state.rooms)
        m_pRoom->addItem(FromUtf8(strName));
    if (!strShown.isEmpty())
        m_pRoom->setCurrentText(strShown);
}

void CLevelsDlg::ShowVersions() {
    const auto it = m_state.rooms.find(ToUtf8(m_pRoom->currentText()));
    // A room without levels gets an empty list here, which empties the table with no branch of its
    // own. The lookup adds that empty entry to m_state, so this method cannot be const.
    const std::vector<CLevelVersion>& versions = m_state.levels[ToUtf8(m_pRoom->currentText())];
    m_pTable->setRowCount(static_cast<int>(versions.size()));
    for (std::size_t n = 0; n < versions.size(); ++n) {
        const CLevelVersion& v = versions[n];
        const QStringList cells = {
            QString::number(v.nId),
            FromUtf8(v.strFrom),
            v.nLocation == 0 ? tr("every") : QString::number(v.nLocation),
            FromUtf8(SizeName(v.dSizeUm)),
            v.dAlert > 0 ? FromUtf8(FixedText(v.dAlert, 0)) : tr("none"),
            v.dAction > 0 ? FromUtf8(FixedText(v.dAction, 0)) : tr("the room's limit"),
            FromUtf8(v.strUser + "\n" + LocalText(v.strSetAt)),  // two lines: a narrow column
            FromUtf8(v.strReason)};
        for (int nColumn = 0; nColumn < cells.size(); ++nColumn)
            m_pTable->setItem(static_cast<int>(n), nColumn, new QTableWidgetItem(cells[nColumn]));
    }
    // Every column as wide as its content, but the reason's, which wraps in what is left.
    const int nReason = m_pTable->columnCount() - 1;
    for (int nColumn = 0; nColumn < nReason; ++nColumn)
        m_pTable->resizeColumnToContents(nColumn);
    m_pTable->horizontalHeader()->setSectionResizeMode(nReason, QHeaderView::Stretch);
    // Rows come after the columns: a wrapped reason's height depends on the width its column was
    // given.
    m_pTable->resizeRowsToContents();
    // Lowering the maximum also lowers a value above it: location 7 becomes 5 when the new room
    // has 5 locations. With no room found, 0 is the one value left.
    m_pLocation->setMaximum(it == m_state.rooms.end() ? 0 : it->second.nLocations);
    UpdateLimitHint();
}

// The hint depends on both the room and the size, so a change of either leads here. It shows only
// while the action field is empty, which is when the room's limit matters.
void CLevelsDlg::UpdateLimitHint() {
    const auto it = m_state.rooms.find(ToUtf8(m_pRoom->currentText()));
    double dLimit = 0;
    if (it != m_state.rooms.end() &&
        RoomLimit(it->second, m_pSize->currentData().toDouble(), dLimit))
        m_pAction->setPlaceholderText(
            tr("particles/m³; empty: the room's limit, %1").arg(FromUtf8(Concentration(dLimit))));
    else
        m_pAction->setPlaceholderText(tr("particles/m³; the room's class sets no limit here"));
}

void CLevelsDlg::OnKeep() {
    m_pStatus->clear();  // what the last keep said no longer holds
    const std::string strRoom = ToUtf8(m_pRoom->currentText());
    if (strRoom.empty()) {
        ShowMessageBox(tr("There is no room to set levels for: add one in Rooms first."),
                       MB_OK_EXCLAMATION);
        return;
    }
    CLevelVersion version;
    version.nLocation = m_pLocation->value();
    version.dSizeUm = m_pSize->currentData().toDouble();
    // Both levels must parse before anything is opened or kept; on a refusal the form keeps what
    // was typed.
    if (!ParseLevel(m_pAlert->text(), version.dAlert) ||
        !ParseLevel(m_pAction->text(), version.dAction)) {
        ShowMessageBox(tr("The levels were not kept: a level is a number of particles/m³ above "
                          "zero, or empty."),
                       MB_OK_EXCLAMATION);
        return;
    }
    QString strFrom = m_pFrom->text().trimmed();
    // Ten characters are taken as a date alone: "2026-03-01" becomes "2026-03-01 00:00:00". Text
    // of another length goes to the parser as it is.
    if (strFrom.size() == 10)
        strFrom += QStringLiteral(" 00:00:00");
    double t = 0;
    // The parsed time t serves only as a check; the version keeps the text itself.
    if (!ParseClockTime(ToUtf8(strFrom), t)) {
        ShowMessageBox(tr("The levels were not kept: \"Holds from\" wants a date and time, for "
                          "example 2026-03-01 00:00:00."),
                       MB_OK_EXCLAMATION);
        return;
    }
    version.strFrom = ToUtf8(strFrom);
    version.strReason = ToUtf8(m_pReason->text().trimmed());
    // Opened after the form's checks, so a typing error costs no connection. A failure has been
    // told to the user inside the call.
    const std::unique_ptr<CArchive> pArchive = OpenRoomArchive(m_pArchive.get());
    if (!pArchive)
        return;
    std::string strError;
    if (KeepLevels(*pArchive, strRoom, version, strError) != CKeepResult::Kept) {
        ShowMessageBox(tr("The levels were not kept: ") + FromUtf8(strError) + QStringLiteral("."),
                       MB_OK_EXCLAMATION);
        return;
    }
    m_pStatus->setText(tr("Kept the levels of %1 from %2.").arg(FromUtf8(strRoom), strFrom));
    // Only the reason is emptied, so the next version needs its own; the levels and the moment
    // stay, ready for another size or location.
    m_pReason->clear();
    Reload();
    ShowVersions();
}
