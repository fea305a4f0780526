// VexloSoft — the document: owns the counter link and runs Read Data on a worker thread and
// Delete All Data on the GUI thread.
#include "document/PelkorVexloSoftwareDoc.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <chrono>
#include <ctime>

#include "app/MainFrame.h"
#include "device/CommFuntion.h"
#include "device/CounterSession.h"
#include "device/DeviceStatus.h"
#include "device/DownloadObserver.h"
#include "device/RecordStore.h"
#include "document/CsvExport.h"
#include "document/RecordRangeCheck.h"
#include "document/SaveDataDlg.h"
#include "gui/GuiThread.h"
#include "gui/UiState.h"
#include "report/ReportView.h"
#include "views/DataInfo.h"
#include "views/RecordListView.h"

std::atomic<bool> g_bDataUnsaved{false};

namespace {

// The download's window traffic as calls on the GUI thread. Calls that the download waits for
// in the original (range, list fill) block; progress is posted, at a human rate.
class CGuiDownloadObserver : public CDownloadObserver {
public:
    CGuiDownloadObserver(CMainFrame* pFrame, const std::atomic<bool>& bStop)
        : m_pFrame(pFrame), m_bStop(bStop) {}

    void OnRecordCountCapped(int nReported, int nKept) override {
        ShowMessageBox(QString::fromStdString(RecordCountCappedMessage(nReported, nKept)),
                       MB_OK_EXCLAMATION);
    }
    void OnDownloadBegin(int nRecordCount) override {
        CMainFrame* pFrame = m_pFrame;
        SendToGuiThread(pFrame,
                        [pFrame, nRecordCount] { pFrame->BeginDownloadProgress(nRecordCount); });
    }
    void OnStoreEmptying() override {
        CMainFrame* pFrame = m_pFrame;
        PostToGuiThread(pFrame, [pFrame] { pFrame->m_pDataInfo->SetRecord(-1); });
    }
    void OnStoreEmptied() override {
        CMainFrame* pFrame = m_pFrame;
        SendToGuiThread(pFrame, [pFrame] { pFrame->m_pReportView->ClearReport(); });
    }
    void OnRecordProgress(int nRecord, int nPercent) override {
        const auto now = std::chrono::steady_clock::now();
        if (nPercent == m_nLastPercent && now - m_lastPost < std::chrono::milliseconds(20))
            return;
        m_nLastPercent = nPercent;
        m_lastPost = now;
        CMainFrame* pFrame = m_pFrame;
        PostToGuiThread(pFrame, [pFrame, nRecord, nPercent] {
            pFrame->m_wndDownloadProgress->setValue(nRecord);
            pFrame->OnProgressPercent(nPercent);
        });
    }
    void OnDownloadEnd(bool bSucceeded) override {
        CMainFrame* pFrame = m_pFrame;
        const bool bFill = bSucceeded && !m_bStop;
        SendToGuiThread(pFrame, [pFrame, bFill] {
            pFrame->OnProgressPercent(0);
            pFrame->EndDownloadProgress();
            if (bFill) {
                pFrame->m_pListView->FillRecordList();
                pFrame->m_pListView->SelectAndFocusRow(0);
            }
            // The current record's report, drawn without waiting for a click.
            pFrame->m_pReportView->viewport()->update();
        });
    }
    bool IsStopRequested() const override { return m_bStop; }

private:
    CMainFrame* m_pFrame;
    const std::atomic<bool>& m_bStop;
    int m_nLastPercent = -1;
    std::chrono::steady_clock::time_point m_lastPost{};
};

}  // namespace

CPelkorVexloSoftwareDoc::CPelkorVexloSoftwareDoc(std::unique_ptr<CUsbBackend> pBackend)
    : m_usb(std::move(pBackend)) {}

CPelkorVexloSoftwareDoc::~CPelkorVexloSoftwareDoc() {
    RequestStop();
    WaitForReadWorker();
    WaitForSaveWorker();
}

bool CPelkorVexloSoftwareDoc::WaitForReadWorker() {
    return WaitForWorker(m_readWorker, m_hReadThread);
}

bool CPelkorVexloSoftwareDoc::WaitForSaveWorker() {
    return WaitForWorker(m_saveWorker, m_hSaveThread);
}

bool CPelkorVexloSoftwareDoc::WaitForWorker(std::thread& worker,
                                            const std::atomic<unsigned>& marker) {
    if (!worker.joinable())
        return false;
    const bool bWasRunning = marker != 0;
    // The worker may be waiting for a call on this thread: keep running those until it ends.
    while (marker != 0) {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    worker.join();
    return bWasRunning;
}

void CPelkorVexloSoftwareDoc::OnReadData() {
    if (m_hReadThread != 0)
        return;                    // one read worker at a time
    CCommFuntion::Connect(m_usb);  // the worker's own connect replaces this one
    if (m_readWorker.joinable())
        m_readWorker.join();
    m_bStopRequested = false;
    m_hReadThread = m_nNextThreadId++;
    m_readWorker = std::thread(&CPelkorVexloSoftwareDoc::ReadDataThread, this);
}

void CPelkorVexloSoftwareDoc::ReadDataThread() {
    CMainFrame* pFrame = m_pFrame;
    // Boxes and window changes are skipped once the window is closing.
    const auto Report = [this](const char* pszText) {
        if (!StopRequested())
            ShowMessageBox(QString::fromLatin1(pszText), MB_OK_EXCLAMATION);
    };
    const auto SetState = [this, pFrame](int nCode) {
        if (!StopRequested())
            pFrame->SetUiState(nCode);
    };

    int nRecords = 0;
    const CounterCheck check = ConnectAndCount(m_usb, true, nRecords);
    if (check != CounterCheck::Ready) {
        Report(CounterCheckText(check));
        SetState(UI_READ_FAILED);
    } else {
        SendToGuiThread(pFrame, [pFrame] { pFrame->m_pListView->DeleteAllRows(); });
        g_bDataUnsaved = false;
        SetState(UI_READING);
        PostToGuiThread(pFrame, [] { QApplication::setOverrideCursor(Qt::WaitCursor); });
        CGuiDownloadObserver observer(pFrame, m_bStopRequested);
        const bool bRead = CCommFuntion::ReadAllRecords(m_usb, observer);
        PostToGuiThread(pFrame, [] { QApplication::restoreOverrideCursor(); });
        if (!bRead) {
            Report("Failed to read records!");
            SetState(UI_READ_FAILED);
        } else if (!StopRequested()) {
            SetState(UI_READ_DONE);
            PostToGuiThread(pFrame, [pFrame] {
                pFrame->m_pListView->m_wndList->setFocus();
                pFrame->m_pDataInfo->SetRecord(0);
            });
        }
    }
    if (g_nRecordCount > 0)
        g_bDataUnsaved = true;
    m_hReadThread = 0;
}

void CPelkorVexloSoftwareDoc::OnSaveAll() {
    StartSaveWorker(SAVE_ALL);
}

void CPelkorVexloSoftwareDoc::OnSaveSelect() {
    if (m_hSaveThread != 0)
        return;
    m_pFrame->m_pListView->GetSelectedRecordRange();
    CSaveDataDlg dialog(m_pFrame);
    if (dialog.exec() == QDialog::Accepted)
        StartSaveWorker(SAVE_SELECT);
}

void CPelkorVexloSoftwareDoc::StartSaveWorker(int nMode) {
    if (m_hSaveThread != 0)
        return;  // one save worker at a time
    if (m_saveWorker.joinable())
        m_saveWorker.join();
    m_nSaveMode = nMode;
    m_hSaveThread = m_nNextThreadId++;
    m_saveWorker = std::thread(&CPelkorVexloSoftwareDoc::SaveDataThread, this);
}

void CPelkorVexloSoftwareDoc::SaveDataThread() {
    CMainFrame* pFrame = m_pFrame;
    const auto FocusList = [pFrame] {
        PostToGuiThread(pFrame, [pFrame] { pFrame->m_pListView->m_wndList->setFocus(); });
    };
    // The save-as dialog runs on the GUI thread on the worker's behalf.
    QString strPath;
    SendToGuiThread(pFrame, [pFrame, &strPath] {
        QFileDialog dialog(pFrame, QString(), QString(), QStringLiteral("DATA FILE(*.csv)"));
        dialog.setObjectName(QStringLiteral("SaveFileDialog"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        // The proposed name lies in the current folder, as a bare file name would.
        dialog.setDirectory(QDir::currentPath());
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        dialog.selectFile(QString::fromStdString(ProposedCsvFileName(local)));
        if (dialog.exec() == QDialog::Accepted)
            strPath = dialog.selectedFiles().value(0);
    });
    if (strPath.isEmpty()) {
        FocusList();
    } else {
        PostToGuiThread(pFrame, [] { QApplication::setOverrideCursor(Qt::WaitCursor); });
        pFrame->SetUiState(UI_SAVING);
        const bool bAll = m_nSaveMode == SAVE_ALL;
        const int nFirst = bAll ? 0 : g_nStartRecord - 1;
        const int nLast = bAll ? g_nRecordCount - 1 : g_nEndRecord - 1;
        // An earlier file at the path is replaced only once the new one is complete.
        // Only a written file clears the unsaved flag: after a failure closing still asks.
        if (WriteCsvFile(nFirst, strPath.toStdString(), nLast))
            g_bDataUnsaved = false;
        else
            ShowMessageBox(QStringLiteral("Failed to save records!"), MB_OK_EXCLAMATION);
        FocusList();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        pFrame->SetUiState(UI_SAVE_DONE);
        PostToGuiThread(pFrame, [] { QApplication::restoreOverrideCursor(); });
    }
    m_hSaveThread = 0;
}

void CPelkorVexloSoftwareDoc::OnDeleteAllData() {
    // The count of the counter, not of the records in the window: those change only when
    // records are downloaded or erased, so that Save All exports what the list shows.
    int nCounterRecords = 0;
    const CounterCheck check = ConnectAndCount(m_usb, false, nCounterRecords);
    if (check != CounterCheck::Ready) {
        // A connection that fails is reported; a count that fails or finds nothing is asked.
        ShowMessageBox(
            QString::fromLatin1(CounterCheckText(check)),
            check == CounterCheck::NoConnection ? MB_OK_EXCLAMATION : MB_OKCANCEL_EXCLAMATION);
        return;
    }
    for (const char* pszQuestion : ERASE_QUESTIONS) {
        if (ShowMessageBox(QString::fromLatin1(pszQuestion), MB_OKCANCEL_EXCLAMATION) == IDCANCEL)
            return;
    }
    if (CCommFuntion::DeleteAllRecords(m_usb)) {
        ShowMessageBox(QStringLiteral("Records have been deleted successfully!"),
                       MB_OK_EXCLAMATION);
        m_pFrame->m_pListView->DeleteAllRows();
        g_bDataUnsaved = false;
        m_pFrame->SetUiState(UI_IDLE);
        m_pFrame->m_pDataInfo->SetRecord(-1);
        g_nRecordCount = 0;
        m_pFrame->m_pReportView->ClearReport();
    } else {
        ShowMessageBox(QStringLiteral("Failed to delete records!"), MB_OK_EXCLAMATION);
    }
    m_usb.ClosePipes();
}
