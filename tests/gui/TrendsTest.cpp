// VexloSoft GUI tests — rooms and trends in the window, driven as a user drives them: View >
// Assign to Room proposes the room that matches the current record's run and keeps nothing
// until it is confirmed; View > Trends shows the room's samples against its levels with the
// excursions and flags listed, acknowledges one, and opens a sample's download at its record;
// the Rooms and Levels dialogs keep what is valid and refuse the rest with the reason; the
// trend report is saved as PDF and goes into the audit trail.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "GuiHarness.h"
#include "archive/Archive.h"
#include "chart/qt/ChartCanvas.h"
#include "chart/qt/DataGraphPane.h"
#include "device/ClockTime.h"
#include "session/RoomTrends.h"
#include "trend/qt/AcknowledgeDlg.h"
#include "trend/qt/AssignRoomDlg.h"
#include "trend/qt/LevelsDlg.h"
#include "trend/qt/PlanPane.h"
#include "trend/qt/RoomsDlg.h"
#include "trend/qt/SamplingPlanDlg.h"
#include "trend/qt/TrendsPane.h"

namespace {

// The demo counter's run of records 22 to 25 is grade B at rest, 24 m², 2 locations.
CRoom FillingRoom() {
    CRoom room;
    room.strName = "Filling room";
    ParseRoomClass("Grade B", room);
    room.dAreaM2 = 24;
    room.nLocations = 2;
    room.labels[1] = "by the door";
    return room;
}

CRoom Store() {
    CRoom room;
    room.strName = "Store";
    ParseRoomClass("ISO 8", room);
    room.dAreaM2 = 40;
    room.nLocations = 4;
    return room;
}

// The filling room as 4 m² (two locations are Table A.1's least there), with a plan: location 1
// at 1.5, 1 m sampled daily at rest, location 2 (no place) daily in operation, on a floor of
// 2 x 2 m.
bool KeepPlanOfTheFillingRoom(CArchive& archive, std::string& strError) {
    CRoom room = FillingRoom();
    room.dAreaM2 = 4;
    if (KeepRoom(archive, room, "the room measured again", strError) != CKeepResult::Kept)
        return false;
    CSamplingPlan plan;
    plan.dWidthM = 2;
    plan.dDepthM = 2;
    for (int n = 1; n <= 2; ++n) {
        CPlanLocation location;
        location.nLocation = n;
        location.bPlaced = n == 1;
        location.dXm = n == 1 ? 1.5 : 0;
        location.dYm = n == 1 ? 1 : 0;
        CPlanSchedule schedule;
        schedule.occupancy = n == 1 ? COccupancy::AtRest : COccupancy::InOperation;
        schedule.every = CPlanEvery::Day;
        location.schedules.push_back(schedule);
        plan.locations.push_back(location);
    }
    return KeepPlan(archive, "Filling room", plan, "monitoring plan", strError) ==
           CKeepResult::Kept;
}

// The window with the demo counter read into an archive of its own that keeps the rooms given,
// the run of records 22 to 25 assigned to the filling room and an alert level of 1000 /m³ at
// 0.5 µm when bAssigned.
struct CRoomWindow {
    QTemporaryDir dir;
    std::string strUri = "sqlite:" + dir.filePath(QStringLiteral("a.sqlite")).toStdString();
    CGuiHarness h;
    bool bReady = false;

    explicit CRoomWindow(bool bAssigned) {
        h.Doc()->SetArchiving(strUri, true);
        if (!h.ReadData() || h.Doc()->ShownArchivedDownload() != 1)
            return;
        std::string strError;
        const std::unique_ptr<CArchive> pArchive = CArchive::Open(strUri, strError);
        if (!pArchive || KeepRoom(*pArchive, FillingRoom(), "", strError) != CKeepResult::Kept ||
            KeepRoom(*pArchive, Store(), "", strError) != CKeepResult::Kept)
            return;
        if (bAssigned) {
            CAssignment assignment;
            assignment.strRoom = "Filling room";
            assignment.nDownloadId = 1;
            assignment.nFirst = 21;
            assignment.nLast = 24;
            assignment.bRun = true;
            CLevelVersion levels;
            levels.dSizeUm = 0.5;
            levels.dAlert = 1000;
            levels.strFrom = "2026-01-01 00:00:00";
            levels.strReason = "from last year's monitoring";
            if (KeepAssignment(*pArchive, assignment, strError) != CKeepResult::Kept ||
                KeepLevels(*pArchive, "Filling room", levels, strError) != CKeepResult::Kept)
                return;
        }
        bReady = true;
    }
    CTrendsPane* Trends() const { return h.Frame()->findChild<CTrendsPane*>(); }
    QTreeWidget* Events() const {
        return Trends()->findChild<QTreeWidget*>(QStringLiteral("TrendEvents"));
    }
    // View > Trends, showing the filling room, in a window large enough for a chart.
    void ShowTrends(QSize size = QSize(1200, 900)) {
        h.Frame()->resize(size);
        h.Frame()->Action(ID_VIEW_TRENDS)->trigger();
        Loaded();
        auto* pRoom = Trends()->findChild<QComboBox*>(QStringLiteral("TrendRoom"));
        pRoom->setCurrentIndex(pRoom->findText(QStringLiteral("Filling room")));
        emit pRoom->activated(pRoom->currentIndex());
        Loaded();
    }
    // Once the trend asked for is read (on the pane's worker) and shown.
    bool Loaded() {
        return QTest::qWaitFor([this] { return !Trends()->IsLoading(); }, 20000);
    }
    // The first row of the list whose state and text are these.
    QTreeWidgetItem* EventRow(const QString& strState, const QString& strText) const {
        for (int n = 0; n < Events()->topLevelItemCount(); ++n) {
            QTreeWidgetItem* pItem = Events()->topLevelItem(n);
            if (pItem->text(0) == strState && pItem->text(1).contains(strText))
                return pItem;
        }
        return nullptr;
    }
};

}  // namespace

class TrendsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(SetUpWindowTests()); }

    // The current record closes a run: the room whose grade, area and locations match it is
    // proposed. Cancel keeps nothing; Assign keeps the run's records in that room.
    void assignToRoomProposesTheMatchingRoomAndKeepsOnlyWhatIsConfirmed() {
        CRoomWindow w(false);
        QVERIFY(w.bReady);
        ClickRow(w.h.List(), 24);
        QCOMPARE(w.h.CurrentRecord(), 24);
        QString strWhat, strProposal, strChosen;
        OnNextDialog<CAssignRoomDlg>([&](CAssignRoomDlg* pDialog) {
            strWhat = Child<QLabel>(pDialog, "AssignWhat")->text();
            strProposal = Child<QLabel>(pDialog, "AssignProposal")->text();
            strChosen = Child<QComboBox>(pDialog, "AssignRoom")->currentText();
            pDialog->reject();
        });
        w.h.Frame()->Action(ID_ROOM_ASSIGN)->trigger();
        QCOMPARE(strWhat, QStringLiteral("Records 22 to 25 of download 1: a classification run, "
                                         "Grade B, at rest, 24 m², 2 locations."));
        QVERIFY2(strProposal.startsWith(QStringLiteral("Proposed: Filling room")),
                 qPrintable(strProposal));
        QCOMPARE(strChosen, QStringLiteral("Filling room"));
        QVERIFY2(Ledger(w.strUri).assignments.empty(), "cancelled: nothing kept");

        OnNextDialog<CAssignRoomDlg>([&](CAssignRoomDlg* pDialog) {
            QTest::mouseClick(Child<QPushButton>(pDialog, "AssignConfirm"), Qt::LeftButton);
        });
        w.h.Frame()->Action(ID_ROOM_ASSIGN)->trigger();
        const CLedgerState state = Ledger(w.strUri);
        QCOMPARE(state.assignments.size(), std::size_t{1});
        const CAssignment& kept = state.assignments.front();
        QCOMPARE(kept.strRoom, std::string("Filling room"));
        QCOMPARE(kept.nDownloadId, std::int64_t{1});
        QCOMPARE(kept.nFirst, 21);
        QCOMPARE(kept.nLast, 24);
        QVERIFY(kept.bRun);
        QVERIFY2(w.h.StatusBar()->currentMessage().contains(QStringLiteral("assigned to Filling "
                                                                           "room")),
                 qPrintable(w.h.StatusBar()->currentMessage()));

        // The same run again, to another room: a correction, refused without a reason (the
        // dialog stays, nothing kept), kept with one.
        CBoxAnswerer boxes;
        OnNextDialog<CAssignRoomDlg>([&](CAssignRoomDlg* pDialog) {
            strProposal = Child<QLabel>(pDialog, "AssignProposal")->text();
            auto* pRoom = Child<QComboBox>(pDialog, "AssignRoom");
            pRoom->setCurrentIndex(pRoom->findText(QStringLiteral("Store")));
            QTest::mouseClick(Child<QPushButton>(pDialog, "AssignConfirm"), Qt::LeftButton);
            QTRY_VERIFY(!boxes.texts.isEmpty());
            QVERIFY(pDialog->isVisible());
            Child<QLineEdit>(pDialog, "AssignReason")->setText(QStringLiteral("wrong room"));
            QTest::mouseClick(Child<QPushButton>(pDialog, "AssignConfirm"), Qt::LeftButton);
        });
        w.h.Frame()->Action(ID_ROOM_ASSIGN)->trigger();
        QVERIFY2(strProposal.contains(QStringLiteral("assigned to Filling room now (entry 3)")),
                 qPrintable(strProposal));
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.front().contains(QStringLiteral("needs a reason")),
                 qPrintable(boxes.texts.front()));
        const CLedgerState corrected = Ledger(w.strUri);
        QCOMPARE(corrected.assignments.size(), std::size_t{1});
        QCOMPARE(corrected.assignments.front().strRoom, std::string("Store"));
        QCOMPARE(corrected.assignments.front().nReplaces, std::int64_t{3});
    }

    // Records in no archive cannot be assigned: the user is told why, and nothing is asked.
    void assignToRoomRefusesRecordsInNoArchive() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        CBoxAnswerer boxes;
        h.Frame()->Action(ID_ROOM_ASSIGN)->trigger();
        QTRY_COMPARE(boxes.texts.size(), 1);
        QVERIFY(
            boxes.texts.front().startsWith(QStringLiteral("The records shown are in no "
                                                          "archive")));
    }

    // View > Trends: the room's samples against its levels, every excursion ringed, the flags
    // listed open; one acknowledged with a comment (an empty comment refused); a click on a
    // sample makes its record the current one.
    void trendsShowExcursionsAndFlagsAndAcknowledgeOne() {
        CRoomWindow w(true);
        QVERIFY(w.bReady);
        w.ShowTrends();
        CTrendsPane* pTrends = w.Trends();
        QVERIFY(pTrends->isVisible());
        QCOMPARE(pTrends->Trend().samples.size(), std::size_t{4});
        const CChartModel& model = pTrends->Chart()->Model();
        QVERIFY(pTrends->Chart()->HasChart());
        QCOMPARE(model.series.size(), std::size_t{2});  // a line a location
        int nAlertMarks = 0;
        for (const CChartMark& mark : model.marks)
            nAlertMarks += mark.kind == CMarkKind::AlertExcursion ? 1 : 0;
        QCOMPARE(nAlertMarks, 4);
        QVERIFY2(pTrends->StatusText().contains(QStringLiteral("4 samples")),
                 qPrintable(pTrends->StatusText()));
        QTreeWidgetItem* pFlag = w.EventRow(QStringLiteral("OPEN"), QStringLiteral("in a row"));
        QVERIFY(pFlag != nullptr);
        QVERIFY(w.EventRow(QStringLiteral("OPEN"), QStringLiteral("Above the alert level")));

        auto* pAcknowledge = Child<QPushButton>(pTrends, "TrendAcknowledge");
        w.Events()->setCurrentItem(pFlag);
        QVERIFY(pAcknowledge->isEnabled());
        const std::string strKey = pFlag->data(1, Qt::UserRole).toString().toStdString();
        // A blank comment, and a deviation opened without its number, keep the dialog open,
        // saying why; then the disposition is kept.
        QStringList messages;
        bool bKeptMeanwhile = true;
        OnNextDialog<CAcknowledgeDlg>([&](CAcknowledgeDlg* pDialog) {
            QPushButton* pOk = Child<QDialogButtonBox>(pDialog, "")->button(QDialogButtonBox::Ok);
            Child<QLineEdit>(pDialog, "AckComment")->setText(QStringLiteral("   "));
            QTest::mouseClick(pOk, Qt::LeftButton);
            messages << pDialog->Message();
            auto* pOutcome = Child<QComboBox>(pDialog, "AckOutcome");
            pOutcome->setCurrentIndex(pOutcome->findText(QStringLiteral("Deviation opened")));
            Child<QLineEdit>(pDialog, "AckComment")
                ->setText(QStringLiteral("filter changed on 2026-11-17"));
            QTest::mouseClick(pOk, Qt::LeftButton);
            messages << pDialog->Message();
            bKeptMeanwhile = !Ledger(w.strUri).acknowledgements.empty() || !pDialog->isVisible();
            Child<QLineEdit>(pDialog, "AckReference")->setText(QStringLiteral("DEV-2026-114"));
            QTest::mouseClick(pOk, Qt::LeftButton);
        });
        QTest::mouseClick(pAcknowledge, Qt::LeftButton);
        QCOMPARE(messages.size(), 2);
        QVERIFY2(messages[0].contains(QStringLiteral("needs a comment")), qPrintable(messages[0]));
        QVERIFY2(messages[1].contains(QStringLiteral("named by its number")),
                 qPrintable(messages[1]));
        QVERIFY(!bKeptMeanwhile);
        QVERIFY(w.Loaded());
        const CLedgerState state = Ledger(w.strUri);
        QCOMPARE(state.acknowledgements.size(), std::size_t{1});
        QCOMPARE(state.acknowledgements.front().strFlagKey, strKey);
        QCOMPARE(state.acknowledgements.front().strComment,
                 std::string("filter changed on 2026-11-17"));
        QCOMPARE(state.acknowledgements.front().strOutcome, std::string("deviation opened"));
        QCOMPARE(state.acknowledgements.front().strReference, std::string("DEV-2026-114"));
        QCOMPARE(pTrends->Trend().OpenFlags(), static_cast<int>(pTrends->Trend().flags.size()) - 1);
        QTreeWidgetItem* pDisposed =
            w.EventRow(QStringLiteral("dispositioned"), QStringLiteral("in a row"));
        QVERIFY(pDisposed != nullptr);
        QVERIFY2(pDisposed->toolTip(1).contains(QStringLiteral("deviation opened (DEV-2026-114)")),
                 qPrintable(pDisposed->toolTip(1)));

        // A click on the last sample: record 25 of download 1, shown already, is made current.
        ClickRow(w.h.List(), 3);
        QCoreApplication::processEvents();
        pTrends->Chart()->repaint();
        const CChartFrame& frame = pTrends->Chart()->Layout().frame;
        const CChartPoint& last = model.series[1].points.back();
        const QPoint at = QPointF(frame.x.ToPixel(last.x), frame.y.ToPixel(last.y)).toPoint();
        QVERIFY2(pTrends->Chart()->rect().contains(at),
                 qPrintable(QStringLiteral("%1,%2 in %3x%4")
                                .arg(at.x())
                                .arg(at.y())
                                .arg(pTrends->Chart()->width())
                                .arg(pTrends->Chart()->height())));
        QTest::mouseClick(pTrends->Chart(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(w.h.CurrentRecord(), 24);

        // The run's location means: one a location, each above the alert level (2472 and
        // 2119 /m³), standing for the location's first record.
        QTest::mouseClick(Child<QCheckBox>(pTrends, "TrendRunMeans"), Qt::LeftButton);
        const CChartModel& means = pTrends->Chart()->Model();
        QCOMPARE(means.series.size(), std::size_t{2});
        QCOMPARE(means.series[0].points.size(), std::size_t{1});
        QCOMPARE(means.series[0].points[0].y, (2825.0 + 2119.0) / 2);
        QCOMPARE(means.series[1].points[0].y, (1766.0 + 2472.0) / 2);
        QCOMPARE(means.marks.size(), std::size_t{2});
        QVERIFY(means.strTitle.find("location means") != std::string::npos);
    }

    // A room's trend is read on a worker: right after Show the pane says it is reading and takes
    // the user's typing meanwhile; Cancel passes the reading over (nothing of it is shown, even
    // once the worker ends), and Show reads it again.
    void aTrendIsReadBesideTheWindowAndCanBeCancelled() {
        CRoomWindow w(true);
        QVERIFY(w.bReady);
        w.ShowTrends();
        CTrendsPane* pTrends = w.Trends();
        QCOMPARE(pTrends->Trend().samples.size(), std::size_t{4});
        auto* pShow = Child<QPushButton>(pTrends, "TrendShow");
        auto* pCancel = Child<QPushButton>(pTrends, "TrendCancel");
        auto* pUntil = Child<QLineEdit>(pTrends, "TrendUntil");
        QVERIFY(!pCancel->isVisible());
        QTest::mouseClick(pShow, Qt::LeftButton);
        // The click returned before the trend was read: the pane is reading, and typing is taken.
        QVERIFY(pTrends->IsLoading());
        QVERIFY2(
            pTrends->StatusText().startsWith(QStringLiteral("Reading the trend of Filling room")),
            qPrintable(pTrends->StatusText()));
        QVERIFY(pCancel->isVisible());
        QVERIFY(!Child<QPushButton>(pTrends, "TrendPrint")->isEnabled());
        QTest::keyClicks(pUntil, QStringLiteral("2026-12-31"));
        QCOMPARE(pUntil->text(), QStringLiteral("2026-12-31"));
        QVERIFY(pTrends->IsLoading());
        QTest::mouseClick(pCancel, Qt::LeftButton);
        QVERIFY(!pTrends->IsLoading());
        QTest::qWait(200);  // whatever the worker still posts is passed over
        QVERIFY(!pTrends->Chart()->HasChart());
        QVERIFY(pTrends->Trend().samples.empty());
        QVERIFY2(pTrends->StatusText().contains(QStringLiteral("cancelled")),
                 qPrintable(pTrends->StatusText()));
        QVERIFY(!pCancel->isVisible());
        QTest::mouseClick(pShow, Qt::LeftButton);
        QVERIFY(w.Loaded());
        QCOMPARE(pTrends->Trend().samples.size(), std::size_t{4});
        QVERIFY(Child<QPushButton>(pTrends, "TrendPrint")->isEnabled());
    }

    // A period that is no date is refused with the reason; the room stays chosen.
    void aPeriodThatIsNoDateIsRefused() {
        CRoomWindow w(true);
        QVERIFY(w.bReady);
        w.ShowTrends();
        CBoxAnswerer boxes;
        Child<QLineEdit>(w.Trends(), "TrendSince")->setText(QStringLiteral("2026-13-01"));
        QTest::mouseClick(Child<QPushButton>(w.Trends(), "TrendShow"), Qt::LeftButton);
        QTRY_COMPARE(boxes.texts.size(), 1);
        QVERIFY(boxes.texts.front().contains(QStringLiteral("The period wants dates")));
        // The chart and totals of the period before go with it.
        QVERIFY(!w.Trends()->Chart()->HasChart());
        QVERIFY(w.Trends()->Trend().samples.empty());
        QVERIFY2(w.Trends()->StatusText().startsWith(QStringLiteral("The period wants dates")),
                 qPrintable(w.Trends()->StatusText()));
        QCOMPARE(Child<QComboBox>(w.Trends(), "TrendRoom")->currentText(),
                 QStringLiteral("Filling room"));
        Child<QLineEdit>(w.Trends(), "TrendSince")->setText(QStringLiteral("2026-11-16"));
        QTest::mouseClick(Child<QPushButton>(w.Trends(), "TrendShow"), Qt::LeftButton);
        QVERIFY(w.Loaded());
        QVERIFY(w.Trends()->Chart()->HasChart());
    }

    // Rooms: a new room kept; a change without a reason refused, with one kept. Levels: an
    // alert level above the room's limit refused, a valid version kept.
    void theRoomsAndLevelsDialogsKeepWhatIsValid() {
        CRoomWindow w(false);
        QVERIFY(w.bReady);
        CBoxAnswerer boxes;
        OnNextDialog<CRoomsDlg>([&](CRoomsDlg* pDialog) {
            QCOMPARE(Child<QTableWidget>(pDialog, "RoomsTable")->rowCount(), 2);
            Child<QLineEdit>(pDialog, "RoomName")->setText(QStringLiteral("Airlock"));
            Child<QComboBox>(pDialog, "RoomClass")->setCurrentText(QStringLiteral("Grade C"));
            Child<QSpinBox>(pDialog, "RoomLocations")->setValue(3);
            Child<QPlainTextEdit>(pDialog, "RoomLabels")
                ->setPlainText(QStringLiteral("2: by the pass box"));
            QTest::mouseClick(Child<QPushButton>(pDialog, "RoomKeep"), Qt::LeftButton);
            QCOMPARE(Child<QTableWidget>(pDialog, "RoomsTable")->rowCount(), 3);
            // The same room with more locations, first without a reason.
            Child<QSpinBox>(pDialog, "RoomLocations")->setValue(4);
            QTest::mouseClick(Child<QPushButton>(pDialog, "RoomKeep"), Qt::LeftButton);
            QTRY_COMPARE(boxes.texts.size(), 1);
            Child<QLineEdit>(pDialog, "RoomReason")->setText(QStringLiteral("fourth location"));
            QTest::mouseClick(Child<QPushButton>(pDialog, "RoomKeep"), Qt::LeftButton);
            pDialog->accept();
        });
        w.h.Frame()->Action(ID_ROOMS)->trigger();
        QVERIFY2(boxes.texts.value(0).contains(QStringLiteral("a change needs a reason")),
                 qPrintable(boxes.texts.value(0)));
        CLedgerState state = Ledger(w.strUri);
        QCOMPARE(state.rooms.at("Airlock").nLocations, 4);
        QCOMPARE(state.rooms.at("Airlock").labels.at(2), std::string("by the pass box"));
        QCOMPARE(RoomClassText(state.rooms.at("Airlock")), std::string("Grade C"));

        OnNextDialog<CLevelsDlg>([&](CLevelsDlg* pDialog) {
            Child<QComboBox>(pDialog, "LevelsRoom")->setCurrentText(QStringLiteral("Filling room"));
            Child<QLineEdit>(pDialog, "LevelsAlert")->setText(QStringLiteral("4000"));
            Child<QLineEdit>(pDialog, "LevelsFrom")->setText(QStringLiteral("2026-02-01"));
            Child<QLineEdit>(pDialog, "LevelsReason")->setText(QStringLiteral("first levels"));
            QTest::mouseClick(Child<QPushButton>(pDialog, "LevelsKeep"), Qt::LeftButton);
            QTRY_COMPARE(boxes.texts.size(), 2);
            Child<QLineEdit>(pDialog, "LevelsAlert")->setText(QStringLiteral("1500"));
            Child<QLineEdit>(pDialog, "LevelsReason")
                ->setText(QStringLiteral("first levels, after the filling line's qualification "
                                         "(PQ-2026-11) and six months of routine monitoring"));
            QTest::mouseClick(Child<QPushButton>(pDialog, "LevelsKeep"), Qt::LeftButton);
            auto* pTable = Child<QTableWidget>(pDialog, "LevelsTable");
            QCOMPARE(pTable->rowCount(), 1);
            QVERIFY(Child<QLabel>(pDialog, "LevelsStatus")->text().startsWith("Kept the levels"));
            // A long reason wraps in its column: nothing needs scrolling sideways.
            QTest::qWait(50);
            QCOMPARE(pTable->horizontalScrollBar()->maximum(), 0);
            // A refusal after it leaves no line that says something was kept.
            Child<QLineEdit>(pDialog, "LevelsAlert")->setText(QStringLiteral("no level"));
            QTest::mouseClick(Child<QPushButton>(pDialog, "LevelsKeep"), Qt::LeftButton);
            QTRY_COMPARE(boxes.texts.size(), 3);
            QCOMPARE(Child<QLabel>(pDialog, "LevelsStatus")->text(), QString());
            pDialog->accept();
        });
        w.h.Frame()->Action(ID_LEVELS)->trigger();
        QVERIFY2(boxes.texts.value(1).contains(QStringLiteral("must be below the action level")),
                 qPrintable(boxes.texts.value(1)));
        state = Ledger(w.strUri);
        QCOMPARE(state.levels["Filling room"].size(), std::size_t{1});
        const CLevelVersion& version = state.levels["Filling room"].front();
        QCOMPARE(version.dAlert, 1500.0);
        QCOMPARE(version.dSizeUm, 0.5);
        QCOMPARE(version.strFrom, std::string("2026-02-01 00:00:00"));
    }

    // View > Sampling Plan...: the room's Table A.1 number named, every location proposed; a
    // cell that cannot be read, a missing reason, a place off the floor and a room with fewer
    // locations than Table A.1 asks are refused with the reason and keep nothing; a whole plan
    // is kept as a version, and shown again as kept.
    void theSamplingPlanDialogKeepsOnlyAWholePlanThatFitsTheRoom() {
        CRoomWindow w(false);
        QVERIFY(w.bReady);
        {
            std::string strError;
            const std::unique_ptr<CArchive> pArchive = CArchive::Open(w.strUri, strError);
            CRoom room = FillingRoom();
            room.dAreaM2 = 4;
            QCOMPARE(KeepRoom(*pArchive, room, "measured again", strError), CKeepResult::Kept);
        }
        // Types into a cell of the table through its editor, as a user does.
        const auto Type = [](QTableWidget* pTable, int nRow, int nColumn, const QString& strText) {
            pTable->setCurrentCell(nRow, nColumn);
            QTest::keyClick(pTable, Qt::Key_F2);
            QLineEdit* pEditor = nullptr;
            for (QLineEdit* pEdit : pTable->viewport()->findChildren<QLineEdit*>())
                if (pEdit->isVisible())
                    pEditor = pEdit;
            QVERIFY(pEditor != nullptr);
            pEditor->selectAll();
            QTest::keyClicks(pEditor, strText);
            QTest::keyClick(pEditor, Qt::Key_Return);
        };
        CBoxAnswerer boxes;
        QString strFacts, strStatus;
        OnNextDialog<CSamplingPlanDlg>([&](CSamplingPlanDlg* pDialog) {
            Child<QComboBox>(pDialog, "PlanRoom")->setCurrentText(QStringLiteral("Filling room"));
            strFacts = Child<QLabel>(pDialog, "PlanFacts")->text();
            auto* pTable = Child<QTableWidget>(pDialog, "PlanTable");
            QCOMPARE(pTable->rowCount(), 2);
            QCOMPARE(pTable->item(0, 0)->checkState(), Qt::Checked);
            Child<QLineEdit>(pDialog, "PlanWidth")->setText(QStringLiteral("2"));
            Child<QLineEdit>(pDialog, "PlanDepth")->setText(QStringLiteral("2"));
            Type(pTable, 0, 1, QStringLiteral("1.5"));
            Type(pTable, 0, 2, QStringLiteral("1"));
            Type(pTable, 0, 4, QStringLiteral("fortnight"));
            Type(pTable, 1, 7, QStringLiteral("week"));
            auto* pKeep = Child<QPushButton>(pDialog, "PlanKeep");
            QTest::mouseClick(pKeep, Qt::LeftButton);
            QTRY_COMPARE(boxes.texts.size(), 1);
            Type(pTable, 0, 4, QStringLiteral("day"));
            Type(pTable, 0, 5, QStringLiteral("28.3"));
            QTest::mouseClick(pKeep, Qt::LeftButton);  // no reason
            QTRY_COMPARE(boxes.texts.size(), 2);
            Child<QLineEdit>(pDialog, "PlanReason")->setText(QStringLiteral("monitoring plan"));
            QTest::mouseClick(pKeep, Qt::LeftButton);
            strStatus = Child<QLabel>(pDialog, "PlanStatus")->text();
            QVERIFY(Child<QLabel>(pDialog, "PlanFacts")
                        ->text()
                        .contains(QStringLiteral("Version 1, kept ")));
            QCOMPARE(pTable->item(0, 4)->text(), QStringLiteral("day"));
            // Off the floor: refused, the version kept stays.
            Type(pTable, 0, 1, QStringLiteral("3"));
            Child<QLineEdit>(pDialog, "PlanReason")->setText(QStringLiteral("moved"));
            QTest::mouseClick(pKeep, Qt::LeftButton);
            QTRY_COMPARE(boxes.texts.size(), 3);
            // The store's 40 m² ask for 10 locations; it has 4.
            Child<QComboBox>(pDialog, "PlanRoom")->setCurrentText(QStringLiteral("Store"));
            Child<QLineEdit>(pDialog, "PlanReason")->setText(QStringLiteral("first plan"));
            QTest::mouseClick(pKeep, Qt::LeftButton);
            QTRY_COMPARE(boxes.texts.size(), 4);
            pDialog->accept();
        });
        w.h.Frame()->Action(ID_SAMPLING_PLAN)->trigger();
        QVERIFY2(strFacts.contains(QStringLiteral("Table A.1: at least 2")) &&
                     strFacts.contains(QStringLiteral("No plan is kept yet")),
                 qPrintable(strFacts));
        const QStringList expected = {
            QStringLiteral("location 1 at rest: \"every\" is shift, day, week, month or N days, "
                           "not \"fortnight\""),
            QStringLiteral("a sampling plan is kept with a reason"),
            QStringLiteral("location 1 at 3, 1 m lies off the floor (2 x 2 m)"),
            QStringLiteral(
                "need 10 sampling locations (ISO 14644-1:2015 Table A.1), and it has 4")};
        QCOMPARE(boxes.texts.size(), expected.size());
        for (int n = 0; n < expected.size(); ++n)
            QVERIFY2(
                boxes.texts[n].startsWith(QStringLiteral("The sampling plan was not kept: ")) &&
                    boxes.texts[n].contains(expected[n]),
                qPrintable(boxes.texts[n]));
        QCOMPARE(strStatus, QStringLiteral("Kept version 1 of the sampling plan of Filling room."));
        const CLedgerState state = Ledger(w.strUri);
        QCOMPARE(state.plans.count("Store"), std::size_t{0});
        const CSamplingPlan& plan = state.plans.at("Filling room");
        QCOMPARE(plan.nVersion, 1);
        QCOMPARE(plan.dWidthM, 2.0);
        QCOMPARE(plan.locations.size(), std::size_t{2});
        QVERIFY(plan.locations[0].bPlaced);
        QCOMPARE(plan.locations[0].dXm, 1.5);
        QCOMPARE(plan.locations[0].schedules.size(), std::size_t{1});
        QCOMPARE(plan.locations[0].schedules[0].every, CPlanEvery::Day);
        QCOMPARE(plan.locations[0].schedules[0].dVolumeLitres, 28.3);
        QVERIFY(!plan.locations[1].bPlaced);
        QCOMPARE(plan.locations[1].schedules[0].occupancy, COccupancy::InOperation);
        QCOMPARE(plan.locations[1].schedules[0].every, CPlanEvery::Week);
    }

    // View > Trends in a window 680 pixels high leaves the list a handful of rows, alone and
    // with the Data Graph beside it (opened before or after).
    void theTrendsPaneLeavesTheListItsRows_data() {
        QTest::addColumn<QList<int>>("views");
        QTest::newRow("Trends") << QList<int>{ID_VIEW_TRENDS};
        QTest::newRow("Data Graph, then Trends") << QList<int>{ID_VIEW_DATA_GRAPH, ID_VIEW_TRENDS};
        QTest::newRow("Trends, then Data Graph") << QList<int>{ID_VIEW_TRENDS, ID_VIEW_DATA_GRAPH};
    }
    void theTrendsPaneLeavesTheListItsRows() {
        QFETCH(QList<int>, views);
        CGuiHarness h;
        QVERIFY(h.ReadData());
        h.Frame()->resize(1000, 680);
        for (const int nView : views) {
            h.Frame()->Action(nView)->trigger();
            QTest::qWait(50);
        }
        auto* pTrends = h.Frame()->findChild<CTrendsPane*>();
        QTRY_VERIFY(pTrends->isVisible());
        QTest::qWait(50);
        const int nRows = h.List()->viewport()->height() / h.List()->rowHeight(0);
        QVERIFY2(nRows >= 5, qPrintable(QString::number(nRows)));
        QVERIFY2(pTrends->height() >= 260, qPrintable(QString::number(pTrends->height())));
        if (views.contains(ID_VIEW_DATA_GRAPH)) {
            auto* pGraph = h.Frame()->findChild<CDataGraphPane*>();
            QVERIFY(pGraph->isVisible());
            QVERIFY2(
                pGraph->width() >= 300 && pGraph->height() >= 200,
                qPrintable(QStringLiteral("%1 x %2").arg(pGraph->width()).arg(pGraph->height())));
        }
        // Closed again for the next test, whose window starts as this one left them.
        for (const int nView : views)
            h.Frame()->Action(nView)->trigger();
    }

    // The trend report: previewed on paper (its lines and a page a chart), and saved as PDF,
    // each in the audit trail.
    void theTrendReportIsPrintedAndSavedAsPdf() {
        CRoomWindow w(true);
        QVERIFY(w.bReady);
        w.ShowTrends();
        int nPages = 0;
        OnNextDialog<QPrintPreviewDialog>([&](QPrintPreviewDialog* pPreview) {
            if (auto* pWidget = pPreview->findChild<QPrintPreviewWidget*>()) {
                (void)QTest::qWaitFor([pWidget] { return pWidget->pageCount() > 0; }, 5000);
                nPages = pWidget->pageCount();
            }
            pPreview->reject();
        });
        QTest::mouseClick(Child<QPushButton>(w.Trends(), "TrendPrint"), Qt::LeftButton);
        QCOMPARE(nPages, 3);  // the lines, and the charts at 0.5 µm and 5 µm

        const QString strPdf = w.dir.filePath(QStringLiteral("trend.pdf"));
        OnNextDialog<QFileDialog>([&](QFileDialog* pDialog) { ChooseFile(pDialog, strPdf); });
        QTest::mouseClick(Child<QPushButton>(w.Trends(), "TrendSavePdf"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !w.Trends()->IsSaving(); }, 60000));
        QFile file(strPdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
        std::string strError;
        const std::unique_ptr<CArchive> pArchive = CArchive::Open(w.strUri, strError);
        QVERIFY(pArchive);
        std::vector<CEventRow> events;
        QVERIFY(pArchive->Events(0, events, strError));
        bool bLogged = false;
        for (const CEventRow& event : events)
            bLogged = bLogged || (event.strKind == "print" &&
                                  event.strDetails.find("the trend report of room Filling room "
                                                        "(every sample kept) as PDF to ") == 0);
        QVERIFY(bLogged);
    }

    // For people: View > Trends with its excursions and an open flag.
    // The Plan tab: the floor sketch with each placed location in its state over the period,
    // every location listed (one without a place too), what is due in the coming days; a missed
    // sample is a flag in the list below, acknowledged as the others are. (The room's records
    // are a classification run's, which serves no monitoring schedule: both days' samples are
    // missed.)
    void thePlanTabDrawsTheFloorAndListsWhatIsDue() {
        CRoomWindow w(true);
        QVERIFY(w.bReady);
        {
            std::string strError;
            const std::unique_ptr<CArchive> pArchive = CArchive::Open(w.strUri, strError);
            QVERIFY(pArchive);
            QVERIFY2(KeepPlanOfTheFillingRoom(*pArchive, strError), strError.c_str());
        }
        // The run's verdict says what the plan asks of it once the plan is kept (as View >
        // Sampling Plan... keeps it: the window reads the evidence again when it closes).
        OnNextDialog<CSamplingPlanDlg>([](CSamplingPlanDlg* pDialog) { pDialog->accept(); });
        w.h.Frame()->Action(ID_SAMPLING_PLAN)->trigger();
        ClickRow(w.h.List(), 24);
        w.h.Frame()
            ->findChild<QMenu*>(QStringLiteral("ReportMenu"))
            ->findChild<QAction*>(QStringLiteral("ReportGmp"))
            ->trigger();
        // (Its 2.83 L samples are short of the 5.69 L that A.4.4 asks at Grade B's 0.5 µm.)
        const QString strVerdict = ReportText(w.h).join(QLatin1Char(' '));
        for (const char* pszPart :
             {"Sampling plan : Filling room, version 1: 1 sample at each of the room's 2 "
              "locations, each at least 5.69 L and a minute long",
              "This run falls short of the plan: 4 shortfalls.",
              "location 2: a sample of 2.83 L in 1 min, the plan asks for 5.69 L and a minute"})
            QVERIFY2(strVerdict.contains(QString::fromUtf8(pszPart)), qPrintable(strVerdict));
        w.ShowTrends();
        CTrendsPane* pTrends = w.Trends();
        // The run's day alone.
        const QString strDay =
            QString::fromStdString(ClockText(pTrends->Trend().samples.front().t).substr(0, 10));
        Child<QLineEdit>(pTrends, "TrendSince")->setText(strDay);
        Child<QLineEdit>(pTrends, "TrendUntil")->setText(strDay);
        QTest::mouseClick(Child<QPushButton>(pTrends, "TrendShow"), Qt::LeftButton);
        QVERIFY(w.Loaded());
        auto* pViews = Child<QTabWidget>(pTrends, "TrendViews");
        QTest::mouseClick(pViews->tabBar(), Qt::LeftButton, {},
                          pViews->tabBar()->tabRect(1).center());
        CPlanPane* pPlan = pTrends->Plan();
        QVERIFY(pPlan->isVisible());
        QVERIFY2(pPlan->SummaryText().contains(
                     QStringLiteral("2 planned in the period; done 0, late 0, missed 2")),
                 qPrintable(pPlan->SummaryText()));
        const CChartModel& sketch = pPlan->Sketch()->Model();
        QCOMPARE(sketch.xKind, CChartXKind::Floor);
        QCOMPARE(sketch.series[2].strName, std::string("Excursion"));  // above the alert level
        QCOMPARE(sketch.series[2].points.size(), std::size_t{1});
        QCOMPARE(sketch.series[2].points[0].x, 1.5);
        QVERIFY(sketch.notes.back().find("Without a place on the floor: 2 (Excursion)") !=
                std::string::npos);
        auto* pLocations = Child<QTreeWidget>(pPlan, "PlanLocations");
        QCOMPARE(pLocations->topLevelItemCount(), 2);
        QCOMPARE(pLocations->topLevelItem(0)->text(5), QStringLiteral("1.5, 1"));
        QCOMPARE(pLocations->topLevelItem(1)->text(5), QStringLiteral("no place"));
        QCOMPARE(pLocations->topLevelItem(1)->text(3), QStringLiteral("1"));  // in operation
        QCOMPARE(pLocations->topLevelItem(1)->text(2), QStringLiteral("2"));  // of the run
        // Today and the next 7 days, each location's daily sample.
        QCOMPARE(Child<QTreeWidget>(pPlan, "PlanDue")->topLevelItemCount(), 16);
        QCOMPARE(Child<QLabel>(pPlan, "PlanDueTitle")->text(),
                 QStringLiteral("Due today and in the next 7 days:"));
        // The painted sketch keeps a metre as long across as up.
        pPlan->Sketch()->repaint();
        const CChartFrame& frame = pPlan->Sketch()->Layout().frame;
        QVERIFY(std::abs((frame.x.ToPixel(1) - frame.x.ToPixel(0)) -
                         (frame.y.ToPixel(0) - frame.y.ToPixel(1))) < 0.01);

        QTreeWidgetItem* pMissed = w.EventRow(
            QStringLiteral("OPEN"), QStringLiteral("Planned sample missed (in operation)"));
        QVERIFY(pMissed != nullptr);
        QVERIFY2(pTrends->StatusText().contains(
                     QStringLiteral("sampling plan: 2 missed or too small, 2 open")),
                 qPrintable(pTrends->StatusText()));
        w.Events()->setCurrentItem(pMissed);
        OnNextDialog<CAcknowledgeDlg>([](CAcknowledgeDlg* pDialog) {
            Child<QLineEdit>(pDialog, "AckComment")
                ->setText(QStringLiteral("the line did not run that day"));
            pDialog->accept();
        });
        QTest::mouseClick(Child<QPushButton>(pTrends, "TrendAcknowledge"), Qt::LeftButton);
        QVERIFY(w.Loaded());
        QVERIFY(w.EventRow(QStringLiteral("acknowledged"),
                           QStringLiteral("Planned sample missed (in operation)")));
        QVERIFY2(pTrends->StatusText().contains(QStringLiteral("2 missed or too small, 1 open")),
                 qPrintable(pTrends->StatusText()));

        // A room without a plan says where one is kept.
        auto* pRoom = Child<QComboBox>(pTrends, "TrendRoom");
        pRoom->setCurrentIndex(pRoom->findText(QStringLiteral("Store")));
        emit pRoom->activated(pRoom->currentIndex());
        QVERIFY(w.Loaded());
        QVERIFY2(pPlan->SummaryText().contains(QStringLiteral("Store has no sampling plan")),
                 qPrintable(pPlan->SummaryText()));
    }

    void screenshotForTheDocs() {
        const QByteArray dir = qgetenv("VEXLO_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("VEXLO_SCREENSHOT_DIR not set");
        CRoomWindow w(true);
        QVERIFY(w.bReady);
        // Two weeks of the room: its routine monitoring after the run too.
        std::string strError;
        CAssignment monitoring;
        monitoring.strRoom = "Filling room";
        monitoring.nDownloadId = 1;
        monitoring.nFirst = 28;
        monitoring.nLast = 33;
        const std::unique_ptr<CArchive> pArchive = CArchive::Open(w.strUri, strError);
        QVERIFY(pArchive);
        QCOMPARE(KeepAssignment(*pArchive, monitoring, strError), CKeepResult::Kept);
        w.ShowTrends(QSize(1400, 1000));
        QTest::qWait(200);
        QVERIFY(w.h.Frame()->grab().save(QString::fromUtf8(dir) + "/trends-window.png"));
        // The Plan tab over those two weeks.
        QVERIFY2(KeepPlanOfTheFillingRoom(*pArchive, strError), strError.c_str());
        QTest::mouseClick(Child<QPushButton>(w.Trends(), "TrendShow"), Qt::LeftButton);
        QVERIFY(w.Loaded());
        auto* pViews = Child<QTabWidget>(w.Trends(), "TrendViews");
        pViews->setCurrentIndex(1);
        QTest::qWait(200);
        QVERIFY(w.h.Frame()->grab().save(QString::fromUtf8(dir) + "/plan-pane.png"));
        bool bSaved = false;
        OnNextDialog<CSamplingPlanDlg>([&](CSamplingPlanDlg* pDialog) {
            QTest::qWait(100);
            bSaved = pDialog->grab().save(QString::fromUtf8(dir) + "/sampling-plan-dialog.png");
            pDialog->accept();
        });
        w.h.Frame()->Action(ID_SAMPLING_PLAN)->trigger();
        QVERIFY(bSaved);
    }
};

QTEST_MAIN(TrendsTest)
#include "TrendsTest.moc"
