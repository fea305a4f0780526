// VexloSoft — the steps that open every sequence with the counter, and the texts that tell how
// they failed, written once for the window and the command line.
#pragma once

class CUsbIF;

enum class CCounterCheck {
    Ready,         // connected, and the counter holds records
    NoConnection,  // "Failed to connect USB device!"
    NoCount,       // "Failed to read records!"
    NoData,        // "No data!": connected and counted, but the counter is empty
};

// Connects and asks for the record count. bForDownload: the count becomes the count of the
// records to download and show (g_nRecordCount); otherwise only nRecords says it, so that the
// records already shown keep their count (the erase asks without downloading). The pipes stay
// as the steps leave them: open after a connect.
CCounterCheck ConnectAndCount(CUsbIF& usb, bool bForDownload, int& nRecords);

// The message of a failed check; empty for Ready.
const char* CounterCheckText(CCounterCheck check);

// The three questions before the counter is erased, in the order they are asked.
constexpr int ERASE_QUESTION_COUNT = 3;
extern const char* const ERASE_QUESTIONS[ERASE_QUESTION_COUNT];
