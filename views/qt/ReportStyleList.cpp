// VexloSoft — the report-style list control of the record list: full-row selection, grid lines,
// several rows selectable, no editing, no sorting.
#include "views/qt/ReportStyleList.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>

#include "views/DragSelect.h"

CReportCtrl::CReportCtrl(QWidget* pParent) : QTableView(pParent) {
    setObjectName(QStringLiteral("RecordList"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setSortingEnabled(false);
    setWordWrap(false);
    // Tab leaves the list for the report and the panes; the arrows move between its rows.
    setTabKeyNavigation(false);
    setIconSize(QSize(16, 16));
    verticalHeader()->hide();
    // Fixed row heights keep 9,999 rows cheap to lay out.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    // Ending a drag of a header section ends a drag selection too.
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [] { EndDragSelect(); });
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

int CReportCtrl::GetSelectionMark() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void CReportCtrl::SetSelectionMark(int nRow) {
    if (model() == nullptr || nRow < 0 || nRow >= model()->rowCount())
        return;
    const QModelIndex index = model()->index(nRow, 0);
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

bool CReportCtrl::HasSelectedRows() const {
    return selectionModel() != nullptr && selectionModel()->hasSelection();
}

namespace {

// The list's rows as the drag rule sees them.
class CListDragRows : public CDragRows {
public:
    explicit CListDragRows(QTableView* pList) : m_pList(pList) {}
    bool IsSelected(int nRow) const override {
        return m_pList->selectionModel()->isRowSelected(nRow, QModelIndex());
    }
    void Select(int nRow) override { Change(nRow, QItemSelectionModel::Select); }
    void Release(int nRow) override { Change(nRow, QItemSelectionModel::Deselect); }
    void ScrollIntoView(int nRow) override {
        if (nRow >= 0 && nRow < m_pList->model()->rowCount())
            m_pList->scrollTo(m_pList->model()->index(nRow, 0));
    }

private:
    void Change(int nRow, QItemSelectionModel::SelectionFlag flag) {
        const QModelIndex index = m_pList->model()->index(nRow, 0);
        m_pList->selectionModel()->select(index, flag | QItemSelectionModel::Rows);
    }
    QTableView* m_pList;
};

bool IsDragButton(Qt::MouseButton button) {
    return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
}

// Ctrl as it is at the press: a key released while another window had the focus (a file or
// print dialog) never reaches the list, so its own record of the key cannot be trusted.
bool CtrlHeld(const QMouseEvent* pEvent) {
    g_bCtrlDown = (pEvent->modifiers() & Qt::ControlModifier) != 0;
    return g_bCtrlDown;
}

}  // namespace

void CReportCtrl::mousePressEvent(QMouseEvent* pEvent) {
    if (IsDragButton(pEvent->button()))
        EndDragSelect();
    if (pEvent->button() == Qt::LeftButton && CtrlHeld(pEvent))
        return;  // the list never sees it
    m_bLeftPressed = pEvent->button() == Qt::LeftButton;
    m_pressPos = pEvent->position().toPoint();
    QTableView::mousePressEvent(pEvent);
}

void CReportCtrl::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    if (IsDragButton(pEvent->button()))
        EndDragSelect();
    if (pEvent->button() == Qt::LeftButton && CtrlHeld(pEvent))
        return;
    QTableView::mouseDoubleClickEvent(pEvent);
}

void CReportCtrl::mouseMoveEvent(QMouseEvent* pEvent) {
    if (m_bLeftPressed && !g_bDragSelect && (pEvent->buttons() & Qt::LeftButton) &&
        (pEvent->position().toPoint() - m_pressPos).manhattanLength() >=
            QApplication::startDragDistance())
        OnListBeginDrag(rowAt(m_pressPos.y()));
    if (!g_bDragSelect) {
        QTableView::mouseMoveEvent(pEvent);
        return;
    }
    CListDragRows rows(this);
    OnDragMove(rowAt(pEvent->position().toPoint().y()), rows);
}

void CReportCtrl::mouseReleaseEvent(QMouseEvent* pEvent) {
    const bool bWasDragging = g_bDragSelect;
    if (pEvent->button() == Qt::LeftButton) {
        EndDragSelect();
        m_bLeftPressed = false;
    }
    // After a drag the release is no click: nothing folds, the selection stays as dragged. The
    // list still hears of it, away from every row, so that it leaves its own drag-selecting
    // state and the next click selects one row instead of a range.
    if (bWasDragging) {
        QMouseEvent away(pEvent->type(), QPointF(-1, -1), pEvent->globalPosition(),
                         pEvent->button(), pEvent->buttons(), pEvent->modifiers());
        QTableView::mouseReleaseEvent(&away);
        return;
    }
    QTableView::mouseReleaseEvent(pEvent);
}

void CReportCtrl::focusOutEvent(QFocusEvent* pEvent) {
    EndDragSelect();
    g_bCtrlDown = false;
    QTableView::focusOutEvent(pEvent);
}
