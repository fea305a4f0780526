// VexloSoft — the steps that open every sequence with the counter, and their texts.
#include "device/CounterCheck.h"

#include "device/CommFuntion.h"
#include "device/RecordStore.h"

const char* const ERASE_QUESTIONS[ERASE_QUESTION_COUNT] = {
    "Do you want to delete all data records now?",
    "Warning!\n\rIt will delete all the data from the device.\n\rDo you want to continue?",
    "Unrecoverable operation!\n\rAre you sure you want to proceed?",
};

CounterCheck ConnectAndCount(CUsbIF& usb, bool bForDownload, int& nRecords) {
    nRecords = 0;
    if (!CCommFuntion::Connect(usb))
        return CounterCheck::NoConnection;
    if (bForDownload) {
        if (!CCommFuntion::ReadRecordCount(usb))
            return CounterCheck::NoCount;
        nRecords = g_nRecordCount;
    } else if (!CCommFuntion::RequestRecordCount(usb, nRecords)) {
        return CounterCheck::NoCount;
    }
    return nRecords == 0 ? CounterCheck::NoData : CounterCheck::Ready;
}

const char* CounterCheckText(CounterCheck check) {
    switch (check) {
        case CounterCheck::NoConnection:
            return "Failed to connect USB device!";
        case CounterCheck::NoCount:
            return "Failed to read records!";
        case CounterCheck::NoData:
            return "No data!";
        case CounterCheck::Ready:
            break;
    }
    return "";
}
