// VexloSoft — the main window: menus, toolbar, status bar, the list above the report, command
// availability, progress, the close guard and the shutdown wait.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMap>
#include <QSplitter>
#include <QToolBar>

#include "app/ProgressInStsBar.h"
#include "verdict/Verdict.h"

class CPelkorVexloSoftwareDoc;
class CPelkorVexloSoftwareFormView;
class CPelkorVexloSoftwareView;
class CDataInfo;
class CDataGraphPane;
class CTrendsPane;
class QDockWidget;
class CReportChooser;

// Command ids of the menus, toolbar and accelerators.
enum CCommandId : int {
    ID_READ_DATA = 32771,
    ID_SELECT_K207 = 32773,
    ID_SELECT_K508 = 32774,
    ID_DELETE_ALL_DATA = 32777,
    ID_VIEW_DATA_GRAPH = 32780,
    ID_VIEW_DATA_INFO = 32787,
    ID_ARCHIVE_SETTINGS = 32790,
    ID_REPORT_CHOOSER = 32800,  // the report chooser's place in a menu or on the toolbar
    ID_FILE_EXPORT_GRAPH = 32801,
    ID_FILE_PRINT_GRAPH = 32802,
    ID_VIEW_TRENDS = 32803,
    ID_ROOM_ASSIGN = 32804,
    ID_ROOMS = 32805,
    ID_LEVELS = 32806,
    ID_SIGN_VERDICT = 32807,
    ID_VIEW_AUDIT_TRAIL = 32808,
    ID_SIGN_DOWNLOAD = 32809,
    ID_USERS = 32810,
    ID_CHANGE_PASSWORD = 32811,
    ID_SWITCH_USER = 32812,
    ID_LOG_OUT = 32813,
    ID_HELP_TOPICS = 32814,
    ID_SAMPLING_PLAN = 32815,
    ID_VIEW_REVIEW_QUEUE = 32816,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616,
    ID_WINDOW_SPLIT = 57653,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // The window of document pDoc: its panes, menus, toolbar and status bar, connected to the
    // document and to each other.
    explicit CMainFrame(CPelkorVexloSoftwareDoc* pDoc);
    ~CMainFrame() override;

    // The panes' initial updates, once the window has its size.
    void OnInitialUpdate();

    // The commands' handlers, one per row of the command table (app/CommandTable.cpp).
    void OnReadData();
    void OnSaveAll();
    void OnSaveSelect();
    void OnDeleteAllData();
    void OnFileOpen();
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintSetup();
    void OnArchiveSettings();
    void OnAppExit();
    void OnSelectK207();
    void OnSelectK508();
    void OnViewDataInfo();
    void OnViewDataGraph();
    void OnExportGraph();
    void OnPrintGraph();
    void OnViewTrends();
    void OnAssignToRoom();
    void OnRooms();
    void OnLevels();
    void OnSamplingPlan();
    void OnViewToolBar();
    void OnViewStatusBar();
    void OnWindowSplit();
    void OnAppAbout();
    void OnFileNew();
    void OnNextPane();
    void OnPrevPane();
    void OnSignVerdict();
    void OnViewAuditTrail();
    void OnViewReviewQueue();
    void OnSignDownload();
    void OnHelpTopics();
    void OnUsers();
    void OnChangePassword();
    void OnSwitchUser();
    void OnLogOut();

    QAction* Action(int nId) const { return m_actions.value(nId); }
    // The verdict that the report pane shows; false when it shows the counter's report, or the
    // record closes no run.
    bool ShownVerdict(CVerdict& verdict) const;

signals:
    // Sign... was chosen with a verdict shown.
    void signVerdictRequested();
    // View > Audit Trail was chosen.
    void auditTrailRequested();
    // View > Review Queue... was chosen.
    void reviewQueueRequested();
    // Sign Download... was chosen with an archived download shown.
    void signDownloadRequested();
    // File > Users..., Change Password..., Switch User... and Log Out.
    void usersRequested();
    void changePasswordRequested();
    void switchUserRequested();
    void logOutRequested();

public slots:
    // Status-bar progress: 0 or 100 and above hide the bar, 1 to 99 show it; pane 3 the text.
    void OnProgressPercent(int nPercent);
    // Greys and enables the commands after the availability flags.
    void UpdateCommandUI();
    // The title names the archived download that is open (empty: none), and the user logged in.
    void OnTitleChanged(const QString& strTitle);
    // The user logged in, as the status bar and the title name them (strId "op", strShown
    // "op (Oskar Operator)", strRole "operator"); empty: nobody.
    void OnUserChanged(const QString& strId, const QString& strShown, const QString& strRole);
    // The status bar tells the download's number in the archive.
    void OnDownloadArchived(qint64 nId, const QString& strWhere);
    // A sample chosen in View > Trends, or an entry of the review queue: its download opened
    // (unless it is shown), its record made the current one.
    void OnArchivedRecordChosen(qint64 nDownloadId, int nSlot);

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    // While View > Split tracks the bar: arrows move it, Enter or a click ends, Esc restores.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void OnCreateClient();
    void CreateMenus();
    void CreateToolBar();
    // Every connection between the document, the panes and the frame (app/MainFrameWiring.cpp).
    void ConnectPanes();
    void OnShutdownWait();
    void BeginSplitTracking();
    void EndSplitTracking(bool bRestore);
    // Data Info steps aside for a print job and comes back if it is still chosen.
    void OnPrintingBegins();
    void OnPrintingEnded();

    CPelkorVexloSoftwareDoc* m_pDoc;
    QMap<int, QAction*> m_actions;
    QSplitter* m_wndSplitter = nullptr;
    CProgressInStsBar* m_wndStatusBar = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    CReportChooser* m_pReportChooser = nullptr;
    CPelkorVexloSoftwareFormView* m_pListView = nullptr;
    CPelkorVexloSoftwareView* m_pReportView = nullptr;
    CDataInfo* m_pDataInfo = nullptr;
    QDockWidget* m_pGraphDock = nullptr;
    CDataGraphPane* m_pDataGraph = nullptr;
    QDockWidget* m_pTrendsDock = nullptr;
    CTrendsPane* m_pTrends = nullptr;
    // The list's current record and its selection of more than one record (-1: none), for
    // Assign to Room; a record of an archived download to show once it is open (-1: none).
    int m_nCurrentRecord = -1;
    int m_nRangeFirst = -1, m_nRangeLast = -1;
    int m_nRecordToShow = -1;
    bool m_bDataInfoPlaced = false;
    QString m_strTitle, m_strUserId;
    bool m_bSplitTracking = false;
    QList<int> m_splitSizesBefore;
};
