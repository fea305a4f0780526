// VexloSoft — the window under access control: the log-in at the start, the lock after the
// archive's idle time (unlocked by the user's password), and the signature of the verdict shown
// (the id and password at the session's first signature, the password alone later).
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <string>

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
    // View > Audit Trail: the events, the reviews, Mark Reviewed... and the exports.
    void ShowAuditTrail();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void StartIdleTimer();
    // The password dialog of a signature (the id too at the session's first); the password
    // given to sign, which returns false with the reason to show for another try.
    bool AskToSign(
        const QString& strWhat, bool bMeaning,
        const std::function<bool(const std::string& strMeaning, const std::string& strPassword,
                                 std::string& strText)>& sign);

    CPelkorVexloSoftwareDoc* m_pDoc;
    CMainFrame* m_pFrame;
    QTimer m_idle;
    bool m_bLocked = false;
    bool m_bSignedBefore = false;  // this session's first signature asks for the id too
    // The archive's idle time, read at the log-in: never read again while a download may be
    // using the archive's connection.
    int m_nIdleMinutes = 15;
};
