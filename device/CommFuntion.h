// VexloSoft — the command layer between the document and the counter, and record decoding.
#pragma once

#include <string>

class CUsbIF;
class CDownloadObserver;

class CCommFuntion {
public:
    virtual ~CCommFuntion() = default;

    // Closes any open pipes, finds the counter and opens both pipes. Leaves g_nDeviceStatus.
    static bool Connect(CUsbIF& usb);
    // "@03P\r": sets g_nDeviceRecordCount to the reported count and g_nRecordCount to it
    // capped at MAX_RECORDS; g_nDeviceStatus 10000, 3 or 4.
    static bool ReadRecordCount(CUsbIF& usb);
    // "@03P\r" for a caller that only asks (the erase): the count in nReported, and nothing of
    // the downloaded records' count changed; g_nDeviceStatus as ReadRecordCount leaves it.
    static bool RequestRecordCount(CUsbIF& usb, int& nReported);
    // "@03C\r": true when a reply other than "@ER" arrived within 2000 ms.
    static bool DeleteAllRecords(CUsbIF& usb);
    // "@07R9999\r": downloads g_nRecordCount records into the store, reporting window traffic
    // to the observer. Closes the pipes at every end.
    static bool ReadAllRecords(CUsbIF& usb, CDownloadObserver& observer);

    // Decodes one block of RECORD_SIZE bytes into slot nSlot (0 to MAX_RECORDS - 1), which must
    // follow the slots decoded before it. False, with the store untouched, for a bad slot.
    static bool DecodeRecord(int nSlot, const unsigned char* pBlock);
    static double DecodeFloat(unsigned b0, unsigned b1, unsigned b2, unsigned b3);
    // Appends fields 44 to 61 to the flagged slot nSlot and fills the run's arrays.
    static void ComputeRunStatistics(int nSlot, const unsigned char* pBlock);

    // 10000, INPUT_EMPTY or INPUT_NOT_DIGIT for the text with surrounding white space removed.
    static int CheckDigits(std::string strText);
};

// The counter's refusal: a reply that begins "@ER", for every command.
inline bool IsErrorReply(const unsigned char* pReply) {
    return pReply[0] == '@' && pReply[1] == 'E' && pReply[2] == 'R';
}

// Factors of the 95% upper confidence limit, indexed by the number of locations (2 to 9).
extern const double g_TFactor[10];
