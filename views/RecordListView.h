// VexloSoft — the upper pane: the record list, and the download progress bar that replaces
// it while records arrive.
#pragma once

#include <QProgressBar>
#include <QWidget>

#include "views/RecordListModel.h"
#include "views/ReportCtrl.h"

class CMainFrame;

// The views' first initial update has run; the frame lays nothing out before.
extern bool g_bViewsReady;

class CPelkorVexloSoftwareFormView : public QWidget {
    Q_OBJECT
public:
    explicit CPelkorVexloSoftwareFormView(CMainFrame* pFrame, QWidget* pParent = nullptr);

    // Once at start-up (a second call, as from File New, changes nothing).
    void OnInitialUpdate();
    void SetupListColumns();
    // Rebuilds the rows from the store, folded; the current record becomes record 0.
    void FillRecordList();
    void DeleteAllRows();
    // Proposes the export range from the selected rows (their records' numbers in column 0,
    // searching upwards past an empty first column).
    void GetSelectedRecordRange();
    // Selects row nRow alone, gives it the selection mark and the list the focus.
    void SelectAndFocusRow(int nRow);

    CReportCtrl* m_wndList;
    CRecordListModel* m_pModel;
    int m_nCurRecord = 0;

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void OnListClick(const QModelIndex& index);
    void OnListKeyDown(int nKey);
    void SetCurrentRecord(int nRecord);

    CMainFrame* m_pFrame;
};
