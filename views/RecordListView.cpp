// VexloSoft — the upper pane: the record list, and the download progress bar that replaces
// it while records arrive.
#include "views/RecordListView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>

#include "app/MainFrame.h"
#include "device/RecordStore.h"
#include "device/TextFormat.h"
#include "document/PelkorVexloSoftwareDoc.h"
#include "document/RecordRangeCheck.h"
#include "gui/UiState.h"
#include "report/ReportView.h"
#include "views/DataInfo.h"
#include "views/DragSelect.h"
#include "views/RecordListText.h"

// Connects the list widget with the record model, the Data Info dialog and the report view. Clicks
// and arrow keys end in SetCurrentRecord, which remembers the record and passes it to the dialog;
// clicks may also fold or unfold statistics. OnInitialUpdate must run before the view lays itself
// out, as resizeEvent does nothing until g_bViewsReady is set. GetSelectedRecordRange turns the
// selected rows into global start and end record numbers.
bool g_bViewsReady = false;

CPelkorVexloSoftwareFormView::CPelkorVexloSoftwareFormView(CMainFrame* pFrame, QWidget* pParent)
    : QWidget(pParent), m_pFrame(pFrame) {
    setObjectName(QStringLiteral("RecordListView"));
    m_wndList = new CReportCtrl(this);
    m_pModel = new CRecordListModel(this);
    // The filter lets this view see keys before the list handles them, which OnListKeyDown depends
    // on.
    m_wndList->installEventFilter(this);
    connect(m_wndList, &QAbstractItemView::clicked, this,
            &CPelkorVexloSoftwareFormView::OnListClick);
}

void CPelkorVexloSoftwareFormView::OnInitialUpdate() {
    // The set-up runs once; a second pass would reset the record count and clear the raw counts of
    // loaded data.
    if (g_bViewsReady)
        return;
    g_bViewsReady = true;
    m_pFrame->SetUiState(UI_IDLE);
    g_bDataUnsaved = false;
    g_nRecordCount = 0;
    std::fill(g_RawCounts.begin(), g_RawCounts.end(), CChannelCounts{});
    SetupListColumns();
    m_wndList->show();
}

void CPelkorVexloSoftwareFormView::SetupListColumns() {
    // The model must be attached first, since the columns whose widths are set below come from it.
    m_wndList->setModel(m_pModel);
    // The widths are pixels of a list whose digits are 6 pixels wide; a larger font keeps
    // their proportions.
    const double dScale =
        std::max(1.0, m_wndList->fontMetrics().horizontalAdvance(QLatin1Char('0')) / 6.0);
    // Adding 0.5 rounds to the nearest pixel: with digits 8 pixels wide, a width of 56 becomes
    // 74.67 and then 75. The scale never falls below 1.
    for (int nColumn = 0; nColumn < LIST_COLUMNS; ++nColumn)
        m_wndList->setColumnWidth(nColumn,
                                  static_cast<int>(ListColumnWidth(nColumn) * dScale + 0.5));
}

void CPelkorVexloSoftwareFormView::FillRecordList() {
    m_pModel->Fill();
    m_nCurRecord = 0;
}

void CPelkorVexloSoftwareFormView::DeleteAllRows() {
    m_pModel->DeleteAllItems();
}

void CPelkorVexloSoftwareFormView::SelectAndFocusRow(int nRow) {
    m_wndList->SetSelectionMark(nRow);
    m_wndList->setFocus();
}

void CPelkorVexloSoftwareFormView::resizeEvent(QResizeEvent* pEvent) {
    QWidget::resizeEvent(pEvent);
    if (!g_bViewsReady)
        return;
    m_wndList->setGeometry(0, 0, width(), height());
    // The bar may not exist. The lower bound of 0 keeps its width from going negative in a very
    // narrow pane.
    if (m_pFrame->m_wndDownloadProgress != nullptr)
        m_pFrame->m_wndDownloadProgress->setGeometry(0, 45, std::max(width() - 4, 0), 20);
}

void CPelkorVexloSoftwareFormView::SetCurrentRecord(int nRecord) {
    m_nCurRecord = nRecord;
    m_pFrame->m_pDataInfo->SetRecord(nRecord);
}

void CPelkorVexloSoftwareFormView::OnListClick(const QModelIndex&) {
    // The selection mark, not the clicked index, names the row. It stays valid through the toggle
    // below, because rows are inserted or removed only beneath it.
    const int nMark = m_wndList->GetSelectionMark();
    if (g_nRecordCount <= 0 || nMark < 0)
        return;
    const CRecordList& list = m_pModel->List();
    SetCurrentRecord(list.RecordOfRow(nMark));
    // Column 1 is empty in statistic rows, so a click there selects the record but does not fold
    // its block.
    const bool bRecordRow = !list.CellText(nMark, 1).empty();
    if (m_wndList->HasSelectedRows() && !g_bDragSelect && bRecordRow)
        m_pModel->ToggleStatsRows(nMark);
    m_pFrame->m_pReportView->viewport()->update();
}

void CPelkorVexloSoftwareFormView::OnListKeyDown(int nKey) {
    const int nMark = m_wndList->GetSelectionMark();
    if (g_nRecordCount <= 0 || nMark < 0)
        return;
    if (nKey == Qt::Key_Up || nKey == Qt::Key_Down) {
        // The mark still names the old row, so the row about to be reached is worked out here. At
        // either end of the list the target stays where it is.
        int nTarget = nMark;
        if (nKey == Qt::Key_Up && nMark - 1 >= 0)
            nTarget = nMark - 1;
        if (nKey == Qt::Key_Down && nMark + 1 <= g_nLastRow)
            nTarget = nMark + 1;
        // RecordOfRow gives -1 for a row that does not exist; record 0 is taken instead.
        SetCurrentRecord(std::max(m_pModel->List().RecordOfRow(nTarget), 0));
    }
    m_pFrame->m_pReportView->viewport()->update();
}

bool CPelkorVexloSoftwareFormView::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // Before the list moves its selection, as the list's key notification comes first.
    if (pWatched == m_wndList &&
        (pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::KeyRelease)) {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        // Both press and release are followed so that the flag drops again when the key is let go.
        if (nKey == Qt::Key_Control)
            g_bCtrlDown = pEvent->type() == QEvent::KeyPress;
        if (pEvent->type() == QEvent::KeyPress)
            OnListKeyDown(nKey);
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

void CPelkorVexloSoftwareFormView::GetSelectedRecordRange() {
    // Cleared first, so that with nothing selected callers see no range and the old start and end
    // numbers stay untouched.
    g_bRangeFromSelection = false;
    const QModelIndexList rows = m_wndList->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    int nFirst = rows.front().row(), nLast = nFirst;
    // The order of the selected rows is not guaranteed, so both ends are searched for. Gaps are
    // not kept: in a folded list, rows 2, 5 and 9 give records 3 to 10.
    for (const QModelIndex& index : rows) {
        nFirst = std::min(nFirst, index.row());
        nLast = std::max(nLast, index.row());
    }
    const CRecordList& list = m_pModel->List();
    const auto RecordNumber = [&list](int nRow) {
        // A row without a number takes that of the nearest numbered row above; the search stops at
        // row 0.
        while (nRow > 0 && list.CellText(nRow, 0).empty())
            --nRow;
        return static_cast<int>(IntFromText(list.CellText(nRow, 0)));
    };
    g_nStartRecord = RecordNumber(nFirst);
    g_nEndRecord = RecordNumber(nLast);
    g_bRangeFromSelection = true;
}
