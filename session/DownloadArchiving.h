// VexloSoft — a download kept in the archive, as the desktop program and vexlo both do it:
// what arrived, and the verified backup that an erase needs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive/Archive.h"
#include "device/DownloadObserver.h"

class CUsbIF;

// The archive's view of a raw dump imported from strPath.
CDownloadFacts FactsOfImport(const std::string& strPath, const std::string& strProgram,
                             int nRecords);

// Every record of the counter (connected and counted already), read for observer and kept as
// it arrived: what a download stores in the archive, whatever its end.
struct CReadRecords {
    std::string strStartedAt;  // UTC
    bool bRead = false;        // every record arrived
    bool bStopped = false;     // the user stopped it
    std::vector<CRecordBlock> records;
};
CReadRecords ReadEveryRecord(CUsbIF& usb, CDownloadObserver& observer);
// The archive's view of what ReadEveryRecord read: OUTCOME_COMPLETE, _STOPPED or _FAILED.
CDownloadFacts FactsOfRead(const CReadRecords& read, const std::string& strProgram,
                           const std::string& strDeviceUri);

// The backup before an erase: downloads every record on the counter (connected and counted
// already) into the archive, reads the download back and compares every record's SHA-256
// with what the counter sent, then connects and counts again: true only when the counter still
// holds exactly the backed-up records, with the pipes open for the erase. False, with what
// failed, when anything on the way fails; the counter must then not be erased.
// onVerifying is called as the download ends and its check begins.
bool BackUpCounter(CUsbIF& usb, CArchive& archive, CDownloadObserver& observer,
                   const std::string& strProgram, const std::string& strDeviceUri,
                   std::int64_t& nId, std::string& strError,
                   const std::function<void()>& onVerifying = {});
