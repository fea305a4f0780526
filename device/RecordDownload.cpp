// VexloSoft — downloading every record of the counter into the store.
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "device/CommFuntion.h"
#include "device/DeviceStatus.h"
#include "device/DownloadObserver.h"
#include "device/RecordFields.h"
#include "device/RecordStore.h"
#include "device/TextFormat.h"
#include "device/UsbIF.h"

namespace {

// Fetches the counter's records with a single command, then reads one block after another, decodes
// it into the slot of the same number and passes it to the observer. FailDownload is the common
// end for a failed write or read: it sets the device status, closes the pipes and reports the end.
// Records stored before a failure or a stop remain in the store. The observer gets one
// OnDownloadEnd for each OnDownloadBegin, and the pipes are closed on each way out.
bool FailDownload(CUsbIF& usb, CDownloadObserver& observer, int nStatus) {
    g_nDeviceStatus = nStatus;
    usb.ClosePipes();
    observer.OnDownloadEnd(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return false;
}

}  // namespace

// With 12000 reported and 9999 kept, the message warns of the other 2001.
std::string RecordCountCappedMessage(int nReported, int nKept) {
    return "The counter holds " + std::to_string(nReported) + " records; only the first " +
           std::to_string(nKept) + " can be downloaded. Erasing the counter would delete the " +
           "other " + std::to_string(nReported - nKept) + " unread.";
}

bool CCommFuntion::ReadAllRecords(CUsbIF& usb, CDownloadObserver& observer) {
    const int nCount = g_nRecordCount;
    if (g_nDeviceRecordCount > nCount)
        observer.OnRecordCountCapped(g_nDeviceRecordCount, nCount);

    observer.OnDownloadBegin(nCount);
    observer.OnStoreEmptying();
    ClearRecordTexts();
    observer.OnStoreEmptied();
    ClearRecordNumbers();

    static const char kCommand[] = "@07R9999\r";
    std::memset(usb.m_CmdBuf, 0, sizeof usb.m_CmdBuf);
    std::memcpy(usb.m_CmdBuf, kCommand, sizeof kCommand - 1);
    // sizeof counts the literal's closing zero, so one is taken off and 9 bytes go out, ending
    // with the carriage return.
    if (!usb.WriteData(usb.m_CmdBuf, sizeof kCommand - 1))
        return FailDownload(usb, observer, DEVICE_WRITE_FAILED);

    for (int i = 0; i < nCount; ++i) {
        // Checked between records only, so a stop takes effect after the current read returns. The
        // device status stays as it was.
        if (observer.IsStopRequested()) {
            // Asked to stop (the window is closing): not a device failure.
            usb.SetLastError("the download was stopped before record " + IntText(i + 1));
            usb.ClosePipes();
            observer.OnDownloadEnd(false);
            return false;
        }
        // Widened so that the product cannot overflow. With 200 records the last call reports 199
        // * 100 / 200 = 99; completion is told by OnDownloadEnd. With no records the loop is
        // skipped, so nCount is not zero here.
        observer.OnRecordProgress(i, static_cast<int>(static_cast<long long>(i) * 100 / nCount));
        std::memset(usb.m_RecvBuf, 0, sizeof usb.m_RecvBuf);
        const bool bRead = usb.ReadData(usb.m_RecvBuf, RECORD_SIZE, RECORD_READ_TIMEOUT_MS);
        const bool bRefused = bRead && IsErrorReply(usb.m_RecvBuf);
        if (!bRead || bRefused) {
            // The message takes in usb.LastError() before replacing it, so the cause of a failed
            // read is kept.
            usb.SetLastError(
                "record " + IntText(i + 1) + " of " + IntText(nCount) + ": " +
                (bRefused ? std::string("the counter answered @ER") : usb.LastError()));
            return FailDownload(usb, observer, DEVICE_READ_FAILED);
        }
        // Decoded first, so the observer finds the slot filled when it is called.
        CCommFuntion::DecodeRecord(i, usb.m_RecvBuf);
        observer.OnRecordReceived(i, usb.m_RecvBuf);
    }

    usb.ClosePipes();
    observer.OnDownloadEnd(true);
    return true;
}
