// VexloSoft — a download kept in the archive, as the desktop program and vexlo both do it:
// where it goes, what arrived, and the verified backup that an erase needs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive/Archive.h"
#include "archive/Signatures.h"
#include "device/DownloadObserver.h"

class CUsbIF;

// Whether a download is archived, and where (link/ChooseArchiveFor decides it from the device).
struct CArchiveChoice {
    bool bArchive = false;
    std::string strUri;
};

// Watches a download for another observer and keeps every block as it arrived.
class CRecordKeeper : public CDownloadObserver {
public:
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
    bool IsStopRequested() const override { return m_inner.IsStopRequested(); }

    const std::vector<CRecordBlock>& Records() const { return m_records; }
    // The records, handed over: the keeper holds none after.
    std::vector<CRecordBlock> TakeRecords() { return std::move(m_records); }

private:
    CDownloadObserver& m_inner;
    std::vector<CRecordBlock> m_records;
};

// The archive's view of a download that has ended: OUTCOME_COMPLETE, _STOPPED or _FAILED.
CDownloadFacts FactsOfDownload(const std::string& strStartedAt, const std::string& strProgram,
                               const std::string& strDeviceUri, bool bRead, bool bStopped);

// The archive's view of a raw dump imported from strPath.
CDownloadFacts FactsOfImport(const std::string& strPath, const std::string& strProgram,
                             int nRecords);

// Opens the archive and stores the download in one transaction; nId its number, *pNotice what
// the opening tightened or found loose, and the damaged rows found on the way (see
// CArchive::StoreDownload), one per line.
bool ArchiveDownload(const std::string& strArchiveUri, const CDownloadFacts& facts,
                     const std::vector<CRecordBlock>& records, std::int64_t& nId,
                     std::string& strError, std::string* pNotice = nullptr);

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

// A download's raw records and its number in the archive: what a verdict names as evidence.
struct CArchivedRecords {
    std::int64_t nDownloadId = 0;
    std::vector<CRecordBlock> records;
    // Whether the archive has users, and the signatures of the download, as read with it.
    bool bAccessControlled = false;
    std::vector<CSignatureRow> signatures;
    // The SHA-256 (hex) of records nFirst to nLast (from 0), or empty when they are not all here.
    std::string RunDigest(int nFirst, int nLast) const;
};
