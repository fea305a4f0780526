// VexloSoft benchmarks — the record list fill of a full counter, and a full-speed download
// with the GUI thread's event-loop latency measured meanwhile. Runs on any Qt platform
// (QT_QPA_PLATFORM=offscreen without a display).
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

#include "BenchRecords.h"
#include "app/MainFrame.h"
#include "app/PelkorVexloSoftwareApp.h"
#include "device/CommFuntion.h"
#include "device/RecordStore.h"
#include "document/qt/PelkorVexloSoftwareDoc.h"
#include "gui/UiState.h"
#include "sim/SimBackend.h"
#include "views/qt/RecordListView.h"
#include "views/qt/ReportStyleList.h"

namespace {

void BenchFill(CMainFrame* pFrame, const std::vector<CRecordBlock>& records) {
    ResetRecordStore();
    for (std::size_t n = 0; n < records.size(); ++n)
        CCommFuntion::DecodeRecord(static_cast<int>(n), records[n].data());
    g_nRecordCount = static_cast<int>(records.size());
    auto* pListView = pFrame->findChild<CPelkorVexloSoftwareFormView*>();
    auto* pList = pFrame->findChild<CReportCtrl*>();
    double dBest = 1e9;
    for (int nRun = 0; nRun < 5; ++nRun) {
        pListView->DeleteAllRows();
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        pListView->EndDownloadProgress(true);  // the rows rebuilt, row 0 marked and focused
        pList->repaint();
        dBest = std::min(dBest, timer.nsecsElapsed() / 1e6);
    }
    std::printf("FillRecordList of %zu records, repainted: %.2f ms (best of 5)\n", records.size(),
                dBest);
}

void BenchDownload(CMainFrame* pFrame, const CPelkorVexloSoftwareDoc* pDoc, CSimCounter& counter,
                   int nRecords) {
    counter.SetPacing(FULL_SPEED_RECORD_TIME);
    // The longest gap between two ticks of a 5 ms timer is how long the GUI thread stalled.
    QElapsedTimer tick;
    tick.start();
    qint64 nLongestGapNs = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        nLongestGapNs = std::max(nLongestGapNs, tick.nsecsElapsed());
        tick.restart();
    });
    timer.start(5);
    QElapsedTimer clock;
    clock.start();
    pFrame->Action(ID_READ_DATA)->trigger();
    while (pDoc->IsReading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double dSeconds = clock.nsecsElapsed() / 1e9;
    timer.stop();
    const double dPacing = nRecords * std::chrono::duration<double>(FULL_SPEED_RECORD_TIME).count();
    std::printf(
        "download of %d records at USB full speed: %.3f s for %.3f s of wire time (%.3f x)\n",
        nRecords, dSeconds, dPacing, dSeconds / dPacing);
    std::printf("longest GUI event-loop gap meanwhile: %.1f ms (timer period 5 ms)\n",
                nLongestGapNs / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::vector<CRecordBlock> records = BenchRecords(MAX_RECORDS);
    auto pCounter = std::make_shared<CSimCounter>(records);
    CPelkorVexloSoftwareApp app;
    app.InitInstance(std::make_unique<CSimBackend>(pCounter));
    BenchFill(app.MainWindow(), records);
    BenchDownload(app.MainWindow(), app.Document(), *pCounter, MAX_RECORDS);
    g_bDataUnsaved = false;
    return 0;
}
