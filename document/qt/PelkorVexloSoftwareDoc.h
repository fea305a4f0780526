// VexloSoft — the document: owns the counter session (and the session of a download opened from
// the archive), runs their operations on worker threads, and tells what happened through its
// signals.
#pragma once

#include <QObject>
#include <atomic>
#include <memory>
#include <thread>

#include "access/AccessControl.h"
#include "access/AuditFilter.h"
#include "access/UserRoles.h"
#include "archive/Archive.h"
#include "session/BatchRecord.h"
#include "session/CounterSession.h"
#include "session/Evidence.h"
#include "session/Reviews.h"
#include "verdict/Verdict.h"

class QWidget;

// Downloaded records not yet exported: set by the read worker when it ends with records,
// cleared when a download starts, after a successful export or erase and for a new document;
// read by the close guard. The document owns it.
extern std::atomic<bool> g_bDataUnsaved;

constexpr int SAVE_ALL = 10;
constexpr int SAVE_SELECT = 11;

class CPelkorVexloSoftwareDoc : public QObject {
    Q_OBJECT
public:
    explicit CPelkorVexloSoftwareDoc(std::unique_ptr<CCounterSession> pCounter);
    // Waits for running workers (pumping the events they may wait for).
    ~CPelkorVexloSoftwareDoc() override;

    // The window over which the document's dialogs (save as, record range) open.
    void SetDialogParent(QWidget* pParent) { m_pDialogParent = pParent; }
    // Where the counter's downloads are archived; bArchiveNamed: the user named that archive
    // (the demo counter is archived only then). From the GUI thread, while no download runs.
    void SetArchiving(const std::string& strArchiveUri, bool bArchiveNamed);
    // A change of the archive setting, logged in the archive that now keeps the downloads.
    [[nodiscard]] CLogOutcome LogSettings(const std::string& strDetails);
    // Ends the user's log-in, with its event saying why; false with the reason when the event
    // could not be kept.
    bool LogOut(const std::string& strWhy, std::string& strError);

    // The archive that keeps the downloads under access control; from the GUI thread. Whether it
    // has users (false too when there is no archive, or it cannot be read).
    bool ArchiveIsControlled();
    // The archive that keeps the downloads, opened if it was not, and what it has to tell once
    // (a file open to others, a connection not verified); each notice is given once.
    std::vector<std::string> TakeArchiveNotices();
    // Logs a user in on it (and on the archived download opened from then on); strText says
    // what happened, for the user. Not while a download runs.
    CLogIn LogIn(const std::string& strUserId, const std::string& strPassword,
                 std::string& strText);
    // The idle lock's unlock: the user logged in, with their password, checked (and logged) on
    // a connection of its own, since a download may be using the session's meanwhile.
    CLogIn Unlock(const std::string& strPassword, std::string& strText);
    std::string LoggedInUser();
    // The user's own new password, the old one proving who asks; the user is logged in on the
    // session afterwards (a first log-in, or an expired password, ends so). Not while a
    // download runs.
    bool ChangeOwnPassword(const std::string& strUserId, const std::string& strOldPassword,
                           const std::string& strNewPassword, std::string& strError);
    // The users and the rules, as the archive's ledger states them, on a connection of its own.
    bool ReadUsers(CUserLedger& ledger, std::string& strError);
    // A change of the users or the rules by the administrator logged in (in an archive without
    // users: its first administrator), with its event, on a connection of its own.
    bool ChangeUsers(CUserEntryRow& row, const std::string& strNewPassword, std::string& strError);
    // The minutes without input after which the window locks (the archive's rule).
    int IdleMinutes();
    // Signs the verdict of the records shown as the user logged in; the report then shows the
    // signature. False, with strText, when nothing was signed.
    bool SignVerdict(const CVerdict& verdict, const std::string& strMeaning,
                     const std::string& strPassword, std::string& strText);

    // The evidence of the archived download shown read again (its signatures, and what the
    // sampling plans of the rooms its runs are assigned to ask), after a change of the rooms:
    // evidenceChanged tells the report.
    void RereadEvidence();

    // Signs the archived download shown, its records as a whole; false, with strText, when
    // nothing was signed.
    bool SignDownload(const std::string& strMeaning, const std::string& strPassword,
                      std::string& strText);

    // Whether the archived download shown carries a Reviewed signature (one that holds) and no
    // Approved.
    bool ShownDownloadAwaitsApproval();

    // What awaits the user logged in (Reviews.h), read beside the GUI thread: each signature's
    // records are read and hashed.
    CReviewRead ReadReviewQueue(const CReviewFilter& filter, std::vector<CReviewItem>& queue,
                                std::string& strUser, CRole& role, std::string& strError);

    // A batch's record (BatchRecord.h), read beside the GUI thread; and its print or PDF in the
    // audit trail.
    bool ReadBatchRecord(const std::string& strBatch, CBatchRecord& record, std::string& strError);
    [[nodiscard]] CLogOutcome LogBatchRecord(const std::string& strDetails);

    // The audit trail of the archive, and its signatures; false with the reason.
    bool ReadAuditTrail(std::vector<CEventRow>& events, std::vector<CSignatureRow>& signatures,
                        std::string& strError);
    // The events that filter matches, signed as Reviewed by the user logged in.
    bool SignAuditReview(const CEventFilter& filter, const std::string& strPassword,
                         std::string& strText);
    // An export of the audit trail, into the audit trail.
    [[nodiscard]] CLogOutcome LogAuditExport(const std::string& strDetails);

    // Nothing downloaded and nothing unsaved: the program's start.
    void OnNewDocument();
    void OnReadData();
    // Save Select exports the range in g_nStartRecord..g_nEndRecord that the range dialog
    // confirms; the caller proposes it first.
    void OnSaveAll();
    void OnSaveSelect();
    // Where the user's role may not do this with what is shown (an administrator's Read Data,
    // Save, Print), the user told so and true, before the counter is touched or a dialog opens.
    bool RefusedUpFront(CAction action);
    // Whether the user's role may do this with what is shown; false with the reason.
    bool Allows(CAction action, std::string& strWhy);
    void OnDeleteAllData();
    // Opens download nId of the archive as a download would arrive (progress, list, report),
    // without the counter; strTitle names it in the window's title. False, with the reason,
    // when it cannot start.
    bool OpenArchivedDownload(std::int64_t nId, const QString& strTitle, std::string& strError);
    const std::string& DeviceUri() const { return m_pCounter->DeviceUri(); }
    const std::string& ArchiveUri() const { return m_pCounter->ArchiveUri(); }
    // The window's archive session: one log-in for its downloads, panes and dialogs.
    const std::shared_ptr<CArchiveSession>& ArchiveSession() const {
        return m_pCounter->ArchiveSession();
    }
    // Where the counter's records shown came from, and why they are kept in no archive.
    QString OriginText() const { return QString::fromStdString(m_pCounter->OriginText()); }
    // The archived download whose records are shown (0: they are in no archive); GUI thread.
    std::int64_t ShownArchivedDownload() const { return m_nShownId; }

    bool IsReading() const { return m_hReadThread != 0; }
    bool IsSaving() const { return m_hSaveThread != 0; }
    // Asks a running download to end at its next record; the worker then shows nothing more.
    void RequestStop() { m_bStopRequested = true; }
    // Waits without time limit for the worker to clear its marker, running the GUI calls it
    // queues meanwhile; true when there was a worker to wait for.
    bool WaitForReadWorker();
    bool WaitForSaveWorker();

public slots:
    // A print or PDF of the records shown (strWhat says which) goes into the audit trail of the
    // archive that holds them; a failure is told.
    void LogPrint(const QString& strWhat);
    // An export other than the CSV files (the Data Graph as an image), the same way.
    void LogExport(const QString& strWhat);

signals:
    // Downloads are kept in the archive at strUri from now on ("none": in none).
    void archiveChanged(const QString& strUri);
    // The availability flags follow state code nCode now. Emitted on the GUI thread.
    void uiStateChanged(int nCode);
    // The read worker started (true) or ended (false): while it runs it writes the store, and
    // nothing may read it. Emitted on the GUI thread, the start before the worker runs.
    void readRunningChanged(bool bRunning);
    // No record is shown any more: before a download replaces the records, once the store is
    // emptied, and after an erase. The worker waits until every receiver has run.
    void recordsCleared();
    // The download of nRecordCount records begins; the worker waits for the receivers.
    void downloadBegan(int nRecordCount);
    // Record nRecord (0-based) arrived, nPercent of the download; at a human rate.
    void downloadProgress(int nRecord, int nPercent);
    // The download ended; bFilled: it completed and the store holds the new records. The
    // worker waits for the receivers.
    void downloadEnded(bool bFilled);
    // A save ended, written, failed or cancelled at its file dialog.
    void saveEnded();
    // The window's title names what is shown: an archived download, or nothing (the counter).
    void titleChanged(const QString& strTitle);
    // A step of Delete All Data began (backing up, verifying, erasing), as the status bar
    // names it.
    void eraseStepBegan(const QString& strStep);
    // The download is kept in the archive at strWhere (passwords masked) as download nId.
    void downloadArchived(qint64 nId, const QString& strWhere);
    // The records shown are archived download pEvidence->nDownloadId (just archived, or opened
    // from the archive): a verdict names it and the SHA-256 of its run's records.
    void evidenceChanged(std::shared_ptr<const CArchivedRecords> pEvidence);

private:
    // A print or an export into the audit trail of the records shown; a failure is told.
    void LogOutput(const QString& strWhat, bool bPrint);
    void ReadDataThread();
    // The erase after its backup: downloads every record into the archive, reads them back,
    // and erases only when all of them match.
    void BackUpAndEraseThread();
    void StartReadWorker(CCounterSession* pSession, void (CPelkorVexloSoftwareDoc::*pfnWork)());
    // The log-in of the counter's session, shared by the archived download opened.
    void ShareLogIn();
    // Tells the window where a download was kept, or the user why it was not.
    void TellArchiving(const CDownloadOutcome& outcome);
    void SaveDataThread();
    void StartSaveWorker(int nMode);
    bool WaitForWorker(std::thread& worker, const std::atomic<unsigned>& marker);
    bool StopRequested() const { return m_bStopRequested; }
    // Sets the availability flags of a state code at once and tells the window; any thread.
    void SetUiState(int nCode);

    std::unique_ptr<CCounterSession> m_pCounter;
    // A download opened from the archive, served as a counter.
    std::unique_ptr<CCounterSession> m_pArchived;
    // What the running read worker reads: the counter, or an archived download.
    CCounterSession* m_pWorkerSession = nullptr;
    QString m_strWorkerTitle;
    QWidget* m_pDialogParent = nullptr;
    // The session whose archived download is shown (GUI thread; null: the records are in no
    // archive), its number, and the session for the save worker: exports and prints go into
    // that download's audit trail.
    CCounterSession* m_pShown = nullptr;
    std::int64_t m_nShownId = 0;
    CCounterSession* m_pSavedShown = nullptr;
    std::thread m_readWorker;
    std::thread m_saveWorker;
    // Non-zero while the worker runs; each worker clears its own as its last act.
    std::atomic<unsigned> m_hReadThread{0};
    std::atomic<unsigned> m_hSaveThread{0};
    // What the next save worker exports: SAVE_ALL or SAVE_SELECT (the dialog's range).
    std::atomic<int> m_nSaveMode{0};
    std::atomic<bool> m_bStopRequested{false};
    unsigned m_nNextThreadId = 1;
};
