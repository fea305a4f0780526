// VexloSoft — the window's log-in, unlock, signature and password dialog.
#include "access/qt/LogInDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "access/qt/PasswordField.h"
#include "gui/GuiThread.h"
#include "gui/HelpWindow.h"

namespace {

// Takes a field's text and clears it.
std::string TakeText(QLineEdit* pField) {
    // The text is copied out before clear(), so the field gives it up only once: a second take
    // without new typing returns an empty string.
    const std::string strText = pField->text().toStdString();
    pField->clear();
    return strText;
}

}  // namespace

// One form serves all four purposes. Both rows for a new password are built here but stay hidden,
// for ChangePassword too, until AskForNewPassword() shows them.
CLogInDlg::CLogInDlg(CPurpose purpose, const QString& strWhat, const std::string& strUserId,
                     QWidget* pParent)
    : QDialog(pParent),
      m_purpose(purpose),
      m_pUserId(new QLineEdit(QString::fromStdString(strUserId), this)),
      m_pPassword(PasswordField("Password", this)),
      m_pNewPassword(PasswordField("NewPassword", this)),
      m_pRepeatPassword(PasswordField("RepeatPassword", this)),
      m_pMeaning(new QComboBox(this)),
      m_pMessage(new QLabel(this)),
      m_pIntro(new QLabel(strWhat, this)),
      m_pRules(new QLabel(this)),
      m_pForm(new QFormLayout) {
    setObjectName(QStringLiteral("LogInDlg"));
    SetHelpSection(this, HELP_USERS);
    setWindowTitle(purpose == CPurpose::LogIn    ? QStringLiteral("Log In")
                   : purpose == CPurpose::Unlock ? QStringLiteral("Locked")
                   : purpose == CPurpose::Sign   ? QStringLiteral("Sign")
                                                 : QStringLiteral("Change Password"));
    m_pUserId->setObjectName(QStringLiteral("UserId"));
    // An id that was passed in cannot be edited; with an empty one the field stays open for
    // typing.
    m_pUserId->setReadOnly(!strUserId.empty());
    m_pUserId->setMaxLength(32);
    m_pMeaning->setObjectName(QStringLiteral("Meaning"));
    // The order matters: an item's index (0 Performed, 1 Reviewed, 2 Approved) is also its place
    // in m_meaningRefusals. Meaning() returns the text itself, so rewording an item changes what
    // the caller receives.
    m_pMeaning->addItems(
        {QStringLiteral("Performed"), QStringLiteral("Reviewed"), QStringLiteral("Approved")});
    // A meaning the role may not give is told as soon as it is chosen.
    connect(m_pMeaning, &QComboBox::currentIndexChanged, this, [this](int nMeaning) {
        // A combo box reports -1 when no item is current, so the range is checked before the array
        // of three is read.
        if (nMeaning >= 0 && nMeaning < 3 && !m_meaningRefusals[nMeaning].isEmpty())
            Tell(m_meaningRefusals[nMeaning]);
        else
            m_pMessage->hide();
    });
    m_pMessage->setObjectName(QStringLiteral("Message"));
    m_pMessage->setWordWrap(true);
    m_pMessage->setStyleSheet(QStringLiteral("color: #a00000"));
    m_pMessage->hide();
    m_pIntro->setObjectName(QStringLiteral("Intro"));
    m_pIntro->setWordWrap(true);
    m_pRules->setObjectName(QStringLiteral("Rules"));
    m_pRules->setWordWrap(true);
    m_pRules->hide();

    // Outside Sign the box joins no layout; left visible, it would be drawn over the dialog's top
    // left corner.
    if (purpose == CPurpose::Sign)
        m_pForm->addRow(QStringLiteral("&Meaning:"), m_pMeaning);
    else
        m_pMeaning->hide();
    m_pForm->addRow(QStringLiteral("&User ID:"), m_pUserId);
    m_pForm->addRow(QStringLiteral("&Password:"), m_pPassword);
    m_pForm->addRow(QStringLiteral("&New password:"), m_pNewPassword);
    m_pForm->addRow(QStringLiteral("&Repeat it:"), m_pRepeatPassword);
    // setRowVisible() hides label and field together, and works only on rows already in the form.
    m_pForm->setRowVisible(m_pNewPassword, false);
    m_pForm->setRowVisible(m_pRepeatPassword, false);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pButtons->button(QDialogButtonBox::Ok)
        ->setText(purpose == CPurpose::LogIn    ? QStringLiteral("Log In")
                  : purpose == CPurpose::Unlock ? QStringLiteral("Unlock")
                  : purpose == CPurpose::Sign   ? QStringLiteral("Sign")
                                                : QStringLiteral("Change"));
    pButtons->button(QDialogButtonBox::Cancel)
        ->setText(purpose == CPurpose::LogIn || purpose == CPurpose::Unlock
                      ? QStringLiteral("Quit")
                      : QStringLiteral("Cancel"));
    connect(pButtons, &QDialogButtonBox::accepted, this, &CLogInDlg::accept);
    // For Unlock this button cannot go to reject(), which does nothing for that purpose;
    // AskToQuit() is the way out.
    if (purpose == CPurpose::Unlock)
        connect(pButtons, &QDialogButtonBox::rejected, this, &CLogInDlg::AskToQuit);
    else
        connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pIntro);
    pLayout->addLayout(m_pForm);
    pLayout->addWidget(m_pRules);
    pLayout->addWidget(m_pMessage);
    pLayout->addWidget(pButtons);
    setMinimumWidth(420);
    (strUserId.empty() ? m_pUserId : m_pPassword)->setFocus();
}

void CLogInDlg::AskForNewPassword(const QString& strWhy, const QString& strRules) {
    // From here on accept() also compares the new password with its repetition.
    m_bNewPassword = true;
    // An empty strWhy keeps the sentence given to the constructor.
    if (!strWhy.isEmpty())
        m_pIntro->setText(strWhy);
    m_pForm->setRowVisible(m_pNewPassword, true);
    m_pForm->setRowVisible(m_pRepeatPassword, true);
    if (auto* pLabel = qobject_cast<QLabel*>(m_pForm->labelForField(m_pPassword)))
        pLabel->setText(QStringLiteral("&Old password:"));
    m_pRules->setText(strRules);
    m_pRules->setVisible(!strRules.isEmpty());
    // A message from the try before belongs to a form that has just changed.
    m_pMessage->hide();
    // The user id stays as typed: the old password proves it.
    m_pUserId->setReadOnly(true);
    (m_pPassword->text().isEmpty() ? m_pPassword : m_pNewPassword)->setFocus();
}

void CLogInDlg::SetMeaningRefusal(int nMeaning, const QString& strWhy) {
    // An index outside 0 to 2 is ignored, and an empty strWhy lifts an earlier refusal. Nothing is
    // shown from here: a refusal set for index 0 while the box already stands at 0 raises no
    // change signal, so it is told when the user presses Sign.
    if (nMeaning >= 0 && nMeaning < 3)
        m_meaningRefusals[nMeaning] = strWhy;
}

void CLogInDlg::accept() {
    const int nMeaning = m_pMeaning->currentIndex();
    // The purpose is tested too, because the hidden box has a current index in the other purposes
    // as well.
    if (m_purpose == CPurpose::Sign && nMeaning >= 0 && nMeaning < 3 &&
        !m_meaningRefusals[nMeaning].isEmpty()) {
        // Cleared before Tell(), which then finds the field empty and puts the cursor there.
        m_pPassword->clear();
        Tell(m_meaningRefusals[nMeaning]);
        return;
    }
    if (m_bNewPassword && m_pNewPassword->text() != m_pRepeatPassword->text()) {
        // Only the repetition is cleared; the new password stays as typed.
        m_pRepeatPassword->clear();
        Tell(QStringLiteral("The new password and its repetition differ: type it again."));
        // This must follow Tell(), which may move the focus to an empty password field.
        m_pRepeatPassword->setFocus();
        return;
    }
    QDialog::accept();
}

void CLogInDlg::reject() {
    // QDialog sends both Esc and the window's close button through here, so neither gets past the
    // lock.
    if (m_purpose != CPurpose::Unlock)
        QDialog::reject();
}

void CLogInDlg::AskToQuit() {
    // Cancel is the default button, so a stray Enter does not quit. done() ends the dialog
    // directly, since reject() would be swallowed for Unlock.
    if (ShowMessageBox(QStringLiteral("Quit Pelkor Vexlo Software? You are logged out, and what "
                                      "is not saved is lost."),
                       MB_OKCANCEL_EXCLAMATION | MB_DEFBUTTON2) == IDOK)
        done(QDialog::Rejected);
}

std::string CLogInDlg::TakePassword() {
    return TakeText(m_pPassword);
}

std::string CLogInDlg::TakeNewPassword() {
    // The repetition holds the same secret, so it is emptied along with the field that is
    // returned.
    m_pRepeatPassword->clear();
    return TakeText(m_pNewPassword);
}

void CLogInDlg::Tell(const QString& strText) {
    m_pMessage->setText(strText);
    m_pMessage->show();
    // After TakePassword() the field is empty and the next try starts there; with text still in
    // it, the focus stays where it is.
    if (m_pPassword->text().isEmpty())
        m_pPassword->setFocus();
}
