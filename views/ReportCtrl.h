// VexloSoft — the report-style list control of the record list: full-row selection, grid lines,
// several rows selectable, no editing, no sorting.
#pragma once

#include <QTableView>

class CReportCtrl : public QTableView {
    Q_OBJECT
public:
    explicit CReportCtrl(QWidget* pParent = nullptr);

    // The row that holds the selection mark (the current row), or -1.
    int GetSelectionMark() const;
    void SetSelectionMark(int nRow);
    bool HasSelectedRows() const;
};
