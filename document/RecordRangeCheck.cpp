// VexloSoft — the checks of a typed record range (the Save Select Data dialog, `vexlo --range`).
#include "document/RecordRangeCheck.h"

#include "device/CommFuntion.h"
#include "device/DeviceStatus.h"
#include "device/TextFormat.h"

// Decides whether two typed texts form a valid range of records, and holds the range that the
// dialog and the save worker share. CheckRecordRange does not touch those variables itself: it
// returns either the accepted numbers or a message with the edit to go back to.
std::atomic<int> g_nStartRecord{0};
std::atomic<int> g_nEndRecord{0};
std::atomic<bool> g_bRangeFromSelection{false};

namespace {

// bAccepted and both record numbers keep their defaults, false and 0.
CRangeCheckResult Refuse(std::string strMessage, CRangeEdit focus) {
    CRangeCheckResult result;
    result.strMessage = std::move(strMessage);
    result.focus = focus;
    return result;
}

const char* DigitMessage(int nStatus) {
    return nStatus == INPUT_EMPTY ? "The input data can't be null,Please input data!"
                                  : "Data format is error, \r\nPlease input digit data again!";
}

}  // namespace

CRangeCheckResult CheckRecordRange(const std::string& strStart, const std::string& strEnd,
                                   int nRecordCount) {
    const int nStartDigits = CCommFuntion::CheckDigits(strStart);
    if (nStartDigits != DEVICE_STATUS_OK)
        return Refuse(DigitMessage(nStartDigits), CRangeEdit::Start);
    const int nEndDigits = CCommFuntion::CheckDigits(strEnd);
    if (nEndDigits != DEVICE_STATUS_OK)
        return Refuse(DigitMessage(nEndDigits), CRangeEdit::End);

    // Read as floating point first, so that a number beyond 32 bits is refused, not wrapped.
    const std::string strBounds = "Records Range:00001------" + IntText(nRecordCount, 5);
    const double dStart = DoubleFromText(strStart);
    // With no records every number is refused, as none is both at least 1 and at most 0.
    if (dStart < 1 || dStart > nRecordCount)
        return Refuse(strBounds, CRangeEdit::Start);
    const double dEnd = DoubleFromText(strEnd);
    if (dEnd < 1 || dEnd > nRecordCount)
        return Refuse(strBounds, CRangeEdit::End);

    // Both numbers now lie within 1 to nRecordCount, itself an int, so the casts lose nothing.
    const int nStart = static_cast<int>(IntFromText(strStart));
    const int nEnd = static_cast<int>(IntFromText(strEnd));
    // Equal numbers pass: 7 to 7 is a range of one record.
    if (nStart > nEnd)
        return Refuse("The number of start record can't be larger than the end record number!",
                      CRangeEdit::Start);
    CRangeCheckResult result;
    result.bAccepted = true;
    result.nStartRecord = nStart;
    result.nEndRecord = nEnd;
    return result;
}
