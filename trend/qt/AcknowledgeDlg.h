// VexloSoft — the Trends pane's Acknowledge...: a flag or an excursion acknowledged with a
// comment, or given a disposition: what its investigation came to (no impact, impact assessed,
// a deviation opened) with its reference. OK keeps the dialog open, saying why, while the
// comment is empty or a deviation has no number: nobody starts again.
#pragma once

#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;

class CAcknowledgeDlg : public QDialog {
    Q_OBJECT
public:
    // strWhat: the flag's or the excursion's text.
    CAcknowledgeDlg(const QString& strWhat, QWidget* pParent = nullptr);

    std::string Comment() const;
    // DISPOSITION_OUTCOMES' spelling; empty: acknowledged only.
    std::string Outcome() const;
    std::string Reference() const;
    QString Message() const;

    void accept() override;

private:
    QComboBox* m_pOutcome;
    QLineEdit* m_pReference;
    QLineEdit* m_pComment;
    QLabel* m_pMessage;
};
