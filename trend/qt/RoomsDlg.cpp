// VexloSoft — the Rooms dialog.
#include "trend/qt/RoomsDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "archive/Archive.h"
#include "device/TextFormat.h"
#include "gui/GuiThread.h"
#include "gui/HelpWindow.h"
#include "gui/ScreenFit.h"
#include "session/ArchiveSession.h"
#include "session/RoomTrends.h"
#include "trend/qt/RoomArchive.h"

namespace {

// Lists the rooms in a table and edits one at a time in the form below it. Reload reads the
// archive into m_state and fills the table, ShowRoom copies a room from m_state into the form, and
// FormRoom builds a room back from the form. OnKeep joins them: it checks the form, keeps the room
// through KeepRoom, reloads and selects the room's row. ShowRoom and FormRoom mirror each other,
// so a field added to one is needed in the other. Labels travel as text, one "number: label" a
// line, which FormRoom can read back.
QString LabelsText(const CRoom& room) {
    QStringList lines;
    for (const auto& [nLocation, strLabel] : room.labels)
        lines << QString::number(nLocation) + QStringLiteral(": ") + FromUtf8(strLabel);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// The form starts as for a new room, with no row chosen. Loaded() tells the caller whether the
// first read worked.
CRoomsDlg::CRoomsDlg(std::shared_ptr<CArchiveSession> pArchive, QWidget* pParent)
    : QDialog(pParent), m_pArchive(std::move(pArchive)) {
    setObjectName(QStringLiteral("RoomsDialog"));
    SetHelpSection(this, HELP_TRENDS);
    setWindowTitle(tr("Rooms"));
    m_pTable = new QTableWidget(0, 6, this);
    m_pTable->setObjectName(QStringLiteral("RoomsTable"));
    m_pTable->setHorizontalHeaderLabels(
        {tr("Room"), tr("Class"), tr("Occupancy"), tr("Area, m²"), tr("Locations"), tr("Labels")});
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    m_pTable->verticalHeader()->hide();

    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QStringLiteral("RoomName"));
    m_pClass = new QComboBox(this);
    m_pClass->setObjectName(QStringLiteral("RoomClass"));
    // These texts are data as well as display: FormRoom hands the chosen one to ParseRoomClass,
    // and ShowRoom selects by the text RoomClassText gives. They are therefore left untranslated,
    // and a changed wording must suit both functions.
    for (const char* pszGrade : {"Grade A", "Grade B", "Grade C", "Grade D"})
        m_pClass->addItem(QString::fromLatin1(pszGrade));
    for (int n = 1; n <= 9; ++n)
        m_pClass->addItem(QStringLiteral("ISO %1").arg(n));
    m_pOccupancy = new QComboBox(this);
    m_pOccupancy->setObjectName(QStringLiteral("RoomOccupancy"));
    // The index carries the meaning, 0 at rest and 1 in operation, so the words can be translated
    // but not reordered.
    m_pOccupancy->addItems({tr("at rest"), tr("in operation")});
    m_pArea = new QDoubleSpinBox(this);
    m_pArea->setObjectName(QStringLiteral("RoomArea"));
    m_pArea->setRange(0.1, 1e6);
    m_pArea->setDecimals(1);
    m_pArea->setSuffix(QStringLiteral(" m²"));
    m_pLocations = new QSpinBox(this);
    m_pLocations->setObjectName(QStringLiteral("RoomLocations"));
    m_pLocations->setRange(1, 9999);
    m_pLabels = new QPlainTextEdit(this);
    m_pLabels->setObjectName(QStringLiteral("RoomLabels"));
    m_pLabels->setPlaceholderText(tr("One a line, for example\n3: beside the filling line"));
    m_pLabels->setMaximumHeight(fontMetrics().height() * 5);
    // Two by two: the dialog stays narrow enough for a small screen at 200 %.
    auto* pRules = new QGridLayout;
    // The order is shared with ShowRoom and FormRoom, which reach the boxes by index: 0 excursions
    // in a row, 1 locations in one day, 2 excursions of 5 µm in a row, 3 the window in days.
    const char* rules[4] = {"in a row", "locations a day", "5 µm in a row", "days a window"};
    for (int n = 0; n < 4; ++n) {
        m_pRules[n] = new QSpinBox(this);
        // The three counts run from 2 to 100, while the window, at index 3, runs from 1 to 3660
        // days.
        m_pRules[n]->setRange(n == 3 ? 1 : 2, n == 3 ? 3660 : 100);
        m_pRules[n]->setSuffix(QStringLiteral(" ") + tr(rules[n]));
        // Row n / 2 and column n % 2: box 2 goes to row 1, column 0.
        pRules->addWidget(m_pRules[n], n / 2, n % 2);
    }
    m_pRules[0]->setObjectName(QStringLiteral("RoomRuleConsecutive"));
    m_pReason = new QLineEdit(this);
    m_pReason->setObjectName(QStringLiteral("RoomReason"));
    m_pReason->setPlaceholderText(tr("Why the room is changed (not needed for a new room)"));

    auto* pForm = new QFormLayout;
    pForm->addRow(tr("&Name:"), m_pName);
    pForm->addRow(tr("&Class or grade:"), m_pClass);
    pForm->addRow(tr("&Occupancy:"), m_pOccupancy);
    pForm->addRow(tr("&Area:"), m_pArea);
    pForm->addRow(tr("L&ocations:"), m_pLocations);
    pForm->addRow(tr("&Labels:"), m_pLabels);
    pForm->addRow(tr("Adverse-trend rules:"), pRules);
    pForm->addRow(tr("&Reason:"), m_pReason);

    m_pKeep = new QPushButton(tr("&Keep Room"), this);
    m_pKeep->setObjectName(QStringLiteral("RoomKeep"));
    auto* pNew = new QPushButton(tr("N&ew Room"), this);
    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("RoomsStatus"));
    m_pStatus->setWordWrap(true);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(pNew);
    pRow->addWidget(m_pKeep);
    pRow->addStretch(1);
    pRow->addWidget(pButtons);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pTable, 1);
    pLayout->addLayout(pForm);
    pLayout->addWidget(m_pStatus);
    pLayout->addLayout(pRow);
    resize(SizeWithinScreen(this, QSize(760, 560)));

    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pKeep, &QPushButton::clicked, this, &CRoomsDlg::OnKeep);
    // Clearing the selection does not move the current cell, so no signal would empty the form;
    // ShowRoom is called for that.
    connect(pNew, &QPushButton::clicked, this, [this] {
        m_pTable->clearSelection();
        ShowRoom(-1);
        m_pName->setFocus();
    });
    // The signal also passes the column and the former cell; the lambda takes the row alone. It is
    // -1 when no cell is current, which shows a new room's values.
    connect(m_pTable, &QTableWidget::currentCellChanged, this,
            [this](int nRow) { ShowRoom(nRow); });
    Reload();
    ShowRoom(-1);
}

// On a failed read the table stays as it was and m_bLoaded turns false; the user has been told by
// then.
void CRoomsDlg::Reload() {
    m_bLoaded = ReadRoomArchive(m_pArchive.get(), m_state);
    if (!m_bLoaded)
        return;
    // Changing the rows can move the current cell, and the signal would then overwrite the form in
    // the middle of the fill. The caller decides afterwards what the form shows.
    const QSignalBlocker block(m_pTable);
    m_pTable->setRowCount(static_cast<int>(m_state.rooms.size()));
    int nRow = 0;
    for (const auto& [strName, room] : m_state.rooms) {
        const QStringList cells = {
            FromUtf8(strName),
            FromUtf8(RoomClassText(room)),
            QString::fromLatin1(OccupancyText(room.occupancy)),
            FromUtf8(ShortestText(room.dAreaM2)),
            QString::number(room.nLocations),
            LabelsText(room).replace(QLatin1Char('\n'), QStringLiteral("; "))};
        for (int nColumn = 0; nColumn < cells.size(); ++nColumn)
            m_pTable->setItem(nRow, nColumn, new QTableWidgetItem(cells[nColumn]));
        ++nRow;
    }
    m_pTable->resizeColumnsToContents();
}

// A row outside the table, such as -1, gives the values for a new room: 10 m², one location, grade
// 1 of the Gmp scheme, the rules a CRoom starts with, and no name.
void CRoomsDlg::ShowRoom(int nRow) {
    CRoom room;
    room.dAreaM2 = 10;
    room.nLocations = 1;
    room.nGrade = 1;
    room.scheme = CRoomScheme::Gmp;
    if (nRow >= 0 && nRow < m_pTable->rowCount()) {
        // The room is found by the name in column 0, not by its position, so the table's order
        // does not matter here.
        const auto it = m_state.rooms.find(ToUtf8(m_pTable->item(nRow, 0)->text()));
        if (it != m_state.rooms.end())
            room = it->second;
    } else {
        room.strName.clear();
    }
    m_pName->setText(FromUtf8(room.strName));
    m_pClass->setCurrentText(FromUtf8(RoomClassText(room)));
    m_pOccupancy->setCurrentIndex(room.occupancy == COccupancy::AtRest ? 0 : 1);
    m_pArea->setValue(room.dAreaM2);
    m_pLocations->setValue(room.nLocations);
    m_pLabels->setPlainText(LabelsText(room));
    m_pRules[0]->setValue(room.rules.nConsecutiveExcursions);
    m_pRules[1]->setValue(room.rules.nLocationsOneDay);
    m_pRules[2]->setValue(room.rules.nConsecutiveFiveMicron);
    m_pRules[3]->setValue(room.rules.nWindowDays);
    // A reason belongs to one change, so it does not carry over to the next room shown.
    m_pReason->clear();
}

// Returns false with the reason in strWhy at the first fault found; room is then only partly
// filled and not for use. Nothing in the form is changed.
bool CRoomsDlg::FormRoom(CRoom& room, QString& strWhy) const {
    room = CRoom();
    room.strName = ToUtf8(m_pName->text().trimmed());
    if (room.strName.empty()) {
        strWhy = tr("A room needs a name.");
        return false;
    }
    ParseRoomClass(ToUtf8(m_pClass->currentText()), room);
    room.occupancy =
        m_pOccupancy->currentIndex() == 0 ? COccupancy::AtRest : COccupancy::InOperation;
    room.dAreaM2 = m_pArea->value();
    // Set before the labels are read, because their numbers are checked against it.
    room.nLocations = m_pLocations->value();
    for (const QString& strLine : m_pLabels->toPlainText().split(QLatin1Char('\n'))) {
        if (strLine.trimmed().isEmpty())
            continue;
        // The first colon or equals sign divides the line, so a label may hold more of them: "3:
        // pump: left" gives location 3 and "pump: left".
        const int nMark = strLine.indexOf(QRegularExpression(QStringLiteral("[:=]")));
        bool bNumber = false;
        // A mark that is missing (-1) or stands first (0) leaves bNumber false, so the line is
        // refused below. For "3: beside the filling line" the mark is at 1, the number is 3 and
        // the label starts at 2.
        const int nLocation = nMark > 0 ? strLine.left(nMark).trimmed().toInt(&bNumber) : 0;
        if (!bNumber || nLocation < 1 || nLocation > room.nLocations) {
            strWhy = tr("Each label names a location of the room, 1 to %1, and its label, for "
                        "example \"3: beside the filling line\"; not \"%2\".")
                         .arg(room.nLocations)
                         .arg(strLine.trimmed());
            return false;
        }
        // When two lines name the same location the later one stands. "3:" with nothing after it
        // stores an empty label.
        room.labels[nLocation] = ToUtf8(strLine.mid(nMark + 1).trimmed());
    }
    room.rules.nConsecutiveExcursions = m_pRules[0]->value();
    room.rules.nLocationsOneDay = m_pRules[1]->value();
    room.rules.nConsecutiveFiveMicron = m_pRules[2]->value();
    room.rules.nWindowDays = m_pRules[3]->value();
    return true;
}

// The form is checked before the archive is opened, so a mistake in it costs no connection.
void CRoomsDlg::OnKeep() {
    CRoom room;
    QString strWhy;
    if (!FormRoom(room, strWhy)) {
        ShowMessageBox(tr("The room was not kept: ") + strWhy, MB_OK_EXCLAMATION);
        return;
    }
    const std::unique_ptr<CArchive> pArchive = OpenRoomArchive(m_pArchive.get());
    if (!pArchive)
        return;
    std::string strError;
    // Whether a reason is needed is left to KeepRoom, which sees the archive; the form passes on
    // even an empty one.
    const CKeepResult result =
        KeepRoom(*pArchive, room, ToUtf8(m_pReason->text().trimmed()), strError);
    if (result != CKeepResult::Kept) {
        // What was typed stays in the form.
        ShowMessageBox(tr("The room was not kept: ") + FromUtf8(strError) + QStringLiteral("."),
                       MB_OK_EXCLAMATION);
        return;
    }
    m_pStatus->setText(tr("Kept the room %1.").arg(FromUtf8(room.strName)));
    Reload();
    // A new room can land between others, so its row is looked up after the reload. Selecting it
    // makes it current, and where that moves the current cell, ShowRoom fills the form with the
    // room as read back.
    const QList<QTableWidgetItem*> found =
        m_pTable->findItems(FromUtf8(room.strName), Qt::MatchExactly);
    if (!found.isEmpty())
        m_pTable->selectRow(found.first()->row());
}
