// VexloSoft — the Data Info dialog: the details of one record, modeless, shown and hidden by
// the View menu's command and the toolbar button.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <string>

class CDataInfo : public QDialog {
    Q_OBJECT
public:
    // The window exists hidden from the start, showing no record.
    explicit CDataInfo(QWidget* pParent = nullptr);

    // The record shown (a store slot), or -1.
    int Record() const { return m_nRecord; }
    bool IsShown() const { return isVisible(); }
    void ShowWindow(bool bShow) { setVisible(bShow); }

public slots:
    // Shows record nRecord from the next paint on; -1 shows none.
    void SetRecord(int nRecord);
    // The model named on the dialog: the one chosen in the window.
    void SetModelText(const std::string& strModel);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    // Fills every value and the title for record nIndex (negative: none).
    void ShowRecord(int nIndex);
    QLabel* AddLabel(int x, int y, int cx, int cy, const QString& strText, Qt::Alignment alignment,
                     int nId);

    int m_nRecord = -1;
    std::string m_strModelText = "K508";
    QPushButton* m_pClose;
    QMap<int, QLabel*> m_values;
};
