// VexloSoft — the main window's commands, one row each.
#include "app/CommandTable.h"

#include <Qt>
#include <algorithm>

#include "app/MainFrame.h"
#include "gui/UiState.h"

namespace {

// Describes the main window's commands as constant data: what a command is called, when it may run
// and which CMainFrame member function carries it out. The menu and toolbar layouts name commands
// by id alone, so texts, guards and handlers are kept in one place and a command looks and acts
// the same wherever it appears. The guards read the flags of gui/UiState.h at the moment they are
// called, so availability follows the program's state while the tables stay unchanged. A command
// without such a condition takes Always, because callers call the guard without a null test.
bool Always() {
    return true;
}

}  // namespace

// The rows are built at the first call and live until the program ends. Callers get a reference
// and may keep the address of a row: CMainFrame::CreateMenus captures such pointers in the slots
// of its actions, and FindCommand hands them out. Returning a copy, or changing the vector later,
// would leave those pointers dangling. Ids must be distinct, since FindCommand stops at the first
// match. The order of the rows does not set the order of the menus, which comes from MenuLayout.
const std::vector<CCommandRow>& CommandTable() {
    // A prompt holds two texts: "Read Test Data\nRead Records" gives the status bar "Read Test
    // Data" and the tooltip "Read Records". The text after a tab in the menu text is only
    // displayed; the key itself is bound from the shortcut column, so the two have to be changed
    // together. A guard greys its command only with CMD_STATE_GREYED: Archive Settings, with flags
    // 0, keeps its normal look while g_bReadDisabled is set, yet a click does nothing. Flags are
    // added as bits, so the toolbar's row carries 1 + 2 + 8 = 11.
    static const std::vector<CCommandRow> s_rows = {
        // The menu names Ctrl+R: bound, so that it does what the menu says.
        {ID_READ_DATA, "&Read Data\tCtrl+R", "Read Test Data\nRead Records", ":/read.xpm",
         (Qt::CTRL | Qt::Key_R).toCombined(), [] { return !g_bReadDisabled; },
         &CMainFrame::OnReadData, CMD_STATE_GREYED},
        {ID_FILE_SAVE, "&Save All\tCtrl+S", "Save the All Data\nSave All", ":/saveall.xpm",
         (Qt::CTRL | Qt::Key_S).toCombined(), [] { return !g_bSaveAllDisabled; },
         &CMainFrame::OnSaveAll, CMD_STATE_GREYED},
        // Every item of a menu has a mnemonic of its own.
        {ID_FILE_SAVE_AS, "Save Se&lect Data", "Save the Select Data\nSave Select",
         ":/saveselect.xpm", 0, [] { return !g_bSaveSelectDisabled; }, &CMainFrame::OnSaveSelect,
         CMD_STATE_GREYED},
        {ID_DELETE_ALL_DATA, "&Delete All Data", "Delete All Data\nDelete", ":/delete.xpm", 0,
         [] { return !g_bDeleteDisabled; }, &CMainFrame::OnDeleteAllData, CMD_STATE_GREYED},
        {ID_FILE_OPEN, "&Open...\tCtrl+O", "Open an existing document\nOpen", ":/open.xpm",
         (Qt::CTRL | Qt::Key_O).toCombined(), [] { return !g_bOpenDisabled; },
         &CMainFrame::OnFileOpen, CMD_STATE_GREYED},
        {ID_FILE_PRINT, "&Print...\tCtrl+P", "Print the active document\nPrint", ":/print.xpm",
         (Qt::CTRL | Qt::Key_P).toCombined(), [] { return !g_bPrintDisabled; },
         &CMainFrame::OnFilePrint, CMD_STATE_GREYED},
        // Drawn normally but without effect until a download: not greyed, guarded.
        {ID_FILE_PRINT_PREVIEW, "Print Pre&view", "Display full pages\nPrint Preview", nullptr, 0,
         [] { return g_bPrintPreviewEnabled.load(); }, &CMainFrame::OnFilePrintPreview, 0},
        {ID_FILE_PRINT_SETUP, "Print Se&tup...",
         "Change the printer and printing options\nPrint Setup", nullptr, 0, Always,
         &CMainFrame::OnFilePrintSetup, 0},
        {ID_ARCHIVE_SETTINGS, "&Archive Settings...",
         "Choose the archive that keeps every download\nArchive Settings", nullptr, 0,
         [] { return !g_bReadDisabled; }, &CMainFrame::OnArchiveSettings, 0},
        // The users of an archive under access control, and who is logged in.
        {ID_USERS, "Us&ers...",
         "Add users, change their roles, reset, disable or unlock them, set the password "
         "rules\nUsers",
         nullptr, 0, Always, &CMainFrame::OnUsers, 0},
        {ID_CHANGE_PASSWORD, "&Change Password...", "Change your own password\nChange Password",
         nullptr, 0, Always, &CMainFrame::OnChangePassword, 0},
        {ID_SWITCH_USER, "S&witch User...",
         "Log out, and let another user log in without quitting\nSwitch User", nullptr, 0,
         [] { return !g_bReadDisabled; }, &CMainFrame::OnSwitchUser, 0},
        {ID_LOG_OUT, "Log O&ut", "Log out: the window waits for the next log-in\nLog Out", nullptr,
         0, [] { return !g_bReadDisabled; }, &CMainFrame::OnLogOut, 0},
        {ID_FILE_MRU_FILE1, "Recent File", "", nullptr, 0, [] { return false; }, nullptr,
         CMD_GREYED},
        {ID_APP_EXIT, "E&xit", "Quit the application; prompts to save documents\nExit", nullptr, 0,
         Always, &CMainFrame::OnAppExit, 0},
        {ID_SELECT_K207, "K&207", "Select Device K207\nK207", nullptr, 0, Always,
         &CMainFrame::OnSelectK207, CMD_CHECKABLE},
        {ID_SELECT_K508, "K&508", "Select Device K508\nK508", nullptr, 0, Always,
         &CMainFrame::OnSelectK508, CMD_CHECKABLE | CMD_CHECKED},
        {ID_VIEW_DATA_INFO, "Data &Info", "View data Info.\nView data info.", ":/datainfo.xpm", 0,
         Always, &CMainFrame::OnViewDataInfo, CMD_CHECKABLE},
        // The chart of the records loaded, in a pane beside the list.
        {ID_VIEW_DATA_GRAPH, "&Data Graph", "Show Data Graph\nShow Data Graph", nullptr, 0,
         [] { return !g_bPrintDisabled; }, &CMainFrame::OnViewDataGraph,
         CMD_CHECKABLE | CMD_STATE_GREYED},
        {ID_FILE_EXPORT_GRAPH, "Export &Graph...",
         "Save the Data Graph as a PNG image or a PDF page\nExport Graph", nullptr, 0,
         [] { return !g_bPrintDisabled; }, &CMainFrame::OnExportGraph, CMD_STATE_GREYED},
        {ID_FILE_PRINT_GRAPH, "Print Grap&h...",
         "Preview and print the Data Graph on a page\nPrint Graph", nullptr, 0,
         [] { return !g_bPrintDisabled; }, &CMainFrame::OnPrintGraph, CMD_STATE_GREYED},
        // Rooms, their levels and trends, over every archived download.
        {ID_VIEW_TRENDS, "Tr&ends",
         "Show a room's trend with its alert and action levels, excursions and flags\nTrends",
         nullptr, 0, Always, &CMainFrame::OnViewTrends, CMD_CHECKABLE},
        {ID_ROOM_ASSIGN, "Assi&gn to Room...",
         "Assign the run of the current record, or the selected records, to a room\nAssign to "
         "Room",
         nullptr, 0, [] { return !g_bPrintDisabled; }, &CMainFrame::OnAssignToRoom,
         CMD_STATE_GREYED},
        {ID_ROOMS, "R&ooms...", "Add a room, or change one\nRooms", nullptr, 0, Always,
         &CMainFrame::OnRooms, 0},
        {ID_LEVELS, "&Levels...", "Set a room's alert and action levels\nLevels", nullptr, 0,
         Always, &CMainFrame::OnLevels, 0},
        {ID_SAMPLING_PLAN, "Sampling Pl&an...",
         "Plan a room's sampling: its locations, their places, sizes and schedules\nSampling Plan",
         nullptr, 0, Always, &CMainFrame::OnSamplingPlan, 0},
        // An electronic signature on the verdict shown, in an archive under access control.
        {ID_SIGN_VERDICT, "Sig&n Verdict...",
         "Sign the verdict shown as Performed, Reviewed or Approved\nSign the Verdict", nullptr, 0,
         [] { return !g_bPrintDisabled; }, &CMainFrame::OnSignVerdict, CMD_STATE_GREYED},
        {ID_SIGN_DOWNLOAD, "Sign Do&wnload...",
         "Sign the archived download shown, its records as a whole\nSign the Download", nullptr, 0,
         [] { return !g_bPrintDisabled; }, &CMainFrame::OnSignDownload, CMD_STATE_GREYED},
        {ID_VIEW_REVIEW_QUEUE, "Review &Queue...",
         "What awaits your review or approval, oldest first\nReview Queue", nullptr, 0,
         [] { return !g_bReadDisabled; }, &CMainFrame::OnViewReviewQueue, 0},
        {ID_VIEW_AUDIT_TRAIL, "A&udit Trail...",
         "Review the archive's audit trail: filter, mark reviewed, export\nAudit Trail", nullptr, 0,
         [] { return !g_bReadDisabled; }, &CMainFrame::OnViewAuditTrail, 0},
        {ID_VIEW_TOOLBAR, "&Toolbar", "Show or hide the toolbar\nToggle ToolBar", nullptr, 0,
         Always, &CMainFrame::OnViewToolBar, CMD_CHECKABLE | CMD_CHECKED | CMD_ON_TOGGLE},
        {ID_VIEW_STATUS_BAR, "&Status Bar", "Show or hide the status bar\nToggle StatusBar",
         nullptr, 0, Always, &CMainFrame::OnViewStatusBar,
         CMD_CHECKABLE | CMD_CHECKED | CMD_ON_TOGGLE},
        {ID_WINDOW_SPLIT, "S&plit", "Split the active window into panes\nSplit", nullptr, 0, Always,
         &CMainFrame::OnWindowSplit, 0},
        // F1 opens the help at the section of the focus, in a dialog too (gui/HelpWindow).
        {ID_HELP_TOPICS, "&Help Topics\tF1",
         "Open VexloSoft's help at the section of what has the focus\nHelp", nullptr, 0, Always,
         &CMainFrame::OnHelpTopics, 0},
        {ID_APP_ABOUT, "&About VexloSoft...",
         "Display program information, version number and copyright\nAbout", ":/about.xpm", 0,
         Always, &CMainFrame::OnAppAbout, 0},
        // Accelerators alone, in no menu.
        {ID_FILE_NEW, "", "Create a new document\nNew", nullptr,
         (Qt::CTRL | Qt::Key_N).toCombined(), Always, &CMainFrame::OnFileNew, 0},
        {ID_NEXT_PANE, "", "Switch to the next window pane\nNext Pane", nullptr, Qt::Key_F6, Always,
         &CMainFrame::OnNextPane, 0},
        {ID_PREV_PANE, "", "Switch back to the previous window pane\nPrevious Pane", nullptr,
         (Qt::SHIFT | Qt::Key_F6).toCombined(), Always, &CMainFrame::OnPrevPane, 0},
    };
    // Handed out as const, so that the pointers kept to single rows stay valid.
    return s_rows;
}

// The order here is the order on the screen, for the menus and for the entries in them. An id
// other than 0 and ID_REPORT_CHOOSER needs a row in CommandTable, because the frame looks up the
// action made from that row; an id without one finds no action to add. ID_REPORT_CHOOSER has no
// row: the chooser brings its own submenu. A new command has to be entered here as well as in the
// table, or it can be reached by its accelerator only, as ID_FILE_NEW, ID_NEXT_PANE and
// ID_PREV_PANE are.
const std::vector<CMenuLayout>& MenuLayout() {
    // The zeros divide the File menu into six groups and the View menu into two.
    static const std::vector<CMenuLayout> s_menus = {
        {"&File",
         {ID_READ_DATA,
          ID_FILE_SAVE,
          ID_FILE_SAVE_AS,
          ID_FILE_EXPORT_GRAPH,
          ID_DELETE_ALL_DATA,
          0,
          ID_FILE_OPEN,
          ID_ARCHIVE_SETTINGS,
          0,
          ID_FILE_PRINT,
          ID_FILE_PRINT_PREVIEW,
          ID_FILE_PRINT_GRAPH,
          ID_FILE_PRINT_SETUP,
          0,
          ID_USERS,
          ID_CHANGE_PASSWORD,
          ID_SWITCH_USER,
          ID_LOG_OUT,
          0,
          ID_FILE_MRU_FILE1,
          0,
          ID_APP_EXIT}},
        {"&Select", {ID_SELECT_K207, ID_SELECT_K508}},
        {"&View",
         {ID_VIEW_DATA_INFO, ID_VIEW_DATA_GRAPH, ID_VIEW_TRENDS, ID_ROOM_ASSIGN, ID_ROOMS,
          ID_LEVELS, ID_SAMPLING_PLAN, ID_REPORT_CHOOSER, ID_SIGN_VERDICT, ID_SIGN_DOWNLOAD,
          ID_VIEW_REVIEW_QUEUE, ID_VIEW_AUDIT_TRAIL, 0, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR,
          ID_WINDOW_SPLIT}},
        {"&Help", {ID_HELP_TOPICS, 0, ID_APP_ABOUT}},
    };
    return s_menus;
}

// What puts a command on the toolbar is its id in this list; a picture in its row does not do it
// alone. The frame adds the same action here as in the menu, so greying and check marks agree in
// both places. The ids listed have rows with a picture, except ID_REPORT_CHOOSER, for which the
// frame inserts the chooser's combo box.
const std::vector<int>& ToolBarLayout() {
    static const std::vector<int> s_buttons = {ID_READ_DATA,
                                               ID_FILE_SAVE,
                                               ID_FILE_SAVE_AS,
                                               ID_DELETE_ALL_DATA,
                                               ID_FILE_OPEN,
                                               ID_FILE_PRINT,
                                               0,
                                               ID_VIEW_DATA_INFO,
                                               0,
                                               ID_REPORT_CHOOSER,
                                               0,
                                               ID_APP_ABOUT};
    return s_buttons;
}

// Searches the rows one after the other, which is enough for a table of this size. The pointer
// returned points into the static table, so it stays valid and must not be deleted.
// ID_REPORT_CHOOSER yields nullptr although the layouts use it, so a caller walking a layout has
// to expect that.
const CCommandRow* FindCommand(int nId) {
    const std::vector<CCommandRow>& rows = CommandTable();
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [nId](const CCommandRow& row) { return row.nId == nId; });
    // The end iterator must not be dereferenced, so the miss is sorted out before the iterator is
    // turned into a pointer.
    return it == rows.end() ? nullptr : &*it;
}
