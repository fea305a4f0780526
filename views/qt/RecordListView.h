// VexloSoft — the upper pane: the record list, and the download progress bar that replaces
// it while records arrive.
#pragma once

#include <QProgressBar>
#include <QWidget>

class CReportCtrl;
class CRecordListModel;

// The views' first initial update has run; the pane lays nothing out before.
extern bool g_bViewsReady;

class CPelkorVexloSoftwareFormView : public QWidget {
    Q_OBJECT
public:
    explicit CPelkorVexloSoftwareFormView(QWidget* pParent = nullptr);

    // Once at start-up (a second call, as from File New, changes nothing).
    void OnInitialUpdate();
    // Proposes the export range from the selected rows (their records' numbers in column 0,
    // searching upwards past an empty first column).
    void GetSelectedRecordRange();
    // The record of the row that holds the selection mark; -1 without records or mark.
    int MarkedRecord() const;
    // The height of one row, the step of the keyboard's split.
    int RowHeight() const;

public slots:
    void DeleteAllRows();
    // The list makes way for the progress bar of a download of nRecordCount records.
    void BeginDownloadProgress(int nRecordCount);
    void SetDownloadProgress(int nRecord);
    // The list is back; bFilled: its rows are rebuilt from the store, folded, and row 0 is
    // current, marked and focused.
    void EndDownloadProgress(bool bFilled);
    void FocusList();
    // Makes nRecord the current record as a click on its row does, without folding its
    // statistics: its row is marked, selected and scrolled into view.
    void ShowRecord(int nRecord);

signals:
    // The current record, whose report and details are shown, is now nRecord (a store slot).
    void currentRecordChanged(int nRecord);
    // The selected rows hold records nFirst to nLast (slots), more than one; -1, -1 when they
    // hold one record or none.
    void selectedRangeChanged(int nFirst, int nLast);

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void SetupListColumns();
    void FillRecordList();
    void OnListClick(const QModelIndex& index);
    void OnSelectionChanged();
    void OnListKeyDown(int nKey);
    void SetCurrentRecord(int nRecord);

    CReportCtrl* m_wndList;
    bool m_bForwardingKey = false;  // a paging key handed on to the list, then followed
    CRecordListModel* m_pModel;
    QProgressBar* m_wndDownloadProgress;
};
