// VexloSoft benchmarks — the record list fill of a full counter, a million chart points painted
// and redrawn zoomed and panned, and a full-speed download with the GUI thread's event-loop
// latency measured meanwhile, without and with the Data Graph shown. Runs on any Qt platform
// (QT_QPA_PLATFORM=offscreen without a display).
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <cstdio>
#include <random>

#include "BenchRecords.h"
#include "app/MainFrame.h"
#include "app/PelkorVexloSoftwareApp.h"
#include "chart/ChartDecimate.h"
#include "chart/qt/ChartPainter.h"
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

// The best of five paints of model in view into a 1600 x 900 image, in ms.
double BestPaint(const CChartModel& model, const CChartView& view) {
    QImage image(1600, 900, QImage::Format_RGB32);
    double dBest = 1e9;
    for (int nRun = 0; nRun < 5; ++nRun) {
        QElapsedTimer timer;
        timer.start();
        QPainter painter(&image);
        CChartPainter::Paint(painter, QRectF(image.rect()), model, view);
        painter.end();
        dBest = std::min(dBest, timer.nsecsElapsed() / 1e6);
    }
    return dBest;
}

void BenchChart() {
    // Six channels of a year sampled every 30 seconds: 1,000,002 points, noise and spikes.
    CChartModel model;
    model.strTitle = "A million samples";
    model.strYTitle = "particles/m³";
    std::mt19937 random(11);
    std::lognormal_distribution<double> noise(10, 0.5);
    const int nPerSeries = 166667;
    for (int k = 0; k < 6; ++k) {
        CChartSeries series;
        series.strName = "Ch" + std::to_string(k + 1);
        series.nStyle = k;
        series.points.reserve(nPerSeries);
        for (int n = 0; n < nPerSeries; ++n)
            series.points.push_back({n * 30.0 * 6 + k * 30.0, noise(random) / (k + 1), n});
        SummariseSeries(series);
        model.series.push_back(std::move(series));
    }
    model.limits.push_back({0, 2e5, 0, nPerSeries * 180.0, "Ch1 alarm limit"});
    CChartView view;
    std::printf("1,000,002 points decimated and painted into 1600 x 900: %.1f ms (best of 5)\n",
                BestPaint(model, view));
    view.bZoomed = true;
    view.x0 = nPerSeries * 180.0 * 0.25;
    view.x1 = nPerSeries * 180.0 * 0.75;
    std::printf("the same zoomed to half its time: %.1f ms (best of 5)\n", BestPaint(model, view));
    view.x0 += nPerSeries * 180.0 * 0.05;
    view.x1 += nPerSeries * 180.0 * 0.05;
    std::printf("the same panned by a tenth: %.1f ms (best of 5)\n", BestPaint(model, view));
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
    // After an earlier download the command comes back once its pause has passed.
    // The main thread waits for events (the 5 ms timer wakes it at least), never spinning: a
    // processEvents with a time limit returns at once when nothing is queued, and the loop took
    // a core from the download it measures.
    while (!pFrame->Action(ID_READ_DATA)->isEnabled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    tick.restart();
    nLongestGapNs = 0;
    pFrame->Action(ID_READ_DATA)->trigger();
    while (pDoc->IsReading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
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
    BenchChart();
    BenchDownload(app.MainWindow(), app.Document(), *pCounter, MAX_RECORDS);
    // Once more with the Data Graph shown: it draws the records when the download has ended.
    app.MainWindow()->findChild<QDockWidget*>(QStringLiteral("DataGraphDock"))->show();
    std::printf("with the Data Graph shown:\n");
    BenchDownload(app.MainWindow(), app.Document(), *pCounter, MAX_RECORDS);
    g_bDataUnsaved = false;
    return 0;
}
