// VexloSoft — state codes of the main window and the command-availability flags they set.
#include "gui/UiState.h"

// Keeps the availability of the commands in separate atomic flags, which ApplyUiState rewrites
// from a state code. Each store is atomic by itself but the group is not, so a reader on another
// thread can see flags of the new state beside flags of the old one. All start false, which leaves
// Print Preview off and the other commands enabled until a first code is applied.
std::atomic<bool> g_bReadDisabled{false};
std::atomic<bool> g_bSaveAllDisabled{false};
std::atomic<bool> g_bSaveSelectDisabled{false};
std::atomic<bool> g_bDeleteDisabled{false};
std::atomic<bool> g_bPrintDisabled{false};
std::atomic<bool> g_bOpenDisabled{false};
std::atomic<bool> g_bPrintPreviewEnabled{false};

void ApplyUiState(int nCode) {
    switch (nCode) {
        case UI_IDLE:
        case UI_READ_FAILED:
            g_bReadDisabled = false;
            g_bSaveAllDisabled = true;
            g_bSaveSelectDisabled = true;
            g_bDeleteDisabled = false;
            g_bPrintDisabled = true;
            g_bOpenDisabled = false;  // an archived download can be opened
            g_bPrintPreviewEnabled = false;
            break;
        case UI_READING:
            g_bReadDisabled = true;
            g_bSaveAllDisabled = true;
            g_bSaveSelectDisabled = true;
            g_bDeleteDisabled = true;
            g_bPrintDisabled = true;
            g_bOpenDisabled = true;
            g_bPrintPreviewEnabled = false;
            break;
        case UI_READ_DONE:
            g_bOpenDisabled = false;
            g_bReadDisabled = false;
            g_bSaveAllDisabled = false;
            g_bSaveSelectDisabled = false;
            g_bDeleteDisabled = false;
            g_bPrintDisabled = false;
            g_bPrintPreviewEnabled = true;
            break;
        // The two print flags are not touched here or in UI_SAVE_DONE, so they keep their values
        // from before the save.
        case UI_SAVING:
            g_bOpenDisabled = true;
            g_bReadDisabled = true;
            g_bSaveAllDisabled = true;
            g_bSaveSelectDisabled = true;
            g_bDeleteDisabled = true;
            break;
        case UI_SAVE_DONE:
            g_bOpenDisabled = false;
            g_bReadDisabled = false;
            g_bSaveAllDisabled = false;
            g_bSaveSelectDisabled = false;
            g_bDeleteDisabled = false;
            break;
        default:
            break;
    }
}
