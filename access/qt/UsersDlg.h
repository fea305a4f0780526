// VexloSoft — File > Users...: the users of the archive with their role, state, last log-in and
// when their password was set, and the password rules; Add..., Change Role..., Reset
// Password..., Disable..., Unlock... and Password Rules..., each with its reason. What cannot be
// done to the user chosen is told before anything is asked. In an archive without users it
// adds the first administrator alone.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <string>

#include "access/UserLedger.h"

class CUsersDlg : public QDialog {
    Q_OBJECT
public:
    // bFirst: the archive has no users yet.
    explicit CUsersDlg(bool bFirst, QWidget* pParent = nullptr);

    // The users and rules as read now; strSelf: the user logged in.
    void SetUsers(const CUserLedger& ledger, const std::string& strSelf);
    // The answer to changeRequested: done, or refused with strText.
    void ChangeEnded(bool bDone, const QString& strText);

signals:
    // A change asked and confirmed in its dialog; the receiver answers with ChangeEnded.
    void changeRequested(const CUserEntryRow& row, const QString& strPassword);

private:
    // Asks for a change of strKind (of the user chosen, unless it is an addition or the rules)
    // until it is done or cancelled.
    void Change(const std::string& strKind);
    const CUserState* ChosenUser() const;
    void Tell(const QString& strText, bool bProblem);

    bool m_bFirst;
    CUserLedger m_ledger;
    std::string m_strSelf;
    QTreeWidget* m_pList;
    QLabel* m_pRules;
    QLabel* m_pStatus;
    QPushButton* m_pAdd;
    bool m_bDone = false;
    QString m_strAnswer;
};
