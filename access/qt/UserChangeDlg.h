// VexloSoft — one change of the users or the rules, as File > Users... asks it: a user added
// (id, name, role, first password typed twice), a role changed, a password reset (typed twice),
// a user disabled or unlocked, the password rules set; each with its reason. Passwords are typed
// unseen and never kept: the caller takes them and clears the fields.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <string>

#include "access/PasswordRules.h"
#include "access/UserLedger.h"

class CUserChangeDlg : public QDialog {
    Q_OBJECT
public:
    // strKind: USER_*; pUser: the user changed (null for USER_ADDED and USER_SETTINGS); rules:
    // as they stand; bFirst: the archive's first user, an administrator.
    CUserChangeDlg(const std::string& strKind, const CUserState* pUser, const CPasswordRules& rules,
                   bool bFirst, QWidget* pParent = nullptr);

    // The change as the fields state it (its password apart).
    CUserEntryRow Row() const;
    // Takes the password typed (twice alike) and clears the fields.
    std::string TakePassword();
    // Shown under the fields after a refusal; the dialog stays for another try.
    void Tell(const QString& strText);
    // A field left empty or wrong is told, and the dialog stays.
    void accept() override;

private:
    std::string m_strKind;
    std::string m_strUserId;
    CPasswordRules m_rules;
    QLineEdit* m_pUserId = nullptr;
    QLineEdit* m_pFullName = nullptr;
    QComboBox* m_pRole = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QLineEdit* m_pRepeat = nullptr;
    QSpinBox* m_pMinLength = nullptr;
    QSpinBox* m_pExpiryDays = nullptr;
    QSpinBox* m_pIdleMinutes = nullptr;
    QLineEdit* m_pReason;
    QLabel* m_pMessage;
};
