// VexloSoft — a download kept in the archive.
#include "session/DownloadArchiving.h"

#include <cstring>

#include "device/CommFuntion.h"
#include "device/CounterCheck.h"
#include "device/RecordStore.h"
#include "device/UsbIF.h"
#include "device/UtcTime.h"
#include "store/ArchiveUri.h"
#include "store/Sha256.h"

namespace {

// Watches a download for another observer and keeps every block as it arrived.
class CRecordKeeper : public CDownloadObserver {
public:
    // Holds a reference to inner and owns nothing, so the wrapped observer must outlive the
    // keeper.
    explicit CRecordKeeper(CDownloadObserver& inner) : m_inner(inner) {}

    void OnRecordCountCapped(int nReported, int nKept) override {
        m_inner.OnRecordCountCapped(nReported, nKept);
    }
    void OnDownloadBegin(int nRecordCount) override;
    void OnStoreEmptying() override { m_inner.OnStoreEmptying(); }
    void OnStoreEmptied() override { m_inner.OnStoreEmptied(); }
    void OnRecordProgress(int nRecord, int nPercent) override {
        m_inner.OnRecordProgress(nRecord, nPercent);
    }
    void OnRecordReceived(int nSlot, const unsigned char* pBlock) override;
    void OnDownloadEnd(bool bSucceeded) override { m_inner.OnDownloadEnd(bSucceeded); }
    // The stop is the inner observer's to give: passing the question on lets a user's stop reach
    // the download although the download sees only the keeper.
    bool IsStopRequested() const override { return m_inner.IsStopRequested(); }

    const std::vector<CRecordBlock>& Records() const { return m_records; }
    // The records, handed over: the keeper holds none after.
    std::vector<CRecordBlock> TakeRecords() { return std::move(m_records); }

private:
    CDownloadObserver& m_inner;
    std::vector<CRecordBlock> m_records;
};

void CRecordKeeper::OnDownloadBegin(int nRecordCount) {
    // Starts from nothing at each begin, so blocks of an earlier start cannot mix with those of
    // this one. The count only sizes the memory; Records holds what really arrives.
    m_records.clear();
    m_records.reserve(static_cast<std::size_t>(nRecordCount));
    m_inner.OnDownloadBegin(nRecordCount);
}

void CRecordKeeper::OnRecordReceived(int nSlot, const unsigned char* pBlock) {
    CRecordBlock block;
    // Copies one whole block, so pBlock must point to at least that many bytes. The block is
    // appended in order of arrival; nSlot is only passed on and does not place it.
    std::memcpy(block.data(), pBlock, block.size());
    m_records.push_back(block);
    m_inner.OnRecordReceived(nSlot, pBlock);
}

}  // namespace

CReadRecords ReadEveryRecord(CUsbIF& usb, CDownloadObserver& observer) {
    CReadRecords read;
    // Taken before the first transfer, so the archived start time covers the whole read.
    read.strStartedAt = UtcNow();
    CRecordKeeper keeper(observer);
    read.bRead = CCommFuntion::ReadAllRecords(usb, keeper);
    // A stop counts only when the read did not succeed: one asked for as the last record arrives
    // leaves a complete download complete.
    read.bStopped = !read.bRead && observer.IsStopRequested();
    // Handed over whatever the end was, so a stopped or failed read still brings the blocks that
    // did arrive.
    read.records = keeper.TakeRecords();
    return read;
}

CDownloadFacts FactsOfRead(const CReadRecords& read, const std::string& strProgram,
                           const std::string& strDeviceUri) {
    CDownloadFacts facts;
    facts.strStartedAt = read.strStartedAt;
    // The end time is the moment of this call, not one kept by the read, so the facts are to be
    // made as soon as the read returns.
    facts.strEndedAt = UtcNow();
    facts.strProgram = strProgram;
    facts.strDeviceUri = strDeviceUri;
    // What the counter reported, not how many blocks came: a read that broke off at 80 of 120 is
    // described with 120 beside its 80 records, and the gap stays visible.
    facts.nReportedCount = g_nDeviceRecordCount;
    facts.strOutcome = read.bRead      ? OUTCOME_COMPLETE
                       : read.bStopped ? OUTCOME_STOPPED
                                       : OUTCOME_FAILED;
    return facts;
}

CDownloadFacts FactsOfImport(const std::string& strPath, const std::string& strProgram,
                             int nRecords) {
    CDownloadFacts facts;
    // One clock reading serves as both start and end, since an import has no duration on a
    // counter. The count below is likewise that of the records handed in.
    facts.strStartedAt = facts.strEndedAt = UtcNow();
    facts.strProgram = strProgram;
    facts.strDeviceUri = "file:" + strPath;
    facts.nReportedCount = nRecords;
    facts.strOutcome = OUTCOME_IMPORTED;
    return facts;
}

bool BackUpCounter(CUsbIF& usb, CArchive& archive, CDownloadObserver& observer,
                   const std::string& strProgram, const std::string& strDeviceUri,
                   std::int64_t& nId, std::string& strError,
                   const std::function<void()>& onVerifying) {
    // Tested before anything is read: a backup known to be partial is refused without the wait for
    // a download.
    if (g_nDeviceRecordCount > MAX_RECORDS) {
        strError = "the counter holds " + std::to_string(g_nDeviceRecordCount.load()) +
                   " records and only the first " + std::to_string(MAX_RECORDS) +
                   " can be read: they cannot all be backed up, so nothing was erased";
        return false;
    }
    const CReadRecords read = ReadEveryRecord(usb, observer);
    if (onVerifying)
        onVerifying();
    // Stored before bRead is looked at, so a stopped or failed backup is archived too, with its
    // own outcome, and the message below can name its number.
    if (!archive.StoreDownload(FactsOfRead(read, strProgram, strDeviceUri), read.records, nId,
                               strError))
        return false;
    if (!read.bRead) {
        strError = std::string("the backup download ") +
                   (read.bStopped ? "was stopped" : "failed") + " (" + usb.LastError() +
                   "): what arrived is archived as download " + std::to_string(nId) +
                   ", and nothing was erased";
        return false;
    }
    // A read that ended well must also have brought as many records as were reported; a shorter
    // set would leave some without a copy.
    if (static_cast<int>(read.records.size()) != g_nDeviceRecordCount) {
        strError = "the counter reported " + std::to_string(g_nDeviceRecordCount.load()) +
                   " records and sent " + std::to_string(read.records.size()) +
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
    const std::vector<CRecordBlock>& sent = read.records;
    // Sizes are compared first because the loop below indexes stored by the positions of sent.
    if (stored.size() != sent.size()) {
        strError = "download " + std::to_string(nId) + " reads back " +
                   std::to_string(stored.size()) + " records of " + std::to_string(sent.size()) +
                   ": nothing was erased";
        return false;
    }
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
    // With 200 records backed up and 201 counted now, the last one has no copy and an erase would
    // lose it, so the backup is refused although its own check passed.
    if (check != CCounterCheck::Ready || nNow != static_cast<int>(sent.size())) {
        strError = check != CCounterCheck::Ready
                       ? std::string(CounterCheckText(check)) + ": nothing was erased"
                       : "the counter now holds " + std::to_string(nNow) + " records, and " +
                             std::to_string(sent.size()) + " were backed up: nothing was erased";
        return false;
    }
    return true;
}
