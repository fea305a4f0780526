// VexloSoft — erasing the counter with the archive as witness: the backup first, then an
// "erase begun" event that is durable before the counter is touched, then the erase, then an
// "erase ended" event with its outcome. An erase that began and never ended shows in the
// audit trail.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "archive/Archive.h"
#include "archive/EraseEvents.h"

class CDownloadObserver;
class CUsbIF;

enum class CEraseOutcome {
    Erased,          // the counter is empty, and the audit trail says so
    BackupFailed,    // nothing was erased: the backup failed or did not match the counter
    BeginNotLogged,  // nothing was erased: the archive did not keep the "erase begun" event
    EraseFailed,     // the counter refused or failed the erase (the end is logged if it can be)
    EndNotLogged,    // the counter is empty, but the archive did not keep the "erase ended"
};

// The steps of an erase, told as each begins.
enum class CEraseStep {
    BackingUp,  // every record into the archive
    Verifying,  // the backup stored, read back and compared, the counter counted again
    Erasing,    // the counter erased
};
using CEraseStepWatcher = std::function<void(CEraseStep)>;

struct CEraseResult {
    CEraseOutcome outcome = CEraseOutcome::BackupFailed;
    std::int64_t nBackup = 0;  // the backup's download number (0: none was archived)
    int nRecords = 0;          // the records the counter held
    std::string strReason;     // why, for every outcome but Erased
};

// Erases the counter (connected and counted, its questions answered): with pArchive, the
// records are backed up first when bBackup (see BackUpCounter), and the erase is logged before
// and after; without, the counter is simply erased. The pipes stay open. strReason (why there
// is no backup, say) goes into the "erase begun" event.
CEraseResult EraseCounter(CUsbIF& usb, CArchive* pArchive, bool bBackup,
                          CDownloadObserver& observer, const std::string& strProgram,
                          const std::string& strDeviceUri, const CEraseStepWatcher& onStep = {},
                          const std::string& strReason = "");
