// VexloSoft — the checks of a typed record range (the Save Select Data dialog, `vexlo --range`).
#pragma once

#include <atomic>
#include <string>

// The export range of Save Select Data, 1-based and inclusive; written on the GUI thread by the
// range dialog, read by the save worker it starts.
extern std::atomic<int> g_nStartRecord;
extern std::atomic<int> g_nEndRecord;
// The last range proposal came from rows selected in the record list.
extern std::atomic<bool> g_bRangeFromSelection;

enum class CRangeEdit { None, Start, End };

struct CRangeCheckResult {
    bool bAccepted = false;
    std::string strMessage;               // the box text when refused
    CRangeEdit focus = CRangeEdit::None;  // the edit that gets the focus when refused
    int nStartRecord = 0;                 // 1-based, valid when accepted
    int nEndRecord = 0;
};

// The start digits, the end digits, then both bounds (1 to nRecordCount) and their order,
// the first failing check deciding the message.
CRangeCheckResult CheckRecordRange(const std::string& strStart, const std::string& strEnd,
                                   int nRecordCount);
