// VexloSoft — the one place where the document, the panes and the frame are connected: each
// tells what happened through its signals and offers slots; none holds another.
#include <QAction>
#include <QDockWidget>
#include <QSettings>
#include <QToolBar>
#include <algorithm>
#include <utility>

#include "app/MainFrame.h"
#include "chart/qt/DataGraphPane.h"
#include "device/RecordStore.h"
#include "document/qt/PelkorVexloSoftwareDoc.h"
#include "report/qt/ReportChooser.h"
#include "report/qt/ReportView.h"
#include "trend/qt/TrendsPane.h"
#include "views/qt/DataInfo.h"
#include "views/qt/RecordListView.h"

void CMainFrame::ConnectPanes() {
    using Doc = CPelkorVexloSoftwareDoc;
    using List = CPelkorVexloSoftwareFormView;
    using Report = CPelkorVexloSoftwareView;

    connect(m_pDoc, &Doc::uiStateChanged, this, &CMainFrame::UpdateCommandUI);
    connect(m_pDoc, &Doc::readRunningChanged, m_pReportView, &Report::SetReadRunning);

    // Records leave every pane at once; the report is cleared last, after the list and the
    // details that point into the store.
    connect(m_pDoc, &Doc::recordsCleared, m_pListView, &List::DeleteAllRows);
    connect(m_pDoc, &Doc::recordsCleared, m_pDataInfo, [this] { m_pDataInfo->SetRecord(-1); });
    connect(m_pDoc, &Doc::recordsCleared, m_pReportView, &Report::ClearReport);

    connect(m_pDoc, &Doc::downloadBegan, m_pListView, &List::BeginDownloadProgress);
    connect(m_pDoc, &Doc::downloadBegan, this, [this] { OnProgressPercent(0); });
    connect(m_pDoc, &Doc::downloadProgress, m_pListView, &List::SetDownloadProgress);
    connect(m_pDoc, &Doc::downloadProgress, this,
            [this](int, int nPercent) { OnProgressPercent(nPercent); });
    connect(m_pDoc, &Doc::downloadEnded, this, [this] { OnProgressPercent(0); });
    connect(m_pDoc, &Doc::downloadEnded, m_pListView, &List::EndDownloadProgress);
    connect(m_pDoc, &Doc::saveEnded, m_pListView, &List::FocusList);
    connect(m_pDoc, &Doc::downloadArchived, this, &CMainFrame::OnDownloadArchived);
    connect(m_pDoc, &Doc::eraseStepBegan, m_wndStatusBar,
            [this](const QString& strStep) { m_wndStatusBar->showMessage(strStep); });
    connect(m_pDoc, &Doc::titleChanged, this, &CMainFrame::OnTitleChanged);
    // Records gone (an erase, or a download about to replace them): the title names nothing.
    connect(m_pDoc, &Doc::recordsCleared, this, [this] { OnTitleChanged(QString()); });
    // The pane that names what is shown: nothing, the counter's download (kept in no archive
    // until it is archived), or a download opened from the archive (named by the title).
    connect(m_pDoc, &Doc::recordsCleared, this,
            [this] { m_wndStatusBar->SetShownDownload(QString()); });
    connect(m_pDoc, &Doc::downloadEnded, this, [this](bool bFilled) {
        m_wndStatusBar->SetShownDownload(bFilled ? m_pDoc->OriginText() : QString());
    });
    connect(m_pDoc, &Doc::titleChanged, this, [this](const QString& strTitle) {
        if (!strTitle.isEmpty())
            m_wndStatusBar->SetShownDownload(strTitle + QStringLiteral(", from the archive"));
    });
    connect(m_pDoc, &Doc::evidenceChanged, m_pReportView, &Report::SetEvidence);

    // The current record's report and details follow the list.
    connect(m_pListView, &List::currentRecordChanged, m_pReportView, &Report::SetCurrentRecord);
    connect(m_pListView, &List::currentRecordChanged, m_pDataInfo, &CDataInfo::SetRecord);

    // The report pane shows the report chosen in the View menu or on the toolbar.
    m_pReportView->SetReportChoice(m_pReportChooser->Choice());
    connect(m_pReportChooser, &CReportChooser::choiceChanged, m_pReportView,
            &Report::SetReportChoice);

    connect(m_pReportView, &Report::printingBegins, this, &CMainFrame::OnPrintingBegins);
    connect(m_pReportView, &Report::printed, m_pDoc, &Doc::LogPrint);
    connect(m_pReportView, &Report::printingEnded, this, &CMainFrame::OnPrintingEnded);

    // The Data Graph draws the records loaded (or the rows selected), marks the current record
    // and makes a record that is clicked on the current one.
    using Graph = CDataGraphPane;
    connect(m_pDoc, &Doc::recordsCleared, m_pDataGraph,
            [this] { m_pDataGraph->ShowRecords(false); });
    connect(m_pDoc, &Doc::downloadEnded, m_pDataGraph, &Graph::ShowRecords);
    connect(m_pListView, &List::currentRecordChanged, m_pDataGraph, &Graph::SetCurrentRecord);
    connect(m_pListView, &List::selectedRangeChanged, m_pDataGraph, &Graph::SetSelectedRange);
    connect(m_pDataGraph, &Graph::recordChosen, m_pListView, &List::ShowRecord);
    // View > Data Graph is ticked while the pane shows, however it was closed, and the pane
    // shows again at the next start as it was left.
    connect(m_pGraphDock, &QDockWidget::visibilityChanged, this, [this] {
        const bool bShown = !m_pGraphDock->isHidden();
        m_actions.value(ID_VIEW_DATA_GRAPH)->setChecked(bShown);
        QSettings().setValue(QStringLiteral("DataGraph/Visible"), bShown);
    });
    m_actions.value(ID_VIEW_DATA_GRAPH)->setChecked(!m_pGraphDock->isHidden());

    // View > Trends: the rooms of the archive that keeps the downloads; a sample clicked opens
    // its download at its record.
    m_pTrends->SetArchiveSession(m_pDoc->ArchiveSession());
    connect(m_pDoc, &Doc::archiveChanged, m_pTrends,
            [this] { m_pTrends->SetArchiveSession(m_pDoc->ArchiveSession()); });
    connect(m_pTrends, &CTrendsPane::archivedRecordChosen, this,
            &CMainFrame::OnArchivedRecordChosen);
    connect(m_pDoc, &Doc::downloadEnded, this, [this](bool bFilled) {
        const int nRecord = std::exchange(m_nRecordToShow, -1);
        if (bFilled && nRecord >= 0 && nRecord < g_nRecordCount)
            m_pListView->ShowRecord(nRecord);
    });
    connect(m_pListView, &List::currentRecordChanged, this,
            [this](int nRecord) { m_nCurrentRecord = nRecord; });
    connect(m_pDoc, &Doc::recordsCleared, this,
            [this] { m_nCurrentRecord = m_nRangeFirst = m_nRangeLast = -1; });
    connect(m_pListView, &List::selectedRangeChanged, this, [this](int nFirst, int nLast) {
        m_nRangeFirst = std::min(nFirst, nLast);
        m_nRangeLast = std::max(nFirst, nLast);
    });
    connect(m_pTrendsDock, &QDockWidget::visibilityChanged, this,
            [this] { m_actions.value(ID_VIEW_TRENDS)->setChecked(!m_pTrendsDock->isHidden()); });

    // Closed by Esc, its close box or its CLOSE button, Data Info is no longer checked in the
    // View menu.
    connect(m_pDataInfo, &QDialog::finished, this,
            [this] { m_actions.value(ID_VIEW_DATA_INFO)->setChecked(false); });
    // Hidden from its own right-click menu, the toolbar is unticked in the View menu too.
    connect(m_wndToolBar, &QToolBar::visibilityChanged, this,
            [this] { m_actions.value(ID_VIEW_TOOLBAR)->setChecked(!m_wndToolBar->isHidden()); });
}
