// VexloSoft — View > Trends.
#include "trend/qt/TrendsPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>

#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "archive/Archive.h"
#include "chart/qt/ChartCanvas.h"
#include "chart/qt/ChartOutput.h"
#include "device/AtomicFile.h"
#include "device/ClockTime.h"
#include "device/TextFormat.h"
#include "device/UtcTime.h"
#include "gui/GuiThread.h"
#include "gui/StartFolder.h"
#include "report/qt/PrintPreview.h"
#include "report/qt/ReportPainter.h"
#include "session/ArchiveSession.h"
#include "session/RoomTrends.h"
#include "store/Identity.h"
#include "trend/TrendChart.h"
#include "trend/TrendReport.h"
#include "trend/TrendText.h"
#include "trend/TrendTime.h"
#include "trend/qt/AcknowledgeDlg.h"
#include "trend/qt/AssignRoomDlg.h"
#include "trend/qt/LevelsDlg.h"
#include "trend/qt/PlanPane.h"
#include "trend/qt/RoomArchive.h"
#include "trend/qt/RoomsDlg.h"
#include "trend/qt/SamplingPlanDlg.h"
#include "verdict/Verdict.h"

namespace {

// Stands for an open end of the period: no day typed in "from" gives -INF, none in "to" gives INF.
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr int KEY_ROLE = Qt::UserRole;         // an event row's key
constexpr int SAMPLE_ROLE = Qt::UserRole + 1;  // and the sample it opens

// Header labels and the cells built in FillEvents follow this order, and COLUMNS, last, is their
// count, 7. STATE is read back by ShowBusy, and WHAT also carries the key and the sample under the
// two roles above.
enum CEventColumn { STATE, WHAT, WHEN, LOCATION, SIZE, VALUE, LEVEL, COLUMNS };

// The days ahead that the Plan tab lists what is due in.
constexpr int DUE_DAYS = 7;

QString AcknowledgedText(const CAcknowledgement& ack) {
    return FromUtf8(AcknowledgementText(ack));
}

}  // namespace

CTrendsPane::CTrendsPane(QWidget* pParent) : QWidget(pParent) {
    setObjectName(QStringLiteral("Trends"));
    setMinimumSize(300, 260);
    m_pRoom = new QComboBox(this);
    m_pRoom->setObjectName(QStringLiteral("TrendRoom"));
    m_pRoom->setMinimumContentsLength(14);
    m_pLocation = new QComboBox(this);
    m_pLocation->setObjectName(QStringLiteral("TrendLocation"));
    m_pSize = new QComboBox(this);
    m_pSize->setObjectName(QStringLiteral("TrendSize"));
    m_pMeans = new QCheckBox(tr("Run &means"), this);
    m_pMeans->setObjectName(QStringLiteral("TrendRunMeans"));
    m_pMeans->setToolTip(tr("Each classification run's location means instead of each sample"));
    m_pSince = new QLineEdit(this);
    m_pSince->setObjectName(QStringLiteral("TrendSince"));
    m_pSince->setPlaceholderText(tr("first sample"));
    m_pSince->setToolTip(tr("From this day on (YYYY-MM-DD); empty: from the first sample"));
    m_pUntil = new QLineEdit(this);
    m_pUntil->setObjectName(QStringLiteral("TrendUntil"));
    m_pUntil->setPlaceholderText(tr("today"));
    m_pUntil->setToolTip(tr("Up to this day (YYYY-MM-DD); empty: up to now"));
    for (QLineEdit* pEdit : {m_pSince, m_pUntil})
        pEdit->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00__")));
    m_pShow = new QPushButton(tr("S&how"), this);
    m_pShow->setObjectName(QStringLiteral("TrendShow"));

    // The chart draws from what the pane holds and asks it for hover texts by callback, so the
    // pane must keep the samples in step with the model last set.
    m_pChart = new CChartCanvas(this);
    m_pChart->setObjectName(QStringLiteral("TrendChart"));
    m_pChart->setMinimumHeight(160);
    m_pChart->SetLogarithmic(true);
    m_pChart->SetHoverText([this](const CChartHit& hit) { return HoverText(hit); });
    m_pPlan = new CPlanPane(this);
    m_pViews = new QTabWidget(this);
    m_pViews->setObjectName(QStringLiteral("TrendViews"));
    m_pViews->addTab(m_pChart, tr("&Trend"));
    m_pViews->addTab(m_pPlan, tr("P&lan"));
    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("TrendStatus"));
    m_pStatus->setWordWrap(true);

    m_pEvents = new QTreeWidget(this);
    m_pEvents->setObjectName(QStringLiteral("TrendEvents"));
    m_pEvents->setRootIsDecorated(false);
    m_pEvents->setColumnCount(COLUMNS);
    m_pEvents->setHeaderLabels({tr("State"), tr("Flag or excursion"), tr("When"), tr("Location"),
                                tr("Size"), tr("Value /m³"), tr("Level /m³")});
    m_pEvents->header()->setStretchLastSection(false);
    m_pEvents->header()->setSectionResizeMode(WHAT, QHeaderView::Stretch);

    m_pAcknowledge = new QPushButton(tr("&Acknowledge..."), this);
    m_pAcknowledge->setObjectName(QStringLiteral("TrendAcknowledge"));
    auto* pRooms = new QPushButton(tr("&Rooms..."), this);
    pRooms->setObjectName(QStringLiteral("TrendRooms"));
    auto* pLevels = new QPushButton(tr("&Levels..."), this);
    pLevels->setObjectName(QStringLiteral("TrendLevels"));
    m_pPrint = new QPushButton(tr("&Print Report..."), this);
    m_pPrint->setObjectName(QStringLiteral("TrendPrint"));
    m_pSavePdf = new QPushButton(tr("Save Report as P&DF..."), this);
    m_pSavePdf->setObjectName(QStringLiteral("TrendSavePdf"));
    m_pCancel = new QPushButton(tr("Cancel"), this);
    m_pCancel->setObjectName(QStringLiteral("TrendCancel"));
    // Hidden until ShowBusy finds a reading or a save under way.
    m_pCancel->hide();

    auto* pBar = new QHBoxLayout;
    pBar->setContentsMargins(4, 4, 4, 0);
    pBar->addWidget(new QLabel(tr("Room:"), this));
    pBar->addWidget(m_pRoom, 2);
    pBar->addWidget(m_pLocation, 1);
    pBar->addWidget(m_pSize);
    pBar->addWidget(m_pMeans);
    pBar->addWidget(new QLabel(tr("from"), this));
    pBar->addWidget(m_pSince);
    pBar->addWidget(new QLabel(tr("to"), this));
    pBar->addWidget(m_pUntil);
    pBar->addWidget(m_pShow);
    auto* pButtons = new QHBoxLayout;
    pButtons->setContentsMargins(4, 0, 4, 4);
    pButtons->addWidget(m_pAcknowledge);
    pButtons->addStretch(1);
    pButtons->addWidget(pRooms);
    pButtons->addWidget(pLevels);
    pButtons->addWidget(m_pPrint);
    pButtons->addWidget(m_pSavePdf);
    pButtons->addWidget(m_pCancel);

    auto* pLower = new QWidget(this);
    auto* pLowerLayout = new QVBoxLayout(pLower);
    pLowerLayout->setContentsMargins(0, 0, 0, 0);
    pLowerLayout->addWidget(m_pStatus);
    pLowerLayout->addWidget(m_pEvents, 1);
    pLowerLayout->addLayout(pButtons);
    auto* pSplitter = new QSplitter(Qt::Vertical, this);
    pSplitter->addWidget(m_pViews);
    pSplitter->addWidget(pLower);
    pSplitter->setStretchFactor(0, 3);
    pSplitter->setStretchFactor(1, 2);
    pSplitter->setSizes({300, 200});
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addLayout(pBar);
    pLayout->addWidget(pSplitter, 1);

    m_printer.setPageSize(QPageSize(QPageSize::A4));

    connect(m_pShow, &QPushButton::clicked, this, &CTrendsPane::Reload);
    for (QLineEdit* pEdit : {m_pSince, m_pUntil})
        connect(pEdit, &QLineEdit::returnPressed, this, &CTrendsPane::Reload);
    // activated comes from the user's choice alone, not from setCurrentIndex, so ShowLoaded can
    // refill the box without starting another reading. The location and size are emptied because
    // they belong to the room before; ShowLoaded then falls back to all locations and, where the
    // room has it, 0.5 µm.
    connect(m_pRoom, &QComboBox::activated, this, [this] {
        m_pLocation->clear();
        m_pSize->clear();
        Reload();
    });
    // A new location filters both the chart and the events. Size and run means change the chart
    // alone, so the two connections below leave the event list and its selection in place. None of
    // the three reads the archive again.
    connect(m_pLocation, &QComboBox::activated, this, [this] { ShowChart(), FillEvents(); });
    connect(m_pSize, &QComboBox::activated, this, [this] { ShowChart(); });
    connect(m_pMeans, &QCheckBox::toggled, this, [this] { ShowChart(); });
    connect(m_pAcknowledge, &QPushButton::clicked, this, &CTrendsPane::AcknowledgeSelected);
    connect(pRooms, &QPushButton::clicked, this, &CTrendsPane::OpenRooms);
    connect(pLevels, &QPushButton::clicked, this, &CTrendsPane::OpenLevels);
    connect(m_pPrint, &QPushButton::clicked, this, &CTrendsPane::PrintReport);
    connect(m_pSavePdf, &QPushButton::clicked, this, &CTrendsPane::SaveReportPdf);
    connect(m_pCancel, &QPushButton::clicked, this, &CTrendsPane::CancelLoading);
    // ShowBusy decides from the current row whether Acknowledge can be pressed, so it runs
    // whenever the selection moves.
    connect(m_pEvents, &QTreeWidget::currentItemChanged, this, [this] { ShowBusy(); });
    connect(m_pEvents, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* pItem) {
        // A missed planned sample has nothing to open and carries samples.size() as its index,
        // which this test turns into no action.
        const auto nSample = pItem->data(WHAT, SAMPLE_ROLE).value<qulonglong>();
        if (nSample < m_trend.samples.size())
            ChooseSample(m_trend.samples[nSample]);
    });
    connect(m_pChart, &CChartCanvas::pointChosen, this, [this](int nSeries, int nPoint) {
        // A point's nRecord is an index into Shown(), the samples or the run means. A negative one
        // marks a point with no sample behind it, and clicking it does nothing.
        const CChartPoint& point = m_pChart->Model()
                                       .series[static_cast<std::size_t>(nSeries)]
                                       .points[static_cast<std::size_t>(nPoint)];
        if (point.nRecord >= 0 && static_cast<std::size_t>(point.nRecord) < Shown().size())
            ChooseSample(Shown()[static_cast<std::size_t>(point.nRecord)]);
    });
    // The state before any reading: no trend, so nothing to acknowledge, print or save. ShowBusy
    // takes over these buttons later.
    m_pChart->ClearChart(tr("No archive is chosen."));
    m_pAcknowledge->setEnabled(false);
    m_pPrint->setEnabled(false);
    m_pSavePdf->setEnabled(false);
}

void CTrendsPane::SetArchiveSession(std::shared_ptr<CArchiveSession> pArchive) {
    // Handing over the session already held does nothing, so the room and the trend shown stay.
    // For another one the three boxes are emptied, since its rooms may have other names, locations
    // and sizes. A hidden pane starts no reading here.
    if (pArchive == m_pArchive)
        return;
    m_pArchive = std::move(pArchive);
    m_pRoom->clear();
    m_pLocation->clear();
    m_pSize->clear();
    if (isVisible())
        Reload();
}

void CTrendsPane::ShowRoom(const QString& strRoom) {
    // Changing the box in code does not bring its activated signal, so the clearing and the
    // reading done there are repeated here. Asking for the room already shown keeps its location
    // and size but still reads it afresh.
    if (m_pRoom->currentText() != strRoom) {
        m_pRoom->setCurrentText(strRoom);
        m_pLocation->clear();
        m_pSize->clear();
    }
    Reload();
}

bool CTrendsPane::ReadPeriod(double& tSince, double& tUntil, double& tNow) const {
    // Both ends start open and a typed text narrows them. On false the user has already been told,
    // and the three times are not to be used.
    tSince = -INF;
    tUntil = INF;
    const std::string strSince = ToUtf8(m_pSince->text().trimmed());
    const std::string strUntil = ToUtf8(m_pUntil->text().trimmed());
    if ((!strSince.empty() && !ParseClockTime(strSince, tSince)) ||
        (!strUntil.empty() && !ParseClockTime(strUntil, tUntil))) {
        ShowMessageBox(tr("The period wants dates, for example from 2026-01-01 to 2026-03-31."),
                       MB_OK_EXCLAMATION);
        return false;
    }
    // Ten characters are a date alone, YYYY-MM-DD. 86399 is 24 x 3600 - 1, so "2026-03-31" reaches
    // to 23:59:59 of that day; an end typed with a time of day is longer and is taken as it
    // stands.
    if (strUntil.size() == 10)
        tUntil += 86399;  // the whole day
    // The infinite ends pass this test by themselves. The same day in both fields passes too,
    // because the end was moved to the close of the day just above.
    if (tUntil < tSince) {
        ShowMessageBox(tr("The period ends before it begins."), MB_OK_EXCLAMATION);
        return false;
    }
    // The rolling windows end now, or at the period's end.
    tNow = std::isfinite(tUntil) ? tUntil : ClockNow();
    return true;
}

std::string CTrendsPane::PeriodText() const {
    // The leading :: names the free function; without it the name would find this method, which
    // takes no arguments.
    return ::PeriodText(ToUtf8(m_pSince->text().trimmed()), ToUtf8(m_pUntil->text().trimmed()));
}

// What a worker read: the rooms kept, the room it read, and its trend or why there is none.
struct CTrendsPane::CLoaded {
    // Filled by the worker alone and then handed to ShowLoaded in one piece, so the pane's own
    // fields are not touched from another thread. Either bHasTrend is true or strWhyEmpty says why
    // there is no trend; rooms may be filled in both cases.
    std::vector<std::string> rooms;
    std::string strRoom;
    CRoomTrend trend;
    CPlanCheck planCheck;             // the room's sampling plan over the period
    std::vector<CPlannedSample> due;  // and what it asks for from now on
    bool bHasTrend = false;
    std::string strWhyEmpty;
};

CTrendsPane::~CTrendsPane() {
    // Both flags are raised before the first wait, so a reading and a save wind down side by side.
    // The waits cannot be left out: the workers captured this. m_loaders also holds those
    // cancelled or overtaken earlier, whose flags were raised at that time.
    if (m_pSaveStop)
        m_pSaveStop->store(true);
    if (m_pStop)
        m_pStop->store(true);
    for (CLoader& loader : m_loaders)
        loader.pThread->wait();
}

void CTrendsPane::ShowBusy() {
    // The one place that sets the buttons from the state. It has to be called after a reading or
    // save starts or ends, after m_bHasTrend changes and when another row becomes current.
    const bool bBusy = IsLoading() || IsSaving();
    m_pCancel->setVisible(bBusy);
    m_pCancel->setEnabled(bBusy);
    m_pPrint->setEnabled(!bBusy && m_bHasTrend);
    m_pSavePdf->setEnabled(!bBusy && m_bHasTrend);
    const QTreeWidgetItem* pItem = m_pEvents->currentItem();
    // The state is recognised by the text in the cell, so this word must stay the same as the one
    // StateText gives in FillEvents.
    m_pAcknowledge->setEnabled(!bBusy && pItem != nullptr && pItem->text(STATE) == tr("OPEN"));
}

void CTrendsPane::ShowNothing(const QString& strWhy) {
    // The trend, the plan check and the due list go together and all views are redrawn, so no part
    // of an earlier room stays beside the new message. ShowChart also puts strWhy in the status
    // line.
    m_trend = CRoomTrend();
    m_bHasTrend = false;
    m_strWhyEmpty = strWhy;
    m_planCheck = CPlanCheck();
    m_due.clear();
    ShowChart();
    ShowPlan();
    FillEvents();
    ShowBusy();
}

void CTrendsPane::CancelLoading() {
    // A save is cancelled before a reading. If both are under way, the first press ends the save
    // and returns, and Cancel stays visible for a second press to end the reading.
    if (m_pSaveStop) {
        // The report being saved: the earlier file stays as it was.
        m_pSaveStop->store(true);
        m_pSaveStop.reset();
        ShowBusy();
        m_pStatus->setText(tr("The trend report was not saved: cancelled."));
        return;
    }
    if (!m_pStop)
        return;
    // The worker is not waited for: it sees the flag in its own time and stays in m_loaders until
    // a later Reload or the destructor collects it.
    m_pStop->store(true);
    m_pStop.reset();
    ++m_nLoad;  // what it still posts is passed over
    ShowNothing(tr("The reading of the trend was cancelled: Show reads it again."));
}

void CTrendsPane::Reload() {
    // The workers that have ended go; the one under way is passed over.
    m_loaders.erase(std::remove_if(m_loaders.begin(), m_loaders.end(),
                                   [](CLoader& loader) {
                                       // pDone is set as the worker's last step, so the wait that
                                       // follows is short and the GUI does not hang on a thread
                                       // still reading. Saves sit in the same list and are cleared
                                       // away here too.
                                       if (!loader.pDone->load())
                                           return false;
                                       loader.pThread->wait();
                                       return true;
                                   }),
                    m_loaders.end());
    if (m_pStop)
        m_pStop->store(true);
    m_pStop.reset();
    // Numbers the readings. What a worker posts is taken only while its number is still m_nLoad:
    // if reading 4 is under way and Show starts 5, the progress and the result of 4 arrive, find 5
    // and are dropped. The stop flag alone would not do, since a result may already be posted when
    // it is raised.
    const int nLoad = ++m_nLoad;
    // Checked after the old reading was stopped and the number raised, so a late result cannot
    // fill the pane again once the archive is gone.
    if (!m_pArchive || !m_pArchive->HasArchive()) {
        ShowNothing(tr("No archive is chosen, so no room is kept."));
        return;
    }
    // The period, read here: a wrong one is told, and the chart and totals of the one before
    // go with it.
    double tSince = 0, tUntil = 0, tNow = 0;
    // ReadPeriod reads the edit fields and may open a message box, so it belongs here on the GUI
    // side and not in the worker. The worker gets the times as plain numbers.
    if (!ReadPeriod(tSince, tUntil, tNow)) {
        ShowNothing(tr("The period wants dates, for example from 2026-01-01 to 2026-03-31."));
        return;
    }
    const std::string strChosen = ToUtf8(m_pRoom->currentText());
    // Each reading has flags of its own, shared by the pane and the worker, so it does not matter
    // which lets go first. One flag used again for the next reading would revive a worker that had
    // been told to stop.
    auto pStop = std::make_shared<std::atomic<bool>>(false);
    auto pDone = std::make_shared<std::atomic<bool>>(false);
    m_pStop = pStop;
    m_pStatus->setText(strChosen.empty()
                           ? tr("Reading the rooms...")
                           : tr("Reading the trend of %1...").arg(FromUtf8(strChosen)));
    ShowBusy();
    // The worker holds its own reference, so the session lives until the reading ends even if
    // SetArchiveSession replaces the pane's meanwhile.
    std::shared_ptr<CArchiveSession> pArchive = m_pArchive;
    m_loaders.push_back(
        {StartWorker([this, pArchive, pStop, pDone, nLoad, strChosen, tSince, tUntil, tNow] {
             CTrendReading reading;
             // A bare pointer is enough: the worker's lambda holds pStop for as long as reading is
             // used.
             reading.pStop = pStop.get();
             // Called in the course of the reading, on the worker's side, so it touches no widget
             // itself and posts the new status text instead.
             reading.progress = [this, nLoad](std::size_t nRead, std::size_t nOf) {
                 PostToGuiThread(this, [this, nLoad, nRead, nOf] {
                     if (nLoad == m_nLoad)
                         m_pStatus->setText(
                             tr("Reading the trend: %1 of %2 records...").arg(nRead).arg(nOf));
                 });
             };
             // Shared so that the posted call can hold the whole trend without copying it. The
             // worker does not touch it again after posting.
             auto pLoaded = std::make_shared<CLoaded>();
             ReadTrend(*pArchive, strChosen, tSince, tUntil, tNow, reading, *pLoaded);
             PostToGuiThread(this, [this, nLoad, pLoaded] {
                 if (nLoad == m_nLoad)
                     ShowLoaded(*pLoaded);
             });
             // Must stay the last step: Reload takes a set flag to mean that waiting for the
             // thread costs next to nothing.
             pDone->store(true);
         }),
         pDone});
}

void CTrendsPane::ShowLoaded(const CLoaded& loaded) {
    // Let go before anything is redrawn, because StatusText and ShowBusy below ask whether a
    // reading is still under way.
    m_pStop.reset();
    const QString strChosen = FromUtf8(loaded.strRoom);
    m_pRoom->clear();
    for (const std::string& strName : loaded.rooms)
        m_pRoom->addItem(FromUtf8(strName));
    // loaded.strRoom is the room really read, which differs from the one chosen if that is no
    // longer kept. findText gives -1 for a name not in the list, and max turns it into the first
    // entry.
    m_pRoom->setCurrentIndex(std::max(0, m_pRoom->findText(strChosen)));
    m_trend = loaded.trend;
    m_planCheck = loaded.planCheck;
    m_due = loaded.due;
    m_bHasTrend = loaded.bHasTrend;
    m_strWhyEmpty = FromUtf8(loaded.strWhyEmpty);
    // Without a trend the location and size boxes are left alone, so the choices survive a failed
    // or cancelled reading and apply again when the room is next read.
    if (m_bHasTrend) {
        // The locations and sizes of the room, keeping what was chosen.
        const int nLocation = m_pLocation->currentData().toInt();
        m_pLocation->clear();
        m_pLocation->addItem(tr("All locations"), 0);
        for (int n = 1; n <= m_trend.room.nLocations; ++n)
            m_pLocation->addItem(FromUtf8(LocationName(m_trend.room, n)), n);
        // An emptied box gives 0 as its data, which is the "All locations" entry. A location that
        // is gone falls back there too: 9 chosen in a room now with 6 gives -1 from findData, and
        // max makes it index 0.
        m_pLocation->setCurrentIndex(std::max(0, m_pLocation->findData(nLocation)));
        // The size chosen is noted before the box is cleared; 0.5 µm is the wish when nothing was
        // chosen yet.
        const double dSize = m_pSize->count() > 0 ? m_pSize->currentData().toDouble() : 0.5;
        m_pSize->clear();
        for (double d : TrendReportSizes(m_trend))
            m_pSize->addItem(FromUtf8(SizeName(d)), d);
        if (m_pSize->count() == 0)
            m_pSize->addItem(FromUtf8(SizeName(0.5)), 0.5);
        // Sizes are compared with a tolerance, since two doubles for the same size need not be
        // equal to the last bit. If the room has no such size, index 0, the first in the list, is
        // taken.
        int nSize = 0;
        for (int n = 0; n < m_pSize->count(); ++n)
            if (std::abs(m_pSize->itemData(n).toDouble() - dSize) < 1e-9)
                nSize = n;
        m_pSize->setCurrentIndex(nSize);
    }
    // The boxes are settled by now; ShowChart and FillEvents read the location and size from them.
    ShowChart();
    ShowPlan();
    FillEvents();
    ShowBusy();
}

void CTrendsPane::ShowPlan() {
    // Three cases: no trend, with the reason for it; a trend but no plan kept (version 0), with
    // where to make one; and a plan, with its check over the period and what is due.
    if (!m_bHasTrend)
        m_pPlan->ShowNothing(m_strWhyEmpty);
    else if (m_trend.plan.nVersion <= 0)
        m_pPlan->ShowNothing(tr("%1 has no sampling plan: View > Sampling Plan... keeps one.")
                                 .arg(FromUtf8(m_trend.room.strName)));
    else
        m_pPlan->ShowPlan(m_trend, m_planCheck, m_due, DUE_DAYS, FromUtf8(PeriodText()));
}

void CTrendsPane::ReadTrend(CArchiveSession& session, const std::string& strChosen, double tSince,
                            double tUntil, double tNow, const CTrendReading& reading,
                            CLoaded& loaded) {
    // Runs on a worker, so it works on its arguments alone, shows no message box and leaves each
    // failure as a sentence in loaded.strWhyEmpty for the pane to show.
    std::string strError;
    std::unique_ptr<CArchive> pArchive = session.Connection(strError);
    if (!pArchive) {
        loaded.strWhyEmpty = "The archive cannot be opened: " + strError;
        return;
    }
    if (!pArchive->KeepsRooms()) {
        loaded.strWhyEmpty = "The archive keeps no rooms: its schema is older.";
        return;
    }
    CLedgerState state;
    if (!ReadRoomLedger(*pArchive, state, strError)) {
        loaded.strWhyEmpty = "The rooms cannot be read: " + strError;
        return;
    }
    // The names are handed over before the trend is tried, so the room box is filled and another
    // room can be chosen even when this one cannot be read.
    for (const auto& [strName, room] : state.rooms)
        loaded.rooms.push_back(strName);
    if (state.rooms.empty()) {
        loaded.strWhyEmpty = "The archive keeps no room yet: add one with Rooms...";
        return;
    }
    // With no room chosen yet, or one that is no longer in the ledger, the first kept is read. The
    // test above made sure that there is one.
    loaded.strRoom = state.rooms.count(strChosen) != 0 ? strChosen : state.rooms.begin()->first;
    loaded.bHasTrend = LoadRoomTrend(*pArchive, loaded.strRoom, tSince, tUntil, tNow, loaded.trend,
                                     strError, &reading);
    // The plan check is given an end one second past the last one shown: a day that closes at
    // second 86399 becomes 86400, the next midnight, while an open end stays infinite. It also
    // gets the clock's time and not tNow, which for a past period is that period's end.
    if (!loaded.bHasTrend)
        loaded.strWhyEmpty = "The trend cannot be shown: " + strError;
    else
        loaded.planCheck = CheckRoomPlan(loaded.trend, tSince,
                                         std::isfinite(tUntil) ? tUntil + 1 : tUntil, ClockNow());
    if (!loaded.bHasTrend || loaded.trend.plan.nVersion <= 0)
        return;
    // What is due: the samples from the earliest period that holds now, whatever period is
    // shown.
    const double tClock = ClockNow();
    const double tFrom = EarliestPeriodAt(loaded.trend.plan, tClock);
    const double tTo = DueUntil(tClock, DUE_DAYS);
    // Loaded apart from loaded.trend, because its span is set by the plan and the clock and not by
    // the period shown. If it fails, the trend is still shown, and the reason joins its notes,
    // which the status line lists.
    CRoomTrend recent;
    if (LoadRoomTrend(*pArchive, loaded.strRoom, tFrom, tTo, tClock, recent, strError))
        loaded.due = DueSamples(CheckRoomPlan(recent, tFrom, tTo, tClock), tTo);
    else
        loaded.trend.notes.push_back("What is due cannot be read: " + strError);
}

void CTrendsPane::ShowChart() {
    // Draws from what is in memory and reads nothing from the archive, so a change of size,
    // location or run means can call it freely. The status line is renewed with it in each case.
    if (!m_bHasTrend) {
        m_pChart->ClearChart(m_strWhyEmpty);
        m_pStatus->setText(m_strWhyEmpty);
        return;
    }
    CTrendChartRequest request;
    // An empty size box means that no trend filled it yet; 0.5 µm is the same default that
    // ShowLoaded uses.
    request.dSizeUm = m_pSize->count() > 0 ? m_pSize->currentData().toDouble() : 0.5;
    // Location 0 is "All locations": the request's list then stays empty, which leaves the chart
    // unfiltered.
    if (const int nLocation = m_pLocation->currentData().toInt(); nLocation > 0)
        request.locations.push_back(nLocation);
    const CLevelBook book(m_trend.room, m_trend.levels);
    // Noted as the chart is drawn, so that HoverText words its text for what is on the screen.
    m_bMeans = m_pMeans->isChecked();
    CChartModel model;
    if (m_bMeans) {
        // The means judged as samples are: against the levels in force at their time.
        m_means = RunMeans(m_trend.samples);
        // Excursions are found anew for the means, since a mean may stay under a level that one of
        // its samples passed. They serve the chart alone: the event list keeps to the excursions
        // of the samples.
        model = BuildTrendChart(book, m_means, FindExcursions(book, m_means), request);
        model.strTitle += ", the runs' location means";
        // Samples with run 0 belong to no classification run and have no mean. The chart carries a
        // note with their number, so that their absence is not taken for missing records.
        const auto nOthers = std::count_if(m_trend.samples.begin(), m_trend.samples.end(),
                                           [](const CTrendSample& s) { return s.nRun == 0; });
        if (nOthers > 0)
            model.notes.push_back(
                QStringLiteral("%1 samples of routine monitoring, in no run, are left out.")
                    .arg(nOthers)
                    .toStdString());
    } else {
        model = BuildTrendChart(book, m_trend.samples, m_trend.excursions, request);
    }
    if (Shown().empty())
        m_pChart->ClearChart(tr("No record of the period is assigned to %1: assign records with "
                                "View > Assign to Room.")
                                 .arg(FromUtf8(m_trend.room.strName)));
    else
        m_pChart->SetModel(std::move(model), {});
    m_pStatus->setText(StatusText());
}

QString CTrendsPane::StatusText() const {
    // While a reading runs, the label holds its progress; giving the same text back keeps a redraw
    // from wiping it.
    if (IsLoading())
        return m_pStatus->text();  // what the reading has come to
    if (!m_bHasTrend)
        return m_strWhyEmpty;
    QString strText =
        tr("%1: %2 samples").arg(FromUtf8(RoomLine(m_trend.room))).arg(m_trend.samples.size());
    // First and last of the list stand for the span, which holds as long as the samples are in
    // order of time. The test keeps front() and back() off an empty list.
    if (!m_trend.samples.empty())
        strText += tr(" from %1 to %2")
                       .arg(FromUtf8(ClockText(m_trend.samples.front().t)),
                            FromUtf8(ClockText(m_trend.samples.back().t)));
    strText += tr("; %1 excursions; %2 flags, %3 open")
                   .arg(m_trend.excursions.size())
                   .arg(m_trend.flags.size())
                   .arg(m_trend.OpenFlags());
    // Missed and too small are added up as one number of plan failures, and of these the ones
    // still open are named apart. Without a plan the part is left out rather than shown as zeros.
    if (m_trend.plan.nVersion > 0)
        strText += tr("; sampling plan: %1 missed or too small, %2 open")
                       .arg(m_planCheck.Count(CPlannedOutcome::Missed) +
                            m_planCheck.Count(CPlannedOutcome::TooSmall))
                       .arg(OpenPlanFlags(m_planCheck, m_trend));
    // One line a note, among them a failure to read what is due.
    for (const std::string& strNote : m_trend.notes)
        strText += QStringLiteral("\n") + FromUtf8(strNote);
    return strText;
}

void CTrendsPane::FillEvents() {
    m_pEvents->clear();
    if (!m_bHasTrend)
        return;
    const int nLocation = m_pLocation->currentData().toInt();
    // OPEN, acknowledged, or dispositioned (an outcome given).
    const auto StateText = [this](int nAck) {
        // The number is an index into m_trend.acknowledgements; a negative one means that there is
        // none. AddRow uses the same rule for the tip and the colour.
        if (nAck < 0)
            return tr("OPEN");
        return m_trend.acknowledgements[static_cast<std::size_t>(nAck)].strOutcome.empty()
                   ? tr("acknowledged")
                   : tr("dispositioned");
    };
    const auto AddRow = [this](const QStringList& cells, const std::string& strKey,
                               std::size_t nSample, int nAcknowledgement) {
        // Made with the tree as its parent, the item adds itself at the end and is owned by the
        // tree, so clear() deletes it. The key goes in as data because AcknowledgeSelected needs
        // it and no column shows it.
        auto* pItem = new QTreeWidgetItem(m_pEvents, cells);
        pItem->setData(WHAT, KEY_ROLE, FromUtf8(strKey));
        pItem->setData(WHAT, SAMPLE_ROLE, static_cast<qulonglong>(nSample));
        QString strTip = FromUtf8(strKey);
        if (nAcknowledgement >= 0)
            strTip += QStringLiteral("\n") +
                      AcknowledgedText(
                          m_trend.acknowledgements[static_cast<std::size_t>(nAcknowledgement)]);
        for (int nColumn = 0; nColumn < COLUMNS; ++nColumn)
            pItem->setToolTip(nColumn, strTip);
        if (nAcknowledgement < 0)
            pItem->setForeground(STATE, QColor(0xD5, 0x5E, 0x00));
    };
    // The flags first, the latest on top, then the excursions.
    for (std::size_t n = m_trend.flags.size(); n-- > 0;) {
        const CTrendFlag& flag = m_trend.flags[n];
        // A flag with location 0 concerns several locations, so it stays in the list whichever one
        // is chosen.
        if (nLocation > 0 && flag.nLocation != 0 && flag.nLocation != nLocation)
            continue;
        // flagAcknowledgements runs beside flags, one entry for each at the same index. The
        // excursions and the planned samples below have lists paired in the same way.
        const int nAck = m_trend.flagAcknowledgements[n];
        AddRow(
            {StateText(nAck), FromUtf8(flag.strText), FromUtf8(ClockText(flag.tLast)),
             flag.nLocation > 0 ? QString::number(flag.nLocation) : tr("several"),
             flag.dSizeUm > 0 ? FromUtf8(SizeName(flag.dSizeUm)) : QString(), QString(), QString()},
            flag.strKey, flag.samples.empty() ? 0 : flag.samples.back(), nAck);
    }
    // The index is lowered inside the test, so three entries give 2, 1, 0 and an empty list gives
    // none. Counting down with n >= 0 would not end, as the type is unsigned.
    for (std::size_t n = m_trend.excursions.size(); n-- > 0;) {
        const CExcursion& excursion = m_trend.excursions[n];
        // An excursion names its sample by index, so samples and excursions must come from the
        // same reading; time and location are taken from the sample.
        const CTrendSample& sample = m_trend.samples[excursion.nSample];
        if (nLocation > 0 && sample.nLocation != nLocation)
            continue;
        const int nAck = m_trend.excursionAcknowledgements[n];
        AddRow({StateText(nAck),
                excursion.level == CExcursionLevel::Action ? tr("Above the action level")
                                                           : tr("Above the alert level"),
                FromUtf8(ClockText(sample.t)), QString::number(sample.nLocation),
                FromUtf8(SizeName(excursion.dSizeUm)), FromUtf8(FixedText(excursion.dValue, 0)),
                FromUtf8(FixedText(excursion.dLevel, 0))},
               ExcursionKey(sample, excursion), excursion.nSample, nAck);
    }
    // The plan's missed and too small samples, flags as the others are.
    const std::vector<int> planAcks = PlanAcknowledgements(m_planCheck, m_trend);
    for (std::size_t n = m_planCheck.planned.size(); n-- > 0;) {
        const CPlannedSample& planned = m_planCheck.planned[n];
        // An empty key marks a planned sample with nothing to acknowledge, and it gets no row.
        const std::string strKey = PlannedKey(planned, m_trend.samples);
        if (strKey.empty() || (nLocation > 0 && planned.nLocation != nLocation))
            continue;
        const bool bMissed = planned.outcome == CPlannedOutcome::Missed;
        AddRow({StateText(planAcks[n]),
                (bMissed ? tr("Planned sample missed (%1)") : tr("Planned sample too small (%1)"))
                    .arg(FromUtf8(OccupancyText(planned.occupancy))),
                FromUtf8(ClockText(planned.tFrom) + " to " + ClockText(planned.tUntil)),
                QString::number(planned.nLocation), QString(), QString(), QString()},
               strKey,
               planned.nSample >= 0 ? static_cast<std::size_t>(planned.nSample)
                                    : m_trend.samples.size(),  // none to open
               planAcks[n]);
    }
    // WHAT is left out because the constructor set it to stretch over the width that the others
    // leave.
    for (int nColumn = 0; nColumn < COLUMNS; ++nColumn)
        if (nColumn != WHAT)
            m_pEvents->resizeColumnToContents(nColumn);
    // The rows are new, so Acknowledge waits until one of them is chosen and ShowBusy looks at its
    // state.
    m_pAcknowledge->setEnabled(false);
}

QString CTrendsPane::HoverText(const CChartHit& hit) const {
    // An empty text means no hover text: over a bar, away from any series, or, below, at a point
    // with no sample behind it.
    if (hit.bBar || hit.nSeries < 0)
        return QString();
    const CChartModel& model = m_pChart->Model();
    const CChartPoint& point =
        model.series[static_cast<std::size_t>(hit.nSeries)].points[hit.nPoint];
    if (point.nRecord < 0 || static_cast<std::size_t>(point.nRecord) >= Shown().size())
        return QString();
    const auto nSample = static_cast<std::size_t>(point.nRecord);
    const CTrendSample& sample = Shown()[nSample];
    QString strText =
        tr(m_bMeans ? "Location %1, the run that ended %2\n%3: mean %4" : "Location %1, %2\n%3: %4")
            .arg(FromUtf8(LocationName(m_trend.room, sample.nLocation)),
                 FromUtf8(ClockText(sample.t)),
                 FromUtf8(SizeName(m_pSize->currentData().toDouble())),
                 FromUtf8(Concentration(point.y)));
    // A mark belongs to this point if both record and series agree. The levels are looked up for
    // the time of the sample, so a level changed since then does not alter what the text says
    // about an old excursion.
    for (const CChartMark& mark : model.marks)
        if (mark.point.nRecord == point.nRecord && mark.nSeries == hit.nSeries) {
            const CLevelsInForce levels =
                CLevelBook(m_trend.room, m_trend.levels)
                    .At(sample.nLocation, m_pSize->currentData().toDouble(), sample.t);
            strText +=
                mark.kind == CMarkKind::ActionExcursion
                    ? tr(", above the action level %1").arg(FromUtf8(Concentration(levels.dAction)))
                    : tr(", above the alert level %1").arg(FromUtf8(Concentration(levels.dAlert)));
        }
    // Slots count from 0 and the user's records from 1, so slot 0 is shown as record 1.
    return strText + tr("\nDownload %1, record %2: click to open it")
                         .arg(sample.nDownloadId)
                         .arg(sample.nSlot + 1);
}

void CTrendsPane::ChooseSample(const CTrendSample& sample) {
    // The pane opens nothing itself: whoever is connected to the signal does. The slot is passed
    // on counting from 0, without the 1 that the hover text adds.
    emit archivedRecordChosen(sample.nDownloadId, sample.nSlot);
}

void CTrendsPane::AcknowledgeSelected() {
    QTreeWidgetItem* pItem = m_pEvents->currentItem();
    // The right is asked for before the dialog opens, so nobody writes a comment that would then
    // be refused.
    if (pItem == nullptr ||
        RefusedUpFront(CAction::AssignRecords, tr("Nothing was acknowledged: ")))
        return;
    // Key and title are taken from the row before the dialog runs. Its event loop may let a refill
    // of the list delete the row, so pItem is not used after exec().
    const std::string strKey = ToUtf8(pItem->data(WHAT, KEY_ROLE).toString());
    CAcknowledgeDlg dialog(pItem->text(WHAT), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::unique_ptr<CArchive> pArchive = OpenRoomArchive(m_pArchive.get());
    if (!pArchive)
        return;
    CAcknowledgement acknowledgement;
    acknowledgement.strRoom = m_trend.room.strName;
    acknowledgement.strFlagKey = strKey;
    acknowledgement.strComment = dialog.Comment();
    acknowledgement.strOutcome = dialog.Outcome();
    acknowledgement.strReference = dialog.Reference();
    std::string strError;
    const CKeepResult result = KeepAcknowledgement(*pArchive, acknowledgement, strError);
    if (result != CKeepResult::Kept) {
        // For NotAFlag the archive's text is shown as it stands; the other failures are put into a
        // sentence that says nothing was kept.
        ShowMessageBox(result == CKeepResult::NotAFlag
                           ? FromUtf8(strError)
                           : tr("The acknowledgement was not kept: ") + FromUtf8(strError) +
                                 QStringLiteral("."),
                       MB_OK_EXCLAMATION);
        return;
    }
    // Reading again brings the new state into the list, the open counts and the plan tab together.
    Reload();
}

void CTrendsPane::OpenRooms() {
    CRoomsDlg dialog(m_pArchive, this);
    // The dialog reads the ledger in its constructor. If that failed, it is not shown at all, and
    // the trend on the screen stays.
    if (!dialog.Loaded())
        return;
    dialog.exec();
    Reload();
}

void CTrendsPane::OpenLevels() {
    CLevelsDlg dialog(m_pArchive, m_pRoom->currentText(), this);
    if (!dialog.Loaded())
        return;
    dialog.exec();
    Reload();
}

void CTrendsPane::OpenPlan() {
    CSamplingPlanDlg dialog(m_pArchive, m_pRoom->currentText(), this);
    if (!dialog.Loaded())
        return;
    // The result of exec() is not looked at, because plans are kept while the dialog is open and
    // Close rejects it. The room is therefore read again each time.
    dialog.exec();
    Reload();
}

void CTrendsPane::LogReport(const std::string& strWhere) {
    const std::unique_ptr<CArchive> pArchive = OpenRoomArchive(m_pArchive.get());
    if (!pArchive)
        return;
    // Called once the report is printed or its file is written. A failure here does not take the
    // report back; the user is told that the audit trail lacks it.
    const CLogOutcome logged =
        LogTrendReport(*pArchive, m_trend.room.strName, PeriodText(), strWhere, "VexloSoft");
    if (logged.result != CLogResult::Logged)
        ShowMessageBox(
            tr("The trend report is not in the audit trail: ") + FromUtf8(logged.strText),
            MB_OK_EXCLAMATION);
}

namespace {

// The report's lines and charts on a paged device: the lines, then a page a chart.
bool PaintTrendReport(QPagedPaintDevice& device, const CRoomTrend& trend,
                      const CTrendReportFacts& facts, std::string& strError) {
    // The charts and the header are made before the first page, and the callbacks below only refer
    // to them.
    const std::vector<CChartModel> charts = TrendReportCharts(trend, facts);
    const QString strHeader = FromUtf8(TrendChartHeader(trend.room, facts));
    return PaintReportPages(
        device,
        [&trend, &facts](const CReportTarget& target, ReportLineTable& table, std::string&) {
            BuildTrendReport(target, trend, facts, table);
            return true;
        },
        0, 0, strError, nullptr,
        [&charts, &strHeader](QPainter& painter, QPagedPaintDevice& pages, int nBefore,
                              std::string& strWhy) {
            return PaintChartPages(painter, pages, charts, strHeader, nBefore, strWhy);
        });
}

CTrendReportFacts ReportFacts(const std::string& strPeriod, const CPlanCheck& planCheck) {
    // User, host and time are taken once, so all pages of one report carry the same ones.
    CTrendReportFacts facts;
    facts.planCheck = planCheck;
    facts.strPeriod = strPeriod;
    facts.strMadeBy = LocalUser() + " on " + LocalHost() + ", with VexloSoft";
    facts.strMadeAt = LocalText(UtcNow());
    return facts;
}

}  // namespace

bool CTrendsPane::RefusedUpFront(CAction action, const QString& strNothing) {
    std::string strWhy;
    // True means refused, and the user has been told why. With no session there is nothing to ask,
    // so it gives false and leaves the matter to the caller.
    if (!m_pArchive || m_pArchive->Allows(action, strWhy))
        return false;
    ShowMessageBox(strNothing + FromUtf8(strWhy) + QStringLiteral("."), MB_OK_EXCLAMATION);
    return true;
}

void CTrendsPane::PrintReport() {
    if (!m_bHasTrend || RefusedUpFront(CAction::Print, tr("Nothing was printed: ")))
        return;
    // Made before the preview opens, so the time of making stays the same however often the pages
    // are painted again.
    const CTrendReportFacts facts = ReportFacts(PeriodText(), m_planCheck);
    std::string strError;
    const CPreviewPrint outcome = RunPrintPreview(
        m_printer, this, QStringLiteral("TrendPrintPreview"), tr("Print Trend Report"),
        QStringLiteral("trend.pdf"), [this, &facts, &strError](QPagedPaintDevice& device) {
            PaintTrendReport(device, m_trend, facts, strError);
        });
    // Neither printed nor failed: the user closed the preview, so there is nothing to tell and
    // nothing to log.
    if (!outcome.bPrinted && outcome.strError.isEmpty())
        return;
    // An error from painting the report is shown ahead of the preview's own, and either one keeps
    // the printing out of the audit trail.
    if (!strError.empty() || !outcome.strError.isEmpty()) {
        ShowMessageBox(tr("The trend report was not printed: ") +
                           (strError.empty() ? outcome.strError : FromUtf8(strError)),
                       MB_OK_EXCLAMATION);
        return;
    }
    LogReport("printed " + ToUtf8(outcome.strWhere));
}

void CTrendsPane::SaveReportPdf() {
    if (!m_bHasTrend || RefusedUpFront(CAction::Export, tr("Nothing was saved: ")))
        return;
    QFileDialog dialog(this, tr("Save Trend Report"), StartFolder(CFileKind::Pdf),
                       tr("PDF documents (*.pdf)"));
    dialog.setObjectName(QStringLiteral("TrendPdfDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(QStringLiteral("trend.pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString strPath = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    RememberFolder(CFileKind::Pdf, strPath);
    // Made and written on a worker (a year of a busy room is hundreds of pages): the pane takes
    // input meanwhile, and Cancel keeps the earlier file as it was.
    auto pTrend = std::make_shared<const CRoomTrend>(m_trend);
    // The worker gets copies of the trend and the facts, because a Reload during the save replaces
    // m_trend and m_planCheck under it.
    const CTrendReportFacts facts = ReportFacts(PeriodText(), m_planCheck);
    auto pStop = std::make_shared<std::atomic<bool>>(false);
    auto pDone = std::make_shared<std::atomic<bool>>(false);
    m_pSaveStop = pStop;
    m_pStatus->setText(tr("Saving the trend report as PDF..."));
    ShowBusy();
    // Kept in the same list as the readings, so the destructor waits for a save as well and Reload
    // clears it away when it is done.
    m_loaders.push_back(
        {StartWorker([this, pTrend, facts, strPath, pStop, pDone] {
             const std::vector<CChartModel> charts = TrendReportCharts(*pTrend, facts);
             const QString strHeader = FromUtf8(TrendChartHeader(pTrend->room, facts));
             std::string strPdf, strError;
             // The steps below are joined by &&, each done only if the one before succeeded: the
             // PDF is made whole in memory, then the stop flag is looked at, then the file is
             // written. A cancel during the making thus reaches no file.
             const QPageLayout layout = ReportPageLayout();
             // The earlier file stays unless the whole document is written.
             bool bWritten =
                 RenderReportPdf(
                     layout, 1200,
                     [&pTrend, &facts](const CReportTarget& target, ReportLineTable& table,
                                       std::string&) {
                         BuildTrendReport(target, *pTrend, facts, table);
                         return true;
                     },
                     0, 0, strPdf, strError, nullptr,
                     [&charts, &strHeader](QPainter& painter, QPagedPaintDevice& pages, int nBefore,
                                           std::string& strWhy) {
                         return PaintChartPages(painter, pages, charts, strHeader, nBefore, strWhy);
                     }) &&
                 !pStop->load() && WriteFileAtomically(ToUtf8(strPath), strPdf, strError);
             if (pStop->load() && !bWritten)
                 strError.clear();  // cancelled: nothing to tell
             PostToGuiThread(this, [this, pStop, bWritten, strError, strPath] {
                 SavedReportPdf(pStop, bWritten, strError, strPath);
             });
             pDone->store(true);
         }),
         pDone});
}

void CTrendsPane::SavedReportPdf(const std::shared_ptr<std::atomic<bool>>& pStop, bool bWritten,
                                 const std::string& strError, const QString& strPath) {
    // A cancelled save still reports back. If another was started meanwhile, m_pSaveStop belongs
    // to that one and must stay, or the pane would take the new save for ended.
    if (pStop == m_pSaveStop)
        m_pSaveStop.reset();
    ShowBusy();
    ShowChart();  // the status line as it was
    // Three endings: a written file is logged, a failure is told, and a cancelled save comes with
    // an empty strError and passes in silence.
    if (bWritten)
        LogReport("as PDF to " + ToUtf8(QDir::toNativeSeparators(strPath)));
    else if (!strError.empty())
        ShowMessageBox(tr("Failed to save the trend report!\n") + FromUtf8(strError),
                       MB_OK_EXCLAMATION);
}
