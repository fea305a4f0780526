// VexloSoft — the document: runs the counter session's operations on worker threads and tells
// what became of them.
#include "document/qt/PelkorVexloSoftwareDoc.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <algorithm>
#include <chrono>

#include "archive/Archive.h"
#include "device/CommFuntion.h"
#include "device/CounterCheck.h"
#include "device/DeviceStatus.h"
#include "device/DownloadObserver.h"
#include "device/LocalTime.h"
#include "device/RecordStore.h"
#include "document/CsvExport.h"
#include "document/RecordRangeCheck.h"
#include "document/qt/SaveDataDlg.h"
#include "gui/GuiThread.h"
#include "gui/StartFolder.h"
#include "gui/UiState.h"
#include "session/RoomTrends.h"
#include "session/Signing.h"

// Carries the user's commands to a counter session and its archive, and tells the window the
// results through signals and message boxes. Reading and erasing with a backup share one worker
// thread, and saving has another; a non-zero m_hReadThread or m_hSaveThread marks a running one.
// Workers reach the GUI thread by SendToGuiThread, which waits, or PostToGuiThread, which queues.
// The records lie in shared globals, while m_pShown points to the session whose kept download is
// on show. Signatures on records, print and export entries go to that session; log-ins and the
// audit trail use the archive of m_pCounter.
std::atomic<bool> g_bDataUnsaved{false};

namespace {

// The download's events as the document's signals, emitted on the GUI thread. Those that the
// download waits for in the original (range, list fill) block; progress is posted, at a human
// rate.
class CGuiDownloadObserver : public CDownloadObserver {
public:
    // Lives on the worker's stack for one download and keeps a reference to the stop flag, so a
    // stop requested midway is seen at the next query.
    CGuiDownloadObserver(CPelkorVexloSoftwareDoc* pDoc, const std::atomic<bool>& bStop)
        : m_pDoc(pDoc), m_bStop(bStop) {}

    void OnRecordCountCapped(int nReported, int nKept) override {
        ShowMessageBox(QString::fromStdString(RecordCountCappedMessage(nReported, nKept)),
                       MB_OK_EXCLAMATION);
    }
    void OnDownloadBegin(int nRecordCount) override {
        CPelkorVexloSoftwareDoc* pDoc = m_pDoc;
        SendToGuiThread(pDoc, [pDoc, nRecordCount] { emit pDoc->downloadBegan(nRecordCount); });
    }
    // OnStoreEmptying needs nothing: recordsCleared at the download's start pointed every pane
    // away from the store already.
    void OnStoreEmptied() override {
        CPelkorVexloSoftwareDoc* pDoc = m_pDoc;
        SendToGuiThread(pDoc, [pDoc] { emit pDoc->recordsCleared(); });
    }
    void OnRecordProgress(int nRecord, int nPercent) override {
        const auto now = std::chrono::steady_clock::now();
        // Drops a report when the percentage is unchanged and the last post is less than 20 ms
        // old. With 10000 records, about 100 share one percentage: the first of them passes at
        // once and the rest at most every 20 ms. The initial -1 lets the first report through.
        if (nPercent == m_nLastPercent && now - m_lastPost < std::chrono::milliseconds(20))
            return;
        m_nLastPercent = nPercent;
        m_lastPost = now;
        // The lambda captures this copy and not the observer, which may be gone by the time the
        // posted call runs.
        CPelkorVexloSoftwareDoc* pDoc = m_pDoc;
        PostToGuiThread(
            pDoc, [pDoc, nRecord, nPercent] { emit pDoc->downloadProgress(nRecord, nPercent); });
    }
    void OnDownloadEnd(bool bSucceeded) override {
        CPelkorVexloSoftwareDoc* pDoc = m_pDoc;
        // A stop makes this false even if the download itself succeeded, so a closing window is
        // not told to fill its list.
        const bool bFilled = bSucceeded && !m_bStop;
        SendToGuiThread(pDoc, [pDoc, bFilled] { emit pDoc->downloadEnded(bFilled); });
    }
    bool IsStopRequested() const override { return m_bStop; }

private:
    CPelkorVexloSoftwareDoc* m_pDoc;
    const std::atomic<bool>& m_bStop;
    int m_nLastPercent = -1;
    std::chrono::steady_clock::time_point m_lastPost{};
};

}  // namespace

CPelkorVexloSoftwareDoc::CPelkorVexloSoftwareDoc(std::unique_ptr<CCounterSession> pCounter)
    : m_pCounter(std::move(pCounter)) {}

// The stop request comes first so that a running download ends early; a running save is waited for
// to its end. Both threads must be joined here, since destroying a joinable std::thread ends the
// program.
CPelkorVexloSoftwareDoc::~CPelkorVexloSoftwareDoc() {
    RequestStop();
    WaitForReadWorker();
    WaitForSaveWorker();
}

// Setting the count to 0 is what makes the stored records count as absent; besides that, just the
// raw counts are overwritten.
void CPelkorVexloSoftwareDoc::OnNewDocument() {
    g_bDataUnsaved = false;
    g_nRecordCount = 0;
    std::fill(g_RawCounts.begin(), g_RawCounts.end(), CChannelCounts{});
}

// Can be called from a worker: the state is applied at once on the calling thread, and the signal
// follows later on the GUI thread.
void CPelkorVexloSoftwareDoc::SetUiState(int nCode) {
    ApplyUiState(nCode);
    PostToGuiThread(this, [this, nCode] { emit uiStateChanged(nCode); });
}

bool CPelkorVexloSoftwareDoc::WaitForReadWorker() {
    return WaitForWorker(m_readWorker, m_hReadThread);
}

bool CPelkorVexloSoftwareDoc::WaitForSaveWorker() {
    return WaitForWorker(m_saveWorker, m_hSaveThread);
}

// Call it on the GUI thread. A plain join could hang for good, because the worker may sit in
// SendToGuiThread waiting for this very thread. User input is left out of the pumped events, so no
// click starts a new command meanwhile. A worker that has ended but was not yet joined is joined
// here too, and the result is then false.
bool CPelkorVexloSoftwareDoc::WaitForWorker(std::thread& worker,
                                            const std::atomic<unsigned>& marker) {
    if (!worker.joinable())
        return false;
    // Read before the loop, because the marker is zero after it in any case.
    const bool bWasRunning = marker != 0;
    // The worker may be waiting for a call on this thread: keep running those until it ends.
    while (marker != 0) {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    worker.join();
    return bWasRunning;
}

// Does nothing while the read worker runs, since that worker may be using the session's archive.
// The signal carries the URI as the session now holds it, not the argument.
void CPelkorVexloSoftwareDoc::SetArchiving(const std::string& strArchiveUri, bool bArchiveNamed) {
    if (m_hReadThread != 0)
        return;
    m_pCounter->SetArchive(strArchiveUri, bArchiveNamed);
    emit archiveChanged(QString::fromStdString(m_pCounter->ArchiveUri()));
}

CLogOutcome CPelkorVexloSoftwareDoc::LogSettings(const std::string& strDetails) {
    return m_pCounter->LogSettings(strDetails);
}

// The leading :: picks the free function; without it the member of the same name would hide it.
// Several methods below share this pattern.
bool CPelkorVexloSoftwareDoc::LogOut(const std::string& strWhy, std::string& strError) {
    CArchive* pArchive = m_pCounter->Archive(strError);
    return pArchive != nullptr && ::LogOut(*pArchive, strWhy, strError);
}

// False also covers no archiving, an archive that does not open and a failed read, so a caller
// cannot tell these from an archive without access control.
bool CPelkorVexloSoftwareDoc::ArchiveIsControlled() {
    std::string strError;
    CArchive* pArchive = m_pCounter->ArchivesDownloads() ? m_pCounter->Archive(strError) : nullptr;
    bool bControlled = false;
    return pArchive != nullptr && pArchive->ReadControlled(bControlled, strError) && bControlled;
}

std::vector<std::string> CPelkorVexloSoftwareDoc::TakeArchiveNotices() {
    std::string strError;
    if (!m_pCounter->ArchivesDownloads() || m_pCounter->Archive(strError) == nullptr)
        return {};
    return m_pCounter->TakeNotices();
}

// Refused while the read worker runs. The result is read right after RunBeside, which must
// therefore not return before the call has ended; the lambda also holds references to locals.
CLogIn CPelkorVexloSoftwareDoc::LogIn(const std::string& strUserId, const std::string& strPassword,
                                      std::string& strText) {
    CArchive* pArchive = m_pCounter->Archive(strText);
    if (pArchive == nullptr || m_hReadThread != 0)
        return CLogIn::Failed;
    CLogIn result = CLogIn::Failed;
    RunBeside([&] { result = ::LogIn(*pArchive, strUserId, strPassword, strText); });
    // Done whatever the result, so that an opened archived download works under the same write
    // guard as the counter's archive.
    ShareLogIn();
    return result;
}

// Two sessions can each have their own archive connection: the counter's and that of an archived
// download. The log-in travels as the write guard, copied from the first to the second. Without an
// archived session, or when either archive does not open, nothing happens and nobody is told.
void CPelkorVexloSoftwareDoc::ShareLogIn() {
    std::string strError;
    CArchive* pArchive = m_pCounter->Archive(strError);
    if (m_pArchived && pArchive != nullptr)
        if (CArchive* pOpened = m_pArchived->Archive(strError))
            pOpened->SetWriteGuard(pArchive->WriteGuard());
}

// Refused during a download, with the reason in strError. The write guard is shared again
// afterwards, as after a log-in.
bool CPelkorVexloSoftwareDoc::ChangeOwnPassword(const std::string& strUserId,
                                                const std::string& strOldPassword,
                                                const std::string& strNewPassword,
                                                std::string& strError) {
    CArchive* pArchive = m_pCounter->Archive(strError);
    if (pArchive == nullptr)
        return false;
    if (m_hReadThread != 0) {
        strError = "The password is changed once the download has ended.";
        return false;
    }
    bool bChanged = false;
    RunBeside([&] {
        bChanged =
            ::ChangeOwnPassword(*pArchive, strUserId, strOldPassword, strNewPassword, strError);
    });
    ShareLogIn();
    return bChanged;
}

// Works on a connection of its own, closed on return, and so does not test m_hReadThread as the
// methods on the session's shared connection do.
bool CPelkorVexloSoftwareDoc::ReadUsers(CUserLedger& ledger, std::string& strError) {
    const std::unique_ptr<CArchive> pOwn = ArchiveSession()->Connection(strError);
    return pOwn && ::ReadUsers(*pOwn, ledger, strError);
}

// Like ReadUsers on a connection of its own. When none can be made, bChanged stays false.
bool CPelkorVexloSoftwareDoc::ChangeUsers(CUserEntryRow& row, const std::string& strNewPassword,
                                          std::string& strError) {
    const std::unique_ptr<CArchive> pOwn = ArchiveSession()->Connection(strError);
    bool bChanged = false;
    if (pOwn)
        RunBeside([&] { bChanged = ::ChangeUsers(*pOwn, row, strNewPassword, strError); });
    return bChanged;
}

// Checks the password of the user already logged in by a second log-in on a separate connection,
// which is dropped on return. With nobody logged in it fails before any password is tried.
CLogIn CPelkorVexloSoftwareDoc::Unlock(const std::string& strPassword, std::string& strText) {
    const std::string strUserId = LoggedInUser();
    std::unique_ptr<CArchive> pOwn;
    {
        std::string strError;
        CArchive* pArchive = m_pCounter->Archive(strError);
        pOwn = pArchive != nullptr ? pArchive->OpenAgain(strText) : nullptr;
    }
    if (!pOwn || strUserId.empty())
        return CLogIn::Failed;
    // A log-in of its own: a wrong password here leaves the session's log-in as it is.
    pOwn->SetWriteGuard(nullptr);
    CLogIn result = CLogIn::Failed;
    RunBeside([&] { result = ::LogIn(*pOwn, strUserId, strPassword, strText); });
    return result;
}

// An empty string means no archive or no log-in; Unlock relies on that.
std::string CPelkorVexloSoftwareDoc::LoggedInUser() {
    std::string strError;
    CArchive* pArchive = m_pCounter->Archive(strError);
    return pArchive != nullptr ? ::LoggedInUser(*pArchive) : std::string();
}

// When the ledger cannot be read, the value of default-constructed rules is returned, so the
// caller gets no sign of the failure.
int CPelkorVexloSoftwareDoc::IdleMinutes() {
    std::string strError;
    CArchive* pArchive = m_pCounter->Archive(strError);
    CUserLedger ledger;
    return pArchive != nullptr && ::ReadUsers(*pArchive, ledger, strError)
               ? ledger.rules.nIdleMinutes
               : CPasswordRules().nIdleMinutes;
}

// Signs through the session on show, and strText returns either the signature's text or the reason
// for the refusal. On success it also sends out new evidence, so that the signature appears
// without another download.
bool CPelkorVexloSoftwareDoc::SignVerdict(const CVerdict& verdict, const std::string& strMeaning,
                                          const std::string& strPassword, std::string& strText) {
    if (m_hReadThread != 0 || m_pShown == nullptr) {
        strText = "Only a verdict of records that the archive keeps can be signed.";
        return false;
    }
    // Ties the signature to the records themselves: the download's id and the SHA-256 of the run's
    // slots come from the session, not from the caller.
    const CEvidence kept = m_pShown->EvidenceOf(verdict.run.nFirstSlot, verdict.run.nLastSlot);
    CVerdictEvidence evidence;
    evidence.nDownloadId = kept.nDownloadId;
    evidence.strRunSha256 = kept.strRunSha256;
    CArchive* pArchive = m_pShown->Archive(strText);
    CSignatureRow row;
    bool bSigned = false;
    if (pArchive != nullptr)
        RunBeside([&] {
            bSigned =
                ::SignVerdict(*pArchive, verdict, evidence, strMeaning, strPassword, row, strText);
        });
    if (!bSigned)
        return false;
    strText = SignatureText(row, true);
    // The report shows the signature: the evidence again, with the signatures as kept now.
    auto pEvidence = std::make_shared<CArchivedRecords>();
    // A new object is filled instead of changing the one sent earlier, which receivers may still
    // hold through their shared pointer.
    pEvidence->nDownloadId = m_pShown->ShownDownload();
    pEvidence->records = m_pShown->ShownRecords();
    std::string strError;
    // Set without asking the archive, unlike in RereadEvidence: this point is reached only after a
    // signature has been made.
    pEvidence->bAccessControlled = true;
    // Errors of these two reads do not change the result, because the signature is already kept;
    // they just leave the evidence with less in it.
    ReadSignatures(*pArchive, pEvidence->nDownloadId, pEvidence->signatures, strError);
    ReadRunPlans(*pArchive, pEvidence->nDownloadId, pEvidence->records, pEvidence->runPlans,
                 strError);
    emit evidenceChanged(pEvidence);
    return true;
}

// Sends the evidence of the download on show once more, with signatures and run plans as the
// archive holds them now. It does nothing while a read runs, or when the records on show have no
// download id.
void CPelkorVexloSoftwareDoc::RereadEvidence() {
    if (m_hReadThread != 0 || m_pShown == nullptr || m_pShown->ShownDownload() == 0)
        return;
    std::string strError;
    CArchive* pArchive = m_pShown->Archive(strError);
    if (pArchive == nullptr)
        return;
    auto pEvidence = std::make_shared<CArchivedRecords>();
    pEvidence->nDownloadId = m_pShown->ShownDownload();
    pEvidence->records = m_pShown->ShownRecords();
    // The test is whether the question could be answered, not whether the answer was yes:
    // signatures are read from an archive without access control too.
    if (pArchive->ReadControlled(pEvidence->bAccessControlled, strError))
        ReadSignatures(*pArchive, pEvidence->nDownloadId, pEvidence->signatures, strError);
    ReadRunPlans(*pArchive, pEvidence->nDownloadId, pEvidence->records, pEvidence->runPlans,
                 strError);
    emit evidenceChanged(pEvidence);
}

// Signs the whole download, so no slots or hash are passed, just its id. Unlike SignVerdict it
// sends no evidence; RereadEvidence does that.
bool CPelkorVexloSoftwareDoc::SignDownload(const std::string& strMeaning,
                                           const std::string& strPassword, std::string& strText) {
    if (m_hReadThread != 0 || m_pShown == nullptr || m_pShown->ShownDownload() == 0) {
        strText = "Only a download that the archive keeps can be signed.";
        return false;
    }
    CArchive* pArchive = m_pShown->Archive(strText);
    CSignatureRow row;
    bool bSigned = false;
    const std::int64_t nDownload = m_pShown->ShownDownload();
    if (pArchive != nullptr)
        RunBeside([&] {
            bSigned = ::SignDownload(*pArchive, nDownload, strMeaning, strPassword, row, strText);
        });
    if (!bSigned)
        return false;
    strText = SignatureText(row, true);
    return true;
}

// True when the download bears a review but no approval: reviewed alone gives true, reviewed and
// approved gives false, unsigned gives false. It is also false during a read or when the
// signatures cannot be read.
bool CPelkorVexloSoftwareDoc::ShownDownloadAwaitsApproval() {
    std::string strError;
    CArchive* pArchive =
        m_hReadThread == 0 && m_pShown != nullptr ? m_pShown->Archive(strError) : nullptr;
    std::vector<CSignatureRow> rows;
    if (pArchive == nullptr || m_pShown->ShownDownload() == 0 ||
        !ReadSignatures(*pArchive, m_pShown->ShownDownload(), rows, strError))
        return false;
    bool bReviewed = false, bApproved = false;
    // Signatures on single verdicts and those with a text in strForged are passed over, so a
    // forged approval does not end the waiting.
    for (const CSignatureRow& row : rows)
        if (row.strSubject == SIGNED_DOWNLOAD && row.strForged.empty()) {
            bReviewed = bReviewed || row.strMeaning == MEANING_REVIEWED;
            bApproved = bApproved || row.strMeaning == MEANING_APPROVED;
        }
    return bReviewed && !bApproved;
}

// Reads from the counter session's archive, whichever download is on show. The outputs are filled
// through references inside RunBeside, so they must stay alive and untouched until it returns.
CReviewRead CPelkorVexloSoftwareDoc::ReadReviewQueue(const CReviewFilter& filter,
                                                     std::vector<CReviewItem>& queue,
                                                     std::string& strUser, CRole& role,
                                                     std::string& strError) {
    if (m_hReadThread != 0) {
        strError = "the review queue is read once the download has ended";
        return CReviewRead::Failed;
    }
    CArchive* pArchive = m_pCounter->Archive(strError);
    if (pArchive == nullptr)
        return CReviewRead::Failed;
    CReviewRead read = CReviewRead::Failed;
    RunBeside([&] { read = ::ReadReviewQueue(*pArchive, filter, queue, strUser, role, strError); });
    return read;
}

// Follows ReadReviewQueue: refused during a read, then run through RunBeside on the counter
// session's archive.
bool CPelkorVexloSoftwareDoc::ReadBatchRecord(const std::string& strBatch, CBatchRecord& record,
                                              std::string& strError) {
    if (m_hReadThread != 0) {
        strError = "the batch's record is read once the download has ended";
        return false;
    }
    CArchive* pArchive = m_pCounter->Archive(strError);
    if (pArchive == nullptr)
        return false;
    bool bRead = false;
    RunBeside([&] { bRead = ::ReadBatchRecord(*pArchive, strBatch, record, strError); });
    return bRead;
}

// An archive that does not open comes back as Failed with its reason, so the caller handles it
// like any other entry that was not kept.
CLogOutcome CPelkorVexloSoftwareDoc::LogBatchRecord(const std::string& strDetails) {
    std::string strError;
    CArchive* pArchive = m_pCounter->Archive(strError);
    if (pArchive == nullptr)
        return {CLogResult::Failed, strError};
    return LogEvent(*pArchive, "print", 0, strDetails);
}

// The 0 stands where other calls pass a download's id, so neither list is tied to the one on show.
// Events are read first; if the signatures then fail, the result is false although events is
// already filled.
bool CPelkorVexloSoftwareDoc::ReadAuditTrail(std::vector<CEventRow>& events,
                                             std::vector<CSignatureRow>& signatures,
                                             std::string& strError) {
    if (m_hReadThread != 0) {
        strError = "The audit trail is read once the download has ended.";
        return false;
    }
    CArchive* pArchive = m_pCounter->Archive(strError);
    return pArchive != nullptr && ::ReadAuditTrail(*pArchive, 0, events, strError) &&
           ReadSignatures(*pArchive, 0, signatures, strError);
}

// Reads the trail again instead of taking rows from the caller, so the signature is made over the
// entries that the archive holds at this moment.
bool CPelkorVexloSoftwareDoc::SignAuditReview(const CEventFilter& filter,
                                              const std::string& strPassword,
                                              std::string& strText) {
    CArchive* pArchive = m_pCounter->Archive(strText);
    std::vector<CEventRow> events;
    if (pArchive == nullptr || m_hReadThread != 0 ||
        !::ReadAuditTrail(*pArchive, 0, events, strText))
        return false;
    CSignatureRow row;
    bool bSigned = false;
    RunBeside(
        [&] { bSigned = ::SignAuditReview(*pArchive, filter, events, strPassword, row, strText); });
    if (!bSigned)
        return false;
    strText = SignatureText(row, true);
    return true;
}

CLogOutcome CPelkorVexloSoftwareDoc::LogAuditExport(const std::string& strDetails) {
    return m_pCounter->LogArchiveExport(strDetails + " by VexloSoft " + VEXLO_VERSION);
}

// A download concerns the counter, so its own session is asked. Other actions concern the records
// on show and are asked of their session, or of the counter's when no kept download is shown.
bool CPelkorVexloSoftwareDoc::Allows(CAction action, std::string& strWhy) {
    CCounterSession* pSession =
        action == CAction::Download || m_pShown == nullptr ? m_pCounter.get() : m_pShown;
    return pSession->Allows(action, strWhy);
}

// True means refused and already told to the user, so callers just return. The full stop is added
// here: with the reason "no log-in", a refused print reads "Nothing was printed: no log-in."
bool CPelkorVexloSoftwareDoc::RefusedUpFront(CAction action) {
    std::string strWhy;
    if (Allows(action, strWhy))
        return false;
    const char* pszNothing = action == CAction::Download ? "Nothing was read: "
                             : action == CAction::Print  ? "Nothing was printed: "
                                                         : "Nothing was saved: ";
    ShowMessageBox(QString::fromStdString(pszNothing + strWhy + "."), MB_OK_EXCLAMATION);
    return true;
}

void CPelkorVexloSoftwareDoc::OnReadData() {
    if (m_hReadThread != 0 || RefusedUpFront(CAction::Download))
        return;                                // one read worker at a time
    CCommFuntion::Connect(m_pCounter->Usb());  // the worker's own connect replaces this one
    // The worker sends this title when it is done; an empty one marks records that come from the
    // counter and not from an opened archive.
    m_strWorkerTitle.clear();
    StartReadWorker(m_pCounter.get(), &CPelkorVexloSoftwareDoc::ReadDataThread);
}

// Opens a second session whose source is the archive, such as "archive:12" for download 12, and
// lets ReadDataThread read it as it reads a counter. The session is opened before anything on show
// is dropped, so a failure leaves the window as it was. A running save is refused as well, since
// m_pSavedShown may point to the session replaced here.
bool CPelkorVexloSoftwareDoc::OpenArchivedDownload(std::int64_t nId, const QString& strTitle,
                                                   std::string& strError) {
    if (m_hReadThread != 0 || m_hSaveThread != 0) {
        strError = "a download or an export is running";
        return false;
    }
    std::unique_ptr<CCounterSession> pSession =
        CCounterSession::Open("archive:" + std::to_string(nId), m_pCounter->ArchiveUri(), true,
                              std::string("VexloSoft ") + VEXLO_VERSION, strError);
    if (!pSession)
        return false;
    // The user logged in works on the archived download too.
    std::string strNoArchive;
    if (CArchive* pMine = m_pCounter->Archive(strNoArchive))
        if (CArchive* pOpened = pSession->Archive(strNoArchive))
            pOpened->SetWriteGuard(pMine->WriteGuard());
    // The last worker may have used the session about to be destroyed, so its thread must be fully
    // over first.
    if (m_readWorker.joinable())
        m_readWorker.join();
    // The records shown, and the session they may belong to, go before it is replaced.
    m_pShown = nullptr;
    m_nShownId = 0;
    m_pArchived = std::move(pSession);
    m_strWorkerTitle = strTitle;
    StartReadWorker(m_pArchived.get(), &CPelkorVexloSoftwareDoc::ReadDataThread);
    return true;
}

// Runs on the GUI thread, and the caller must have made sure that no read worker is running. The
// ended thread is joined first, because assigning to a joinable std::thread ends the program. The
// stop flag and the session are set before the thread exists, so the worker finds both ready.
void CPelkorVexloSoftwareDoc::StartReadWorker(CCounterSession* pSession,
                                              void (CPelkorVexloSoftwareDoc::*pfnWork)()) {
    if (m_readWorker.joinable())
        m_readWorker.join();
    m_bStopRequested = false;
    m_pWorkerSession = pSession;
    m_pShown = nullptr;  // the records shown are about to go
    m_nShownId = 0;
    // Must come before the thread starts. Otherwise a quick worker could clear the marker first,
    // and this line would then leave it set with nothing running.
    m_hReadThread = m_nNextThreadId++;
    emit readRunningChanged(true);
    m_readWorker = std::thread(pfnWork, this);
}

// A kept download is announced even while the window is closing, but a failure box is then left
// out. Other archive steps pass in silence.
void CPelkorVexloSoftwareDoc::TellArchiving(const CDownloadOutcome& outcome) {
    if (outcome.archive == CArchiveStep::Archived) {
        const std::int64_t nId = outcome.nDownloadId;
        // Copied out of outcome, which lives on the worker's stack and may be gone when the posted
        // signal runs.
        const QString strWhere = QString::fromStdString(outcome.strArchiveText);
        PostToGuiThread(this, [this, nId, strWhere] { emit downloadArchived(nId, strWhere); });
        // Each line of the notice gets its full stop: "a\nb" is shown as "a.\nb."
        if (!outcome.strNotice.empty())
            ShowMessageBox(QStringLiteral("The download was archived.\n") +
                               QString::fromStdString(outcome.strNotice)
                                   .replace(QLatin1Char('\n'), QStringLiteral(".\n")) +
                               QLatin1Char('.'),
                           MB_OK_EXCLAMATION);
    } else if (outcome.archive == CArchiveStep::Failed && !StopRequested()) {
        ShowMessageBox(QString::fromStdString(outcome.strArchiveText) +
                           QStringLiteral("\nThe records stay in the window: Save All exports "
                                          "them."),
                       MB_OK_EXCLAMATION);
    }
}

// Works alike for the counter and an archived download, since both are reached through
// m_pWorkerSession. Its path is connect and count, clear the panes, download, tell what the
// archive did, send the evidence, then set the final state. Message boxes appear at several
// points, so the marker can stay set long after the data has arrived.
void CPelkorVexloSoftwareDoc::ReadDataThread() {
    CCounterSession& session = *m_pWorkerSession;
    CUsbIF& usb = session.Usb();
    // Boxes and window changes are skipped once the window is closing.
    const auto Report = [this](const char* pszText) {
        if (!StopRequested())
            ShowMessageBox(QString::fromLatin1(pszText), MB_OK_EXCLAMATION);
    };
    const auto SetState = [this](int nCode) {
        if (!StopRequested())
            SetUiState(nCode);
    };

    int nRecords = 0;
    const CCounterCheck check = ConnectAndCount(usb, true, nRecords);
    if (check != CCounterCheck::Ready) {
        if (check == CCounterCheck::NoData && !StopRequested()) {
            // The counter holds nothing: no earlier download's rows may stay as if they were
            // its records.
            SendToGuiThread(this, [this] {
                g_nRecordCount = 0;
                g_bDataUnsaved = false;
                emit recordsCleared();
            });
        }
        Report(CounterCheckText(check));
        SetState(UI_READ_FAILED);
    } else {
        // Waits until the panes have let go of their rows, because the download then replaces the
        // store that they show.
        SendToGuiThread(this, [this] { emit recordsCleared(); });
        g_bDataUnsaved = false;
        SetState(UI_READING);
        // Qt stacks override cursors, so this needs exactly one restore. That is posted right
        // after the download, before any branch on its result.
        PostToGuiThread(this, [] { QApplication::setOverrideCursor(Qt::WaitCursor); });
        CGuiDownloadObserver observer(this, m_bStopRequested);
        // Reported done only once it is kept: a failed or stopped download keeps what arrived.
        const CDownloadOutcome outcome = session.Download(observer);
        PostToGuiThread(this, [] { QApplication::restoreOverrideCursor(); });
        TellArchiving(outcome);
        const bool bRead = outcome.end == CDownloadEnd::Complete;
        // A kept download's records are the evidence: archived now, or opened from the archive.
        if (bRead && session.ShownDownload() != 0) {
            auto pEvidence = std::make_shared<CArchivedRecords>();
            pEvidence->nDownloadId = session.ShownDownload();
            pEvidence->records = session.ShownRecords();
            std::string strError;
            if (CArchive* pArchive = session.Archive(strError);
                pArchive != nullptr &&
                pArchive->ReadControlled(pEvidence->bAccessControlled, strError)) {
                ReadSignatures(*pArchive, pEvidence->nDownloadId, pEvidence->signatures, strError);
                ReadRunPlans(*pArchive, pEvidence->nDownloadId, pEvidence->records,
                             pEvidence->runPlans, strError);
            }
            CCounterSession* pSession = &session;
            // The pointer and the id are set on the GUI thread, where the commands read them, and
            // just before the signal, so a receiver already finds the new session. The lambda
            // shares ownership of the evidence and keeps it alive until then.
            PostToGuiThread(this, [this, pEvidence, pSession] {
                m_pShown = pSession;
                m_nShownId = pEvidence->nDownloadId;
                emit evidenceChanged(pEvidence);
            });
        }
        if (!bRead) {
            Report("Failed to read records!");
            SetState(UI_READ_FAILED);
        } else if (!StopRequested()) {
            SetState(UI_READ_DONE);
            // A copy, because the next command may change the member before the posted call runs.
            const QString strTitle = m_strWorkerTitle;
            PostToGuiThread(this, [this, strTitle] { emit titleChanged(strTitle); });
        }
    }
    // Records from a download that broke off partway count too: they can still be exported.
    if (g_nRecordCount > 0)
        g_bDataUnsaved = true;
    PostToGuiThread(this, [this] { emit readRunningChanged(false); });
    // Must stay last. At zero the GUI thread may join this worker to start the next one, and a
    // SendToGuiThread after this point would then wait for a thread that waits for it.
    m_hReadThread = 0;
}

void CPelkorVexloSoftwareDoc::OnSaveAll() {
    if (m_hSaveThread == 0 && !RefusedUpFront(CAction::Export))
        StartSaveWorker(SAVE_ALL);
}

// The dialog runs its own event loop, in which another save could begin, so StartSaveWorker tests
// the marker again.
void CPelkorVexloSoftwareDoc::OnSaveSelect() {
    if (m_hSaveThread != 0 || RefusedUpFront(CAction::Export))
        return;
    CSaveDataDlg dialog(m_pDialogParent);
    if (dialog.exec() == QDialog::Accepted)
        StartSaveWorker(SAVE_SELECT);
}

void CPelkorVexloSoftwareDoc::StartSaveWorker(int nMode) {
    if (m_hSaveThread != 0)
        return;  // one save worker at a time
    if (m_saveWorker.joinable())
        m_saveWorker.join();
    m_nSaveMode = nMode;
    // Taken when the save starts: if m_pShown changes while the dialog is open or the file is
    // being written, the export is still logged with the session it was started for.
    m_pSavedShown = m_pShown;
    m_hSaveThread = m_nNextThreadId++;
    m_saveWorker = std::thread(&CPelkorVexloSoftwareDoc::SaveDataThread, this);
}

// Has the path chosen on the GUI thread, then writes the file on this thread, so a long export
// does not block the window. A successful export is then logged with the session noted at the
// start.
void CPelkorVexloSoftwareDoc::SaveDataThread() {
    const auto Ended = [this] { PostToGuiThread(this, [this] { emit saveEnded(); }); };
    // The save-as dialog runs on the GUI thread on the worker's behalf.
    QString strPath;
    // Must wait and not post, since the lambda writes to strPath on this thread's stack.
    SendToGuiThread(this, [this, &strPath] {
        QFileDialog dialog(m_pDialogParent, QString(), QString(),
                           QStringLiteral("DATA FILE(*.csv)"));
        dialog.setObjectName(QStringLiteral("SaveFileDialog"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        // The proposed name lies in the folder of the last file saved (StartFolder).
        dialog.setDirectory(StartFolder(CFileKind::Csv));
        dialog.selectFile(QString::fromStdString(ProposedCsvFileName(LocalTimeNow())));
        if (dialog.exec() == QDialog::Accepted) {
            // In the platform's separators, as the events and messages show it.
            strPath = QDir::toNativeSeparators(dialog.selectedFiles().value(0));
            RememberFolder(CFileKind::Csv, strPath);
        }
    });
    // Empty means that the dialog was cancelled: neither the cursor nor the state was touched, so
    // saveEnded is enough.
    if (strPath.isEmpty()) {
        Ended();
    } else {
        PostToGuiThread(this, [] { QApplication::setOverrideCursor(Qt::WaitCursor); });
        SetUiState(UI_SAVING);
        const bool bAll = m_nSaveMode == SAVE_ALL;
        // The dialog's range counts from 1 and the slots from 0: records 5 to 10 are slots 4 to 9.
        // Save All with 300 records writes slots 0 to 299.
        const int nFirst = bAll ? 0 : g_nStartRecord - 1;
        const int nLast = bAll ? g_nRecordCount - 1 : g_nEndRecord - 1;
        // An earlier file at the path is replaced only once the new one is complete.
        // Only a written file clears the unsaved flag: after a failure closing still asks.
        if (WriteCsvFile(nFirst, strPath.toStdString(), nLast)) {
            g_bDataUnsaved = false;
            const CLogOutcome logged =
                m_pSavedShown == nullptr
                    ? CLogOutcome{CLogResult::NoDownload, std::string()}
                    : m_pSavedShown->LogExport("records " + std::to_string(nFirst + 1) + " to " +
                                               std::to_string(nLast + 1) + " as CSV to " +
                                               strPath.toStdString());
            // The file is already complete, so a log entry that was not kept brings a warning and
            // not a failed save. NoDownload stays silent: those records are in no archive.
            if (logged.result == CLogResult::Failed || logged.result == CLogResult::ReadOnly)
                ShowMessageBox(QStringLiteral("The records were saved, but the archive did not "
                                              "keep the export:\n") +
                                   QString::fromStdString(logged.strText),
                               MB_OK_EXCLAMATION);
        } else {
            ShowMessageBox(QStringLiteral("Failed to save records!"), MB_OK_EXCLAMATION);
        }
        Ended();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        SetUiState(UI_SAVE_DONE);
        PostToGuiThread(this, [] { QApplication::restoreOverrideCursor(); });
    }
    // Last, as in the read worker: from here on the GUI thread may join this thread.
    m_hSaveThread = 0;
}

// Runs its checks and questions on the GUI thread, and a refusal or Cancel at any of them leaves
// the counter's records alone. With an archive, the erase itself goes to BackUpAndEraseThread;
// without one it is done here, and the window waits for it.
void CPelkorVexloSoftwareDoc::OnDeleteAllData() {
    // Refused before anything is asked, as vexlo refuses it: an archived download, an archive
    // that cannot keep the backup, a role that may not erase.
    CUsbIF& usb = m_pCounter->Usb();
    const CEraseCheckOutcome checked = m_pCounter->CheckErase(m_pCounter->ArchivesDownloads(), "");
    if (checked.check != CEraseCheck::Allowed) {
        // An archived download's refusal is shown as it stands. The others get an introduction,
        // and a full stop is added except after a NoBackup text.
        ShowMessageBox(
            checked.check == CEraseCheck::ArchivedDownload
                ? QString::fromStdString(checked.strText)
                : (checked.check == CEraseCheck::NoBackup
                       ? QStringLiteral("Nothing was deleted: the records cannot be "
                                        "backed up.\n")
                       : QStringLiteral("Nothing was deleted: ")) +
                      QString::fromStdString(checked.strText) +
                      (checked.check == CEraseCheck::NoBackup ? QString() : QStringLiteral(".")),
            MB_OK_EXCLAMATION);
        return;
    }
    // The count of the counter, not of the records in the window: those change only when
    // records are downloaded or erased, so that Save All exports what the list shows.
    int nCounterRecords = 0;
    const CCounterCheck check = ConnectAndCount(usb, false, nCounterRecords);
    if (check != CCounterCheck::Ready) {
        // A connection that fails is reported; a count that fails or finds nothing is asked.
        ShowMessageBox(
            QString::fromLatin1(CounterCheckText(check)),
            check == CCounterCheck::NoConnection ? MB_OK_EXCLAMATION : MB_OKCANCEL_EXCLAMATION);
        return;
    }
    // Without an archive, the user is told that the records are kept nowhere.
    if (!m_pCounter->ArchivesDownloads()) {
        if (ShowMessageBox(QStringLiteral("No backup will be made: no archive keeps the "
                                          "downloads (File > Archive Settings), so the erased "
                                          "records are kept nowhere.\nErase without a backup?"),
                           MB_OKCANCEL_EXCLAMATION) == IDCANCEL)
            return;
    }
    for (const char* pszQuestion : ERASE_QUESTIONS) {
        if (ShowMessageBox(QString::fromLatin1(pszQuestion), MB_OKCANCEL_EXCLAMATION) == IDCANCEL)
            return;
    }
    // The command returns while the erase is still to come. Closing the pipes is left to the
    // worker, which uses the same link.
    if (m_pCounter->ArchivesDownloads()) {
        // Every record into the archive first, with the download's progress, on the worker.
        StartReadWorker(m_pCounter.get(), &CPelkorVexloSoftwareDoc::BackUpAndEraseThread);
        return;
    }
    // No archive to witness it: the session erases the counter alone.
    CDownloadObserver nothingToBackUp;
    if (m_pCounter->EraseAfterVerifiedBackup(nothingToBackUp, false).outcome ==
        CEraseOutcome::Erased) {
        ShowMessageBox(QStringLiteral("Records have been deleted successfully!"),
                       MB_OK_EXCLAMATION);
        // Flag and count are reset before the signal, so that receivers already find an empty
        // store.
        g_bDataUnsaved = false;
        g_nRecordCount = 0;
        emit recordsCleared();
        SetUiState(UI_IDLE);
    } else {
        ShowMessageBox(QStringLiteral("Failed to delete records!"), MB_OK_EXCLAMATION);
    }
    usb.ClosePipes();
}

// Runs as the read worker, so its marker also keeps downloads and other archive work out until the
// erase is over. The session does the backup, the check and the erase in one call; this method
// shows the steps and turns the outcome into boxes and a state.
void CPelkorVexloSoftwareDoc::BackUpAndEraseThread() {
    const auto Refuse = [this](const std::string& strWhy) {
        ShowMessageBox(QStringLiteral("Nothing was deleted: ") + QString::fromStdString(strWhy),
                       MB_OK_EXCLAMATION);
    };
    CCounterSession& session = *m_pWorkerSession;
    CUsbIF& usb = session.Usb();
    // The counter was connected and counted for the questions; the backup counts again.
    int nRecords = 0;
    // The user may have taken long over the questions, so the link is made anew and the records
    // are counted again before the old rows go.
    if (ConnectAndCount(usb, true, nRecords) != CCounterCheck::Ready) {
        Refuse("the counter no longer answers.");
    } else {
        SendToGuiThread(this, [this] { emit recordsCleared(); });
        SetUiState(UI_READING);
        PostToGuiThread(this, [] { QApplication::setOverrideCursor(Qt::WaitCursor); });
        CGuiDownloadObserver observer(this, m_bStopRequested);
        const CEraseResult result =
            session.EraseAfterVerifiedBackup(observer, true, [this](CEraseStep step) {
                const QString strStep =
                    step == CEraseStep::BackingUp
                        ? QStringLiteral("Backing up every record into the archive...")
                    : step == CEraseStep::Verifying
                        ? QStringLiteral(
                              "Verifying the backup: reading it back from the archive "
                              "and counting the counter again...")
                        : QStringLiteral("Erasing the counter...");
                PostToGuiThread(this, [this, strStep] { emit eraseStepBegan(strStep); });
            });
        // Done before the boxes below, so the link is not held open while one waits for the user.
        usb.ClosePipes();
        PostToGuiThread(this, [] { QApplication::restoreOverrideCursor(); });
        const std::int64_t nBackup = result.nBackup;
        std::string strError;
        const CArchive* pArchive = session.Archive(strError);
        // A backup that was kept is announced whatever became of the erase, since it is in the
        // archive either way.
        if (nBackup != 0 && pArchive != nullptr) {
            const QString strWhere = QString::fromStdString(pArchive->ShownUri());
            PostToGuiThread(
                this, [this, nBackup, strWhere] { emit downloadArchived(nBackup, strWhere); });
        }
        switch (result.outcome) {
            case CEraseOutcome::BackupFailed:
                if (!StopRequested())
                    Refuse("the backup failed.\n" + result.strReason);
                // The device status tells a failed read of the counter from a failure in a later
                // step, after which the records read are still in the window.
                SetUiState(g_nDeviceStatus == DEVICE_READ_FAILED ? UI_READ_FAILED : UI_READ_DONE);
                if (g_nRecordCount > 0)
                    g_bDataUnsaved = true;
                break;
            // The archive could not note the beginning of the erase, so the counter was left as it
            // was and the records in the window count as unsaved.
            case CEraseOutcome::BeginNotLogged:
                Refuse("the archive did not keep the erase.\n" + result.strReason);
                SetUiState(UI_READ_DONE);
                if (g_nRecordCount > 0)
                    g_bDataUnsaved = true;
                break;
            case CEraseOutcome::EraseFailed:
                ShowMessageBox(QStringLiteral("Failed to delete records!"), MB_OK_EXCLAMATION);
                SetUiState(UI_READ_DONE);
                break;
            // The counter is empty in both cases; EndNotLogged adds a second box about the missing
            // entry. Neither box is left out while the window is closing.
            case CEraseOutcome::Erased:
            case CEraseOutcome::EndNotLogged:
                ShowMessageBox(QStringLiteral("Records have been deleted successfully!\nBacked up "
                                              "as download %1, verified.")
                                   .arg(result.nBackup),
                               MB_OK_EXCLAMATION);
                if (result.outcome == CEraseOutcome::EndNotLogged)
                    ShowMessageBox(
                        QStringLiteral("The archive did not keep the end of the erase:\n") +
                            QString::fromStdString(result.strReason),
                        MB_OK_EXCLAMATION);
                // Waits, so that the count, the flag and the panes have changed before the state
                // becomes idle.
                SendToGuiThread(this, [this] {
                    g_bDataUnsaved = false;
                    g_nRecordCount = 0;
                    emit recordsCleared();
                });
                SetUiState(UI_IDLE);
                break;
        }
    }
    PostToGuiThread(this, [this] { emit readRunningChanged(false); });
    m_hReadThread = 0;
}

void CPelkorVexloSoftwareDoc::LogPrint(const QString& strWhat) {
    LogOutput(strWhat, true);
}

void CPelkorVexloSoftwareDoc::LogExport(const QString& strWhat) {
    LogOutput(strWhat, false);
}

// Called after the print or export has been done, so a failure here can warn but undo nothing.
// Results other than Failed and ReadOnly bring no box.
void CPelkorVexloSoftwareDoc::LogOutput(const QString& strWhat, bool bPrint) {
    if (m_pShown == nullptr)
        return;  // the records printed or exported are in no archive
    const CLogOutcome logged = bPrint ? m_pShown->LogPrint(strWhat.toStdString())
                                      : m_pShown->LogExport(strWhat.toStdString());
    if (logged.result == CLogResult::Failed || logged.result == CLogResult::ReadOnly)
        ShowMessageBox((bPrint ? QStringLiteral("The report was printed, but the archive did not "
                                                "keep the print:\n")
                               : QStringLiteral("The graph was saved, but the archive did not "
                                                "keep the export:\n")) +
                           QString::fromStdString(logged.strText),
                       MB_OK_EXCLAMATION);
}
