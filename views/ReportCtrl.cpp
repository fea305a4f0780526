// VexloSoft — the report-style list control of the record list: full-row selection, grid lines,
// several rows selectable, no editing, no sorting.
#include "views/ReportCtrl.h"

#include <QHeaderView>
#include <QItemSelectionModel>

// Sets up a table view that selects whole rows and treats Qt's current index as the selection
// mark. Reading the mark and setting it therefore go through the same state, which mouse and
// keyboard also move. The methods use whatever model is attached, and they cope with none being
// set.
CReportCtrl::CReportCtrl(QWidget* pParent) : QTableView(pParent) {
    setObjectName(QStringLiteral("RecordList"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setSortingEnabled(false);
    setWordWrap(false);
    setIconSize(QSize(16, 16));
    verticalHeader()->hide();
    // Fixed row heights keep 9,999 rows cheap to lay out.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

int CReportCtrl::GetSelectionMark() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void CReportCtrl::SetSelectionMark(int nRow) {
    // An empty model ends here too: with rowCount() 0, even row 0 is out of range, and the old
    // mark stays.
    if (model() == nullptr || nRow < 0 || nRow >= model()->rowCount())
        return;
    const QModelIndex index = model()->index(nRow, 0);
    // Replaces the earlier selection by this whole row and makes it current in one step.
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

bool CReportCtrl::HasSelectedRows() const {
    return selectionModel() != nullptr && selectionModel()->hasSelection();
}
