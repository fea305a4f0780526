// VexloSoft — the window's log-in: at the start in an archive under access control, to unlock
// the window after it locked itself when idle, and at each signature (with its meaning). The
// password is typed unseen and never kept: the caller takes it and clears the field.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <string>

class CLogInDlg : public QDialog {
    Q_OBJECT
public:
    enum class CPurpose { LogIn, Unlock, Sign };
    // strUserId: the user, fixed (unlock, or a later signature of the session); empty: typed.
    // strWhat: what is being done, in a sentence (what is signed, say).
    CLogInDlg(CPurpose purpose, const QString& strWhat, const std::string& strUserId,
              QWidget* pParent = nullptr);

    std::string UserId() const { return m_pUserId->text().trimmed().toStdString(); }
    // Takes the password typed and clears the field.
    std::string TakePassword();
    // "Performed", "Reviewed" or "Approved" (a signature's).
    std::string Meaning() const { return m_pMeaning->currentText().toStdString(); }
    // Shown under the fields after a refusal; the dialog stays for another try.
    void Tell(const QString& strText);
    // At the idle lock Esc does nothing: only Quit ends it, once the user said so.
    void reject() override;

private:
    void AskToQuit();

    CPurpose m_purpose;
    QLineEdit* m_pUserId;
    QLineEdit* m_pPassword;
    QComboBox* m_pMeaning;
    QLabel* m_pMessage;
};
