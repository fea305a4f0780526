// VexloSoft — the counter's commands: connect, record count, erase; and the digit check.
#include <algorithm>
#include <cstring>

#include "device/CommFuntion.h"
#include "device/DeviceStatus.h"
#include "device/RecordStore.h"
#include "device/UsbIF.h"

// Sends short text commands to the counter and interprets the replies. Each command passes through
// Exchange, which writes, reads and checks for a refusal, and which touches the shared status only
// on failure; callers therefore set it to DEVICE_STATUS_OK first. The command and reply buffers
// belong to the CUsbIF, so a reply must be used before the next command overwrites it.
std::atomic<int> g_nDeviceStatus{0};

namespace {

bool SendCommand(CUsbIF& usb, const char* pszCommand) {
    std::memset(usb.m_CmdBuf, 0, sizeof usb.m_CmdBuf);
    // The terminating zero is not counted, so the carriage return is the last byte sent.
    const std::size_t nLength = std::strlen(pszCommand);
    std::memcpy(usb.m_CmdBuf, pszCommand, nLength);
    return usb.WriteData(usb.m_CmdBuf, nLength);
}

bool ReadReply(CUsbIF& usb, unsigned nTimeoutMs) {
    // Cleared first, so a shorter reply is followed by zeros and not by bytes of the previous one.
    std::memset(usb.m_RecvBuf, 0, sizeof usb.m_RecvBuf);
    return usb.ReadData(usb.m_RecvBuf, 64, nTimeoutMs);
}

// Writes the command and reads its reply, leaving status 3 or 4 when either fails or the
// counter refuses.
bool Exchange(CUsbIF& usb, const char* pszCommand, unsigned nTimeoutMs, const char* pszRefusal) {
    if (!SendCommand(usb, pszCommand)) {
        g_nDeviceStatus = DEVICE_WRITE_FAILED;
        return false;
    }
    if (!ReadReply(usb, nTimeoutMs)) {
        g_nDeviceStatus = DEVICE_READ_FAILED;
        return false;
    }
    // A refusal arrives as a successful read, so it is told apart by content and given the same
    // status as a failed read.
    if (IsErrorReply(usb.m_RecvBuf)) {
        usb.SetLastError(pszRefusal);
        g_nDeviceStatus = DEVICE_READ_FAILED;
        return false;
    }
    return true;
}

}  // namespace

bool CCommFuntion::Connect(CUsbIF& usb) {
    usb.ClosePipes();
    if (!usb.FindDevice())
        return false;
    return usb.OpenPipes();
}

bool CCommFuntion::RequestRecordCount(CUsbIF& usb, int& nReported) {
    nReported = 0;
    g_nDeviceStatus = DEVICE_STATUS_OK;
    if (!Exchange(usb, "@03P\r", COUNT_REPLY_TIMEOUT_MS,
                  "the counter refused the count request (@ER)"))
        return false;
    // High byte first: bytes 1 and 44 give 1 * 256 + 44 = 300.
    nReported = usb.m_RecvBuf[0] * 256 + usb.m_RecvBuf[1];
    return true;
}

bool CCommFuntion::ReadRecordCount(CUsbIF& usb) {
    // Both counts are cleared before asking, so a failed request leaves 0 and not the count of an
    // earlier download.
    g_nRecordCount = 0;
    g_nDeviceRecordCount = 0;
    int nReported = 0;
    if (!RequestRecordCount(usb, nReported))
        return false;
    g_nDeviceRecordCount = nReported;
    // The store holds MAX_RECORDS records; no reader ever addresses a slot beyond them.
    g_nRecordCount = std::min(nReported, MAX_RECORDS);
    return true;
}

bool CCommFuntion::DeleteAllRecords(CUsbIF& usb) {
    g_nDeviceStatus = DEVICE_STATUS_OK;
    return Exchange(usb, "@03C\r", ERASE_REPLY_TIMEOUT_MS,
                    "the counter refused to erase its records (@ER)");
}

int CCommFuntion::CheckDigits(std::string strText) {
    const char* kBlanks = " \t\r\n\v\f";
    const std::size_t nFirst = strText.find_first_not_of(kBlanks);
    if (nFirst == std::string::npos)
        return INPUT_EMPTY;
    // Cannot be npos here, since a non-blank character was found above. Blanks between digits are
    // still refused: " 12 " passes, "1 2" does not.
    const std::size_t nLast = strText.find_last_not_of(kBlanks);
    for (std::size_t n = nFirst; n <= nLast; ++n) {
        if (strText[n] < '0' || strText[n] > '9')
            return INPUT_NOT_DIGIT;
    }
    return DEVICE_STATUS_OK;
}
