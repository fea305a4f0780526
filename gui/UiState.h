// VexloSoft — state codes of the main window and the command-availability flags they set.
#pragma once

#include <atomic>

constexpr int UI_IDLE = 1;
constexpr int UI_READ_DONE = 2;
constexpr int UI_READ_FAILED = 3;
constexpr int UI_SAVING = 5;
constexpr int UI_SAVE_DONE = 6;
constexpr int UI_READING = 100;

// True: the command is disabled. Written by whichever thread reports a state code, read by
// the GUI thread when it updates menus and toolbar.
extern std::atomic<bool> g_bReadDisabled;
extern std::atomic<bool> g_bSaveAllDisabled;
extern std::atomic<bool> g_bSaveSelectDisabled;
extern std::atomic<bool> g_bDeleteDisabled;
extern std::atomic<bool> g_bPrintDisabled;
extern std::atomic<bool> g_bOpenDisabled;
// Print Preview is disabled without greying: drawn normally, choosing it does nothing.
extern std::atomic<bool> g_bPrintPreviewEnabled;

// Sets the flags of a state code; an unknown code changes nothing.
void ApplyUiState(int nCode);
