// VexloSoft — the window's log-in, unlock and signature dialog.
#include "access/qt/LogInDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/GuiThread.h"

CLogInDlg::CLogInDlg(CPurpose purpose, const QString& strWhat, const std::string& strUserId,
                     QWidget* pParent)
    : QDialog(pParent),
      m_purpose(purpose),
      m_pUserId(new QLineEdit(QString::fromStdString(strUserId), this)),
      m_pPassword(new QLineEdit(this)),
      m_pMeaning(new QComboBox(this)),
      m_pMessage(new QLabel(this)) {
    setObjectName(QStringLiteral("LogInDlg"));
    setWindowTitle(purpose == CPurpose::LogIn    ? QStringLiteral("Log In")
                   : purpose == CPurpose::Unlock ? QStringLiteral("Locked")
                                                 : QStringLiteral("Sign"));
    m_pUserId->setObjectName(QStringLiteral("UserId"));
    m_pUserId->setReadOnly(!strUserId.empty());
    m_pUserId->setMaxLength(32);
    m_pPassword->setObjectName(QStringLiteral("Password"));
    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pPassword->setMaxLength(256);
    m_pMeaning->setObjectName(QStringLiteral("Meaning"));
    m_pMeaning->addItems(
        {QStringLiteral("Performed"), QStringLiteral("Reviewed"), QStringLiteral("Approved")});
    m_pMessage->setObjectName(QStringLiteral("Message"));
    m_pMessage->setWordWrap(true);
    m_pMessage->setStyleSheet(QStringLiteral("color: #a00000"));
    m_pMessage->hide();

    auto* pIntro = new QLabel(strWhat, this);
    pIntro->setWordWrap(true);
    auto* pForm = new QFormLayout;
    if (purpose == CPurpose::Sign)
        pForm->addRow(QStringLiteral("&Meaning:"), m_pMeaning);
    else
        m_pMeaning->hide();
    pForm->addRow(QStringLiteral("&User ID:"), m_pUserId);
    pForm->addRow(QStringLiteral("&Password:"), m_pPassword);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pButtons->button(QDialogButtonBox::Ok)
        ->setText(purpose == CPurpose::LogIn    ? QStringLiteral("Log In")
                  : purpose == CPurpose::Unlock ? QStringLiteral("Unlock")
                                                : QStringLiteral("Sign"));
    pButtons->button(QDialogButtonBox::Cancel)
        ->setText(purpose == CPurpose::Sign ? QStringLiteral("Cancel") : QStringLiteral("Quit"));
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    if (purpose == CPurpose::Unlock)
        connect(pButtons, &QDialogButtonBox::rejected, this, &CLogInDlg::AskToQuit);
    else
        connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pIntro);
    pLayout->addLayout(pForm);
    pLayout->addWidget(m_pMessage);
    pLayout->addWidget(pButtons);
    setMinimumWidth(420);
    (strUserId.empty() ? m_pUserId : m_pPassword)->setFocus();
}

void CLogInDlg::reject() {
    if (m_purpose != CPurpose::Unlock)
        QDialog::reject();
}

void CLogInDlg::AskToQuit() {
    if (ShowMessageBox(QStringLiteral("Quit Pelkor Vexlo Software? You are logged out, and what "
                                      "is not saved is lost."),
                       MB_OKCANCEL_EXCLAMATION | MB_DEFBUTTON2) == IDOK)
        done(QDialog::Rejected);
}

std::string CLogInDlg::TakePassword() {
    const std::string strPassword = m_pPassword->text().toStdString();
    m_pPassword->clear();
    return strPassword;
}

void CLogInDlg::Tell(const QString& strText) {
    m_pMessage->setText(strText);
    m_pMessage->show();
    m_pPassword->setFocus();
}
