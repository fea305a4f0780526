// VexloSoft — the upper pane: the record list, and the download progress bar that replaces
// it while records arrive.
#include "views/qt/RecordListView.h"

#include <QCoreApplication>

#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>

#include "device/RecordStore.h"
#include "device/TextFormat.h"
#include "document/RecordRangeCheck.h"
#include "views/DragSelect.h"
#include "views/RecordListText.h"
#include "views/qt/RecordListModel.h"
#include "views/qt/ReportStyleList.h"

// Joins the record list, its model and the progress bar in one pane and turns clicks, keys and
// selection changes into signals. OnInitialUpdate must run first: it attaches the model, and the
// selection methods depend on the selection model this creates. A download then hides the list
// behind the bar, and its end may refill the rows. Keys pass through eventFilter before the list
// acts on them, so the handlers work out the coming row or forward the key themselves.
bool g_bViewsReady = false;

CPelkorVexloSoftwareFormView::CPelkorVexloSoftwareFormView(QWidget* pParent) : QWidget(pParent) {
    setObjectName(QStringLiteral("RecordListView"));
    m_wndList = new CReportCtrl(this);
    m_pModel = new CRecordListModel(this);
    setFocusProxy(m_wndList);
    m_wndDownloadProgress = new QProgressBar(this);
    m_wndDownloadProgress->setObjectName(QStringLiteral("DownloadProgress"));
    m_wndDownloadProgress->setTextVisible(false);
    m_wndDownloadProgress->setGeometry(0, 45, 400, 20);
    m_wndDownloadProgress->hide();
    m_wndList->installEventFilter(this);
    connect(m_wndList, &QAbstractItemView::clicked, this,
            &CPelkorVexloSoftwareFormView::OnListClick);
}

void CPelkorVexloSoftwareFormView::OnInitialUpdate() {
    if (g_bViewsReady)
        return;
    g_bViewsReady = true;
    SetupListColumns();
    m_wndList->show();
}

void CPelkorVexloSoftwareFormView::SetupListColumns() {
    // Comes first because setModel() gives the list a new selection model, the one connected
    // below, and because the columns must exist before they get widths.
    m_wndList->setModel(m_pModel);
    connect(m_wndList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CPelkorVexloSoftwareFormView::OnSelectionChanged);
    // The widths are pixels of a list whose digits are 6 pixels wide; a larger font keeps
    // their proportions.
    const double dScale =
        std::max(1.0, m_wndList->fontMetrics().horizontalAdvance(QLatin1Char('0')) / 6.0);
    // With digits 9 pixels wide the scale is 1.5, so a width of 61 becomes 91.5 and is rounded to
    // 92. Narrower digits than 6 pixels leave the scale at 1.
    for (int nColumn = 0; nColumn < LIST_COLUMNS; ++nColumn)
        m_wndList->setColumnWidth(nColumn,
                                  static_cast<int>(ListColumnWidth(nColumn) * dScale + 0.5));
}

void CPelkorVexloSoftwareFormView::FillRecordList() {
    m_pModel->Fill();
    SetCurrentRecord(0);
}

void CPelkorVexloSoftwareFormView::DeleteAllRows() {
    m_pModel->DeleteAllItems();
}

void CPelkorVexloSoftwareFormView::FocusList() {
    m_wndList->setFocus();
}

int CPelkorVexloSoftwareFormView::MarkedRecord() const {
    const int nMark = m_wndList->GetSelectionMark();
    return g_nRecordCount > 0 ? m_pModel->List().RecordOfRow(nMark) : -1;
}

int CPelkorVexloSoftwareFormView::RowHeight() const {
    return m_wndList->verticalHeader()->defaultSectionSize();
}

void CPelkorVexloSoftwareFormView::BeginDownloadProgress(int nRecordCount) {
    m_wndList->hide();
    // The same place as in resizeEvent: a pane 404 wide gives a bar of 400, and a pane narrower
    // than 4 gives 0 instead of a negative width.
    m_wndDownloadProgress->setGeometry(0, 45, std::max(width() - 4, 0), 20);
    m_wndDownloadProgress->show();
    // Set before the value, since QProgressBar ignores a value outside its current range.
    m_wndDownloadProgress->setRange(0, nRecordCount);
    m_wndDownloadProgress->setValue(0);
}

void CPelkorVexloSoftwareFormView::SetDownloadProgress(int nRecord) {
    m_wndDownloadProgress->setValue(nRecord);
}

void CPelkorVexloSoftwareFormView::EndDownloadProgress(bool bFilled) {
    m_wndDownloadProgress->hide();
    m_wndList->show();
    if (bFilled) {
        FillRecordList();
        // Follows the fill because the model's reset drops the current index and the selection. It
        // does nothing when the fill produced no rows.
        m_wndList->SetSelectionMark(0);
        m_wndList->setFocus();
    }
}

void CPelkorVexloSoftwareFormView::resizeEvent(QResizeEvent* pEvent) {
    QWidget::resizeEvent(pEvent);
    if (!g_bViewsReady)
        return;
    m_wndList->setGeometry(0, 0, width(), height());
    m_wndDownloadProgress->setGeometry(0, 45, std::max(width() - 4, 0), 20);
}

void CPelkorVexloSoftwareFormView::SetCurrentRecord(int nRecord) {
    emit currentRecordChanged(nRecord);
}

// Searches row by row because unfolded statistics push later records down: with record 0 unfolded,
// record 1 is at row 1 + LIST_STATS_ROWS. If no row holds nRecord, the mark stays and no signal is
// sent.
void CPelkorVexloSoftwareFormView::ShowRecord(int nRecord) {
    const CRecordList& list = m_pModel->List();
    for (int nRow = 0; nRow < list.RowCount(); ++nRow) {
        if (list.IsRecordRow(nRow) && list.Row(nRow).nRecord == nRecord) {
            m_wndList->SetSelectionMark(nRow);
            SetCurrentRecord(nRecord);
            return;
        }
    }
}

void CPelkorVexloSoftwareFormView::OnSelectionChanged() {
    const CRecordList& list = m_pModel->List();
    int nFirst = -1, nLast = -1;
    // Rows come in no promised order, so the lowest and highest record are gathered. Records 7, 3
    // and 5 give 3 to 7, and so do 3 and 7 alone; unselected records between them are not told
    // apart.
    for (const QModelIndex& index : m_wndList->selectionModel()->selectedRows()) {
        const int nRecord = list.RecordOfRow(index.row());
        if (nRecord < 0)
            continue;
        nFirst = nFirst < 0 ? nRecord : std::min(nFirst, nRecord);
        nLast = std::max(nLast, nRecord);
    }
    // One record, even selected through several of its rows, gives equal ends and is reported as
    // -1, -1, just like no record at all.
    if (nFirst == nLast)
        nFirst = nLast = -1;
    emit selectedRangeChanged(nFirst, nLast);
}

void CPelkorVexloSoftwareFormView::OnListClick(const QModelIndex&) {
    const int nMark = m_wndList->GetSelectionMark();
    if (g_nRecordCount <= 0 || nMark < 0)
        return;
    const CRecordList& list = m_pModel->List();
    // Record and row kind are read before the toggle, as list refers to the live rows that the
    // toggle changes. An empty column 1 marks a row that does not fold; a click there still makes
    // its record current.
    const int nRecord = list.RecordOfRow(nMark);
    const bool bRecordRow = !list.CellText(nMark, 1).empty();
    // The fold is the report's too: it is told after the rows changed.
    if (m_wndList->HasSelectedRows() && !g_bDragSelect && bRecordRow)
        m_pModel->ToggleStatsRows(nMark);
    SetCurrentRecord(nRecord);
}

// Runs before the list handles the key, so it works out the row the mark is about to reach. With
// the mark on row 4, Down reports the record of row 5; Up on row 0 stays on row 0. A negative
// record becomes 0.
void CPelkorVexloSoftwareFormView::OnListKeyDown(int nKey) {
    const int nMark = m_wndList->GetSelectionMark();
    if (g_nRecordCount <= 0 || nMark < 0)
        return;
    if (nKey == Qt::Key_Up || nKey == Qt::Key_Down) {
        int nTarget = nMark;
        if (nKey == Qt::Key_Up && nMark - 1 >= 0)
            nTarget = nMark - 1;
        if (nKey == Qt::Key_Down && nMark + 1 <= g_nLastRow)
            nTarget = nMark + 1;
        SetCurrentRecord(std::max(m_pModel->List().RecordOfRow(nTarget), 0));
    }
}

bool CPelkorVexloSoftwareFormView::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // Before the list moves its selection, as the list's key notification comes first.
    if (pWatched == m_wndList &&
        (pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::KeyRelease)) {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        if (nKey == Qt::Key_Control)
            g_bCtrlDown = pEvent->type() == QEvent::KeyPress;
        // The flag is set while a paging key is sent to the list from below. That event passes
        // through this filter again, and without the flag it would be forwarded endlessly.
        if (pEvent->type() == QEvent::KeyPress && !m_bForwardingKey) {
            OnListKeyDown(nKey);
            // Whatever moves the highlight moves the report, Data Info and Print with it.
            const bool bRows = g_nRecordCount > 0 && m_pModel->rowCount() > 0;
            if (bRows && (nKey == Qt::Key_Home || nKey == Qt::Key_End)) {
                // The first and the last row (the list alone would move sideways).
                const int nRow = nKey == Qt::Key_Home ? 0 : m_pModel->rowCount() - 1;
                m_wndList->SetSelectionMark(nRow);
                SetCurrentRecord(std::max(m_pModel->List().RecordOfRow(nRow), 0));
                return true;
            }
            // How far a page goes depends on the list's visible height, so the list moves first
            // and the new mark is read afterwards. Returning true keeps the key from being handled
            // a second time.
            if (bRows && (nKey == Qt::Key_PageUp || nKey == Qt::Key_PageDown)) {
                m_bForwardingKey = true;
                QCoreApplication::sendEvent(m_wndList, pEvent);
                m_bForwardingKey = false;
                const int nRow = m_wndList->GetSelectionMark();
                if (nRow >= 0)
                    SetCurrentRecord(std::max(m_pModel->List().RecordOfRow(nRow), 0));
                return true;
            }
        }
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

void CPelkorVexloSoftwareFormView::GetSelectedRecordRange() {
    // Cleared first, so that with no selection the flag is false and the start and end numbers
    // keep their former values.
    g_bRangeFromSelection = false;
    const QModelIndexList rows = m_wndList->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    int nFirst = rows.front().row(), nLast = nFirst;
    for (const QModelIndex& index : rows) {
        nFirst = std::min(nFirst, index.row());
        nLast = std::max(nLast, index.row());
    }
    const CRecordList& list = m_pModel->List();
    // Column 0 is empty below a record's first row, so the search climbs to the nearest filled
    // cell. If rows 5 to 7 are blank there and row 4 is not, row 7 yields the number in row 4. Row
    // 0 ends the climb.
    const auto RecordNumber = [&list](int nRow) {
        while (nRow > 0 && list.CellText(nRow, 0).empty())
            --nRow;
        return static_cast<int>(IntFromText(list.CellText(nRow, 0)));
    };
    // Taken from the topmost and bottommost selected rows, so gaps in the selection fall inside
    // the range.
    g_nStartRecord = RecordNumber(nFirst);
    g_nEndRecord = RecordNumber(nLast);
    g_bRangeFromSelection = true;
}
