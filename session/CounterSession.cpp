// VexloSoft — one session with a counter.
#include "session/CounterSession.h"

#include "access/AccessControl.h"
#include "archive/Archive.h"
#include "device/CommFuntion.h"
#include "device/DownloadObserver.h"
#include "device/RecordStore.h"
#include "device/UtcTime.h"
#include "link/DeviceUri.h"
#include "session/Evidence.h"
#include "store/ArchiveUri.h"
#include "store/Sha256.h"

// Chooses the archive before the device, because the device may itself be a download served from
// that archive. Returns null with strError set when the needed archive or the device cannot be
// had.
std::unique_ptr<CCounterSession> CCounterSession::Open(const std::string& strDeviceUri,
                                                       const std::string& strArchiveUri,
                                                       bool bArchiveNamed,
                                                       const std::string& strProgram,
                                                       std::string& strError) {
    std::unique_ptr<CCounterSession> pSession(new CCounterSession());
    pSession->m_strDeviceUri = strDeviceUri;
    pSession->m_strProgram = strProgram;
    pSession->m_choice = ChooseArchiveFor(strDeviceUri, strArchiveUri, bArchiveNamed);
    pSession->m_pArchive = std::make_shared<CArchiveSession>(pSession->m_choice.strUri);
    std::unique_ptr<CUsbBackend> pBackend;
    if (NamesArchivedDownload(strDeviceUri)) {
        // Tested on the URI as the caller gave it, so that an explicit "none" gets this clear
        // message instead of an error from opening.
        if (strArchiveUri == "none") {
            strError = "device \"" + strDeviceUri + "\" needs an archive, and the archive is none";
            return nullptr;
        }
        // Here the archive is opened at once, since the records come from it; for a real counter
        // it waits until first need.
        CArchive* pArchive = pSession->Archive(strError);
        if (pArchive == nullptr)
            return nullptr;
        pBackend = ServeArchivedDownload(strDeviceUri, *pArchive, strError);
    } else {
        pBackend = CreateUsbBackend(strDeviceUri, strError);
    }
    if (!pBackend)
        return nullptr;
    // Must be read before the move in the next line, which leaves pBackend null. The number is 0
    // for a device that is no archived download, and Download and OriginText go by that.
    pSession->m_nServed = pBackend->ArchivedDownloadId();
    pSession->m_pUsb = std::make_unique<CUsbIF>(std::move(pBackend));
    return pSession;
}

// Takes over a backend that the caller has already made, and starts without a named archive;
// SetArchive can choose one later. As in Open, the download number is read before the backend is
// moved away. pBackend must not be null.
std::unique_ptr<CCounterSession> CCounterSession::Attach(std::unique_ptr<CUsbBackend> pBackend,
                                                         const std::string& strDeviceUri,
                                                         const std::string& strProgram) {
    std::unique_ptr<CCounterSession> pSession(new CCounterSession());
    pSession->m_strDeviceUri = strDeviceUri;
    pSession->m_strProgram = strProgram;
    pSession->m_choice = ChooseArchiveFor(strDeviceUri, "none", false);
    pSession->m_pArchive = std::make_shared<CArchiveSession>(pSession->m_choice.strUri);
    pSession->m_nServed = pBackend->ArchivedDownloadId();
    pSession->m_pUsb = std::make_unique<CUsbIF>(std::move(pBackend));
    return pSession;
}

void CCounterSession::SetArchive(const std::string& strArchiveUri, bool bArchiveNamed) {
    const CArchiveChoice choice = ChooseArchiveFor(m_strDeviceUri, strArchiveUri, bArchiveNamed);
    // The session is replaced only when the URI changes. With the same URI it is kept, and with it
    // the open connection and its log-in, which a new session would not have.
    if (choice.strUri != m_choice.strUri)
        m_pArchive = std::make_shared<CArchiveSession>(choice.strUri);
    m_choice = choice;
}

CArchive* CCounterSession::Archive(std::string& strError) {
    return m_pArchive->Archive(strError);
}

std::vector<std::string> CCounterSession::TakeNotices() {
    return m_pArchive->TakeNotices();
}

// Reads the counter, stores what arrived, and remembers the records as shown only if the read was
// complete and they have a download number. LogExport, LogPrint and EvidenceOf depend on that
// memory.
CDownloadOutcome CCounterSession::Download(CDownloadObserver& observer) {
    CDownloadOutcome outcome;
    // Forgotten before the read starts, so that after a failed or stopped download no export or
    // evidence is tied to the previous one.
    m_nShown = 0;
    m_shownRecords.clear();
    CReadRecords read = ReadEveryRecord(*m_pUsb, observer);
    outcome.end = read.bRead      ? CDownloadEnd::Complete
                  : read.bStopped ? CDownloadEnd::Stopped
                                  : CDownloadEnd::Failed;
    if (!read.bRead)
        outcome.strLinkError = m_pUsb->LastError();
    // Records served from the archive are there already. Storing them again would make a second
    // download of the same records, so the existing number is reported instead.
    if (m_nServed != 0) {
        outcome.archive = CArchiveStep::AlreadyKept;
        outcome.nDownloadId = m_nServed;
    } else if (m_choice.bArchive) {
        // What arrived is kept, whatever the download's end.
        std::string strError;
        // The lock covers opening, storing and taking the notices, so that another thread cannot
        // use the connection in between. Within it only the Locked forms may be called: Archive()
        // and TakeNotices() are for callers that do not hold the mutex, and a std::mutex cannot be
        // locked twice by one thread.
        const std::lock_guard<std::mutex> lock(m_pArchive->Mutex());
        CArchive* pArchive = m_pArchive->ArchiveLocked(strError);
        std::string strDamaged;
        if (pArchive != nullptr &&
            pArchive->StoreDownload(FactsOfRead(read, m_strProgram, m_strDeviceUri), read.records,
                                    outcome.nDownloadId, strError, &strDamaged)) {
            outcome.archive = CArchiveStep::Archived;
            outcome.strArchiveText = pArchive->ShownUri();
        } else {
            outcome.archive = CArchiveStep::Failed;
            // When the store itself failed, its error is shown as it is; when the archive did not
            // open, the reason gets a lead-in.
            outcome.strArchiveText =
                pArchive != nullptr ? strError : "The download could not be archived: " + strError;
        }
        std::vector<std::string> notices = m_pArchive->TakeNoticesLocked();
        if (!strDamaged.empty())
            notices.push_back(strDamaged);
        // Notices are joined with line breaks and none at the ends: "a" and "b" become "a", a
        // break, "b".
        for (const std::string& strNotice : notices)
            outcome.strNotice += (outcome.strNotice.empty() ? "" : "\n") + strNotice;
    }
    // The records are moved out of read, so this has to come after StoreDownload, which still
    // needs them. A partial download may be archived but does not become the shown one.
    if (read.bRead && outcome.nDownloadId != 0) {
        m_nShown = outcome.nDownloadId;
        m_shownRecords = std::move(read.records);
    }
    return outcome;
}

// Goes by the backend alone, so it also serves callers without a session. strWhy is left untouched
// when the answer is true.
bool MayErase(CUsbIF& usb, std::string& strWhy) {
    if (usb.Backend().ArchivedDownloadId() == 0)
        return true;
    strWhy =
        "An archived download cannot be erased: the archive keeps every download as it was "
        "received.";
    return false;
}

bool CCounterSession::MayErase(std::string& strWhy) const {
    // The leading :: is needed: within the class the member of the same name hides the free
    // function.
    return ::MayErase(*m_pUsb, strWhy);
}

// The archive is not asked in two cases: when there is neither an archive in use nor a served
// download, and when the action is to download what is served. For a served download 12, Download
// is allowed at once, while any other action goes to the archive's users.
bool CCounterSession::Allows(CAction action, std::string& strWhy) {
    strWhy.clear();
    // Records from a counter are kept in the archive (or, shown from it, were): its users decide.
    // An archived download served reads no counter.
    if ((!m_choice.bArchive && ServedDownload() == 0) ||
        (action == CAction::Download && ServedDownload() != 0))
        return true;
    return !m_pArchive || m_pArchive->Allows(action, strWhy);
}

// Answers before anything is touched, in order: whether the device can be erased at all, whether
// an archive is in use, whether it can be written, what the user's role permits, and last whether
// a reason was given.
CEraseCheckOutcome CCounterSession::CheckErase(bool bBackup, const std::string& strReason) {
    CEraseCheckOutcome outcome;
    if (!MayErase(outcome.strText)) {
        outcome.check = CEraseCheck::ArchivedDownload;
        return outcome;
    }
    if (!m_choice.bArchive)
        return outcome;
    CArchive* pArchive = Archive(outcome.strText);
    if (pArchive != nullptr && pArchive->IsReadOnly())
        outcome.strText = "the archive " + pArchive->ShownUri() + " is read-only here";
    if (pArchive == nullptr || pArchive->IsReadOnly()) {
        outcome.check = bBackup ? CEraseCheck::NoBackup : CEraseCheck::Allowed;
        // The text explains a missing backup; for an erase that is to have none it would be out of
        // place.
        if (!bBackup)
            outcome.strText.clear();
        return outcome;
    }
    bool bControlled = false;
    if (!pArchive->ReadControlled(bControlled, outcome.strText) || !bControlled) {
        outcome.strText.clear();
        return outcome;
    }
    // An erase without a backup is a separate action, so a role may permit one and not the other.
    if (!May(*pArchive, bBackup ? CAction::Erase : CAction::EraseWithoutBackup, outcome.strText)) {
        outcome.check = CEraseCheck::Refused;
        return outcome;
    }
    // Asked after the role, so that a user who may not erase is not first sent for a reason. Only
    // an archive under access control gets this far, so elsewhere no reason is demanded.
    if (!bBackup && strReason.empty()) {
        outcome.check = CEraseCheck::NeedsReason;
        outcome.strText = "an erase without a backup needs a reason";
    }
    return outcome;
}

CEraseResult CCounterSession::EraseAfterVerifiedBackup(CDownloadObserver& observer, bool bBackup,
                                                       const CEraseStepWatcher& onStep,
                                                       const std::string& strReason) {
    std::string strError;
    CArchive* pArchive = m_choice.bArchive ? Archive(strError) : nullptr;
    if (bBackup && m_choice.bArchive && pArchive == nullptr) {
        // The archive that is to keep the backup cannot be opened: nothing is erased.
        CEraseResult refused;
        refused.nRecords = g_nDeviceRecordCount;
        refused.outcome = CEraseOutcome::BackupFailed;
        refused.strReason = "the records cannot be backed up: " + strError;
        return refused;
    }
    CEraseResult result = EraseCounter(*m_pUsb, pArchive, bBackup && m_choice.bArchive, observer,
                                       m_strProgram, m_strDeviceUri, onStep, strReason);
    // Erased and EndNotLogged remain: in both the counter is empty, so the shown download is
    // forgotten. After the other three outcomes the records may still be on the counter, and
    // exports and evidence keep referring to them.
    if (result.outcome != CEraseOutcome::BackupFailed &&
        result.outcome != CEraseOutcome::BeginNotLogged &&
        result.outcome != CEraseOutcome::EraseFailed) {
        m_nShown = 0;
        m_shownRecords.clear();
    }
    return result;
}

CLogOutcome CCounterSession::LogExport(const std::string& strDetails) {
    // Without a complete download that has a number there is nothing to log against, and the
    // archive is not opened.
    if (m_nShown == 0)
        return {CLogResult::NoDownload, std::string()};
    return m_pArchive->Log("export", m_nShown, strDetails + " by " + m_strProgram);
}

CLogOutcome CCounterSession::LogPrint(const std::string& strDetails) {
    if (m_nShown == 0)
        return {CLogResult::NoDownload, std::string()};
    return m_pArchive->Log("print", m_nShown, strDetails + " by " + m_strProgram);
}

CLogOutcome CCounterSession::LogSettings(const std::string& strDetails) {
    // Number 0 ties the event to no download, so it is logged whether or not one is shown.
    return m_pArchive->Log("settings", 0, strDetails);
}

CLogOutcome CCounterSession::LogArchiveExport(const std::string& strDetails) {
    // Uses the same kind as LogExport but without a download, and does not add the program's name;
    // the details go in as given.
    return m_pArchive->Log("export", 0, strDetails);
}

CEvidence CCounterSession::EvidenceOf(int nFirst, int nLast) const {
    CEvidence evidence;
    if (m_nShown == 0)
        return evidence;
    // An empty hash leaves the download number unset as well, so the evidence has either both or
    // neither. The hash is made from the records in memory, not read again from the archive.
    evidence.strRunSha256 = RunSha256(m_shownRecords, nFirst, nLast);
    if (!evidence.strRunSha256.empty())
        evidence.nDownloadId = m_nShown;
    return evidence;
}

// The order matters: a served download is named first, whatever archive is chosen. The last text
// is reached only when an archive URI is set but the choice is not to archive.
std::string CCounterSession::OriginText() const {
    if (ServedDownload() != 0)
        return "Download " + std::to_string(ServedDownload()) + ", from the archive";
    if (m_choice.bArchive)
        return "From the counter, kept in no archive";
    if (m_choice.strUri.empty() || m_choice.strUri == "none")
        return "From the counter, kept in no archive: none is set (Archive Settings...)";
    return "From the demo counter, kept in no archive: its records are kept only in an archive "
           "named in Archive Settings...";
}
