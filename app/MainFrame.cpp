// VexloSoft — the main window: menus, toolbar, status bar, the list above the report, command
// availability, progress, the close guard and the shutdown wait.
#include "app/MainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QShortcut>
#include <thread>

#include "app/AboutDlg.h"
#include "app/GuiThread.h"
#include "app/UiState.h"
#include "device/DeviceStatus.h"
#include "device/RecordStore.h"
#include "document/PelkorVexloSoftwareDoc.h"
#include "report/ReportView.h"
#include "views/DataInfo.h"
#include "views/RecordListView.h"
#include "views/ReportCtrl.h"

CMainFrame::CMainFrame(CPelkorVexloSoftwareDoc* pDoc) : m_pDoc(pDoc) {
    setObjectName(QStringLiteral("MainFrame"));
    setWindowIcon(QIcon(QPixmap(QStringLiteral(":/appicon.xpm"))));
    OnCreateClient();
    CreateMenus();
    CreateToolBar();
    m_wndStatusBar = new CProgressInStsBar(this);
    auto* pIdle = new QLabel(QStringLiteral("Ready"), m_wndStatusBar);
    m_wndStatusBar->addWidget(pIdle, 1);
    setStatusBar(m_wndStatusBar);
    m_pDataInfo = new CDataInfo(-1, this);
    // Closed by Esc or its close box, Data Info is no longer checked in the View menu.
    connect(m_pDataInfo, &QDialog::finished, this,
            [this] { m_actions.value(ID_VIEW_DATA_INFO)->setChecked(false); });
    SetUiState(UI_IDLE);
    m_wndDownloadProgress->hide();
}

CMainFrame::~CMainFrame() {
    delete m_pDataInfo;
}

void CMainFrame::OnCreateClient() {
    m_wndSplitter = new QSplitter(Qt::Vertical, this);
    m_wndSplitter->setObjectName(QStringLiteral("Splitter"));
    m_wndSplitter->setChildrenCollapsible(false);
    m_pListView = new CPelkorVexloSoftwareFormView(this, m_wndSplitter);
    m_pReportView = new CPelkorVexloSoftwareView(this, m_wndSplitter);
    m_wndSplitter->addWidget(m_pListView);
    m_wndSplitter->addWidget(m_pReportView);
    m_wndSplitter->setSizes({220, 380});
    m_wndDownloadProgress = new QProgressBar(m_pListView);
    m_wndDownloadProgress->setObjectName(QStringLiteral("DownloadProgress"));
    m_wndDownloadProgress->setTextVisible(false);
    m_wndDownloadProgress->setGeometry(0, 45, 400, 20);
    setCentralWidget(m_wndSplitter);
}

QAction* CMainFrame::AddCommand(int nId, const QString& strText, const QString& strPrompt) {
    auto* pAction = new QAction(strText, this);
    const int nBreak = strPrompt.indexOf(QLatin1Char('\n'));
    pAction->setStatusTip(strPrompt.left(nBreak));
    pAction->setToolTip(strPrompt.mid(nBreak + 1));
    pAction->setData(nId);
    m_actions.insert(nId, pAction);
    return pAction;
}

void CMainFrame::CreateMenus() {
    QMenu* pFile = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* pRead = AddCommand(ID_READ_DATA, QStringLiteral("&Read Data\tCtrl+R"),
                                QStringLiteral("Read Test Data\nRead Records"));
    QAction* pSaveAll = AddCommand(ID_FILE_SAVE, QStringLiteral("&Save All\tCtrl+S"),
                                   QStringLiteral("Save the All Data\nSave All"));
    QAction* pSaveSelect = AddCommand(ID_FILE_SAVE_AS, QStringLiteral("Save Select Data"),
                                      QStringLiteral("Save the Select Data\nSave Select"));
    QAction* pDelete = AddCommand(ID_DELETE_ALL_DATA, QStringLiteral("&Delete All Data"),
                                  QStringLiteral("Delete All Data\nDelete"));
    QAction* pOpen = AddCommand(ID_FILE_OPEN, QStringLiteral("&Open...\tCtrl+O"),
                                QStringLiteral("Open an existing document\nOpen"));
    QAction* pPrint = AddCommand(ID_FILE_PRINT, QStringLiteral("&Print...\tCtrl+P"),
                                 QStringLiteral("Print the active document\nPrint"));
    QAction* pPreview = AddCommand(ID_FILE_PRINT_PREVIEW, QStringLiteral("Print Pre&view"),
                                   QStringLiteral("Display full pages\nPrint Preview"));
    QAction* pSetup =
        AddCommand(ID_FILE_PRINT_SETUP, QStringLiteral("P&rint Setup..."),
                   QStringLiteral("Change the printer and printing options\nPrint Setup"));
    QAction* pRecent = AddCommand(ID_FILE_MRU_FILE1, QStringLiteral("Recent File"), QString());
    QAction* pExit =
        AddCommand(ID_APP_EXIT, QStringLiteral("E&xit"),
                   QStringLiteral("Quit the application; prompts to save documents\nExit"));
    pFile->addActions({pRead, pSaveAll, pSaveSelect, pDelete});
    pFile->addSeparator();
    pFile->addAction(pOpen);
    pFile->addSeparator();
    pFile->addActions({pPrint, pPreview, pSetup});
    pFile->addSeparator();
    pFile->addAction(pRecent);
    pFile->addSeparator();
    pFile->addAction(pExit);
    pRecent->setEnabled(false);  // nothing ever adds to the recent-file list

    QMenu* pSelect = menuBar()->addMenu(QStringLiteral("&Select"));
    QAction* pK207 = AddCommand(ID_SELECT_K207, QStringLiteral("K207"),
                                QStringLiteral("Select Device K207\nK207"));
    QAction* pK508 = AddCommand(ID_SELECT_K508, QStringLiteral("K508"),
                                QStringLiteral("Select Device K508\nK508"));
    pK207->setCheckable(true);
    pK508->setCheckable(true);
    pK508->setChecked(true);
    pSelect->addActions({pK207, pK508});

    QMenu* pView = menuBar()->addMenu(QStringLiteral("&View"));
    QAction* pDataInfo = AddCommand(ID_VIEW_DATA_INFO, QStringLiteral("Data &Info"),
                                    QStringLiteral("View data Info.\nView data info."));
    QAction* pGraph = AddCommand(ID_VIEW_DATA_GRAPH, QStringLiteral("&Data Graph"),
                                 QStringLiteral("Show Data Graph\nShow Data Graph"));
    QAction* pToolbar = AddCommand(ID_VIEW_TOOLBAR, QStringLiteral("&Toolbar"),
                                   QStringLiteral("Show or hide the toolbar\nToggle ToolBar"));
    QAction* pStatus = AddCommand(ID_VIEW_STATUS_BAR, QStringLiteral("&Status Bar"),
                                  QStringLiteral("Show or hide the status bar\nToggle StatusBar"));
    QAction* pSplit = AddCommand(ID_WINDOW_SPLIT, QStringLiteral("S&plit"),
                                 QStringLiteral("Split the active window into panes\nSplit"));
    pDataInfo->setCheckable(true);
    pToolbar->setCheckable(true);
    pToolbar->setChecked(true);
    pStatus->setCheckable(true);
    pStatus->setChecked(true);
    pView->addActions({pDataInfo, pGraph});
    pView->addSeparator();
    pView->addActions({pToolbar, pStatus, pSplit});

    QMenu* pHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    pHelp->addSeparator();
    QAction* pAbout = AddCommand(
        ID_APP_ABOUT, QStringLiteral("&About VexloSoft..."),
        QStringLiteral("Display program information, version number and copyright\nAbout"));
    pHelp->addAction(pAbout);

    connect(pRead, &QAction::triggered, this, [this] {
        if (!g_bReadDisabled)
            m_pDoc->OnReadData();
    });
    connect(pSaveAll, &QAction::triggered, this, [this] {
        if (!g_bSaveAllDisabled)
            m_pDoc->OnSaveAll();
    });
    connect(pSaveSelect, &QAction::triggered, this, [this] {
        if (!g_bSaveSelectDisabled)
            m_pDoc->OnSaveSelect();
    });
    connect(pDelete, &QAction::triggered, this, [this] {
        if (!g_bDeleteDisabled)
            m_pDoc->OnDeleteAllData();
    });
    connect(pOpen, &QAction::triggered, this, [this] {
        if (!g_bOpenDisabled)
            m_pDoc->OnFileOpen();
    });
    connect(pPrint, &QAction::triggered, this, [this] { RouteToReportView(ID_FILE_PRINT); });
    connect(pPreview, &QAction::triggered, this,
            [this] { RouteToReportView(ID_FILE_PRINT_PREVIEW); });
    connect(pExit, &QAction::triggered, this, &QWidget::close);
    connect(pSetup, &QAction::triggered, this, [this] {
        QPageSetupDialog setup(&m_pReportView->Printer(), this);
        setup.exec();
    });
    // "K207" and "Data Graph" are drawn normally but cannot be chosen.
    connect(pK207, &QAction::triggered, this, [pK207] { pK207->setChecked(false); });
    connect(pK508, &QAction::triggered, this, [this, pK207, pK508] {
        m_pReportView->SetModelText("K508");
        pK508->setChecked(true);
        pK207->setChecked(false);
    });
    connect(pDataInfo, &QAction::triggered, this, [this] { OnViewDataInfo(); });
    connect(pToolbar, &QAction::toggled, this, [this](bool bOn) { m_wndToolBar->setVisible(bOn); });
    connect(pStatus, &QAction::toggled, this,
            [this](bool bOn) { m_wndStatusBar->setVisible(bOn); });
    connect(pSplit, &QAction::triggered, this, [this] { BeginSplitTracking(); });
    connect(pAbout, &QAction::triggered, this, [this] {
        CAboutDlg about(this);
        about.exec();
    });

    // Accelerators; Ctrl+R is menu text only.
    const auto Bind = [this](const QKeySequence& keys, std::function<void()> fn) {
        auto* pShortcut = new QShortcut(keys, this);
        connect(pShortcut, &QShortcut::activated, this, std::move(fn));
    };
    Bind(QKeySequence(Qt::CTRL | Qt::Key_S), [pSaveAll] { pSaveAll->trigger(); });
    Bind(QKeySequence(Qt::CTRL | Qt::Key_O), [pOpen] { pOpen->trigger(); });
    Bind(QKeySequence(Qt::CTRL | Qt::Key_P), [pPrint] { pPrint->trigger(); });
    // New re-runs the views' initial updates, whose one-time set-up guards itself.
    Bind(QKeySequence(Qt::CTRL | Qt::Key_N), [this] { m_pListView->OnInitialUpdate(); });
    Bind(QKeySequence(Qt::Key_F6), [this] {
        (m_pListView->m_wndList->hasFocus() ? static_cast<QWidget*>(m_pReportView)
                                            : m_pListView->m_wndList)
            ->setFocus();
    });
    Bind(QKeySequence(Qt::SHIFT | Qt::Key_F6), [this] {
        (m_pReportView->hasFocus() ? static_cast<QWidget*>(m_pListView->m_wndList) : m_pReportView)
            ->setFocus();
    });
}

void CMainFrame::CreateToolBar() {
    m_wndToolBar = addToolBar(QStringLiteral("Standard"));
    m_wndToolBar->setObjectName(QStringLiteral("ToolBar"));
    m_wndToolBar->setIconSize(QSize(16, 15));
    m_wndToolBar->setMovable(true);
    const std::pair<int, const char*> kButtons[] = {{ID_READ_DATA, ":/read.xpm"},
                                                    {ID_FILE_SAVE, ":/saveall.xpm"},
                                                    {ID_FILE_SAVE_AS, ":/saveselect.xpm"},
                                                    {ID_DELETE_ALL_DATA, ":/delete.xpm"},
                                                    {ID_FILE_OPEN, ":/open.xpm"},
                                                    {ID_FILE_PRINT, ":/print.xpm"},
                                                    {0, nullptr},
                                                    {ID_VIEW_DATA_INFO, ":/datainfo.xpm"},
                                                    {0, nullptr},
                                                    {ID_APP_ABOUT, ":/about.xpm"}};
    for (const auto& [nId, pszIcon] : kButtons) {
        if (nId == 0) {
            m_wndToolBar->addSeparator();
            continue;
        }
        QAction* pAction = m_actions.value(nId);
        pAction->setIcon(QIcon(QPixmap(QString::fromLatin1(pszIcon))));
        m_wndToolBar->addAction(pAction);
    }
    // Hidden from its own right-click menu, the toolbar is unticked in the View menu too.
    connect(m_wndToolBar, &QToolBar::visibilityChanged, this,
            [this] { m_actions.value(ID_VIEW_TOOLBAR)->setChecked(!m_wndToolBar->isHidden()); });
}

void CMainFrame::SetUiState(int nCode) {
    ApplyUiState(nCode);
    RunOnGuiThread(
        this, [this] { UpdateCommandUI(); }, false);
}

void CMainFrame::UpdateCommandUI() {
    const std::pair<int, const std::atomic<bool>*> kGoverned[] = {
        {ID_READ_DATA, &g_bReadDisabled},          {ID_FILE_SAVE, &g_bSaveAllDisabled},
        {ID_FILE_SAVE_AS, &g_bSaveSelectDisabled}, {ID_DELETE_ALL_DATA, &g_bDeleteDisabled},
        {ID_FILE_PRINT, &g_bPrintDisabled},        {ID_FILE_OPEN, &g_bOpenDisabled}};
    for (const auto& [nId, pbDisabled] : kGoverned)
        m_actions.value(nId)->setEnabled(!*pbDisabled);
}

void CMainFrame::OnProgressPercent(int nPercent) {
    QProgressBar* pBar = m_wndStatusBar->m_wndProgress;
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

void CMainFrame::BeginDownloadProgress(int nRecordCount) {
    m_pListView->m_wndList->hide();
    m_wndDownloadProgress->setGeometry(0, 45, std::max(m_pListView->width() - 4, 0), 20);
    m_wndDownloadProgress->show();
    m_wndDownloadProgress->setRange(0, nRecordCount);
    m_wndDownloadProgress->setValue(0);
    OnProgressPercent(0);
}

void CMainFrame::EndDownloadProgress() {
    m_wndDownloadProgress->hide();
    m_pListView->m_wndList->show();
}

void CMainFrame::OnViewDataInfo() {
    QAction* pAction = m_actions.value(ID_VIEW_DATA_INFO);
    if (m_pDataInfo->IsShown()) {
        m_pDataInfo->ShowWindow(false);
        pAction->setChecked(false);
        return;
    }
    // Placed over the right half of the list when first shown: only then is the list laid out.
    if (!m_bDataInfoPlaced) {
        m_bDataInfoPlaced = true;
        m_pDataInfo->move(
            m_pListView->mapToGlobal(QPoint(m_pListView->width() / 2, m_pListView->height() / 4)));
    }
    m_pDataInfo->ShowWindow(true);
    int nRecord = -1;
    if (g_nRecordCount > 0) {
        const int nMark = m_pListView->m_wndList->GetSelectionMark();
        nRecord = m_pListView->m_pModel->List().RecordOfRow(nMark);
    }
    m_pDataInfo->SetRecord(nRecord);
    pAction->setChecked(true);
}

void CMainFrame::RouteToReportView(int nId) {
    if (nId == ID_FILE_PRINT && g_bPrintDisabled)
        return;
    if (nId == ID_FILE_PRINT_PREVIEW && !g_bPrintPreviewEnabled)
        return;
    // The report pane becomes the active one, whichever had the focus.
    m_pReportView->setFocus();
    if (nId == ID_FILE_PRINT)
        m_pReportView->OnFilePrint();
    else
        m_pReportView->OnFilePrintPreview();
}

void CMainFrame::BeginSplitTracking() {
    if (m_bSplitTracking)
        return;
    m_bSplitTracking = true;
    m_splitSizesBefore = m_wndSplitter->sizes();
    m_wndSplitter->handle(1)->setFocus();
    qApp->installEventFilter(this);
}

void CMainFrame::EndSplitTracking(bool bRestore) {
    if (!m_bSplitTracking)
        return;
    m_bSplitTracking = false;
    qApp->removeEventFilter(this);
    if (bRestore)
        m_wndSplitter->setSizes(m_splitSizesBefore);
    m_pListView->m_wndList->setFocus();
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
        const int nStep = m_pListView->m_wndList->verticalHeader()->defaultSectionSize();
        QList<int> sizes = m_wndSplitter->sizes();
        const int nMove = nKey == Qt::Key_Up ? -nStep : nStep;
        const int nTotal = sizes[0] + sizes[1];
        sizes[0] = std::clamp(sizes[0] + nMove, 0, nTotal);
        sizes[1] = nTotal - sizes[0];
        m_wndSplitter->setSizes(sizes);
        return true;
    }
    if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Escape) {
        EndSplitTracking(nKey == Qt::Key_Escape);
        return true;
    }
    return true;  // while the bar is tracked, other keys do nothing
}

void CMainFrame::closeEvent(QCloseEvent* pEvent) {
    if (m_pDoc->m_hReadThread != 0 &&
        ShowMessageBox(QStringLiteral(" Data without reading completed!\n If forced to closed, "
                                      "must restart the instrument!"),
                       MB_OKCANCEL_EXCLAMATION) == IDCANCEL) {
        pEvent->ignore();
        return;
    }
    if (m_pDoc->m_hSaveThread != 0) {
        ShowMessageBox(QStringLiteral(" Data without saving completed!"), MB_OK_EXCLAMATION);
        pEvent->ignore();
        return;
    }
    if (g_bDataUnsaved && g_nRecordCount > 0 && g_nDeviceStatus != DEVICE_READ_FAILED &&
        ShowMessageBox(
            QStringLiteral(" Data are not saved yet! \n\r Are you sure you want to exit now?"),
            MB_OKCANCEL_EXCLAMATION) == IDCANCEL) {
        pEvent->ignore();
        return;
    }
    OnShutdownWait();
    pEvent->accept();
}

void CMainFrame::OnShutdownWait() {
    // The download is asked to stop first, so that the wait ends at its next record instead
    // of after the whole counter.
    m_pDoc->RequestStop();
    if (m_pDoc->WaitForReadWorker())
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (m_pDoc->WaitForSaveWorker())
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
}
