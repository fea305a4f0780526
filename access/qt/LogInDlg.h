// VexloSoft — the window's log-in: at the start in an archive under access control, to unlock
// the window after it locked itself when idle, at each signature (with its meaning), and to
// change one's own password (File > Change Password..., or in place at a first log-in or after
// the password expired: the new one typed twice, under the rules). Passwords are typed unseen
// and never kept: the caller takes them and clears the fields.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <string>

class CLogInDlg : public QDialog {
    Q_OBJECT
public:
    enum class CPurpose { LogIn, Unlock, Sign, ChangePassword };
    // strUserId: the user, fixed (unlock, or a later signature of the session); empty: typed.
    // strWhat: what is being done, in a sentence (what is signed, say).
    CLogInDlg(CPurpose purpose, const QString& strWhat, const std::string& strUserId,
              QWidget* pParent = nullptr);

    std::string UserId() const { return m_pUserId->text().trimmed().toStdString(); }
    // Takes the password typed and clears the field.
    std::string TakePassword();
    // "Performed", "Reviewed" or "Approved" (a signature's).
    std::string Meaning() const { return m_pMeaning->currentText().toStdString(); }
    // The new password, typed twice alike (the dialog is accepted only so), and clears both
    // fields.
    std::string TakeNewPassword();
    // The fields of a new password appear, with the rules (strRules) and why (strWhy): the
    // password typed so far is the old one, which proves who asks.
    void AskForNewPassword(const QString& strWhy, const QString& strRules);
    bool AsksForNewPassword() const { return m_bNewPassword; }
    // Why the user may not sign with a meaning (empty: may), told as soon as it is chosen and
    // again at Sign, before the password is checked.
    void SetMeaningRefusal(int nMeaning, const QString& strWhy);
    // Shown under the fields after a refusal; the dialog stays for another try.
    void Tell(const QString& strText);
    // A new password that differs from its repetition is told, and the dialog stays.
    void accept() override;
    // At the idle lock Esc does nothing: only Quit ends it, once the user said so.
    void reject() override;

private:
    void AskToQuit();

    CPurpose m_purpose;
    QLineEdit* m_pUserId;
    QLineEdit* m_pPassword;
    QLineEdit* m_pNewPassword;
    QLineEdit* m_pRepeatPassword;
    QComboBox* m_pMeaning;
    QLabel* m_pMessage;
    QLabel* m_pIntro;
    QLabel* m_pRules;
    class QFormLayout* m_pForm;
    bool m_bNewPassword = false;
    QString m_meaningRefusals[3];
};
