// VexloSoft — the checks of a typed record range (the Save Select Data dialog, `vexlo --range`).
#pragma once

#include <string>

enum class RangeEdit { None, Start, End };

struct CRangeCheckResult {
    bool bAccepted = false;
    std::string strMessage;             // the box text when refused
    RangeEdit focus = RangeEdit::None;  // the edit that gets the focus when refused
    int nStartRecord = 0;               // 1-based, valid when accepted
    int nEndRecord = 0;
};

// The start digits, the end digits, then both bounds (1 to nRecordCount) and their order,
// the first failing check deciding the message.
CRangeCheckResult CheckRecordRange(const std::string& strStart, const std::string& strEnd,
                                   int nRecordCount);
