// VexloSoft — the window under access control.
#include "app/AccessLock.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QStatusBar>
#include <cstdlib>

#include "access/AccessControl.h"
#include "access/qt/AuditTrailDlg.h"
#include "access/qt/LogInDlg.h"
#include "app/MainFrame.h"
#include "document/qt/PelkorVexloSoftwareDoc.h"
#include "gui/GuiThread.h"

namespace {

// The idle time in milliseconds: the archive's rule, or VEXLO_IDLE_LOCK_SECONDS (a test's).
int IdleMilliseconds(int nIdleMinutes) {
    if (const char* pszSeconds = std::getenv("VEXLO_IDLE_LOCK_SECONDS")) {
        const int nSeconds = std::atoi(pszSeconds);
        if (nSeconds > 0 && nSeconds < 86400)
            return nSeconds * 1000;
    }
    return nIdleMinutes * 60 * 1000;
}

}  // namespace

CAccessLock::CAccessLock(CPelkorVexloSoftwareDoc* pDoc, CMainFrame* pFrame)
    : QObject(pFrame), m_pDoc(pDoc), m_pFrame(pFrame) {
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &CAccessLock::Lock);
    qApp->installEventFilter(this);
}

CAccessLock::~CAccessLock() {
    qApp->removeEventFilter(this);
}

bool CAccessLock::LogInIfControlled() {
    if (!m_pDoc->LoggedInUser().empty() || !m_pDoc->ArchiveIsControlled())
        return true;
    CLogInDlg dialog(CLogInDlg::CPurpose::LogIn,
                     QStringLiteral("The archive %1 is under access control: log in with your "
                                    "user id and password.")
                         .arg(QString::fromStdString(m_pDoc->ArchiveUri())),
                     "", m_pFrame);
    while (dialog.exec() == QDialog::Accepted) {
        std::string strText;
        std::string strPassword = dialog.TakePassword();
        const CLogIn result = m_pDoc->LogIn(dialog.UserId(), strPassword, strText);
        strPassword.assign(strPassword.size(), '\0');
        if (result == CLogIn::LoggedIn) {
            m_pFrame->statusBar()->showMessage(QString::fromStdString(strText), 5000);
            m_nIdleMinutes = m_pDoc->IdleMinutes();
            StartIdleTimer();
            return true;
        }
        dialog.Tell(QString::fromStdString(
            result == CLogIn::MustChange
                ? strText + " Choose it with: vexlo user passwd --login " + dialog.UserId()
                : strText));
    }
    return false;
}

void CAccessLock::StartIdleTimer() {
    if (m_pDoc->LoggedInUser().empty())
        return;
    m_idle.start(IdleMilliseconds(m_nIdleMinutes));
}

bool CAccessLock::eventFilter(QObject* pWatched, QEvent* pEvent) {
    switch (pEvent->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            if (m_idle.isActive())
                m_idle.start();  // input: the idle time starts again
            break;
        default:
            break;
    }
    return QObject::eventFilter(pWatched, pEvent);
}

void CAccessLock::Lock() {
    const std::string strUserId = m_pDoc->LoggedInUser();
    if (m_bLocked || strUserId.empty())
        return;
    m_bLocked = true;
    // Nothing of the records stays in view while the window is locked.
    QWidget* pCentral = m_pFrame->centralWidget();
    const bool bShown = pCentral != nullptr && pCentral->isVisible();
    if (pCentral != nullptr)
        pCentral->hide();
    CLogInDlg dialog(CLogInDlg::CPurpose::Unlock,
                     QStringLiteral("The window locked itself after %1 minutes without input. "
                                    "Your password unlocks it.")
                         .arg(m_nIdleMinutes),
                     strUserId, m_pFrame);
    bool bUnlocked = false;
    while (!bUnlocked && dialog.exec() == QDialog::Accepted) {
        std::string strText;
        std::string strPassword = dialog.TakePassword();
        bUnlocked = m_pDoc->Unlock(strPassword, strText) == CLogIn::LoggedIn;
        strPassword.assign(strPassword.size(), '\0');
        if (!bUnlocked)
            dialog.Tell(QString::fromStdString(strText));
    }
    m_bLocked = false;
    if (!bUnlocked) {
        // Quit, asked: the log-in ends with its event, and the program as by File > Exit.
        std::string strError;
        if (!m_pDoc->LogOut("quit at the idle lock", strError))
            ShowMessageBox(QString::fromStdString(strError), MB_OK_EXCLAMATION);
        m_pFrame->close();
        return;
    }
    if (pCentral != nullptr && bShown)
        pCentral->show();
    StartIdleTimer();
}

bool CAccessLock::AskToSign(
    const QString& strWhat, bool bMeaning,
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
    // told so, and the meaning offered first is the one the role gives (a reviewer's, Reviewed).
    std::string strWhy;
    const bool bReviews = m_pDoc->Allows(CAction::SignReviewed, strWhy);
    if (bMeaning && !bReviews && !m_pDoc->Allows(CAction::SignPerformed, strWhy)) {
        ShowMessageBox(QStringLiteral("Nothing can be signed: ") + QString::fromStdString(strWhy) +
                           QStringLiteral("."),
                       MB_OK_EXCLAMATION);
        return false;
    }
    CLogInDlg dialog(CLogInDlg::CPurpose::Sign, strWhat,
                     m_bSignedBefore ? strUserId : std::string(), m_pFrame);
    if (bMeaning)
        dialog.findChild<QComboBox*>(QStringLiteral("Meaning"))->setCurrentIndex(bReviews ? 1 : 0);
    if (!bMeaning) {
        dialog.findChild<QComboBox*>(QStringLiteral("Meaning"))->setCurrentIndex(1);
        dialog.findChild<QComboBox*>(QStringLiteral("Meaning"))->setEnabled(false);
    }
    while (dialog.exec() == QDialog::Accepted) {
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
    AskToSign(QStringLiteral("Sign the %1 verdict (%2) of record %3 with your password: the "
                             "signature keeps your name, the time and its meaning, bound to the "
                             "verdict and its records.")
                  .arg(QString::fromLatin1(StandardTitle(verdict.standard)),
                       QString::fromLatin1(OutcomeText(verdict.outcome)))
                  .arg(verdict.nSlot + 1),
              true,
              [this, &verdict](const std::string& strMeaning, const std::string& strPassword,
                               std::string& strText) {
                  return m_pDoc->SignVerdict(verdict, strMeaning, strPassword, strText);
              });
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
    dialog.SetRefusals(
        m_pDoc->Allows(CAction::ReviewAuditTrail, strNoReview)
            ? QString()
            : QStringLiteral("Nothing was signed: %1.").arg(QString::fromStdString(strNoReview)),
        m_pDoc->Allows(CAction::Export, strNoExport)
            ? QString()
            : QStringLiteral("Nothing was saved: %1.").arg(QString::fromStdString(strNoExport)));
    connect(&dialog, &CAuditTrailDlg::reviewRequested, this,
            [this, &dialog, &Read](const CEventFilter& filter) {
                int nShown = 0;
                for (const CEventRow& event : dialog.Events())
                    nShown += EventMatches(filter, event) ? 1 : 0;
                if (AskToSign(QStringLiteral("Sign the %1 events shown as Reviewed with your "
                                             "password.")
                                  .arg(nShown),
                              false,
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
        Read();
    });
    dialog.exec();
}
