// VexloSoft — the window under access control.
#include "app/AccessLock.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QEvent>
#include <QPageSize>
#include <QPrinter>
#include <QStatusBar>
#include <cstdlib>

#include "access/AccessControl.h"
#include "access/qt/AuditTrailDlg.h"
#include "access/qt/LogInDlg.h"
#include "access/qt/ReviewQueueDlg.h"
#include "access/qt/UsersDlg.h"
#include "app/MainFrame.h"
#include "device/TextFormat.h"
#include "device/UtcTime.h"
#include "document/qt/PelkorVexloSoftwareDoc.h"
#include "gui/GuiThread.h"
#include "report/qt/PrintPreview.h"
#include "report/qt/ReportPainter.h"
#include "store/ArchiveUri.h"
#include "store/Identity.h"

namespace {

// The idle time in milliseconds: the archive's rule, or VEXLO_IDLE_LOCK_SECONDS (a test's).
int IdleMilliseconds(int nIdleMinutes) {
    if (const char* pszSeconds = std::getenv("VEXLO_IDLE_LOCK_SECONDS")) {
        const int nSeconds = std::atoi(pszSeconds);
        // Text that is no number reads as 0 and, like a negative number or a whole day and more,
        // falls through to the archive's rule. The largest value taken, 86399 seconds, gives
        // 86399000 ms, which still fits an int.
        if (nSeconds > 0 && nSeconds < 86400)
            return nSeconds * 1000;
    }
    // A rule of 15 minutes gives 15 * 60 * 1000 = 900000 ms.
    return nIdleMinutes * 60 * 1000;
}

}  // namespace

// The frame becomes the QObject parent, so this object is deleted with the frame's other children.
CAccessLock::CAccessLock(CPelkorVexloSoftwareDoc* pDoc, CMainFrame* pFrame)
    : QObject(pFrame), m_pDoc(pDoc), m_pFrame(pFrame) {
    // One timeout gives one call of Lock. The timer is then inactive, so typing into the unlock
    // dialog cannot restart it through eventFilter; StartIdleTimer arms it again after the unlock.
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &CAccessLock::Lock);
    // A filter on the application sees the events of each widget in the GUI thread, so typing in a
    // dialog counts as input just as a click in the frame does.
    qApp->installEventFilter(this);
}

CAccessLock::~CAccessLock() {
    // Taken out while m_idle still exists, because eventFilter reads that timer.
    qApp->removeEventFilter(this);
}

// True means that the caller may go on: a user is logged in, or the archive asks for none. False
// means that the dialog was given up; closing the window is then left to the caller, as ShowUsers
// does.
bool CAccessLock::LogInIfControlled() {
    if (!m_pDoc->LoggedInUser().empty() || !m_pDoc->ArchiveIsControlled())
        return true;
    return LogInUntilDone(QStringLiteral("The archive %1 is under access control: log in with "
                                         "your user id and password.")
                              .arg(QString::fromStdString(MaskPasswords(m_pDoc->ArchiveUri()))));
}

std::string CAccessLock::RulesText() {
    CUserLedger ledger;
    std::string strError;
    // A ledger that cannot be read gives an empty text, so the password dialogs still open, only
    // without the rules. The leading :: is needed: inside the class the plain name finds this
    // method, which takes no argument.
    return m_pDoc->ReadUsers(ledger, strError) ? ::RulesText(ledger.rules) : std::string();
}

// Runs one dialog again and again until a log-in succeeds (true) or the dialog is rejected
// (false). An expired password takes two rounds: LogIn answers MustChange, the dialog then asks
// for old and new, and the next Accepted goes through ChangeOwnPassword.
bool CAccessLock::LogInUntilDone(const QString& strIntro) {
    CLogInDlg dialog(CLogInDlg::CPurpose::LogIn, strIntro, "", m_pFrame);
    while (dialog.exec() == QDialog::Accepted) {
        std::string strText;
        std::string strPassword = dialog.TakePassword();
        if (dialog.AsksForNewPassword()) {
            // A first or expired password: the one typed proves who asks, and the new one
            // logs the user in.
            std::string strNew = dialog.TakeNewPassword();
            const bool bChanged =
                m_pDoc->ChangeOwnPassword(dialog.UserId(), strPassword, strNew, strText);
            // The same length is assigned, so the zeros go over the typed characters in place
            // before the string is freed. It happens ahead of the test of the result, so a refused
            // password is wiped too.
            strPassword.assign(strPassword.size(), '\0');
            strNew.assign(strNew.size(), '\0');
            // A changed password alone does not end the loop: someone must be logged in as well,
            // or the caller would show the window with no user.
            if (bChanged && !m_pDoc->LoggedInUser().empty()) {
                LoggedIn("Your new password is kept. Logged in as " + dialog.UserId() + ".");
                return true;
            }
            dialog.Tell(QString::fromStdString(strText));
            continue;
        }
        const CLogIn result = m_pDoc->LogIn(dialog.UserId(), strPassword, strText);
        strPassword.assign(strPassword.size(), '\0');
        if (result == CLogIn::LoggedIn) {
            LoggedIn(strText);
            return true;
        }
        // MustChange leaves nobody logged in. The dialog is only switched over here; the password
        // is taken afresh from it in the next round, as this copy is already wiped.
        if (result == CLogIn::MustChange)
            dialog.AskForNewPassword(
                QString::fromStdString(strText) +
                    QStringLiteral(" Type the password you have as the old one, then a new one "
                                   "of your own, twice."),
                QString::fromStdString(RulesText()));
        else
            dialog.Tell(QString::fromStdString(strText));
    }
    return false;
}

// Both ways of logging in end here. The idle minutes must be read before StartIdleTimer, which
// computes its time from them.
void CAccessLock::LoggedIn(const std::string& strText) {
    m_pFrame->statusBar()->showMessage(QString::fromStdString(strText), 5000);
    m_nIdleMinutes = m_pDoc->IdleMinutes();
    // The first signature after a log-in asks for the user id too; AskToSign fills it in only once
    // a signature has succeeded.
    m_bSignedBefore = false;
    const std::string strUserId = m_pDoc->LoggedInUser();
    CUserLedger ledger;
    std::string strError;
    QString strShown = QString::fromStdString(strUserId), strRole;
    // The log-in stands even if the ledger cannot be read or lacks the user: userChanged then
    // carries the bare id and an empty role. The count comes before at(), which throws for a
    // missing key.
    if (m_pDoc->ReadUsers(ledger, strError) && ledger.users.count(strUserId) != 0) {
        const CUserState& user = ledger.users.at(strUserId);
        strShown += QStringLiteral(" (%1)").arg(QString::fromStdString(user.strFullName));
        strRole = QString::fromLatin1(RoleName(user.role));
    }
    emit userChanged(QString::fromStdString(strUserId), strShown, strRole);
    StartIdleTimer();
}

// Only panes visible at this moment are remembered, so a dock that the user had closed stays
// closed when ShowPanes brings the others back.
void CAccessLock::HidePanes() {
    m_hidden.clear();
    QList<QWidget*> panes{m_pFrame->centralWidget()};
    for (QDockWidget* pDock : m_pFrame->findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
        panes << pDock;
    for (QDialog* pDialog : m_pFrame->findChildren<QDialog*>())
        if (!pDialog->isModal())
            panes << pDialog;
    // The frame may have no central widget, which puts a null pointer first in the list.
    for (QWidget* pPane : panes)
        if (pPane != nullptr && pPane->isVisible()) {
            // Kept as a QPointer: a pane deleted while it is hidden turns to null, and ShowPanes
            // passes over it.
            m_hidden.emplace_back(pPane);
            pPane->hide();
        }
}

void CAccessLock::ShowPanes() {
    for (const QPointer<QWidget>& pPane : m_hidden)
        if (pPane)
            pPane->show();
    m_hidden.clear();
}

// Ends the log-in, covers the window and waits for the next user. strWhy is the reason given to
// the document's LogOut; strIntro must hold a %1, which takes the id of the user who left.
void CAccessLock::LogOutAndWait(const std::string& strWhy, const QString& strIntro) {
    // Read before LogOut, since the intro below still names this user.
    const std::string strUserId = m_pDoc->LoggedInUser();
    if (strUserId.empty()) {
        ShowMessageBox(QStringLiteral("Nobody is logged in: the archive is not under access "
                                      "control."),
                       MB_OK_EXCLAMATION);
        return;
    }
    // Checked before anything is changed, so a refusal leaves the user logged in and the idle
    // timer running.
    if (m_pDoc->IsReading() || m_pDoc->IsSaving()) {
        ShowMessageBox(QStringLiteral("The user stays logged in until the download or the save "
                                      "has ended."),
                       MB_OK_EXCLAMATION);
        return;
    }
    m_idle.stop();
    std::string strError;
    // A log-out that could not be recorded is told but does not stop the rest: the panes are
    // hidden and a log-in is asked for all the same.
    if (!m_pDoc->LogOut(strWhy, strError))
        ShowMessageBox(QStringLiteral("The log-out is not in the audit trail: ") +
                           QString::fromStdString(strError),
                       MB_OK_EXCLAMATION);
    emit userChanged(QString(), QString(), QString());
    HidePanes();
    // While this is set, Lock returns at once, so no unlock dialog can open over the log-in
    // dialog. LoggedIn already starts the idle timer before the flag is cleared.
    m_bLocked = true;
    const bool bIn = LogInUntilDone(strIntro.arg(QString::fromStdString(strUserId)));
    m_bLocked = false;
    if (!bIn) {
        // The list is dropped instead of shown, so the panes do not come back into view while the
        // window closes.
        m_hidden.clear();
        m_pFrame->close();
        return;
    }
    ShowPanes();
}

void CAccessLock::LogOut() {
    LogOutAndWait("logged out", QStringLiteral("%1 is logged out. The next user logs in with "
                                               "their user id and password; Quit ends the "
                                               "program."));
}

// Takes the same path as LogOut; only the reason handed to the document differs.
void CAccessLock::SwitchUser() {
    LogOutAndWait("switch user", QStringLiteral("%1 is logged out. The next user logs in with "
                                                "their user id and password; Quit ends the "
                                                "program."));
}

void CAccessLock::ChangePassword() {
    const std::string strUserId = m_pDoc->LoggedInUser();
    if (strUserId.empty()) {
        ShowMessageBox(QStringLiteral("Nobody is logged in, so no password can be changed: the "
                                      "archive is not under access control."),
                       MB_OK_EXCLAMATION);
        return;
    }
    // The user id comes from the log-in and is used again in each attempt below, so the change is
    // made for the user logged in whatever the dialog holds.
    CLogInDlg dialog(CLogInDlg::CPurpose::ChangePassword, QString(), strUserId, m_pFrame);
    dialog.AskForNewPassword(
        QStringLiteral("Your password: the one you have, then the new one, twice."),
        QString::fromStdString(RulesText()));
    // A refused change shows its reason in the same dialog and asks again; a rejected dialog
    // leaves the method with the password as it was.
    while (dialog.exec() == QDialog::Accepted) {
        std::string strText;
        std::string strOld = dialog.TakePassword();
        std::string strNew = dialog.TakeNewPassword();
        const bool bChanged = m_pDoc->ChangeOwnPassword(strUserId, strOld, strNew, strText);
        strOld.assign(strOld.size(), '\0');
        strNew.assign(strNew.size(), '\0');
        if (bChanged) {
            // After a change the next signature asks for the user id again along with the new
            // password.
            m_bSignedBefore = false;
            m_pFrame->statusBar()->showMessage(QStringLiteral("The password of %1 is changed.")
                                                   .arg(QString::fromStdString(strUserId)),
                                               10000);
            return;
        }
        dialog.Tell(QString::fromStdString(strText));
    }
}

void CAccessLock::ShowUsers() {
    // Held from the start, because adding the first administrator changes the answer. Further
    // down, bFirst together with a controlled archive shows that it was this dialog that did it.
    const bool bFirst = !m_pDoc->ArchiveIsControlled();
    std::string strWhy;
    // Without access control there are no roles to ask about, so the permission is tested only for
    // an archive that already has users.
    if (!bFirst && !m_pDoc->Allows(CAction::ManageUsers, strWhy)) {
        ShowMessageBox(QStringLiteral("The users are kept by an administrator: ") +
                           QString::fromStdString(strWhy) + QStringLiteral("."),
                       MB_OK_EXCLAMATION);
        return;
    }
    if (bFirst && !m_pDoc->ArchiveSession()->HasArchive()) {
        ShowMessageBox(QStringLiteral("No archive keeps the downloads (Archive Settings...): "
                                      "users are kept in one."),
                       MB_OK_EXCLAMATION);
        return;
    }
    CUsersDlg dialog(bFirst, m_pFrame);
    // Reads the ledger afresh and hands it to the dialog. False means that the reason has been
    // shown, and the dialog keeps what it had; on the first call it is then not opened at all.
    const auto Read = [this, &dialog] {
        CUserLedger ledger;
        std::string strError;
        if (!m_pDoc->ReadUsers(ledger, strError)) {
            ShowMessageBox(QString::fromStdString(strError), MB_OK_EXCLAMATION);
            return false;
        }
        dialog.SetUsers(ledger, m_pDoc->LoggedInUser());
        return true;
    };
    if (!Read())
        return;
    // The slot runs inside dialog.exec(), so the locals that it holds by reference are still
    // alive, and the connection ends with the dialog. ChangeEnded answers the dialog first; the
    // list is read again only after a change that was made.
    connect(&dialog, &CUsersDlg::changeRequested, this,
            [this, &dialog, &Read](const CUserEntryRow& row, const QString& strPassword) {
                CUserEntryRow change = row;
                std::string strError, strNew = strPassword.toStdString();
                const bool bDone = m_pDoc->ChangeUsers(change, strNew, strError);
                strNew.assign(strNew.size(), '\0');
                dialog.ChangeEnded(bDone, QString::fromStdString(strError));
                if (bDone)
                    Read();
            });
    dialog.exec();
    // The first administrator put the archive under access control: from now on someone is
    // logged in, or the program ends.
    if (bFirst && m_pDoc->ArchiveIsControlled()) {
        // Read again after the dialog, since the anchor shown must be that of the ledger as it is
        // now, with its first user in it.
        CUserLedger ledger;
        std::string strError;
        m_pDoc->ReadUsers(ledger, strError);
        ShowMessageBox(QStringLiteral("The archive is now under access control, for good: every "
                                      "change is made by a user logged in, every event names its "
                                      "user, and verdicts can be signed.\n\nAnchor of its "
                                      "users' ledger: %1\nKeep it outside the archive (in the "
                                      "validation record, on paper): a users' ledger with "
                                      "another anchor was replaced.")
                           .arg(QString::fromStdString(ledger.strAnchor)),
                       MB_OK_EXCLAMATION);
        // The first administrator was added without a log-in, so this asks for one at once. Giving
        // it up closes the program's window.
        if (!LogInIfControlled())
            m_pFrame->close();
    }
}

void CAccessLock::StartIdleTimer() {
    if (m_pDoc->LoggedInUser().empty())
        return;
    // The time given here stays the timer's interval, and the plain start() in eventFilter counts
    // it down anew. With 10 minutes, a key pressed after 9 gives another full 10.
    m_idle.start(IdleMilliseconds(m_nIdleMinutes));
}

bool CAccessLock::eventFilter(QObject* pWatched, QEvent* pEvent) {
    switch (pEvent->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            // Input only prolongs a timer that is running. It must not start one, since the timer
            // rests while the window is locked or nobody is logged in.
            if (m_idle.isActive())
                m_idle.start();  // input: the idle time starts again
            break;
        default:
            break;
    }
    // The base class returns false, so the event goes on to its widget; the filter only watches.
    return QObject::eventFilter(pWatched, pEvent);
}

// Covers the window without ending the log-in: the user stays logged in at the document, and only
// the password is asked for. It does nothing if a log-in or unlock dialog already holds the
// window, or if nobody is logged in.
void CAccessLock::Lock() {
    const std::string strUserId = m_pDoc->LoggedInUser();
    if (m_bLocked || strUserId.empty())
        return;
    m_bLocked = true;
    // Nothing of the records stays in view while the window is locked.
    HidePanes();
    CLogInDlg dialog(
        CLogInDlg::CPurpose::Unlock,
        QStringLiteral("The window locked itself after %1 without input. Your "
                       "password unlocks it.")
            .arg(QString::fromStdString(CountText(m_nIdleMinutes, "minute", "minutes"))),
        strUserId, m_pFrame);
    bool bUnlocked = false;
    while (!bUnlocked && dialog.exec() == QDialog::Accepted) {
        std::string strText;
        std::string strPassword = dialog.TakePassword();
        // Any answer but LoggedIn keeps the window locked and is shown in the dialog, so the only
        // other way out of the loop is to reject the dialog.
        bUnlocked = m_pDoc->Unlock(strPassword, strText) == CLogIn::LoggedIn;
        strPassword.assign(strPassword.size(), '\0');
        if (!bUnlocked)
            dialog.Tell(QString::fromStdString(strText));
    }
    // Cleared before both ways out. Left set, it would make each later Lock return at once, and
    // the window would not lock again.
    m_bLocked = false;
    if (!bUnlocked) {
        // Quit, asked: the log-in ends with its event, and the program as by File > Exit.
        std::string strError;
        if (!m_pDoc->LogOut("quit at the idle lock", strError))
            ShowMessageBox(QString::fromStdString(strError), MB_OK_EXCLAMATION);
        // Three empty strings tell the listeners that nobody is logged in, as in LogOutAndWait.
        emit userChanged(QString(), QString(), QString());
        m_hidden.clear();
        m_pFrame->close();
        return;
    }
    ShowPanes();
    // No new log-in took place, so LoggedIn is not called: the idle minutes and m_bSignedBefore
    // stay as they were, and only the countdown starts anew.
    StartIdleTimer();
}

// Asks for the password and hands it to sign with the meaning chosen, until sign returns true or
// the dialog is rejected. sign fills its last argument either way: with what was signed for the
// status bar, or with the reason for the next round. With bMeaning false the meaning is fixed.
bool CAccessLock::AskToSign(
    const QString& strWhat, bool bMeaning, bool bAwaitsApproval,
    const std::function<bool(const std::string&, const std::string&, std::string&)>& sign) {
    const std::string strUserId = m_pDoc->LoggedInUser();
    if (strUserId.empty()) {
        ShowMessageBox(QStringLiteral("Nobody can sign here: the archive is not under access "
                                      "control. Its first administrator puts it under (vexlo "
                                      "user add ID --role administrator)."),
                       MB_OK_EXCLAMATION);
        return false;
    }
    // What the role may sign is known before anything is asked: a role that may sign nothing is
    // told so, and the meaning offered first is the one the role gives next (an operator's
    // Performed; a reviewer's Reviewed, or Approved once what is signed was reviewed).
    std::string strWhy;
    const bool bReviews = m_pDoc->Allows(CAction::SignReviewed, strWhy);
    // A role that may sign as Reviewed is not asked about Performed. If both are refused, strWhy
    // holds the reason of the second question, and that one is shown.
    if (bMeaning && !bReviews && !m_pDoc->Allows(CAction::SignPerformed, strWhy)) {
        ShowMessageBox(QStringLiteral("Nothing can be signed: ") + QString::fromStdString(strWhy) +
                           QStringLiteral("."),
                       MB_OK_EXCLAMATION);
        return false;
    }
    // An empty user id makes the user type it for the first signature of a log-in; later ones have
    // it filled in. The password is asked for each time.
    CLogInDlg dialog(CLogInDlg::CPurpose::Sign, strWhat,
                     m_bSignedBefore ? strUserId : std::string(), m_pFrame);
    if (bMeaning) {
        // The meanings that the role may not give are refused before the password is asked.
        const CAction actions[3] = {CAction::SignPerformed, CAction::SignReviewed,
                                    CAction::SignApproved};
        // The place in the array is the index in the Meaning box: 0 Performed, 1 Reviewed, 2
        // Approved. The two orders must stay the same, or a refusal would stand at the wrong
        // meaning.
        for (int n = 0; n < 3; ++n) {
            std::string strRefusal;
            if (!m_pDoc->Allows(actions[n], strRefusal))
                dialog.SetMeaningRefusal(n, QStringLiteral("Nothing was signed: %1.")
                                                .arg(QString::fromStdString(strRefusal)));
        }
        // Only the starting choice. An operator who may not review starts at 0; a reviewer starts
        // at 1, or at 2 when bAwaitsApproval says that the review is done.
        dialog.findChild<QComboBox*>(QStringLiteral("Meaning"))
            ->setCurrentIndex(!bReviews         ? 0
                              : bAwaitsApproval ? 2
                                                : 1);
    }
    if (!bMeaning) {
        // Index 1 is Reviewed, and the disabled box keeps it there. The one caller without a
        // meaning, the audit trail, ignores the string passed to its sign function.
        dialog.findChild<QComboBox*>(QStringLiteral("Meaning"))->setCurrentIndex(1);
        dialog.findChild<QComboBox*>(QStringLiteral("Meaning"))->setEnabled(false);
    }
    while (dialog.exec() == QDialog::Accepted) {
        // Compared before the password is taken, so a signature under another id never reaches
        // sign.
        if (dialog.UserId() != strUserId) {
            dialog.Tell(QStringLiteral("Sign as the user logged in, %1.")
                            .arg(QString::fromStdString(strUserId)));
            continue;
        }
        std::string strText;
        std::string strPassword = dialog.TakePassword();
        const bool bSigned = sign(dialog.Meaning(), strPassword, strText);
        strPassword.assign(strPassword.size(), '\0');
        if (bSigned) {
            m_bSignedBefore = true;
            m_pFrame->statusBar()->showMessage(
                QStringLiteral("Signed: ") + QString::fromStdString(strText), 10000);
            return true;
        }
        dialog.Tell(QString::fromStdString(strText));
    }
    return false;
}

void CAccessLock::SignVerdict() {
    CVerdict verdict;
    if (!m_pFrame->ShownVerdict(verdict))
        return;
    // The first arg() fills %1 and %2 in one go, and the second puts in the record, counted from
    // 1: slot 0 is shown as record 1. The approval flag is false here, so a reviewer starts at
    // Reviewed.
    AskToSign(QStringLiteral("Sign the %1 verdict (%2) of record %3 with your password: the "
                             "signature keeps your name, the time and its meaning, bound to the "
                             "verdict and its records.")
                  .arg(QString::fromLatin1(StandardTitle(verdict.standard)),
                       QString::fromLatin1(OutcomeText(verdict.outcome)))
                  .arg(verdict.nSlot + 1),
              true, false,
              [this, &verdict](const std::string& strMeaning, const std::string& strPassword,
                               std::string& strText) {
                  return m_pDoc->SignVerdict(verdict, strMeaning, strPassword, strText);
              });
}

void CAccessLock::SignDownload() {
    // 0 stands for a download that no archive keeps. Any other number goes into the text of the
    // dialog; SignDownload is not given it and works on what the document holds.
    const std::int64_t nDownload = m_pDoc->ShownArchivedDownload();
    if (nDownload == 0) {
        ShowMessageBox(QStringLiteral("Only what the archive keeps is signed: this download is in "
                                      "no archive (open one with File > Open...)."),
                       MB_OK_EXCLAMATION);
        return;
    }
    AskToSign(QStringLiteral("Sign download %1, its records as a whole, with your password: the "
                             "signature keeps your name, the time and its meaning, bound to the "
                             "SHA-256 of every record.")
                  .arg(nDownload),
              true, m_pDoc->ShownDownloadAwaitsApproval(),
              [this](const std::string& strMeaning, const std::string& strPassword,
                     std::string& strText) {
                  return m_pDoc->SignDownload(strMeaning, strPassword, strText);
              });
}

// Shows the queue and acts on the choice after the dialog has closed. Read fills the list at the
// start and again on request; if the first read fails, the dialog is not opened.
void CAccessLock::ShowReviewQueue() {
    CReviewQueueDlg dialog(m_pFrame);
    const auto Read = [this, &dialog] {
        CReviewFilter filter;
        QString strWhy;
        // The filter comes from the dialog's own fields, even for the first read. One that cannot
        // be used is told with its reason, and the list stays as it was.
        if (!dialog.Filter(filter, strWhy)) {
            ShowMessageBox(strWhy, MB_OK_EXCLAMATION);
            return false;
        }
        std::vector<CReviewItem> queue;
        std::string strUser, strError;
        CRole role = CRole::Operator;
        switch (m_pDoc->ReadReviewQueue(filter, queue, strUser, role, strError)) {
            case CReviewRead::Read:
                dialog.SetQueue(queue,
                                QStringLiteral("%1 (%2)").arg(QString::fromStdString(strUser),
                                                              QString::fromLatin1(RoleName(role))));
                return true;
            case CReviewRead::NotControlled:
                ShowMessageBox(QStringLiteral("The archive is not under access control: nobody "
                                              "signs or reviews in it until it has its first "
                                              "administrator (File > Users...)."),
                               MB_OK_EXCLAMATION);
                return false;
            case CReviewRead::NotLoggedIn:
                ShowMessageBox(QStringLiteral("Nobody is logged in."), MB_OK_EXCLAMATION);
                return false;
            // Only Failed leaves the switch and reaches the message below; the other answers
            // return with their own.
            case CReviewRead::Failed:
                break;
        }
        ShowMessageBox(
            QStringLiteral("The review queue cannot be read: ") + QString::fromStdString(strError),
            MB_OK_EXCLAMATION);
        return false;
    };
    if (!Read())
        return;
    connect(&dialog, &CReviewQueueDlg::readRequested, this, [&Read] { Read(); });
    // A batch record opens on top of the queue, which stays open under it; openRequested instead
    // closes the queue first.
    connect(&dialog, &CReviewQueueDlg::batchRecordRequested, this,
            [this, &dialog](const QString& strBatch) { ShowBatchRecord(strBatch, &dialog); });
    // Three cases in one number: -1 if nothing was opened, 0 for the audit trail, above 0 for the
    // archived download whose record nSlot is to be shown.
    qint64 nDownloadId = -1;
    int nSlot = 0;
    connect(&dialog, &CReviewQueueDlg::openRequested, this,
            [&dialog, &nDownloadId, &nSlot](qint64 nId, int nRecord) {
                nDownloadId = nId;
                nSlot = nRecord;
                // Ends exec(), so the audit trail or the record opens only once the queue is gone.
                dialog.accept();
            });
    dialog.exec();
    if (nDownloadId == 0)
        ShowAuditTrail();
    else if (nDownloadId > 0)
        emit archivedRecordChosen(nDownloadId, nSlot);
}

void CAccessLock::ShowBatchRecord(const QString& strBatch, QWidget* pParent) {
    CBatchRecord record;
    std::string strError;
    if (!m_pDoc->ReadBatchRecord(strBatch.toStdString(), record, strError)) {
        ShowMessageBox(QStringLiteral("The batch's record cannot be read: ") +
                           QString::fromStdString(strError),
                       MB_OK_EXCLAMATION);
        return;
    }
    // Name and time are set once, ahead of the preview, so that each painting of the pages carries
    // the same ones, however often the build function runs.
    const std::string strMadeBy =
        m_pDoc->LoggedInUser() + " on " + LocalHost() + ", with VexloSoft";
    const std::string strMadeAt = LocalText(UtcNow());
    // Can be run any number of times: it works from the record read above and does not go back to
    // the archive. As nothing is left to fail, it returns true and leaves the error text alone.
    const CReportBuild build = [&](const CReportTarget& target, ReportLineTable& table,
                                   std::string&) {
        BuildBatchReport(target, record, strMadeBy, strMadeAt, table);
        return true;
    };
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const CPreviewPrint printed = RunPrintPreview(
        printer, pParent, QStringLiteral("BatchRecordPreview"),
        QStringLiteral("Batch record %1").arg(strBatch),
        QStringLiteral("batch-%1.pdf").arg(strBatch), [&build](QPagedPaintDevice& device) {
            std::string strWhy;
            PaintReportPages(device, build, 0, 0, strWhy);
        });
    if (!printed.strError.isEmpty())
        ShowMessageBox(QStringLiteral("Failed to save the batch's record!\n") + printed.strError,
                       MB_OK_EXCLAMATION);
    // A preview that was closed without output leaves no event in the audit trail.
    if (!printed.bPrinted)
        return;
    const CLogOutcome logged =
        m_pDoc->LogBatchRecord("the record of batch " + strBatch.toStdString() + " " +
                               printed.strWhere.toStdString() + " by VexloSoft");
    // The output exists by now, so a failed entry can only be told. Other results of the logging
    // pass without a message.
    if (logged.result == CLogResult::Failed)
        ShowMessageBox(QStringLiteral("The batch's record is not in the audit trail: ") +
                           QString::fromStdString(logged.strText),
                       MB_OK_EXCLAMATION);
}

void CAccessLock::ShowAuditTrail() {
    CAuditTrailDlg dialog(m_pFrame);
    const auto Read = [this, &dialog] {
        std::vector<CEventRow> events;
        std::vector<CSignatureRow> signatures;
        std::string strError;
        if (!m_pDoc->ReadAuditTrail(events, signatures, strError)) {
            ShowMessageBox(QString::fromStdString(strError), MB_OK_EXCLAMATION);
            return false;
        }
        dialog.SetTrail(events, signatures);
        return true;
    };
    if (!Read())
        return;
    // What the user's role may not do here is told at the button, before a password or a file.
    std::string strNoReview, strNoExport;
    // Allows fills the reason while the condition is evaluated, before the branch that reads it.
    // An empty string means that the action is allowed.
    dialog.SetRefusals(
        m_pDoc->Allows(CAction::ReviewAuditTrail, strNoReview)
            ? QString()
            : QStringLiteral("Nothing was signed: %1.").arg(QString::fromStdString(strNoReview)),
        m_pDoc->Allows(CAction::Export, strNoExport)
            ? QString()
            : QStringLiteral("Nothing was saved: %1.").arg(QString::fromStdString(strNoExport)));
    connect(&dialog, &CAuditTrailDlg::reviewRequested, this,
            [this, &dialog, &Read](const CEventFilter& filter) {
                // The count is only for the text: with 40 events read and 12 matching, the dialog
                // speaks of 12. What goes to SignAuditReview is the filter itself.
                int nShown = 0;
                for (const CEventRow& event : dialog.Events())
                    nShown += EventMatches(filter, event) ? 1 : 0;
                if (AskToSign(QStringLiteral("Sign the %1 events shown as Reviewed with your "
                                             "password.")
                                  .arg(nShown),
                              false, false,
                              [this, &filter](const std::string&, const std::string& strPassword,
                                              std::string& strText) {
                                  return m_pDoc->SignAuditReview(filter, strPassword, strText);
                              }))
                    Read();
            });
    connect(&dialog, &CAuditTrailDlg::exported, this, [this, &Read](const QString& strWhat) {
        const CLogOutcome outcome = m_pDoc->LogAuditExport(strWhat.toStdString());
        if (outcome.result == CLogResult::Failed)
            ShowMessageBox(QStringLiteral("The export is not in the audit trail: ") +
                               QString::fromStdString(outcome.strText),
                           MB_OK_EXCLAMATION);
        // Read again even if the logging failed, so that the dialog shows the trail as it now
        // stands, with the export's own event if it was kept.
        Read();
    });
    dialog.exec();
}
