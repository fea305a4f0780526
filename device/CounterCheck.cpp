// VexloSoft — the steps that open every sequence with the counter, and their texts.
#include "device/CounterCheck.h"

#include "device/CommFuntion.h"
#include "device/RecordStore.h"

// Connects to the counter, asks how many records it holds and reduces the outcome to one value
// that can be turned into a message. The count is requested only after a successful connect.
const char* const ERASE_QUESTIONS[ERASE_QUESTION_COUNT] = {
    "Do you want to delete all data records now?",
    "Warning!\n\rIt will delete all the data from the device.\n\rDo you want to continue?",
    "Unrecoverable operation!\n\rAre you sure you want to proceed?",
};

CCounterCheck ConnectAndCount(CUsbIF& usb, bool bForDownload, int& nRecords) {
    nRecords = 0;
    if (!CCommFuntion::Connect(usb))
        return CCounterCheck::NoConnection;
    // The download path shows the capped global count, while the other path gets the reported
    // number and leaves the globals alone.
    if (bForDownload) {
        if (!CCommFuntion::ReadRecordCount(usb))
            return CCounterCheck::NoCount;
        nRecords = g_nRecordCount;
    } else if (!CCommFuntion::RequestRecordCount(usb, nRecords)) {
        return CCounterCheck::NoCount;
    }
    // An empty counter is a result of its own, although connecting and counting both succeeded.
    return nRecords == 0 ? CCounterCheck::NoData : CCounterCheck::Ready;
}

const char* CounterCheckText(CCounterCheck check) {
    switch (check) {
        case CCounterCheck::NoConnection:
            return "Failed to connect USB device!";
        case CCounterCheck::NoCount:
            return "Failed to read records!";
        case CCounterCheck::NoData:
            return "No data!";
        case CCounterCheck::Ready:
            break;
    }
    return "";
}
