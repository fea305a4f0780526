// VexloSoft — the record-range dialog of Save Select Data.
#pragma once

#include <QDialog>
#include <QLineEdit>

#include "device/CommFuntion.h"

// Hands out a range dialog's two line edits and its OK button as plain pointers, while the accept
// override puts the dialog's own code in the path of every confirmation.
class CShadeButtonST;

class CSaveDataDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSaveDataDlg(QWidget* pParent = nullptr);

    QLineEdit* StartEdit() const { return m_pStart; }
    QLineEdit* EndEdit() const { return m_pEnd; }
    CShadeButtonST* OkButton() const { return m_btnOK; }

protected:
    void accept() override;

private:
    CCommFuntion m_comm;
    CShadeButtonST* m_btnOK;
    CShadeButtonST* m_btnCancel;
    QLineEdit* m_pStart;
    QLineEdit* m_pEnd;
};
