// VexloSoft — erasing the counter with the archive as witness.
#include "session/CounterErase.h"

#include "device/CommFuntion.h"
#include "device/RecordStore.h"
#include "device/UsbIF.h"
#include "session/DownloadArchiving.h"

namespace {

// The text of the end of an erase: which verified download holds the erased records.
std::string EraseEventDetails(std::int64_t nVerifiedDownload, int nRecords,
                              const std::string& strDeviceUri) {
    // Download number 0 stands for no backup. With 250 records and download 7 the text ends "after
    // their backup in download 7 was read back and verified".
    if (nVerifiedDownload == 0)
        return std::to_string(nRecords) + " records erased on " + strDeviceUri +
               " without a backup (--no-backup)";
    return std::to_string(nRecords) + " records erased on " + strDeviceUri +
           " after their backup in download " + std::to_string(nVerifiedDownload) +
           " was read back and verified";
}

}  // namespace

// Each step is a gate for the next: a failed backup or an unlogged beginning returns before
// DeleteAllRecords is reached. With a null pArchive there is neither backup nor event, even when
// bBackup is true.
CEraseResult EraseCounter(CUsbIF& usb, CArchive* pArchive, bool bBackup,
                          CDownloadObserver& observer, const std::string& strProgram,
                          const std::string& strDeviceUri, const CEraseStepWatcher& onStep,
                          const std::string& strReason) {
    // The watcher may be empty, and calling an empty std::function throws.
    const auto Step = [&onStep](CEraseStep step) {
        if (onStep)
            onStep(step);
    };
    CEraseResult result;
    // Copied before the erase, so that both events and the result name the count the counter
    // started with.
    result.nRecords = g_nDeviceRecordCount;
    if (pArchive != nullptr && bBackup) {
        Step(CEraseStep::BackingUp);
        // BackUpCounter calls back when it starts to verify, so that step is announced from within
        // this call.
        if (!BackUpCounter(usb, *pArchive, observer, strProgram, strDeviceUri, result.nBackup,
                           result.strReason, [&Step] { Step(CEraseStep::Verifying); })) {
            result.outcome = CEraseOutcome::BackupFailed;
            return result;
        }
    }
    // Receives the number of the "erase begun" event, which EraseEndDetails puts with the end so
    // that the two can be paired.
    std::int64_t nBegun = 0;
    if (pArchive != nullptr) {
        const std::string strBegun =
            std::to_string(result.nRecords) + " records on " + strDeviceUri +
            (result.nBackup != 0 ? ", backed up in download " + std::to_string(result.nBackup) +
                                       " and read back and verified"
                                 : ", without a backup (--no-backup)") +
            ", by " + strProgram + (strReason.empty() ? "" : "; reason: " + strReason);
        if (!pArchive->AddEvent(EVENT_ERASE_BEGUN, result.nBackup, strBegun, result.strReason,
                                &nBegun)) {
            result.outcome = CEraseOutcome::BeginNotLogged;
            return result;
        }
    }
    Step(CEraseStep::Erasing);
    const bool bErased = CCommFuntion::DeleteAllRecords(usb);
    // Reset only after a successful erase; after a failure the records may still be there.
    if (bErased)
        g_nRecordCount = 0;
    // Taken before the archive is used again, as the link's reason goes both into the event and
    // into the result.
    const std::string strEraseError = bErased ? std::string() : usb.LastError();
    result.outcome = bErased ? CEraseOutcome::Erased : CEraseOutcome::EraseFailed;
    result.strReason = strEraseError;
    if (pArchive == nullptr)
        return result;
    // For a failure with the reason "timeout" and 250 records: "the erase failed (timeout): the
    // counter may still hold its 250 records".
    const std::string strEnded =
        bErased ? EraseEventDetails(result.nBackup, result.nRecords, strDeviceUri)
                : "the erase failed" + (strEraseError.empty() ? "" : " (" + strEraseError + ")") +
                      ": the counter may still hold its " + std::to_string(result.nRecords) +
                      " records";
    std::string strLogError;
    if (!pArchive->AddEvent(EVENT_ERASE_ENDED, result.nBackup, EraseEndDetails(nBegun, strEnded),
                            strLogError)) {
        // An erase that worked but was not logged gets an outcome of its own. One that failed
        // stays EraseFailed, and the log's error is joined to the first reason with "; ".
        if (bErased) {
            result.outcome = CEraseOutcome::EndNotLogged;
            result.strReason = strLogError;
        } else {
            result.strReason += (result.strReason.empty() ? "" : "; ") + strLogError;
        }
    }
    return result;
}
