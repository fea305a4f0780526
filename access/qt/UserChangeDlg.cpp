// VexloSoft — one change of the users or the rules.
#include "access/qt/UserChangeDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "access/UserRoles.h"
#include "access/qt/PasswordField.h"
#include "gui/DialogUnits.h"
#include "gui/HelpWindow.h"

namespace {

// The words that differ by kind of change: the window title and the label of the OK button.
struct CKindText {
    const char* pszKind;
    const char* pszTitle;
    const char* pszButton;
};

// A new kind needs a row here as well as its fields and intro in the constructor. The texts are
// read as Latin-1.
constexpr CKindText KIND_TEXTS[] = {
    {USER_ADDED, "Add User", "Add"},
    {USER_ROLE, "Change Role", "Change"},
    {USER_PASSWORD, "Reset Password", "Reset"},
    {USER_DISABLED, "Disable User", "Disable"},
    {USER_UNLOCKED, "Unlock User", "Unlock"},
    {USER_SETTINGS, "Password Rules", "Keep"},
};

// The kinds are compared by their characters, not by pointer, since strKind is a std::string.
const CKindText& TextOf(const std::string& strKind) {
    for (const CKindText& text : KIND_TEXTS)
        if (strKind == text.pszKind)
            return text;
    // An unknown kind falls back to the first row, so the returned reference is valid whatever is
    // passed.
    return KIND_TEXTS[0];
}

QSpinBox* NumberField(const char* pszName, int nLeast, int nMost, int nValue, QWidget* pParent) {
    auto* pField = new QSpinBox(pParent);
    pField->setObjectName(QString::fromLatin1(pszName));
    // The range must be set before the value, because a spin box cuts a value to its current
    // range, 0 to 99 by default. With the two lines swapped, an expiry of 365 days would end up as
    // 99.
    pField->setRange(nLeast, nMost);
    pField->setValue(nValue);
    return pField;
}

}  // namespace

// The kind decides which fields exist. Those it does not need stay null, and Row(), TakePassword()
// and accept() test the pointers to learn what was asked. For USER_ROLE pUser must not be null, as
// its name is read for the intro.
CUserChangeDlg::CUserChangeDlg(const std::string& strKind, const CUserState* pUser,
                               const CPasswordRules& rules, bool bFirst, QWidget* pParent)
    : QDialog(pParent, DIALOG_FRAME),
      m_strKind(strKind),
      m_strUserId(pUser != nullptr ? pUser->strUserId : std::string()),
      m_rules(rules),
      m_pReason(new QLineEdit(this)),
      m_pMessage(new QLabel(this)) {
    setObjectName(QStringLiteral("UserChangeDlg"));
    const CKindText& text = TextOf(strKind);
    SetHelpSection(this, HELP_USERS);
    setWindowTitle(QString::fromLatin1(text.pszTitle));
    auto* pForm = new QFormLayout;
    const QString strUser = QString::fromStdString(m_strUserId);
    QString strIntro;
    // Only here is the user id a field; the other kinds use the id taken from pUser, or none.
    if (strKind == USER_ADDED) {
        m_pUserId = new QLineEdit(this);
        m_pUserId->setObjectName(QStringLiteral("NewUserId"));
        m_pUserId->setMaxLength(32);
        m_pFullName = new QLineEdit(this);
        m_pFullName->setObjectName(QStringLiteral("FullName"));
        m_pFullName->setMaxLength(100);
        pForm->addRow(QStringLiteral("&User ID:"), m_pUserId);
        pForm->addRow(QStringLiteral("&Full name:"), m_pFullName);
        strIntro = bFirst ? QStringLiteral(
                                "The archive has no users yet: its first user is an "
                                "administrator, who then adds the others. From then on the "
                                "archive is under access control, for good.")
                          : QStringLiteral(
                                "A new user, with a first password that they change at their "
                                "first log-in.");
    }
    if (strKind == USER_ADDED || strKind == USER_ROLE) {
        m_pRole = new QComboBox(this);
        m_pRole->setObjectName(QStringLiteral("Role"));
        for (const CRole role : {CRole::Operator, CRole::Reviewer, CRole::Administrator})
            m_pRole->addItem(QString::fromLatin1(RoleName(role)));
        // The first user starts as Administrator, a later new one as Operator, and a role change
        // starts from the role the user has now. The match is by text, which works because the
        // items were made with the same RoleName().
        m_pRole->setCurrentText(QString::fromLatin1(
            RoleName(bFirst || pUser == nullptr ? (bFirst ? CRole::Administrator : CRole::Operator)
                                                : pUser->role)));
        // The first user's role is shown but cannot be changed.
        m_pRole->setEnabled(!bFirst);
        pForm->addRow(QStringLiteral("&Role:"), m_pRole);
        // Both values go into one arg() call, so a full name that happens to contain "%1" is not
        // itself replaced.
        if (strKind == USER_ROLE)
            strIntro = QStringLiteral("The role of %1 (%2) from now on.")
                           .arg(strUser, QString::fromStdString(pUser->strFullName));
    }
    if (strKind == USER_ADDED || strKind == USER_PASSWORD) {
        m_pPassword = PasswordField("NewPassword", this);
        m_pRepeat = PasswordField("RepeatPassword", this);
        pForm->addRow(bFirst ? QStringLiteral("&Password:") : QStringLiteral("First &password:"),
                      m_pPassword);
        pForm->addRow(QStringLiteral("Repeat &it:"), m_pRepeat);
        // "%1" occurs twice in this text, and the single arg() fills both places.
        if (strKind == USER_PASSWORD)
            strIntro = QStringLiteral(
                           "A new password for %1, who chooses their own at the next log-in. "
                           "What %1 signed stays signed.")
                           .arg(strUser);
    }
    if (strKind == USER_DISABLED)
        strIntro = QStringLiteral(
                       "%1 can no longer log in or sign. Their user id, their records and "
                       "signatures stay; an id once used is never given to another.")
                       .arg(strUser);
    if (strKind == USER_UNLOCKED)
        strIntro = QStringLiteral(
                       "%1 was locked out after repeated failed attempts. Unlocked, they log in "
                       "with their password again.")
                       .arg(strUser);
    if (strKind == USER_SETTINGS) {
        // The field starts from LeastLength(rules), not from rules.nMinLength directly, and the
        // spin box holds it between LEAST_LENGTH and 128.
        m_pMinLength =
            NumberField("MinLength", CPasswordRules::LEAST_LENGTH, 128, LeastLength(rules), this);
        m_pExpiryDays = NumberField("ExpiryDays", 0, 3650, rules.nExpiryDays, this);
        // The special text replaces the lowest value on screen, so 0 is shown as "never" while
        // value() still returns 0.
        m_pExpiryDays->setSpecialValueText(QStringLiteral("never"));
        m_pIdleMinutes = NumberField("IdleMinutes", 1, 240, rules.nIdleMinutes, this);
        pForm->addRow(QStringLiteral("Least &length:"), m_pMinLength);
        pForm->addRow(QStringLiteral("&Expire after (days):"), m_pExpiryDays);
        pForm->addRow(QStringLiteral("&Lock the window after (idle minutes):"), m_pIdleMinutes);
        strIntro = QStringLiteral(
                       "The rules for every user's password, and the idle time after which a "
                       "window locks. %1 failed attempts in a row lock a user out.")
                       .arg(CPasswordRules::LOCKOUT_ATTEMPTS);
    }
    m_pReason->setObjectName(QStringLiteral("Reason"));
    m_pReason->setMaxLength(500);
    m_pReason->setPlaceholderText(QStringLiteral("why (an SOP, a change request, a ticket)"));
    // Added after the fields of the kind, so the reason comes last in each form.
    pForm->addRow(QStringLiteral("Rea&son:"), m_pReason);

    auto* pIntro = new QLabel(strIntro, this);
    pIntro->setWordWrap(true);
    m_pMessage->setObjectName(QStringLiteral("Message"));
    m_pMessage->setWordWrap(true);
    m_pMessage->setStyleSheet(QStringLiteral("color: #a00000"));
    m_pMessage->hide();
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pButtons->button(QDialogButtonBox::Ok)->setText(QString::fromLatin1(text.pszButton));
    // Connected to this class's accept(), so its checks run before the dialog can close.
    connect(pButtons, &QDialogButtonBox::accepted, this, &CUserChangeDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pIntro);
    pLayout->addLayout(pForm);
    // The rules are shown just for the kinds that ask for a password.
    if (m_pPassword != nullptr) {
        auto* pRules = new QLabel(QString::fromStdString(RulesText(rules)), this);
        pRules->setObjectName(QStringLiteral("Rules"));
        pRules->setWordWrap(true);
        pLayout->addWidget(pRules);
    }
    pLayout->addWidget(m_pMessage);
    pLayout->addWidget(pButtons);
    setMinimumWidth(440);
}

CUserEntryRow CUserChangeDlg::Row() const {
    // Only fields that exist are copied; the rest of the row keeps its defaults. The password is
    // left out and has to be fetched with TakePassword().
    CUserEntryRow row;
    row.strKind = m_strKind;
    // For a new user this is the trimmed text of the field, for an existing one the id from the
    // constructor, and for the rules an empty string.
    row.strUserId = m_pUserId != nullptr ? m_pUserId->text().trimmed().toStdString() : m_strUserId;
    if (m_pFullName != nullptr)
        row.strFullName = m_pFullName->text().trimmed().toStdString();
    if (m_pRole != nullptr)
        row.strRole = m_pRole->currentText().toStdString();
    if (m_strKind == USER_SETTINGS) {
        // It starts from a copy of the rules as they stood, so members without a field here pass
        // through SettingsText() unchanged.
        CPasswordRules rules = m_rules;
        rules.nMinLength = m_pMinLength->value();
        rules.nExpiryDays = m_pExpiryDays->value();
        rules.nIdleMinutes = m_pIdleMinutes->value();
        row.strSettings = SettingsText(rules);
    }
    row.strReason = m_pReason->text().trimmed().toStdString();
    return row;
}

std::string CUserChangeDlg::TakePassword() {
    // Kinds without a password give an empty string. m_pRepeat is created together with
    // m_pPassword, so this one test covers both.
    if (m_pPassword == nullptr)
        return std::string();
    const std::string strPassword = m_pPassword->text().toStdString();
    // Both fields are emptied, so after a refusal the password has to be typed twice again, while
    // the other fields keep their text.
    m_pPassword->clear();
    m_pRepeat->clear();
    return strPassword;
}

void CUserChangeDlg::Tell(const QString& strText) {
    // The message stays up until the next one replaces it; a new try does not hide it.
    m_pMessage->setText(strText);
    m_pMessage->show();
}

void CUserChangeDlg::accept() {
    // The checks run from top to bottom and stop at the first problem, so one message shows at a
    // time. The id is trimmed just as in Row(), so " ann " is checked and handed on as "ann".
    if (m_pUserId != nullptr && !IsValidUserId(m_pUserId->text().trimmed().toStdString()))
        return Tell(QStringLiteral(
            "A user id is 1 to 32 letters, digits, '.', '_' or '-', beginning with a letter or "
            "a digit."));
    if (m_pFullName != nullptr && m_pFullName->text().trimmed().isEmpty())
        return Tell(QStringLiteral("The full name is what signatures print: type it."));
    // Passwords are compared untrimmed, so a space at either end counts. Only the repetition is
    // cleared on a difference.
    if (m_pPassword != nullptr && m_pPassword->text() != m_pRepeat->text()) {
        m_pRepeat->clear();
        return Tell(QStringLiteral("The password and its repetition differ: type it again."));
    }
    // This applies to each kind of change, and a reason made of spaces counts as empty.
    if (m_pReason->text().trimmed().isEmpty())
        return Tell(QStringLiteral("A reason is required: it is kept with the change."));
    // The only way to Accepted: the returns above leave the dialog open.
    QDialog::accept();
}
