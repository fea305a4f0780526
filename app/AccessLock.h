// VexloSoft — the window under access control: the log-in at the start (a first or expired
// password changed in place), the lock after the archive's idle time (unlocked by the user's
// password), Log Out and Switch User, the user's own password, File > Users..., and the
// signatures of the verdict or the download shown (the id and password at a log-in's first
// signature, the password alone later).
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

class CMainFrame;
class CPelkorVexloSoftwareDoc;

class CAccessLock : public QObject {
    Q_OBJECT
public:
    CAccessLock(CPelkorVexloSoftwareDoc* pDoc, CMainFrame* pFrame);
    ~CAccessLock() override;

    // When the archive has users and nobody is logged in: the log-in, until a user is or the
    // user quits. False when they quit.
    bool LogInIfControlled();
    bool IsLocked() const { return m_bLocked; }

public slots:
    // The window locked: its panes hidden until the user's password unlocks it (Quit closes
    // the program).
    void Lock();
    void SignVerdict();
    void SignDownload();
    // View > Audit Trail: the events, the reviews, Mark Reviewed... and the exports.
    void ShowAuditTrail();
    // View > Review Queue...: what awaits the user logged in; an entry opens its download, or
    // the audit trail.
    void ShowReviewQueue();
    // The batch's record previewed, printed or saved as PDF (in the audit trail), over pParent.
    void ShowBatchRecord(const QString& strBatch, QWidget* pParent);
    // File > Users...: an administrator's changes of the users and rules (in an archive without
    // users, its first administrator, who then logs in).
    void ShowUsers();
    // File > Change Password...: the user's own, the old one proving who asks.
    void ChangePassword();
    // File > Log Out and Switch User...: the log-in ends with its event, the panes hide, and
    // the window waits for the next log-in (Quit ends the program).
    void LogOut();
    void SwitchUser();

signals:
    // An entry of the review queue opened: record nSlot (from 0) of archived download
    // nDownloadId is to be shown.
    void archivedRecordChosen(qint64 nDownloadId, int nSlot);
    // The user logged in (strId "op", strShown "op (Oskar Operator)", strRole "operator");
    // empty: nobody.
    void userChanged(const QString& strId, const QString& strShown, const QString& strRole);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // The log-in dialog until a user is logged in or the user quits; strIntro says why.
    bool LogInUntilDone(const QString& strIntro);
    // After a log-in: the idle time, the user named, a first signature asks for the id again.
    void LoggedIn(const std::string& strText);
    void LogOutAndWait(const std::string& strWhy, const QString& strIntro);
    // The central widget, the docks and the modeless dialogs (Data Info) hidden while nobody
    // may see the records, and shown again as they were.
    void HidePanes();
    void ShowPanes();
    std::string RulesText();
    void StartIdleTimer();
    // The password dialog of a signature (the id too at the session's first); the password
    // given to sign, which returns false with the reason to show for another try.
    // bAwaitsApproval: what is signed carries a Reviewed and no Approved, which is what a
    // reviewer gives next.
    bool AskToSign(
        const QString& strWhat, bool bMeaning, bool bAwaitsApproval,
        const std::function<bool(const std::string& strMeaning, const std::string& strPassword,
                                 std::string& strText)>& sign);

    CPelkorVexloSoftwareDoc* m_pDoc;
    CMainFrame* m_pFrame;
    QTimer m_idle;
    bool m_bLocked = false;
    std::vector<QPointer<QWidget>> m_hidden;
    bool m_bSignedBefore = false;  // this session's first signature asks for the id too
    // The archive's idle time, read at the log-in: never read again while a download may be
    // using the archive's connection.
    int m_nIdleMinutes = 15;
};
