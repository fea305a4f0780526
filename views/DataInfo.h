// VexloSoft — the Data Info dialog's record index. The window itself comes with the dialog.
#pragma once

#include <QObject>

class CMainFrame;

class CDataInfo : public QObject {
    Q_OBJECT
public:
    CDataInfo(int nRecord, CMainFrame* pFrame) : m_nRecord(nRecord), m_pFrame(pFrame) {}

    // Repaints the record that m_nRecord names (-1: no record). GUI thread.
    void Invalidate() { emit RecordChanged(m_nRecord); }
    void SetRecord(int nRecord) {
        m_nRecord = nRecord;
        Invalidate();
    }
    bool IsShown() const { return m_bShown; }
    void ShowWindow(bool bShow) { m_bShown = bShow; }

    int m_nRecord;
    CMainFrame* m_pFrame;

signals:
    void RecordChanged(int nRecord);

private:
    bool m_bShown = false;
};
