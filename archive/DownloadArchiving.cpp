// VexloSoft — a download kept in the archive.
#include "archive/DownloadArchiving.h"

#include <cstring>

#include "device/CommFuntion.h"
#include "device/CounterCheck.h"
#include "device/RecordStore.h"
#include "device/UsbIF.h"
#include "device/UtcTime.h"
#include "store/ArchiveUri.h"
#include "store/Sha256.h"

// Carries a download from the counter into the archive and proves a backup before an erase.
// CRecordKeeper sits between the reader and another observer, keeping each block while passing the
// calls on. The facts functions describe how the download went, and the archive stores them with
// the blocks. BackUpCounter joins these steps in a fixed order: read, store, read back, compare,
// count again; a failure at one ends it with false.
void CRecordKeeper::OnDownloadBegin(int nRecordCount) {
    m_records.clear();
    m_records.reserve(static_cast<std::size_t>(nRecordCount));
    m_inner.OnDownloadBegin(nRecordCount);
}

void CRecordKeeper::OnRecordReceived(int nSlot, const unsigned char* pBlock) {
    // Copied, so that the kept block does not depend on the caller's buffer; pBlock must hold a
    // whole block. Blocks are kept in order of arrival, whatever nSlot says.
    CRecordBlock block;
    std::memcpy(block.data(), pBlock, block.size());
    m_records.push_back(block);
    m_inner.OnRecordReceived(nSlot, pBlock);
}

CDownloadFacts FactsOfDownload(const std::string& strStartedAt, const std::string& strProgram,
                               const std::string& strDeviceUri, bool bRead, bool bStopped) {
    CDownloadFacts facts;
    facts.strStartedAt = strStartedAt;
    // The end time and the reported count are taken at this call, so it belongs right after the
    // download, before the counter is counted again.
    facts.strEndedAt = UtcNow();
    facts.strProgram = strProgram;
    facts.strDeviceUri = strDeviceUri;
    facts.nReportedCount = g_nDeviceRecordCount;
    // A finished read outranks a stop: one asked for after the last record still gives
    // OUTCOME_COMPLETE.
    facts.strOutcome = bRead ? OUTCOME_COMPLETE : bStopped ? OUTCOME_STOPPED : OUTCOME_FAILED;
    return facts;
}

CDownloadFacts FactsOfImport(const std::string& strPath, const std::string& strProgram,
                             int nRecords) {
    CDownloadFacts facts;
    // An import has no duration, so one reading of the clock serves for both times.
    facts.strStartedAt = facts.strEndedAt = UtcNow();
    facts.strProgram = strProgram;
    facts.strDeviceUri = "file:" + strPath;
    facts.nReportedCount = nRecords;
    facts.strOutcome = OUTCOME_IMPORTED;
    return facts;
}

bool ArchiveDownload(const std::string& strArchiveUri, const CDownloadFacts& facts,
                     const std::vector<CRecordBlock>& records, std::int64_t& nId,
                     std::string& strError, std::string* pNotice) {
    std::unique_ptr<CArchive> pArchive = CArchive::Open(strArchiveUri, strError);
    if (!pArchive) {
        // On this path *pNotice is left as it was.
        strError = "The download could not be archived: " + strError;
        return false;
    }
    std::string strDamaged;
    const bool bStored = pArchive->StoreDownload(facts, records, nId, strError, &strDamaged);
    // Notices are handed over even when storing failed, as damage found on the way may matter then
    // too.
    if (pNotice != nullptr) {
        std::vector<std::string> notices = pArchive->Notices();
        if (!strDamaged.empty())
            notices.push_back(strDamaged);
        pNotice->clear();
        // Joined without a closing stop: "A" and "B" give "A.\nB".
        for (const std::string& strNotice : notices)
            *pNotice += (pNotice->empty() ? "" : ".\n") + strNotice;
    }
    return bStored;
}

bool BackUpCounter(CUsbIF& usb, CArchive& archive, CDownloadObserver& observer,
                   const std::string& strProgram, const std::string& strDeviceUri,
                   std::int64_t& nId, std::string& strError,
                   const std::function<void()>& onVerifying) {
    // Checked before anything is read, since a capped download could never cover the whole
    // counter.
    if (g_nDeviceRecordCount > MAX_RECORDS) {
        strError = "the counter holds " + std::to_string(g_nDeviceRecordCount.load()) +
                   " records and only the first " + std::to_string(MAX_RECORDS) +
                   " can be read: they cannot all be backed up, so nothing was erased";
        return false;
    }
    const std::string strStartedAt = UtcNow();
    CRecordKeeper keeper(observer);
    const bool bRead = CCommFuntion::ReadAllRecords(usb, keeper);
    const bool bStopped = observer.IsStopRequested();
    // An empty std::function throws when called, and the default argument is one.
    if (onVerifying)
        onVerifying();
    const CDownloadFacts facts =
        FactsOfDownload(strStartedAt, strProgram, strDeviceUri, bRead, bStopped);
    // Stored before bRead is looked at, so that a stopped or failed download still leaves in the
    // archive what arrived.
    if (!archive.StoreDownload(facts, keeper.Records(), nId, strError))
        return false;
    if (!bRead) {
        strError = std::string("the backup download ") + (bStopped ? "was stopped" : "failed") +
                   " (" + usb.LastError() + "): what arrived is archived as download " +
                   std::to_string(nId) + ", and nothing was erased";
        return false;
    }
    // A read that reports success must also have delivered as many records as the counter
    // announced.
    if (static_cast<int>(keeper.Records().size()) != g_nDeviceRecordCount) {
        strError = "the counter reported " + std::to_string(g_nDeviceRecordCount.load()) +
                   " records and sent " + std::to_string(keeper.Records().size()) +
                   ": nothing was erased";
        return false;
    }
    // Read back through a connection of its own, so that what is compared comes from the
    // archive's file or server: every record as the counter sent it.
    std::unique_ptr<CArchive> pReadBack = archive.OpenAgain(strError);
    if (!pReadBack) {
        strError = "the backup cannot be read back (" + strError + "): nothing was erased";
        return false;
    }
    CDownloadRow row;
    std::vector<CRecordBlock> stored;
    if (!pReadBack->LoadDownload(nId, row, stored, strError))
        return false;
    const std::vector<CRecordBlock>& sent = keeper.Records();
    if (stored.size() != sent.size()) {
        strError = "download " + std::to_string(nId) + " reads back " +
                   std::to_string(stored.size()) + " records of " + std::to_string(sent.size()) +
                   ": nothing was erased";
        return false;
    }
    // Equal sizes were established above, so one index serves both lists; the message counts from
    // 1.
    for (std::size_t n = 0; n < sent.size(); ++n) {
        if (Sha256(stored[n].data(), stored[n].size()) != Sha256(sent[n].data(), sent[n].size())) {
            strError = "record " + std::to_string(n + 1) + " of download " + std::to_string(nId) +
                       " reads back other than the counter sent it: nothing was erased";
            return false;
        }
    }
    // The counter must still hold exactly what was backed up: it may have sampled meanwhile.
    int nNow = 0;
    const CCounterCheck check = ConnectAndCount(usb, false, nNow);
    // With 500 records sent, a count of 501 refuses the erase, as the newest record is in no
    // backup.
    if (check != CCounterCheck::Ready || nNow != static_cast<int>(sent.size())) {
        strError = check != CCounterCheck::Ready
                       ? std::string(CounterCheckText(check)) + ": nothing was erased"
                       : "the counter now holds " + std::to_string(nNow) + " records, and " +
                             std::to_string(sent.size()) + " were backed up: nothing was erased";
        return false;
    }
    return true;
}

std::string CArchivedRecords::RunDigest(int nFirst, int nLast) const {
    // The order matters: the first two tests make nLast non-negative before it is cast to an
    // unsigned type. With 5 records, 3 to 4 is a run and 3 to 5 gives the empty text.
    if (nFirst < 0 || nLast < nFirst || static_cast<std::size_t>(nLast) >= records.size())
        return std::string();
    // One digest over the records' bytes back to back, not a digest of digests.
    CSha256 hash;
    for (int n = nFirst; n <= nLast; ++n)
        hash.Update(records[static_cast<std::size_t>(n)].data(), RECORD_SIZE);
    return HexOf(hash.Final());
}
