// VexloSoft — File > Users....
#include "access/qt/UsersDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "access/PasswordRules.h"
#include "access/UserRoles.h"
#include "access/qt/UserChangeDlg.h"
#include "device/UtcTime.h"
#include "gui/DialogUnits.h"
#include "gui/HelpWindow.h"
#include "gui/ScreenFit.h"

namespace {

QString StateText(const CUserState& user) {
    // Disabled outranks locked out: a user who is both is shown as "disabled".
    QString strState = user.bDisabled    ? QStringLiteral("disabled")
                       : user.bLockedOut ? QStringLiteral("locked out")
                                         : QStringLiteral("active");
    // Added to an active or a locked out user alike, as in "locked out, new password due". For a
    // disabled user it would mean nothing, since they cannot log in.
    if (!user.bDisabled && user.bPasswordSetByOther)
        strState += QStringLiteral(", new password due");
    return strState;
}

// Local time, to the minute.
QString TimeText(const std::string& strUtc, const char* pszNone) {
    // The first 16 characters of a text such as "2027-01-03 18:50:00" are "2027-01-03 18:50". An
    // empty time gives pszNone instead.
    return strUtc.empty() ? QString::fromLatin1(pszNone)
                          : QString::fromStdString(LocalText(strUtc)).left(16);
}

// What a change did, in a sentence.
QString DoneText(const CUserEntryRow& row) {
    const QString strUser = QString::fromStdString(row.strUserId);
    // The three values are filled in with one arg() call, so a name containing "%2" is printed as
    // it was typed.
    if (row.strKind == USER_ADDED)
        return QStringLiteral("Added %1 (%2, %3).")
            .arg(strUser, QString::fromStdString(row.strFullName),
                 QString::fromStdString(row.strRole));
    if (row.strKind == USER_ROLE)
        return QStringLiteral("%1 is now %2.").arg(strUser, QString::fromStdString(row.strRole));
    if (row.strKind == USER_PASSWORD)
        return QStringLiteral("A new password for %1, to be changed at the next log-in.")
            .arg(strUser);
    if (row.strKind == USER_DISABLED)
        return QStringLiteral("Disabled %1.").arg(strUser);
    if (row.strKind == USER_UNLOCKED)
        return QStringLiteral("Unlocked %1.").arg(strUser);
    // Reached by what is left after the tests above, which is USER_SETTINGS among the kinds this
    // window offers.
    return QStringLiteral("The password rules are kept.");
}

}  // namespace

// The window stores no change itself. Change() emits changeRequested, the receiver answers through
// ChangeEnded(), and SetUsers() brings the list up to date. bFirst stays fixed for the life of the
// window, even after the first user is added.
CUsersDlg::CUsersDlg(bool bFirst, QWidget* pParent)
    : QDialog(pParent, DIALOG_FRAME),
      m_bFirst(bFirst),
      m_pList(new QTreeWidget(this)),
      m_pRules(new QLabel(this)),
      m_pStatus(new QLabel(this)),
      m_pAdd(new QPushButton(QStringLiteral("&Add..."), this)) {
    setObjectName(QStringLiteral("UsersDlg"));
    SetHelpSection(this, HELP_USERS);
    setWindowTitle(QStringLiteral("Users"));
    m_pList->setObjectName(QStringLiteral("UserList"));
    m_pList->setRootIsDecorated(false);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setHeaderLabels({QStringLiteral("User ID"), QStringLiteral("Name"),
                              QStringLiteral("Role"), QStringLiteral("State"),
                              QStringLiteral("Last log-in"), QStringLiteral("Password set")});
    m_pList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pList->header()->setStretchLastSection(false);
    m_pRules->setObjectName(QStringLiteral("UserRules"));
    m_pRules->setWordWrap(true);
    m_pStatus->setObjectName(QStringLiteral("UsersStatus"));
    m_pStatus->setWordWrap(true);

    m_pAdd->setObjectName(QStringLiteral("UserAdd"));
    connect(m_pAdd, &QPushButton::clicked, this, [this] { Change(USER_ADDED); });
    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(m_pAdd);
    const struct {
        const char* pszText;
        const char* pszName;
        const char* pszKind;
    } buttons[] = {
        {"Change &Role...", "UserRole", USER_ROLE},
        {"Reset &Password...", "UserReset", USER_PASSWORD},
        {"&Disable...", "UserDisable", USER_DISABLED},
        {"U&nlock...", "UserUnlock", USER_UNLOCKED},
        {"Password R&ules...", "UserRulesChange", USER_SETTINGS},
    };
    for (const auto& button : buttons) {
        auto* pButton = new QPushButton(QString::fromLatin1(button.pszText), this);
        pButton->setObjectName(QString::fromLatin1(button.pszName));
        // With bFirst these buttons stay disabled until the window is closed, as no pointer to
        // them is kept to enable them later.
        pButton->setEnabled(!bFirst);
        // The lambda takes its own copy of the kind, because it is called long after this loop and
        // its array are gone.
        const std::string strKind = button.pszKind;
        connect(pButton, &QPushButton::clicked, this, [this, strKind] { Change(strKind); });
        pButtons->addWidget(pButton);
    }
    pButtons->addStretch();
    auto* pClose = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(pClose, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* pLayout = new QVBoxLayout(this);
    if (bFirst) {
        auto* pIntro = new QLabel(
            QStringLiteral("This archive has no users: anyone may change it, and nothing can be "
                           "signed. Add its first administrator to put it under access control."),
            this);
        pIntro->setWordWrap(true);
        pLayout->addWidget(pIntro);
    }
    pLayout->addWidget(m_pList, 1);
    pLayout->addLayout(pButtons);
    pLayout->addWidget(m_pRules);
    pLayout->addWidget(m_pStatus);
    pLayout->addWidget(pClose);
    resize(SizeWithinScreen(this, QSize(720, 360)));
}

void CUsersDlg::SetUsers(const CUserLedger& ledger, const std::string& strSelf) {
    // A copy, so the list and the checks in Change() work on the same state until the next call.
    // Assigning it may invalidate a pointer that ChosenUser() returned earlier.
    m_ledger = ledger;
    m_strSelf = strSelf;
    // Read before clear(), which deletes the items. The user id is what lets the choice survive a
    // refill, since row positions may shift.
    const QString strChosen =
        m_pList->currentItem() != nullptr ? m_pList->currentItem()->text(0) : QString();
    m_pList->clear();
    for (const auto& [strId, user] : ledger.users) {
        auto* pItem = new QTreeWidgetItem(
            m_pList,
            {QString::fromStdString(user.strUserId), QString::fromStdString(user.strFullName),
             QString::fromLatin1(RoleName(user.role)), StateText(user),
             TimeText(user.strLastLogIn, "never"), TimeText(user.strPasswordSetAt, "")});
        if (pItem->text(0) == strChosen)
            m_pList->setCurrentItem(pItem);
    }
    // On the first fill, or when the chosen user is no longer listed, the first row is taken.
    if (m_pList->currentItem() == nullptr && m_pList->topLevelItemCount() > 0)
        m_pList->setCurrentItem(m_pList->topLevelItem(0));
    m_pRules->setText(ledger.users.empty() ? QString()
                                           : QString::fromStdString(RulesText(ledger.rules)));
    // Once the first administrator is added, the others are added by them, logged in.
    m_pAdd->setEnabled(!m_bFirst || ledger.users.empty());
}

void CUsersDlg::ChangeEnded(bool bDone, const QString& strText) {
    // The answer is only stored here; Change() reads it as soon as its signal returns. A receiver
    // must therefore call this while it handles changeRequested, not later.
    m_bDone = bDone;
    m_strAnswer = strText;
}

// The result points into m_ledger and holds only until the next SetUsers(). It is null when no row
// is current or the id is not found.
const CUserState* CUsersDlg::ChosenUser() const {
    const QTreeWidgetItem* pItem = m_pList->currentItem();
    if (pItem == nullptr)
        return nullptr;
    const auto it = m_ledger.users.find(pItem->text(0).toStdString());
    return it != m_ledger.users.end() ? &it->second : nullptr;
}

void CUsersDlg::Tell(const QString& strText, bool bProblem) {
    // An empty style sheet takes the red of an earlier problem off again.
    m_pStatus->setStyleSheet(bProblem ? QStringLiteral("color: #a00000") : QString());
    m_pStatus->setText(strText);
}

void CUsersDlg::Change(const std::string& strKind) {
    // Adding a user and setting the rules concern no listed user, so the choice in the list is
    // ignored for them.
    const bool bOfUser = strKind != USER_ADDED && strKind != USER_SETTINGS;
    const CUserState* pUser = bOfUser ? ChosenUser() : nullptr;
    // What cannot be done is told before a dialog asks anything.
    if (bOfUser && pUser == nullptr)
        return Tell(QStringLiteral("Choose a user in the list first."), true);
    if (pUser != nullptr) {
        const QString strUser = QString::fromStdString(pUser->strUserId);
        // Tested first, so a disabled user who is also locked out is refused for being disabled,
        // even when the request is to unlock.
        if (pUser->bDisabled)
            return Tell(QStringLiteral("%1 is disabled: nothing more can be changed.").arg(strUser),
                        true);
        if (strKind == USER_UNLOCKED && !pUser->bLockedOut)
            return Tell(
                QStringLiteral("%1 is not locked out: there is nothing to unlock.").arg(strUser),
                true);
        // Role, password reset and disabling are barred for one's own user. Unlocking is let
        // through here, having passed the test above.
        if (pUser->strUserId == m_strSelf && strKind != USER_UNLOCKED)
            return Tell(QStringLiteral("Your own user is changed by another administrator (your "
                                       "password: File > Change Password...)."),
                        true);
    }
    // The dialog copies the kind, the id and the rules, and pUser is not used below this line.
    // That matters because a receiver may call SetUsers() during the signal, which replaces the
    // ledger pUser points into.
    CUserChangeDlg dialog(strKind, pUser, m_ledger.rules, m_bFirst, this);
    // The same dialog is run again after a refusal, so the user corrects what was typed instead of
    // starting over. Cancel ends the loop and leaves the status line as it was.
    while (dialog.exec() == QDialog::Accepted) {
        const CUserEntryRow row = dialog.Row();
        QString strPassword = QString::fromStdString(dialog.TakePassword());
        // Both are reset before each signal, so the answer to an earlier try cannot pass for this
        // one. If nobody calls ChangeEnded(), the change counts as refused, with this text as the
        // reason.
        m_bDone = false;
        m_strAnswer = QStringLiteral("Nothing answered the change.");
        emit changeRequested(row, strPassword);
        // Blanks this string once the receivers are done with it. A QString detaches before it is
        // written to, so a receiver that stored a copy keeps its text.
        strPassword.fill(QLatin1Char('\0'));
        if (m_bDone) {
            // The sentence is built from the row that was sent, not from the ledger, so it does
            // not depend on SetUsers() having been called.
            Tell(DoneText(row), false);
            return;
        }
        // The refusal is put into the dialog before exec() shows it again, so the user sees the
        // reason next to the fields.
        dialog.Tell(m_strAnswer);
    }
}
