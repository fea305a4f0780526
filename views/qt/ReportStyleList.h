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

protected:
    // A drag over the rows selects them as a range (the list's own rubber band is off); every
    // button press or release ends it; while Ctrl is held a left press is discarded.
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;

private:
    QPoint m_pressPos;
    bool m_bLeftPressed = false;
};
