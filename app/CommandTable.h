// VexloSoft — the main window's commands, one row each: menus, toolbar, accelerators and the
// availability guard are built from this table, and the tests read it.
#pragma once

#include <vector>

class CMainFrame;

enum CCommandFlag : int {
    CMD_CHECKABLE = 1,
    CMD_CHECKED = 2,        // checked at start
    CMD_GREYED = 4,         // never available (the empty recent-file list)
    CMD_ON_TOGGLE = 8,      // the handler runs when the check changes, not on a click
    CMD_STATE_GREYED = 16,  // greyed while its guard says no; the others are only guarded
};

struct CCommandRow {
    int nId;
    const char* pszMenuText;  // with "&" and a "\t" shortcut text where the menu shows one
    const char* pszPrompt;    // status-bar text, "\n", tooltip
    const char* pszIcon;      // toolbar picture; nullptr: not on the toolbar
    int nShortcut;            // an accelerator bound to the command (Qt key combination), or 0
    bool (*pfnAvailable)();   // the guard: the handler runs only while it says yes
    void (CMainFrame::*pfnHandler)();
    int nFlags;
};

// Every command in the order of its menu; 0 in nId stands for a separator, ID_REPORT_CHOOSER for
// the report chooser's menu.
struct CMenuLayout {
    const char* pszTitle;
    std::vector<int> items;
};

const std::vector<CCommandRow>& CommandTable();
const std::vector<CMenuLayout>& MenuLayout();
// The toolbar's buttons in order; 0 for a separator, ID_REPORT_CHOOSER for its box.
const std::vector<int>& ToolBarLayout();
// The row of a command, or nullptr.
const CCommandRow* FindCommand(int nId);
