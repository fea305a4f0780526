// VexloSoft — the counter's commands: connect, record count, erase; and the digit check.
#include <algorithm>
#include <cstring>

#include "device/CommFuntion.h"
#include "device/DeviceStatus.h"
#include "device/RecordStore.h"
#include "device/UsbIF.h"

std::atomic<int> g_nDeviceStatus{0};

namespace {

bool SendCommand(CUsbIF& usb, const char* pszCommand) {
    std::memset(usb.m_CmdBuf, 0, sizeof usb.m_CmdBuf);
    const std::size_t nLength = std::strlen(pszCommand);
    std::memcpy(usb.m_CmdBuf, pszCommand, nLength);
    return usb.WriteData(usb.m_CmdBuf, nLength);
}

bool ReadReply(CUsbIF& usb, unsigned nTimeoutMs) {
    std::memset(usb.m_RecvBuf, 0, sizeof usb.m_RecvBuf);
    return usb.ReadData(usb.m_RecvBuf, 64, nTimeoutMs);
}

bool IsErrorReply(const unsigned char* pReply) {
    return pReply[0] == '@' && pReply[1] == 'E' && pReply[2] == 'R';
}

}  // namespace

bool CCommFuntion::Connect(CUsbIF& usb) {
    usb.ClosePipes();
    if (!usb.FindDevice())
        return false;
    return usb.OpenPipes();
}

bool CCommFuntion::ReadRecordCount(CUsbIF& usb) {
    g_nRecordCount = 0;
    g_nDeviceRecordCount = 0;
    g_nDeviceStatus = DEVICE_STATUS_OK;
    if (!SendCommand(usb, "@03P\r")) {
        g_nDeviceStatus = DEVICE_WRITE_FAILED;
        return false;
    }
    if (!ReadReply(usb, COUNT_REPLY_TIMEOUT_MS)) {
        g_nDeviceStatus = DEVICE_READ_FAILED;
        return false;
    }
    if (IsErrorReply(usb.m_RecvBuf)) {
        usb.SetLastError("the counter refused the count request (@ER)");
        g_nDeviceStatus = DEVICE_READ_FAILED;
        return false;
    }
    const int nReported = usb.m_RecvBuf[0] * 256 + usb.m_RecvBuf[1];
    g_nDeviceRecordCount = nReported;
    // The store holds MAX_RECORDS records; no reader ever addresses a slot beyond them.
    g_nRecordCount = std::min(nReported, MAX_RECORDS);
    return true;
}

bool CCommFuntion::DeleteAllRecords(CUsbIF& usb) {
    g_nDeviceStatus = DEVICE_STATUS_OK;
    if (!SendCommand(usb, "@03C\r")) {
        g_nDeviceStatus = DEVICE_WRITE_FAILED;
        return false;
    }
    if (!ReadReply(usb, ERASE_REPLY_TIMEOUT_MS)) {
        g_nDeviceStatus = DEVICE_READ_FAILED;
        return false;
    }
    if (IsErrorReply(usb.m_RecvBuf)) {
        usb.SetLastError("the counter refused to erase its records (@ER)");
        g_nDeviceStatus = DEVICE_READ_FAILED;
        return false;
    }
    return true;
}

int CCommFuntion::CheckDigits(std::string strText) {
    const char* kBlanks = " \t\r\n\v\f";
    const std::size_t nFirst = strText.find_first_not_of(kBlanks);
    if (nFirst == std::string::npos)
        return INPUT_EMPTY;
    const std::size_t nLast = strText.find_last_not_of(kBlanks);
    for (std::size_t n = nFirst; n <= nLast; ++n) {
        if (strText[n] < '0' || strText[n] > '9')
            return INPUT_NOT_DIGIT;
    }
    return DEVICE_STATUS_OK;
}
