// VexloSoft — the main window: menus, toolbar, status bar, the list above the report, command
// availability, progress, the close guard and the shutdown wait.
#include "app/MainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QSettings>
#include <QShortcut>
#include <QTimer>
#include <thread>

#include "app/AboutDlg.h"
#include "app/CommandTable.h"
#include "archive/qt/ArchiveOpenDlg.h"
#include "archive/qt/ArchiveSettingsDlg.h"
#include "chart/qt/ChartOutput.h"
#include "chart/qt/DataGraphPane.h"
#include "device/AtomicFile.h"
#include "device/DeviceStatus.h"
#include "device/RecordStore.h"
#include "document/qt/PelkorVexloSoftwareDoc.h"
#include "gui/GuiThread.h"
#include "gui/HelpWindow.h"
#include "gui/StartFolder.h"
#include "gui/UiState.h"
#include "report/qt/PrintPreview.h"
#include "report/qt/ReportChooser.h"
#include "report/qt/ReportView.h"
#include "store/ArchiveUri.h"
#include "trend/RunAssignment.h"
#include "trend/qt/AssignRoomDlg.h"
#include "trend/qt/TrendsPane.h"
#include "views/qt/DataInfo.h"
#include "views/qt/RecordListView.h"

// Builds the main window and carries out its commands by handing them to the document, the panes
// or a dialog. Each row of the command table becomes one action, shared by menus, toolbar and
// accelerators, and its guard is asked before its handler runs. The guards read global state
// flags, so UpdateCommandUI has to follow a change of state for the greying to keep up. Signing,
// users, log-out, the review queue and the audit trail are only passed on as signals. On closing,
// running or unsaved work is settled first, then the workers are waited for.
CMainFrame::CMainFrame(CPelkorVexloSoftwareDoc* pDoc) : m_pDoc(pDoc) {
    setObjectName(QStringLiteral("MainFrame"));
    // The program's icon on every window of it: the frame, its dialogs and message boxes.
    QApplication::setWindowIcon(QIcon(QPixmap(QStringLiteral(":/appicon.xpm"))));
    setWindowIcon(QApplication::windowIcon());
    OnCreateClient();
    // Has to run before CreateToolBar, which takes its buttons from the actions, and its box from
    // the report chooser, that are made here.
    CreateMenus();
    CreateToolBar();
    m_wndStatusBar = new CProgressInStsBar(this);
    auto* pIdle = new QLabel(QStringLiteral("Ready"), m_wndStatusBar);
    m_wndStatusBar->addWidget(pIdle, 1);
    setStatusBar(m_wndStatusBar);
    m_pDataInfo = new CDataInfo(this);
    m_pDoc->SetDialogParent(this);
    ConnectPanes();
    ApplyUiState(UI_IDLE);
    // CreateMenus leaves the actions enabled unless their row has CMD_GREYED, so this first pass
    // is what greys those whose guard refuses at the start. It comes after the state is set,
    // because the guards read that state.
    UpdateCommandUI();
}

CMainFrame::~CMainFrame() {
    // The panes are destroyed after this frame's own members: what they tell on the way (a
    // dock or the toolbar hidden) must not reach the frame's commands, gone by then.
    disconnect(m_pGraphDock, nullptr, this, nullptr);
    disconnect(m_pTrendsDock, nullptr, this, nullptr);
    disconnect(m_wndToolBar, nullptr, this, nullptr);
    // Deleted in the body of the destructor, so that the dialog goes while the frame's members
    // still exist.
    delete m_pDataInfo;
}

void CMainFrame::OnInitialUpdate() {
    m_pListView->OnInitialUpdate();
    m_pReportView->OnInitialUpdate();
}

void CMainFrame::OnCreateClient() {
    m_wndSplitter = new QSplitter(Qt::Vertical, this);
    m_wndSplitter->setObjectName(QStringLiteral("Splitter"));
    // Neither pane can be dragged shut. The keyboard tracking in eventFilter relies on this too:
    // it may ask for a height of 0, and the splitter then gives the pane its minimum size.
    m_wndSplitter->setChildrenCollapsible(false);
    m_pListView = new CPelkorVexloSoftwareFormView(m_wndSplitter);
    m_pReportView = new CPelkorVexloSoftwareView(m_wndSplitter);
    SetHelpSection(m_pReportView, HELP_VERDICTS);
    m_wndSplitter->addWidget(m_pListView);
    m_wndSplitter->addWidget(m_pReportView);
    // The splitter treats these as proportions, not as fixed heights: with 900 pixels to share,
    // the list gets about 330 and the report about 570.
    m_wndSplitter->setSizes({220, 380});
    setCentralWidget(m_wndSplitter);
    // The Data Graph beside the list and the report; shown as it was left.
    m_pGraphDock = new QDockWidget(QStringLiteral("Data Graph"), this);
    SetHelpSection(m_pGraphDock, HELP_GRAPH);
    m_pGraphDock->setObjectName(QStringLiteral("DataGraphDock"));
    m_pGraphDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea |
                                  Qt::BottomDockWidgetArea);
    m_pDataGraph = new CDataGraphPane(m_pGraphDock);
    m_pGraphDock->setWidget(m_pDataGraph);
    addDockWidget(Qt::RightDockWidgetArea, m_pGraphDock);
    // With nothing stored under the key, the graph starts hidden.
    m_pGraphDock->setVisible(
        QSettings().value(QStringLiteral("DataGraph/Visible"), false).toBool());
    // View > Trends below, hidden until asked for.
    m_pTrendsDock = new QDockWidget(QStringLiteral("Trends"), this);
    SetHelpSection(m_pTrendsDock, HELP_TRENDS);
    m_pTrendsDock->setObjectName(QStringLiteral("TrendsDock"));
    m_pTrends = new CTrendsPane(m_pTrendsDock);
    m_pTrendsDock->setWidget(m_pTrends);
    addDockWidget(Qt::BottomDockWidgetArea, m_pTrendsDock);
    m_pTrendsDock->hide();
}

// Makes one action for each row first, then fills the menus by id, so a layout may name the
// commands in an order other than the table's. The frame is the parent of the actions and
// shortcuts and so deletes them.
void CMainFrame::CreateMenus() {
    for (const CCommandRow& row : CommandTable()) {
        auto* pAction = new QAction(QString::fromLatin1(row.pszMenuText), this);
        const QString strPrompt = QString::fromLatin1(row.pszPrompt);
        // For "Open an existing document\nOpen" the break is at 25: the first 25 characters go to
        // the status bar, and what follows the break is the tooltip. Without a break indexOf gives
        // -1, and both texts become the whole prompt, as with the empty one of Recent File.
        const int nBreak = strPrompt.indexOf(QLatin1Char('\n'));
        pAction->setStatusTip(strPrompt.left(nBreak));
        pAction->setToolTip(strPrompt.mid(nBreak + 1));
        pAction->setData(row.nId);
        pAction->setCheckable((row.nFlags & CMD_CHECKABLE) != 0);
        // The check is set before the signals are connected. Otherwise the CMD_ON_TOGGLE rows
        // would run their handlers here, and these use the toolbar and the status bar, which do
        // not exist yet.
        pAction->setChecked((row.nFlags & CMD_CHECKED) != 0);
        pAction->setEnabled((row.nFlags & CMD_GREYED) == 0);
        if (row.pszIcon != nullptr)
            pAction->setIcon(QIcon(QPixmap(QString::fromLatin1(row.pszIcon))));
        m_actions.insert(row.nId, pAction);
        // The guard of the row decides, whether the command comes from the menu, the toolbar
        // or an accelerator.
        const CCommandRow* pRow = &row;
        // The row is captured by pointer, which is sound because the table is static. The handler
        // is tested for null first, as Recent File has none.
        const auto Run = [this, pRow] {
            if (pRow->pfnHandler != nullptr && pRow->pfnAvailable())
                (this->*pRow->pfnHandler)();
        };
        // The signal toggled also comes when code changes the check, so such a command follows its
        // check mark however that was set; triggered comes only when the command is invoked.
        if ((row.nFlags & CMD_ON_TOGGLE) != 0)
            connect(pAction, &QAction::toggled, this, Run);
        else
            connect(pAction, &QAction::triggered, this, Run);
        // The shortcut belongs to the window and not to the action, so it works for Ctrl+N as
        // well, whose action is in no menu. It triggers the action instead of calling the handler:
        // a greyed action ignores it, and the guard still applies.
        if (row.nShortcut != 0) {
            auto* pShortcut = new QShortcut(QKeySequence(row.nShortcut), this);
            connect(pShortcut, &QShortcut::activated, pAction, &QAction::trigger);
        }
    }
    m_pReportChooser = new CReportChooser(this);
    for (const CMenuLayout& layout : MenuLayout()) {
        QMenu* pMenu = menuBar()->addMenu(QString::fromLatin1(layout.pszTitle));
        for (int nId : layout.items) {
            if (nId == 0)
                pMenu->addSeparator();
            else if (nId == ID_REPORT_CHOOSER)
                pMenu->addMenu(m_pReportChooser->Menu());
            else
                pMenu->addAction(m_actions.value(nId));
        }
    }
}

void CMainFrame::CreateToolBar() {
    m_wndToolBar = addToolBar(QStringLiteral("Toolbar"));  // as the View menu names it
    m_wndToolBar->setObjectName(QStringLiteral("ToolBar"));
    m_wndToolBar->setIconSize(QSize(16, 15));
    m_wndToolBar->setMovable(true);
    for (int nId : ToolBarLayout()) {
        if (nId == 0)
            m_wndToolBar->addSeparator();
        else if (nId == ID_REPORT_CHOOSER)
            m_wndToolBar->addWidget(m_pReportChooser->ComboBox());
        else
            m_wndToolBar->addAction(m_actions.value(nId));
    }
}

void CMainFrame::OnReadData() {
    m_pDoc->OnReadData();
}
void CMainFrame::OnSaveAll() {
    m_pDoc->OnSaveAll();
}
void CMainFrame::OnSaveSelect() {
    // While a save runs the selection is not read again; otherwise the range is taken from the
    // list before the document is asked to save it.
    if (m_pDoc->IsSaving())
        return;
    m_pListView->GetSelectedRecordRange();
    m_pDoc->OnSaveSelect();
}
void CMainFrame::OnDeleteAllData() {
    m_pDoc->OnDeleteAllData();
}
void CMainFrame::OnFileOpen() {
    CArchiveOpenDlg dialog(m_pDoc->ArchiveSession(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::string strError;
    if (!m_pDoc->OpenArchivedDownload(dialog.ChosenDownload(), dialog.ChosenTitle(), strError))
        ShowMessageBox(
            QStringLiteral("The download cannot be opened:\n") + QString::fromStdString(strError),
            MB_OK_EXCLAMATION);
}

void CMainFrame::OnArchiveSettings() {
    QSettings settings;
    const QString strKey = QStringLiteral("Archive/Uri");
    CArchiveSettingsDlg dialog(m_pDoc->ArchiveUri(),
                               settings.value(strKey).toString().toStdString(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::string strSetting = dialog.Setting();
    // An empty setting leaves no key behind instead of an empty value.
    if (strSetting.empty())
        settings.remove(strKey);
    else
        settings.setValue(strKey, QString::fromStdString(strSetting));
    bool bNamed = false;
    const std::string strArchive = ChooseArchiveUri(strSetting, bNamed);
    // The document is switched to the new archive before the entry below is logged, since that
    // entry belongs in the new archive's trail.
    m_pDoc->SetArchiving(strArchive, bNamed);
    // The change is part of the trail of the archive that now keeps the downloads; an archive
    // that cannot keep it is told, never passed over.
    if (strArchive != "none") {
        const CLogOutcome logged =
            m_pDoc->LogSettings("VexloSoft keeps its downloads here from now on");
        if (logged.result != CLogResult::Logged)
            ShowMessageBox(
                QStringLiteral("The archive did not keep the change of the setting:\n") +
                    QString::fromStdString(logged.result == CLogResult::ReadOnly
                                               ? "it is read-only here, so no download can be "
                                                 "kept in it either"
                                               : logged.strText),
                MB_OK_EXCLAMATION);
    }
    // The address of an archive can contain a password, so it is masked before it is shown.
    m_wndStatusBar->showMessage(QStringLiteral("Downloads are kept in ") +
                                QString::fromStdString(MaskPasswords(strArchive)));
}

void CMainFrame::OnTitleChanged(const QString& strTitle) {
    // What is shown, then the program, then the user logged in; nothing shown, the program.
    m_strTitle = strTitle;
    setWindowTitle((strTitle.isEmpty() ? QString() : strTitle + QStringLiteral(" - ")) +
                   QStringLiteral("Pelkor Vexlo Software") +
                   (m_strUserId.isEmpty() ? QString() : QStringLiteral(" - ") + m_strUserId));
}

void CMainFrame::OnUserChanged(const QString& strId, const QString& strShown,
                               const QString& strRole) {
    m_strUserId = strId;
    m_wndStatusBar->SetUser(strShown, strRole);
    OnTitleChanged(m_strTitle);
}
void CMainFrame::OnFilePrint() {
    // Asked before the focus moves, so that a refused print leaves the active pane as it was.
    if (m_pDoc->RefusedUpFront(CAction::Print))
        return;
    m_pReportView->setFocus();  // the report pane becomes the active one
    m_pReportView->OnFilePrint();
}
void CMainFrame::OnFilePrintPreview() {
    if (m_pDoc->RefusedUpFront(CAction::Print))
        return;
    m_pReportView->setFocus();
    m_pReportView->OnFilePrintPreview();
}
void CMainFrame::OnFilePrintSetup() {
    // This is the report view's printer, which OnPrintGraph also prints with and OnExportGraph
    // takes its page size from, so the choice made here applies to the graph too.
    QPageSetupDialog setup(&m_pReportView->Printer(), this);
    setup.exec();
}
void CMainFrame::OnAppExit() {
    // Goes through closeEvent, so quitting from the menu asks the same questions as closing the
    // window.
    close();
}
void CMainFrame::OnSelectK207() {
    // The click has already checked the entry when this runs, so the check is taken back. That
    // emits toggled and not triggered, so this handler is not run again.
    m_actions.value(ID_SELECT_K207)->setChecked(false);  // listed, never chosen
}
void CMainFrame::OnSelectK508() {
    m_pReportView->SetModelText("K508");
    m_pDataInfo->SetModelText("K508");
    // A click on the entry already chosen has just unchecked it; setting the check again keeps
    // K508 marked.
    m_actions.value(ID_SELECT_K508)->setChecked(true);
    m_actions.value(ID_SELECT_K207)->setChecked(false);
}
void CMainFrame::OnViewToolBar() {
    m_wndToolBar->setVisible(m_actions.value(ID_VIEW_TOOLBAR)->isChecked());
}
void CMainFrame::OnViewStatusBar() {
    m_wndStatusBar->setVisible(m_actions.value(ID_VIEW_STATUS_BAR)->isChecked());
}
void CMainFrame::OnWindowSplit() {
    BeginSplitTracking();
}
void CMainFrame::OnAppAbout() {
    CAboutDlg about(this);
    about.exec();
}
void CMainFrame::OnFileNew() {
    // Re-runs the views' initial updates, whose one-time set-up guards itself.
    m_pListView->OnInitialUpdate();
}
// With two panes, Next Pane and Previous Pane differ only when neither has the focus: this one
// then goes to the list, the other to the report.
void CMainFrame::OnNextPane() {
    (m_pListView->hasFocus() ? static_cast<QWidget*>(m_pReportView) : m_pListView)->setFocus();
}
void CMainFrame::OnPrevPane() {
    (m_pReportView->hasFocus() ? static_cast<QWidget*>(m_pListView) : m_pReportView)->setFocus();
}

void CMainFrame::OnDownloadArchived(qint64 nId, const QString& strWhere) {
    m_wndStatusBar->showMessage(
        QStringLiteral("Archived as download %1 in %2").arg(nId).arg(strWhere));
    m_wndStatusBar->SetShownDownload(
        QStringLiteral("From the counter, archived as download %1 in %2").arg(nId).arg(strWhere));
}

// An action keeps its last state until this runs again. One left enabled too long still does
// nothing, because the guard is asked once more at the click.
void CMainFrame::UpdateCommandUI() {
    // The commands that a state code greys; the others are drawn normally and only guarded.
    for (const CCommandRow& row : CommandTable()) {
        if ((row.nFlags & CMD_STATE_GREYED) != 0)
            m_actions.value(row.nId)->setEnabled(row.pfnAvailable());
    }
}

void CMainFrame::OnProgressPercent(int nPercent) {
    QProgressBar* pBar = m_wndStatusBar->m_wndProgress;
    // 45 shows the bar at 45 and the text "45 %". At 0 and from 100 on, the bar is hidden and
    // reset for the next run; the text turns blank at 0 only, so "100 %" stays readable after the
    // bar has gone.
    if (nPercent == 0 || nPercent >= 100) {
        pBar->hide();
        pBar->setValue(0);
    } else if (nPercent > 0) {
        pBar->show();
        pBar->setValue(nPercent);
    }
    m_wndStatusBar->Pane(3)->setText(nPercent == 0 ? QStringLiteral(" ")
                                                   : QStringLiteral("%1 %").arg(nPercent));
}

void CMainFrame::OnViewDataInfo() {
    QAction* pAction = m_actions.value(ID_VIEW_DATA_INFO);
    // The dialog itself decides between showing and hiding, not the check mark, which the click
    // has already flipped; each path then sets the mark to match.
    if (m_pDataInfo->IsShown()) {
        m_pDataInfo->ShowWindow(false);
        pAction->setChecked(false);
        return;
    }
    // Placed over the right half of the list when first shown (only then is the list laid out),
    // and moved left or up as far as its frame needs to stay on the screen.
    const bool bPlace = !m_bDataInfoPlaced;
    // Only the first showing places the dialog, so later ones leave it where the user has moved
    // it. In a list of 800 by 240 pixels the first place is 400 across and 60 down.
    if (bPlace) {
        m_bDataInfoPlaced = true;
        m_pDataInfo->move(
            m_pListView->mapToGlobal(QPoint(m_pListView->width() / 2, m_pListView->height() / 4)));
    }
    m_pDataInfo->ShowWindow(true);
    // The frame around the dialog has its real size only once it is shown, hence this second move.
    // A frame ending at 1999 on a screen that ends at 1919 moves by -80; one that fits moves by 0,
    // as the minimum never pushes it right or down.
    if (bPlace) {
        const QRect available = screen()->availableGeometry();
        const QRect frame = m_pDataInfo->frameGeometry();
        m_pDataInfo->move(m_pDataInfo->pos() +
                          QPoint(std::min(0, available.right() - frame.right()),
                                 std::min(0, available.bottom() - frame.bottom())));
    }
    m_pDataInfo->SetRecord(m_pListView->MarkedRecord());
    pAction->setChecked(true);
}

void CMainFrame::OnViewDataGraph() {
    // isHidden tells whether the dock itself was hidden, not whether it can be seen, so the answer
    // does not depend on the frame being visible.
    const bool bShow = m_pGraphDock->isHidden();
    m_pGraphDock->setVisible(bShow);
    if (!bShow)
        return;
    // Beside the list it takes two fifths of the window: wide enough for a day's samples.
    if (!m_pGraphDock->isFloating() && dockWidgetArea(m_pGraphDock) != Qt::BottomDockWidgetArea)
        resizeDocks({m_pGraphDock}, {width() * 2 / 5}, Qt::Horizontal);
    m_pDataGraph->setFocus();
}

void CMainFrame::OnViewTrends() {
    const bool bShow = m_pTrendsDock->isHidden();
    m_pTrendsDock->setVisible(bShow);
    if (!bShow)
        return;
    // Below the list and the report, nine twentieths of the window's height; the list keeps two
    // thirds of what is left, a handful of rows even in a 680-pixel window.
    if (!m_pTrendsDock->isFloating() && dockWidgetArea(m_pTrendsDock) == Qt::BottomDockWidgetArea) {
        // In a window 900 pixels high the dock is asked to take 405.
        resizeDocks({m_pTrendsDock}, {height() * 9 / 20}, Qt::Vertical);
        // Put off until the event loop runs again, so that the splitter's height is read after the
        // dock has taken its share. The report gets the remainder instead of a third of its own,
        // so that rounding loses no pixel: 475 becomes 316 and 159.
        QTimer::singleShot(0, this, [this] {
            const int nTotal = m_wndSplitter->height();
            m_wndSplitter->setSizes({nTotal * 2 / 3, nTotal - nTotal * 2 / 3});
        });
    }
    m_pTrends->Reload();
}

bool CMainFrame::ShownVerdict(CVerdict& verdict) const {
    return m_pReportView->ShownVerdict(verdict);
}

void CMainFrame::OnSignVerdict() {
    if (m_pDoc->IsReading() || g_nRecordCount <= 0)
        return;
    CVerdict verdict;
    // The verdict is fetched only to learn whether there is one; the signal carries none, so its
    // receiver has to ask for it again through ShownVerdict.
    if (!ShownVerdict(verdict)) {
        ShowMessageBox(QStringLiteral("A verdict is signed: choose one in the report's box "
                                      "(ISO 14644-1:2015, EU GMP Annex 1) for the record of a "
                                      "run."),
                       MB_OK_EXCLAMATION);
        return;
    }
    emit signVerdictRequested();
}

void CMainFrame::OnViewAuditTrail() {
    emit auditTrailRequested();
}

void CMainFrame::OnViewReviewQueue() {
    emit reviewQueueRequested();
}

void CMainFrame::OnHelpTopics() {
    // The section depends on the widget that has the focus at this moment; OnCreateClient has
    // given the report, the graph and the trends their sections.
    ShowHelp(this, HelpSectionOf(QApplication::focusWidget()));
}

void CMainFrame::OnSignDownload() {
    if (m_pDoc->IsReading() || g_nRecordCount <= 0)
        return;
    emit signDownloadRequested();
}
void CMainFrame::OnUsers() {
    emit usersRequested();
}
void CMainFrame::OnChangePassword() {
    emit changePasswordRequested();
}
void CMainFrame::OnSwitchUser() {
    emit switchUserRequested();
}
void CMainFrame::OnLogOut() {
    emit logOutRequested();
}

void CMainFrame::OnAssignToRoom() {
    if (m_pDoc->IsReading() || g_nRecordCount <= 0)
        return;
    const std::int64_t nDownload = m_pDoc->ShownArchivedDownload();
    // An id of 0 means that the records shown are in no archive, and an assignment needs a
    // download to refer to.
    if (nDownload == 0) {
        ShowMessageBox(QStringLiteral("The records shown are in no archive, so they cannot be "
                                      "assigned to a room: choose an archive in File > Archive "
                                      "Settings and read them again, or open an archived "
                                      "download."),
                       MB_OK_EXCLAMATION);
        return;
    }
    // Several records selected: that range. Else the run that the current record closes, or
    // the current record alone.
    CAssignment assignment;
    assignment.nDownloadId = nDownload;
    CRunToAssign run;
    std::string strWhy;
    // A single selected record, with first and last equal, does not count as a range, so the run
    // it closes can still be found.
    const bool bRange = m_nRangeFirst >= 0 && m_nRangeLast > m_nRangeFirst;
    // The current record may lie outside the records loaded. The check for an empty store above
    // also keeps the upper bound from falling below 0, which std::clamp does not allow.
    const int nCurrent = std::clamp(m_nCurrentRecord, 0, g_nRecordCount - 1);
    const bool bRun = !bRange && RunToAssign(nCurrent, run, strWhy);
    assignment.bRun = bRun;
    // Records 3 to 7 selected: 3 to 7. None selected and record 5 closing a run that began at 2: 2
    // to 5. No run either: 5 to 5. These count from 0, while the status bar counts from 1 and
    // calls the second case records 3 to 6.
    assignment.nFirst = bRange ? m_nRangeFirst : bRun ? run.nFirst : nCurrent;
    assignment.nLast = bRange ? m_nRangeLast : bRun ? run.nLast : nCurrent;
    CAssignRoomDlg dialog(m_pDoc->ArchiveSession(), assignment, bRun ? &run : nullptr, this);
    if (!dialog.Loaded() || dialog.exec() != QDialog::Accepted)
        return;
    // The message is built from what the dialog kept and not from the assignment proposed above,
    // as the room and the entry number come from there.
    const CAssignment& kept = dialog.Kept();
    m_wndStatusBar->showMessage(QStringLiteral("Records %1 to %2 of download %3 assigned to %4 "
                                               "(entry %5).")
                                    .arg(kept.nFirst + 1)
                                    .arg(kept.nLast + 1)
                                    .arg(kept.nDownloadId)
                                    .arg(QString::fromStdString(kept.strRoom))
                                    .arg(kept.nId));
    // A hidden trends pane needs nothing here, because OnViewTrends reloads it when it is shown.
    if (!m_pTrendsDock->isHidden())
        m_pTrends->ShowRoom(QString::fromStdString(kept.strRoom));
    m_pDoc->RereadEvidence();  // a run's verdict names its room's sampling plan
}

void CMainFrame::OnRooms() {
    m_pTrends->OpenRooms();
}

void CMainFrame::OnLevels() {
    m_pTrends->OpenLevels();
}

void CMainFrame::OnSamplingPlan() {
    m_pTrends->OpenPlan();
    // Read again after each visit to the plan, changed or not, since OpenPlan reports nothing back
    // here.
    m_pDoc->RereadEvidence();
}

void CMainFrame::OnArchivedRecordChosen(qint64 nDownloadId, int nSlot) {
    if (m_pDoc->IsReading())
        return;
    // A download already shown is not opened again; the list just moves to the record. A slot
    // beyond the records loaded does not take this way and opens the download anew.
    if (m_pDoc->ShownArchivedDownload() == nDownloadId && nSlot < g_nRecordCount) {
        m_pListView->ShowRecord(nSlot);
        return;
    }
    std::string strError;
    // Set before the opening, so that the slot is in place when the download's records are shown.
    // A failure puts back -1, or the slot would be left waiting for a download that never came.
    m_nRecordToShow = nSlot;
    if (!m_pDoc->OpenArchivedDownload(nDownloadId, QStringLiteral("Download %1").arg(nDownloadId),
                                      strError)) {
        m_nRecordToShow = -1;
        ShowMessageBox(
            QStringLiteral("The download cannot be opened:\n") + QString::fromStdString(strError),
            MB_OK_EXCLAMATION);
    }
}

void CMainFrame::OnExportGraph() {
    if (!m_pDataGraph->HasChart()) {
        ShowMessageBox(QStringLiteral("The Data Graph has nothing to export."), MB_OK_EXCLAMATION);
        return;
    }
    const QString strPng = QStringLiteral("PNG image (*.png)");
    const QString strPdf = QStringLiteral("PDF document (*.pdf)");
    QFileDialog dialog(this, QStringLiteral("Export Graph"), StartFolder(CFileKind::Graph),
                       strPng + QStringLiteral(";;") + strPdf);
    dialog.setObjectName(QStringLiteral("ExportGraphDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    // Keeps the suffix added to a bare name in step with the chosen type: "graph" becomes
    // "graph.pdf" once the PDF filter is selected, and "graph.png" otherwise.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, strPdf](const QString& f) {
        dialog.setDefaultSuffix(f == strPdf ? QStringLiteral("pdf") : QStringLiteral("png"));
    });
    dialog.selectFile(QStringLiteral("graph.png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString strPath = QDir::toNativeSeparators(dialog.selectedFiles().front());
    RememberFolder(CFileKind::Graph, strPath);
    // The name typed outranks the filter: "a.pdf" is written as PDF and "a.png" as PNG whichever
    // filter is set. Only for another ending, such as "a.dat", does the filter decide.
    const bool bPdf = strPath.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ||
                      (!strPath.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) &&
                       dialog.selectedNameFilter() == strPdf);
    QByteArray data;
    QString strError;
    std::string strWriteError;
    const QString strHeader = m_pDataGraph->Description();
    // The chart is encoded in memory first, so a failure there leaves a file already at that path
    // untouched. The write runs only after a successful encoding, and an empty strError below
    // therefore points to the write as the step that failed.
    if (!EncodeChart(m_pDataGraph->Model(), m_pDataGraph->View(),
                     bPdf ? CChartFileFormat::Pdf : CChartFileFormat::Png, 1600, 1000,
                     m_pReportView->Printer().pageLayout().pageSize().id(), strHeader, data,
                     strError) ||
        !WriteFileAtomically(strPath.toStdString(), data.toStdString(), strWriteError)) {
        if (strError.isEmpty())
            strError = QString::fromStdString(strWriteError);
        ShowMessageBox(QStringLiteral("Failed to save the graph!\n") + strError, MB_OK_EXCLAMATION);
        return;
    }
    m_pDoc->LogExport(QStringLiteral("the graph of ") + strHeader +
                      (bPdf ? QStringLiteral(" as PDF to ") : QStringLiteral(" as PNG to ")) +
                      QDir::toNativeSeparators(QFileInfo(strPath).absoluteFilePath()));
}

void CMainFrame::OnPrintGraph() {
    if (!m_pDataGraph->HasChart()) {
        ShowMessageBox(QStringLiteral("The Data Graph has nothing to print."), MB_OK_EXCLAMATION);
        return;
    }
    QPrinter& printer = m_pReportView->Printer();
    // The printer is shared with the report, so its orientation is remembered, set to landscape
    // for the graph and put back after the preview, whatever the outcome.
    const QPageLayout::Orientation before = printer.pageLayout().orientation();
    printer.setPageOrientation(QPageLayout::Landscape);
    const QString strHeader = m_pDataGraph->Description();
    OnPrintingBegins();
    const CPreviewPrint outcome = RunPrintPreview(
        printer, this, QStringLiteral("GraphPrintPreview"), QStringLiteral("Print Graph"),
        QStringLiteral("graph.pdf"), [this, strHeader](QPagedPaintDevice& p) {
            PaintChartPage(p, m_pDataGraph->Model(), m_pDataGraph->View(), strHeader);
        });
    OnPrintingEnded();
    printer.setPageOrientation(before);
    // A preview closed without printing has neither an error nor bPrinted, so nothing is shown or
    // logged.
    if (!outcome.strError.isEmpty())
        ShowMessageBox(QStringLiteral("The graph could not be saved:\n") + outcome.strError,
                       MB_OK_EXCLAMATION);
    else if (outcome.bPrinted)
        m_pDoc->LogPrint(QStringLiteral("the graph of ") + strHeader + QLatin1Char(' ') +
                         outcome.strWhere);
}

void CMainFrame::OnPrintingBegins() {
    // Only the window is hidden, and its action stays checked: that check is how OnPrintingEnded
    // knows whether to bring the dialog back.
    m_pDataInfo->ShowWindow(false);
}

void CMainFrame::OnPrintingEnded() {
    if (m_actions.value(ID_VIEW_DATA_INFO)->isChecked())
        m_pDataInfo->ShowWindow(true);
}

void CMainFrame::BeginSplitTracking() {
    if (m_bSplitTracking)
        return;
    m_bSplitTracking = true;
    // Kept for Escape, which puts the panes back to these sizes.
    m_splitSizesBefore = m_wndSplitter->sizes();
    // Handle 1 is the bar between the list and the report; handle 0 lies before the first pane and
    // is never shown.
    m_wndSplitter->handle(1)->setFocus();
    // Installed on the application, so that keys and clicks are seen whichever widget they are
    // meant for. EndSplitTracking has to remove it again.
    qApp->installEventFilter(this);
}

void CMainFrame::EndSplitTracking(bool bRestore) {
    if (!m_bSplitTracking)
        return;
    m_bSplitTracking = false;
    qApp->removeEventFilter(this);
    if (bRestore)
        m_wndSplitter->setSizes(m_splitSizesBefore);
    m_pListView->FocusList();
}

bool CMainFrame::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (!m_bSplitTracking)
        return QMainWindow::eventFilter(pWatched, pEvent);
    if (pEvent->type() == QEvent::MouseButtonPress) {
        EndSplitTracking(false);
        return false;  // the click ends the tracking and still does what it does
    }
    if (pEvent->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(pWatched, pEvent);
    const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
    if (nKey == Qt::Key_Up || nKey == Qt::Key_Down) {
        // One step is a list row; the panes keep their minimum sizes.
        const int nStep = m_pListView->RowHeight();
        QList<int> sizes = m_wndSplitter->sizes();
        const int nMove = nKey == Qt::Key_Up ? -nStep : nStep;
        const int nTotal = sizes[0] + sizes[1];
        // With panes of 220 and 380 and rows 20 high, Up gives 200 and 400. The second size is
        // taken from the total, so the sum never drifts, and the clamp keeps both from going
        // negative.
        sizes[0] = std::clamp(sizes[0] + nMove, 0, nTotal);
        sizes[1] = nTotal - sizes[0];
        m_wndSplitter->setSizes(sizes);
        return true;
    }
    if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Escape) {
        // Escape restores the sizes from before the tracking; Enter keeps the new ones.
        EndSplitTracking(nKey == Qt::Key_Escape);
        return true;
    }
    return true;  // while the bar is tracked, other keys do nothing
}

void CMainFrame::closeEvent(QCloseEvent* pEvent) {
    // The box appears only while a download is being read, and OK goes on to the checks below. A
    // running save, in contrast, cannot be overridden: the window stays open until it is done.
    if (m_pDoc->IsReading() &&
        ShowMessageBox(QStringLiteral(" Data without reading completed!\n If forced to closed, "
                                      "must restart the instrument!"),
                       MB_OKCANCEL_EXCLAMATION) == IDCANCEL) {
        pEvent->ignore();
        return;
    }
    if (m_pDoc->IsSaving()) {
        ShowMessageBox(QStringLiteral(" Data without saving completed!"), MB_OK_EXCLAMATION);
        pEvent->ignore();
        return;
    }
    // Records kept in the archive are not lost with the window: nothing to ask.
    if (g_bDataUnsaved && g_nRecordCount > 0 && g_nDeviceStatus != DEVICE_READ_FAILED &&
        m_pDoc->ShownArchivedDownload() == 0 &&
        ShowMessageBox(
            QStringLiteral(" Data are not saved yet! \n\r Are you sure you want to exit now?"),
            MB_OKCANCEL_EXCLAMATION) == IDCANCEL) {
        pEvent->ignore();
        return;
    }
    // Reached only when nothing above has kept the window open. The wait comes before the close is
    // accepted, so the frame stays until the workers have been waited for.
    OnShutdownWait();
    pEvent->accept();
}

void CMainFrame::OnShutdownWait() {
    // The download is asked to stop first, so that the wait ends at its next record instead
    // of after the whole counter.
    m_pDoc->RequestStop();
    // Each pause is taken only when its wait returns true, so the two add at most one second to
    // the closing.
    if (m_pDoc->WaitForReadWorker())
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (m_pDoc->WaitForSaveWorker())
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
}
