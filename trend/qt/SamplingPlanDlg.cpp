// VexloSoft — the Sampling Plan dialog.
#include "trend/qt/SamplingPlanDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <sstream>

#include "archive/Archive.h"
#include "device/TextFormat.h"
#include "device/UtcTime.h"
#include "gui/GuiThread.h"
#include "gui/HelpWindow.h"
#include "gui/ScreenFit.h"
#include "session/ArchiveSession.h"
#include "session/RoomTrends.h"
#include "trend/SamplingPlan.h"
#include "trend/TrendText.h"
#include "trend/qt/RoomArchive.h"
#include "verdict/StandardTables.h"

namespace {

// The table's columns: the location (checked: planned), its place, its sizes, a schedule in each
// state (every, litres, minutes), and A.4.4's least classification volume.
enum CPlanColumn {
    // The order is relied on below: litres and minutes are reached as nEvery + 1 and nEvery + 2,
    // so REST_EVERY (4) must be followed by its 5 and 6, and OPERATION_EVERY (7) by its 8 and 9.
    // PLAN_COLUMNS stands last and so is the count, 11. The header labels in the constructor keep
    // the same order.
    LOCATION,
    X,
    Y,
    SIZES,
    REST_EVERY,
    REST_LITRES,
    REST_MINUTES,
    OPERATION_EVERY,
    OPERATION_LITRES,
    OPERATION_MINUTES,
    LEAST_LITRES,
    PLAN_COLUMNS
};

// A number typed, 0 or more; empty is bEmpty (and d 0).
bool ParseAmount(const QString& strText, double& d, bool& bEmpty) {
    // Blank is a good answer here, so a caller that must tell it from a typed 0 looks at bEmpty.
    // On false, d may still hold what was typed, such as -1, and is not to be used.
    d = 0;
    bEmpty = strText.trimmed().isEmpty();
    if (bEmpty)
        return true;
    bool bNumber = false;
    // The C locale takes the point as the decimal mark, whatever locale the program runs in. An
    // infinity or a NaN is turned away by isfinite.
    d = QLocale::c().toDouble(strText.trimmed(), &bNumber);
    return bNumber && std::isfinite(d) && d >= 0;
}

QString Cell(const QTableWidget* pTable, int nRow, int nColumn) {
    // A cell may have no item at all; that reads the same as a blank one.
    const QTableWidgetItem* pItem = pTable->item(nRow, nColumn);
    return pItem != nullptr ? pItem->text().trimmed() : QString();
}

QString Amount(double d) {
    // The reverse of ParseAmount: 0 stands for "not given" and is shown blank, and the blank is
    // read as 0 again. It does not suit a place on the floor, where 0 is a real coordinate.
    return d > 0 ? FromUtf8(ShortestText(d)) : QString();
}

}  // namespace

CSamplingPlanDlg::CSamplingPlanDlg(std::shared_ptr<CArchiveSession> pArchive,
                                   const QString& strRoom, QWidget* pParent)
    : QDialog(pParent), m_pArchive(std::move(pArchive)) {
    setObjectName(QStringLiteral("SamplingPlanDialog"));
    SetHelpSection(this, HELP_TRENDS);
    setWindowTitle(tr("Sampling Plan"));
    m_pRoom = new QComboBox(this);
    m_pRoom->setObjectName(QStringLiteral("PlanRoom"));
    m_pFacts = new QLabel(this);
    m_pFacts->setObjectName(QStringLiteral("PlanFacts"));
    m_pFacts->setWordWrap(true);
    m_pWidth = new QLineEdit(this);
    m_pWidth->setObjectName(QStringLiteral("PlanWidth"));
    m_pDepth = new QLineEdit(this);
    m_pDepth->setObjectName(QStringLiteral("PlanDepth"));
    for (QLineEdit* pEdit : {m_pWidth, m_pDepth}) {
        pEdit->setPlaceholderText(tr("m; empty: no outline"));
        pEdit->setMaximumWidth(
            fontMetrics().horizontalAdvance(QStringLiteral("m; empty: no outline__")));
    }
    m_pSamples = new QSpinBox(this);
    m_pSamples->setObjectName(QStringLiteral("PlanSamples"));
    m_pSamples->setRange(1, 1000);
    m_pLitres = new QLineEdit(this);
    m_pLitres->setObjectName(QStringLiteral("PlanLitres"));
    m_pLitres->setPlaceholderText(tr("L; empty: the least of A.4.4 at each location"));
    m_pLitres->setMaximumWidth(
        fontMetrics().horizontalAdvance(m_pLitres->placeholderText() + QStringLiteral("____")));
    m_pSamples->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000____")) + 30);
    m_pTable = new QTableWidget(0, PLAN_COLUMNS, this);
    m_pTable->setObjectName(QStringLiteral("PlanTable"));
    m_pTable->setHorizontalHeaderLabels({tr("Location"), tr("x, m"), tr("y, m"), tr("Sizes, µm"),
                                         tr("At rest:\nevery"), tr("L"), tr("min"),
                                         tr("In operation:\nevery"), tr("L"), tr("min"),
                                         tr("Classification:\nleast L")});
    m_pTable->verticalHeader()->hide();
    m_pTable->setToolTip(
        tr("Check a location to plan it. Every: shift, day, week, month or N days (for example "
           "3 days); empty: not sampled in that state. Sizes: empty for the standard's own."));
    m_pReason = new QLineEdit(this);
    m_pReason->setObjectName(QStringLiteral("PlanReason"));
    m_pReason->setPlaceholderText(tr("Why the plan is kept or changed"));
    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("PlanStatus"));
    m_pStatus->setWordWrap(true);

    auto* pFloor = new QHBoxLayout;
    pFloor->addWidget(m_pWidth);
    pFloor->addWidget(new QLabel(QStringLiteral("x"), this));
    pFloor->addWidget(m_pDepth);
    pFloor->addStretch(1);
    auto* pForm = new QFormLayout;
    auto* pFloorLabel = new QLabel(tr("&Floor, width x depth:"), this);
    // The row's field is a layout, not a widget, so the form cannot set the label's buddy itself;
    // without this line Alt+F would lead nowhere.
    pFloorLabel->setBuddy(m_pWidth);
    pForm->addRow(pFloorLabel, pFloor);
    pForm->addRow(tr("Classification &samples at each location:"), m_pSamples);
    pForm->addRow(tr("Classification sample &volume:"), m_pLitres);
    auto* pReasonForm = new QFormLayout;
    pReasonForm->addRow(tr("&Reason:"), m_pReason);
    auto* pKeep = new QPushButton(tr("&Keep Plan"), this);
    pKeep->setObjectName(QStringLiteral("PlanKeep"));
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
    pLayout->addWidget(m_pFacts);
    pLayout->addLayout(pForm);
    pLayout->addWidget(m_pTable, 1);
    pLayout->addLayout(pReasonForm);
    pLayout->addWidget(m_pStatus);
    pLayout->addLayout(pRow);
    resize(SizeWithinScreen(this, QSize(980, 560)));

    // Keeping a plan leaves the dialog open, so several versions can be kept before Close. Close
    // rejects the dialog, so the result of exec() does not tell whether a plan was kept.
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pKeep, &QPushButton::clicked, this, &CSamplingPlanDlg::OnKeep);
    connect(m_pRoom, &QComboBox::currentTextChanged, this, [this] { ShowPlan(); });
    // Reload fills the room box with its signals blocked, so no plan is shown yet. setCurrentText
    // brings ShowPlan through the signal if it changes the room; the last call is needed when the
    // room wanted is already the current one, is not in the list, or there is none.
    Reload();
    if (!strRoom.isEmpty())
        m_pRoom->setCurrentText(strRoom);
    ShowPlan();
}

void CSamplingPlanDlg::Reload() {
    // A failed read leaves the room box as it was and makes Loaded() false, by which the opener
    // knows not to run the dialog.
    m_bLoaded = ReadRoomArchive(m_pArchive.get(), m_state);
    if (!m_bLoaded)
        return;
    const QString strShown = m_pRoom->currentText();
    // Clearing and refilling the box changes its current text, and each change would run ShowPlan
    // and throw away the table's contents. The room shown before is chosen again by name, because
    // its place in the list may have moved.
    const QSignalBlocker block(m_pRoom);
    m_pRoom->clear();
    for (const auto& [strName, room] : m_state.rooms)
        m_pRoom->addItem(FromUtf8(strName));
    if (!strShown.isEmpty())
        m_pRoom->setCurrentText(strShown);
}

void CSamplingPlanDlg::ShowPlan() {
    const std::string strRoom = ToUtf8(m_pRoom->currentText());
    const auto itRoom = m_state.rooms.find(strRoom);
    // The old rows go first, so that a name with no room leaves an empty table and not the rows of
    // the room before.
    m_pTable->setRowCount(0);
    if (itRoom == m_state.rooms.end()) {
        m_pFacts->setText(tr("There is no room yet: add one with Rooms..."));
        return;
    }
    const CRoom& room = itRoom->second;
    const auto itPlan = m_state.plans.find(strRoom);
    // A plan counts as kept from version 1 on. Without one, a default plan fills the form, and the
    // same code below serves both cases.
    const bool bPlan = itPlan != m_state.plans.end() && itPlan->second.nVersion > 0;
    const CSamplingPlan plan = bPlan ? itPlan->second : CSamplingPlan();
    QString strFacts =
        tr("%1, %2, %3 m², %4 (ISO 14644-1:2015 Table A.1: at least %5).")
            .arg(FromUtf8(RoomClassText(room)), FromUtf8(OccupancyText(room.occupancy)),
                 FromUtf8(ShortestText(room.dAreaM2)),
                 FromUtf8(CountText(room.nLocations, "location", "locations")))
            .arg(MinimumLocations(room.dAreaM2));
    const auto itVersions = m_state.planVersions.find(strRoom);
    if (bPlan && itVersions != m_state.planVersions.end() && !itVersions->second.empty()) {
        const CPlanVersion& version = itVersions->second.back();
        // The version number is put in first and the three texts together in one arg call, so a
        // reason that itself contains something like %1 is not taken for a place to fill.
        strFacts +=
            QStringLiteral(" ") + tr("Version %1, kept %2 by %3: %4")
                                      .arg(plan.nVersion)
                                      .arg(FromUtf8(LocalText(version.strAt)),
                                           FromUtf8(version.strUser), FromUtf8(version.strReason));
    } else {
        strFacts += QStringLiteral(" ") + tr("No plan is kept yet: every location is proposed.");
    }
    m_pFacts->setText(strFacts);
    m_pWidth->setText(Amount(plan.dWidthM));
    m_pDepth->setText(Amount(plan.dDepthM));
    m_pSamples->setValue(plan.nSamplesPerLocation);
    m_pLitres->setText(Amount(plan.dClassificationLitres));
    // The rows come from the room, not from the plan: row n - 1 is location n, and ReadPlan turns
    // it back with nRow + 1. Sorting or leaving out rows would break that.
    m_pTable->setRowCount(room.nLocations);
    for (int n = 1; n <= room.nLocations; ++n) {
        const int nRow = n - 1;
        const CPlanLocation* pPlanned = PlanLocation(plan, n);
        // A location outside the plan still gets a full row from a default CPlanLocation, so that
        // it can be planned by checking it and its least volume can be worked out.
        CPlanLocation shown;
        shown.nLocation = n;
        if (pPlanned != nullptr)
            shown = *pPlanned;
        auto* pName = new QTableWidgetItem(FromUtf8(LocationName(room, n)));
        pName->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // With no plan kept, all locations start checked as a proposal. With one, a check means
        // that the location is in it.
        pName->setCheckState(!bPlan || pPlanned != nullptr ? Qt::Checked : Qt::Unchecked);
        m_pTable->setItem(nRow, LOCATION, pName);
        std::string strSizes;
        for (const double d : shown.sizesUm)
            strSizes += (strSizes.empty() ? "" : ", ") + ShortestText(d);
        QStringList cells(PLAN_COLUMNS);
        // bPlaced decides, not the value: a location at x 0, y 0 is placed and must show both
        // zeros, which Amount would leave blank.
        cells[X] = shown.bPlaced ? FromUtf8(ShortestText(shown.dXm)) : QString();
        cells[Y] = shown.bPlaced ? FromUtf8(ShortestText(shown.dYm)) : QString();
        cells[SIZES] = FromUtf8(strSizes);
        for (const CPlanSchedule& schedule : shown.schedules) {
            const int nEvery =
                schedule.occupancy == COccupancy::AtRest ? REST_EVERY : OPERATION_EVERY;
            cells[nEvery] = FromUtf8(PlanEveryText(schedule));
            cells[nEvery + 1] = Amount(schedule.dVolumeLitres);
            cells[nEvery + 2] = Amount(schedule.dMinutes);
        }
        // Rounded up to hundredths, so the figure shown is not below the least volume: 28.311
        // gives 2831.1, then 2832, then 28.32. It is worked out from the plan as kept and does not
        // follow sizes typed afterwards until ShowPlan runs again.
        cells[LEAST_LITRES] =
            FromUtf8(ShortestText(std::ceil(ClassificationLitres(room, shown) * 100) / 100));
        for (int nColumn = X; nColumn < PLAN_COLUMNS; ++nColumn) {
            auto* pItem = new QTableWidgetItem(cells[nColumn]);
            // Without the editable flag this column can be selected but not typed in; ReadPlan
            // does not read it.
            if (nColumn == LEAST_LITRES)
                pItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            m_pTable->setItem(nRow, nColumn, pItem);
        }
    }
    m_pTable->resizeColumnsToContents();
    m_pTable->horizontalHeader()->setSectionResizeMode(SIZES, QHeaderView::Stretch);
    m_pTable->resizeRowsToContents();
}

bool CSamplingPlanDlg::ReadPlan(const CRoom& room, CSamplingPlan& plan, QString& strWhy) const {
    // Stops at the first thing wrong, with strWhy worded to follow "was not kept:". The plan is
    // then half filled and the caller must drop it. A width of 8 with an empty depth is refused;
    // both empty give 0 by 0, a floor with no outline.
    bool bEmpty = false, bDepthEmpty = false;
    if (!ParseAmount(m_pWidth->text(), plan.dWidthM, bEmpty) ||
        !ParseAmount(m_pDepth->text(), plan.dDepthM, bDepthEmpty) || bEmpty != bDepthEmpty) {
        strWhy = tr("the floor wants a width and a depth in metres, or neither");
        return false;
    }
    plan.nSamplesPerLocation = m_pSamples->value();
    if (!ParseAmount(m_pLitres->text(), plan.dClassificationLitres, bEmpty)) {
        strWhy = tr("the classification sample volume is a number of litres, or empty");
        return false;
    }
    plan.locations.clear();
    for (int nRow = 0; nRow < m_pTable->rowCount() && nRow < room.nLocations; ++nRow) {
        // ShowPlan gave each row its location item, so it is there to ask. An unchecked row is
        // passed over before its other cells are read: a wrong number in it does not stop the
        // keep, and what it holds does not go into the plan.
        if (m_pTable->item(nRow, LOCATION)->checkState() != Qt::Checked)
            continue;
        CPlanLocation location;
        location.nLocation = nRow + 1;
        const QString strAt = tr("location %1").arg(location.nLocation);
        bool bXEmpty = false, bYEmpty = false;
        if (!ParseAmount(Cell(m_pTable, nRow, X), location.dXm, bXEmpty) ||
            !ParseAmount(Cell(m_pTable, nRow, Y), location.dYm, bYEmpty) || bXEmpty != bYEmpty) {
            strWhy = tr("%1 wants its place as x and y in metres, or neither").arg(strAt);
            return false;
        }
        location.bPlaced = !bXEmpty;
        QString strSizes = Cell(m_pTable, nRow, SIZES);
        // Commas become blanks and empty parts are skipped, so "0.5, 5", "0.5 5" and "0.5,5" all
        // give 0.5 and 5. A comma is therefore no decimal mark: "0,5" gives 0 and 5, and the 0 is
        // refused.
        strSizes.replace(QLatin1Char(','), QLatin1Char(' '));
        for (const QString& strSize : strSizes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            double d = 0;
            if (!ParseAmount(strSize, d, bEmpty) || !(d > 0)) {
                strWhy = tr("%1's sizes are sizes in µm, for example 0.5, 5").arg(strAt);
                return false;
            }
            location.sizesUm.push_back(d);
        }
        for (const int nEvery : {REST_EVERY, OPERATION_EVERY}) {
            // At rest is read before in operation, so a location ends with at most two schedules,
            // in that order, and with none when both "every" cells are blank.
            CPlanSchedule schedule;
            schedule.occupancy =
                nEvery == REST_EVERY ? COccupancy::AtRest : COccupancy::InOperation;
            const QString strEvery = Cell(m_pTable, nRow, nEvery);
            const QString strState = FromUtf8(OccupancyText(schedule.occupancy));
            if (strEvery.isEmpty()) {
                // A blank "every" means not sampled in this state. A volume or duration beside it
                // is refused rather than dropped, so nothing typed vanishes without a word.
                if (!Cell(m_pTable, nRow, nEvery + 1).isEmpty() ||
                    !Cell(m_pTable, nRow, nEvery + 2).isEmpty()) {
                    strWhy =
                        tr("%1 %2 has a volume or duration but no \"every\"").arg(strAt, strState);
                    return false;
                }
                continue;
            }
            if (!ParsePlanEvery(ToUtf8(strEvery), schedule)) {
                strWhy = tr("%1 %2: \"every\" is shift, day, week, month or N days, not \"%3\"")
                             .arg(strAt, strState, strEvery);
                return false;
            }
            // Blank is allowed in both cells and gives 0, so bEmpty is not looked at here.
            if (!ParseAmount(Cell(m_pTable, nRow, nEvery + 1), schedule.dVolumeLitres, bEmpty) ||
                !ParseAmount(Cell(m_pTable, nRow, nEvery + 2), schedule.dMinutes, bEmpty)) {
                strWhy = tr("%1 %2: the volume is litres and the duration minutes, 0 or more")
                             .arg(strAt, strState);
                return false;
            }
            location.schedules.push_back(schedule);
        }
        plan.locations.push_back(location);
    }
    return true;
}

void CSamplingPlanDlg::OnKeep() {
    m_pStatus->clear();  // what the last keep said no longer holds
    const std::string strRoom = ToUtf8(m_pRoom->currentText());
    const auto itRoom = m_state.rooms.find(strRoom);
    if (itRoom == m_state.rooms.end()) {
        ShowMessageBox(tr("There is no room to plan: add one in Rooms first."), MB_OK_EXCLAMATION);
        return;
    }
    // A cell still being typed in counts: its editor is closed with what it holds.
    m_pTable->setCurrentIndex(QModelIndex());
    // ReadPlan does not set nVersion; the number told after the keep is what KeepPlan left in this
    // plan.
    CSamplingPlan plan;
    QString strWhy;
    if (!ReadPlan(itRoom->second, plan, strWhy)) {
        ShowMessageBox(tr("The sampling plan was not kept: %1.").arg(strWhy), MB_OK_EXCLAMATION);
        return;
    }
    // The archive is opened after the form has been read whole, so a typing error costs no
    // connection. On any refusal from here on, the table and the reason stay as typed, ready to be
    // put right and kept again.
    const std::unique_ptr<CArchive> pArchive = OpenRoomArchive(m_pArchive.get());
    if (!pArchive)
        return;
    std::string strError;
    if (KeepPlan(*pArchive, strRoom, plan, ToUtf8(m_pReason->text().trimmed()), strError) !=
        CKeepResult::Kept) {
        ShowMessageBox(
            tr("The sampling plan was not kept: ") + FromUtf8(strError) + QStringLiteral("."),
            MB_OK_EXCLAMATION);
        return;
    }
    // Neither Reload nor ShowPlan touches the status label, so this text outlasts the refresh
    // below.
    m_pStatus->setText(tr("Kept version %1 of the sampling plan of %2.")
                           .arg(plan.nVersion)
                           .arg(FromUtf8(strRoom)));
    // Emptied so that the next version is not kept with this one's reason by oversight.
    m_pReason->clear();
    // The ledger is read again so that the facts line and the next edit start from the version
    // just kept. Reload blocks the room box's signal, so ShowPlan has to be called by hand.
    Reload();
    ShowPlan();
}
