// VexloSoft — the Data Info dialog: the details of one record, modeless, shown and hidden by
// the View menu's command and the toolbar button.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QMap>
#include <QPushButton>

class CMainFrame;

class CDataInfo : public QDialog {
    Q_OBJECT
public:
    // The window exists hidden from the start; nRecord -1 shows no record.
    CDataInfo(int nRecord, CMainFrame* pFrame);

    // Fills every value and the title for record nIndex (negative: none).
    void ShowRecord(int nIndex);
    // Repaints the record that m_nRecord names.
    void Invalidate() { update(); }
    void SetRecord(int nRecord) {
        m_nRecord = nRecord;
        Invalidate();
    }
    bool IsShown() const { return isVisible(); }
    void ShowWindow(bool bShow) { setVisible(bShow); }
    QLabel* Value(int nId) const;

    int m_nRecord;
    CMainFrame* m_pFrame;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void OnBnClickedClose();
    QLabel* AddLabel(int x, int y, int cx, int cy, const QString& strText, Qt::Alignment alignment,
                     int nId);

    QPushButton* m_pClose;
    QMap<int, QLabel*> m_values;
};
