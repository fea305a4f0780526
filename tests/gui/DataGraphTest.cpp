// VexloSoft GUI tests — the Data Graph driven as a user drives it: View > Data Graph, clicks on
// samples and on the legend, the wheel, drags and keys, the run's locations, export and print;
// and the chart painter's pixels where a limit line and an over-limit mark must be.
#include <QCheckBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include "GuiHarness.h"
#include "GuiTestPlatform.h"
#include "app/CommandTable.h"
#include "chart/qt/ChartPainter.h"
#include "chart/qt/DataGraphPane.h"
#include "report/qt/ReportPainter.h"
#include "views/RecordChart.h"

namespace {

CDataGraphPane* Graph(const CGuiHarness& h) {
    return h.Frame()->findChild<CDataGraphPane*>();
}

QDockWidget* GraphDock(const CGuiHarness& h) {
    return h.Frame()->findChild<QDockWidget*>(QStringLiteral("DataGraphDock"));
}

// Where series nSeries draws the sample of record nRecord, on the chart widget.
QPoint SamplePosition(const CDataGraphPane* pGraph, int nSeries, int nRecord) {
    const CChartFrame& frame = pGraph->Layout().frame;
    for (const CChartPoint& point :
         pGraph->Model().series[static_cast<std::size_t>(nSeries)].points)
        if (point.nRecord == nRecord)
            return QPointF(frame.x.ToPixel(point.x), frame.y.ToPixel(point.y)).toPoint();
    return QPoint(-1, -1);
}

// The chart drawn as it is now, once the window has laid it out.
void Drawn(CDataGraphPane* pGraph) {
    QCoreApplication::processEvents();
    pGraph->Chart()->repaint();
}

void Wheel(QWidget* pWidget, QPoint position, int nDelta) {
    QWheelEvent event(position, pWidget->mapToGlobal(position), QPoint(), QPoint(0, nDelta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pWidget, &event);
}

// Whether a pixel near (x, y), within nReach, has the colour, give or take the smoothing.
bool ColourNear(const QImage& image, int x, int y, QColor colour, int nReach = 2) {
    for (int dy = -nReach; dy <= nReach; ++dy)
        for (int dx = -nReach; dx <= nReach; ++dx) {
            const QColor c = image.pixelColor(x + dx, y + dy);
            if (std::abs(c.red() - colour.red()) < 40 &&
                std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40)
                return true;
        }
    return false;
}

}  // namespace

class DataGraphTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(SetUpWindowTests()); }
    void init() { QSettings().remove(QStringLiteral("DataGraph")); }
    void cleanup() { QSettings().remove(QStringLiteral("DataGraph")); }

    // View > Data Graph is there once records are, shows the pane beside the list, and is
    // ticked while it shows; the pane keeps being shown at the next start.
    void theViewMenuShowsThePaneOnceRecordsAreLoaded() {
        {
            CGuiHarness h;
            QAction* pCommand = h.Frame()->Action(ID_VIEW_DATA_GRAPH);
            QVERIFY(!pCommand->isEnabled());
            QVERIFY(GraphDock(h)->isHidden());
            QVERIFY(h.ReadData());
            QVERIFY(pCommand->isEnabled());
            pCommand->trigger();
            QVERIFY(GraphDock(h)->isVisible());
            QVERIFY(pCommand->isChecked());
            QVERIFY(Graph(h)->HasChart());
            QCOMPARE(Graph(h)->Model().series.size(), std::size_t(6));
            QCOMPARE(QString::fromStdString(Graph(h)->Model().strTitle),
                     QStringLiteral("Counter 0508117, records 1 to 42"));
            // Its own close box unticks the command.
            GraphDock(h)->close();
            QVERIFY(!pCommand->isChecked());
            pCommand->trigger();
            QVERIFY(GraphDock(h)->isVisible());
        }
        CGuiHarness again;
        QVERIFY(!GraphDock(again)->isHidden());
        QVERIFY(again.Frame()->Action(ID_VIEW_DATA_GRAPH)->isChecked());
        QVERIFY2(!Graph(again)->HasChart(), "no records yet");
        // Records erased: the pane draws nothing stale.
        QVERIFY(again.ReadData());
        QVERIFY(Graph(again)->HasChart());
        {
            CBoxAnswerer boxes;
            again.Frame()->Action(ID_DELETE_ALL_DATA)->trigger();
            QTRY_COMPARE(again.pCounter->StoredRecords(), std::size_t{0});
        }
        QTRY_VERIFY(!Graph(again)->HasChart());
        QVERIFY(!again.Frame()->Action(ID_VIEW_DATA_GRAPH)->isEnabled());
    }

    // A click on a sample makes its record the current one: the list, the report and Data Info
    // follow; a record chosen in the list is marked on the chart.
    void aClickOnASampleMakesItsRecordCurrent() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        h.Frame()->Action(ID_VIEW_DATA_GRAPH)->trigger();
        CDataGraphPane* pGraph = Graph(h);
        Drawn(pGraph);
        // A sample that no other record's shares its pixels with, near record 21.
        const auto Alone = [pGraph](int nRecord) {
            const QPoint at = SamplePosition(pGraph, 0, nRecord);
            for (const CChartSeries& series : pGraph->Model().series)
                for (const CChartPoint& point : series.points)
                    if (point.nRecord != nRecord &&
                        (SamplePosition(pGraph, 0, point.nRecord) - at).manhattanLength() < 8)
                        return false;
            return true;
        };
        int nRecord = 20;
        while (nRecord < 41 && !Alone(nRecord))
            ++nRecord;
        const QPoint sample = SamplePosition(pGraph, 0, nRecord);
        QVERIFY(pGraph->Chart()->rect().contains(sample));
        QTest::mouseClick(pGraph->Chart(), Qt::LeftButton, {}, sample);
        QCOMPARE(h.CurrentRecord(), nRecord);
        QCOMPARE(h.List()->GetSelectionMark(), nRecord);
        QCOMPARE(pGraph->View().nCurrentRecord, nRecord);
        h.Frame()->Action(ID_VIEW_DATA_INFO)->trigger();
        QCOMPARE(h.DataInfo()->Record(), nRecord);
        h.Frame()->Action(ID_VIEW_DATA_INFO)->trigger();
        // The list leads as well.
        ClickRow(h.List(), 5);
        QCOMPARE(pGraph->View().nCurrentRecord, h.List()->GetSelectionMark());
        // Hovering names the sample's record and time.
        Drawn(pGraph);
        QTest::mouseMove(pGraph->Chart(), SamplePosition(pGraph, 0, 2));
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().startsWith(QStringLiteral("Record 3, 2026-11-02 08:04:14")),
                 qPrintable(QToolTip::text()));
        QVERIFY(QToolTip::text().contains(QStringLiteral("Ch1 0.3 µm: ")));
    }

    // The legend switches a channel off and on, and the choice is kept.
    void theLegendSwitchesChannels() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        h.Frame()->Action(ID_VIEW_DATA_GRAPH)->trigger();
        CDataGraphPane* pGraph = Graph(h);
        Drawn(pGraph);
        const QRectF entry = pGraph->Layout().legend.at(1).rect;
        QTest::mouseClick(pGraph->Chart(), Qt::LeftButton, {}, entry.center().toPoint());
        QVERIFY(!pGraph->View().Shown(1));
        QVERIFY(pGraph->View().Shown(0));
        QCOMPARE(QSettings().value(QStringLiteral("DataGraph/HiddenChannels")).toList(),
                 QVariantList({1}));
        // A hidden channel's samples are not hit.
        Drawn(pGraph);
        QTest::mouseClick(pGraph->Chart(), Qt::LeftButton, {}, SamplePosition(pGraph, 1, 30));
        QVERIFY(h.CurrentRecord() != 30 ||
                SamplePosition(pGraph, 0, 30) == SamplePosition(pGraph, 1, 30));
        QTest::mouseClick(pGraph->Chart(), Qt::LeftButton, {}, entry.center().toPoint());
        QVERIFY(pGraph->View().Shown(1));
        // The scale: logarithmic by default, linear on request, kept.
        auto* pLog = pGraph->findChild<QCheckBox*>(QStringLiteral("GraphLogarithmic"));
        QVERIFY(pLog->isChecked());
        QTest::mouseClick(pLog, Qt::LeftButton);
        QVERIFY(!pGraph->View().bLogarithmic);
        QCOMPARE(QSettings().value(QStringLiteral("DataGraph/Logarithmic")).toBool(), false);
    }

    // The wheel zooms around the pointer, a drag pans, Home and a double-click show all.
    void theWheelZoomsADragPansAndHomeResets() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        h.Frame()->Action(ID_VIEW_DATA_GRAPH)->trigger();
        CDataGraphPane* pGraph = Graph(h);
        QWidget* pChart = pGraph->Chart();
        Drawn(pGraph);
        const CChartFrame all = pGraph->Layout().frame;
        const QPoint centre(static_cast<int>((all.plot.left + all.plot.right) / 2),
                            static_cast<int>((all.plot.top + all.plot.bottom) / 2));
        const double xUnder = all.x.ToValue(centre.x());
        Wheel(pChart, centre, 240);
        Drawn(pGraph);
        QVERIFY(pGraph->View().bZoomed);
        const CChartFrame zoomed = pGraph->Layout().frame;
        QVERIFY(zoomed.x1 - zoomed.x0 < (all.x1 - all.x0) * 0.7);
        QVERIFY2(std::abs(zoomed.x.ToValue(centre.x()) - xUnder) < 1,
                 "the time under the pointer stays");
        // A drag of 100 pixels to the right shows earlier times.
        QTest::mousePress(pChart, Qt::LeftButton, {}, centre);
        QTest::mouseMove(pChart, centre + QPoint(50, 0));
        QTest::mouseMove(pChart, centre + QPoint(100, 0));
        QTest::mouseRelease(pChart, Qt::LeftButton, {}, centre + QPoint(100, 0));
        Drawn(pGraph);
        const CChartFrame panned = pGraph->Layout().frame;
        QVERIFY(panned.x0 < zoomed.x0);
        QVERIFY(std::abs((panned.x1 - panned.x0) - (zoomed.x1 - zoomed.x0)) < 1e-6);
        QCOMPARE(h.CurrentRecord(), 0);  // a drag chooses no record
        QTest::keyClick(pChart, Qt::Key_Home);
        QVERIFY(!pGraph->View().bZoomed);
        Wheel(pChart, centre, 120);
        QVERIFY(pGraph->View().bZoomed);
        QTest::mouseDClick(pChart, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!pGraph->View().bZoomed);
        // Zooming out beyond everything is everything.
        Wheel(pChart, centre, -480);
        QVERIFY(!pGraph->View().bZoomed);
    }

    // Rows selected in the list are what the chart draws; a run's locations against its class
    // limit, with the failing one marked as the verdict says.
    void theSelectionAndTheRunAreDrawn() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        h.Frame()->Action(ID_VIEW_DATA_GRAPH)->trigger();
        CDataGraphPane* pGraph = Graph(h);
        ClickRow(h.List(), 34);
        ClickRow(h.List(), 41, Qt::ShiftModifier);
        QCOMPARE(QString::fromStdString(pGraph->Model().strTitle),
                 QStringLiteral("Counter 0508117, records 35 to 42"));
        auto* pRun = pGraph->findChild<QToolButton*>(QStringLiteral("GraphRun"));
        ClickRow(h.List(), 2);  // record 3 closes no run
        QVERIFY(!pRun->isEnabled());
        ClickRow(h.List(), 41);  // record 42 closes an ISO 7 run that fails at location 2
        QVERIFY(pRun->isEnabled());
        QTest::mouseClick(pRun, Qt::LeftButton);
        QCOMPARE(pGraph->Mode(), CDataGraphPane::CMode::Run);
        const CChartModel& run = pGraph->Model();
        QCOMPARE(run.xKind, CChartXKind::Category);
        QCOMPARE(run.categories.size(), std::size_t(4));
        int nMarked = 0;
        for (const CChartBar& bar : run.bars)
            if (bar.bMarked) {
                ++nMarked;
                QCOMPARE(bar.nCategory, 1);
            }
        QCOMPARE(nMarked, 1);
        // Hovering a bar names its location, mean and limit.
        Drawn(pGraph);
        const CChartBar failing = *std::find_if(run.bars.begin(), run.bars.end(),
                                                [](const CChartBar& b) { return b.bMarked; });
        const CChartRect rect = BarRect(pGraph->Layout().frame, run, pGraph->View(), failing);
        QTest::mouseMove(pGraph->Chart(), QPoint(static_cast<int>((rect.left + rect.right) / 2),
                                                 static_cast<int>(rect.bottom - 3)));
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().startsWith(QStringLiteral("Location 2, Ch2 0.5 µm: mean ")),
                 qPrintable(QToolTip::text()));
        QVERIFY(QToolTip::text().contains(QStringLiteral("FAILS the limit of 352,000 /m³")));
        // A record that closes no run: back to the samples.
        ClickRow(h.List(), 2);
        QCOMPARE(pGraph->Mode(), CDataGraphPane::CMode::Samples);
    }

    // File > Export Graph writes what the pane shows as PNG or PDF; a place that cannot be
    // written is told, and nothing is said to be saved.
    void exportGraphWritesPngAndPdf() {
        CGuiHarness h;
        QAction* pExport = h.Frame()->Action(ID_FILE_EXPORT_GRAPH);
        QVERIFY(!pExport->isEnabled());
        QVERIFY(h.ReadData());
        QVERIFY(pExport->isEnabled());
        QTemporaryDir dir;
        for (const QString& strName : {QStringLiteral("day.png"), QStringLiteral("day.pdf")}) {
            const QString strPath = dir.filePath(strName);
            OnNextDialog<QFileDialog>(
                [strPath](QFileDialog* pDialog) { ChooseFile(pDialog, strPath); });
            CBoxAnswerer boxes;
            pExport->trigger();
            QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(QLatin1Char('\n'))));
            QFile file(strPath);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray data = file.readAll();
            if (strName.endsWith(QStringLiteral(".png"))) {
                QImage image;
                QVERIFY(image.loadFromData(data, "PNG"));
                QCOMPARE(image.size(), QSize(1600, 1000));
            } else {
                QVERIFY(data.startsWith("%PDF-"));
                // The title's bold face is embedded, not the regular one made to look bold.
                QVERIFY(data.contains("/BaseFont /LiberationSans-Bold"));
            }
        }
        // A write that fails (no file may grow: a full disk) is told, nothing is said to be
        // saved, and the earlier file is kept.
        const QString strEarlier = dir.filePath(QStringLiteral("day.png"));
        QFile earlier(strEarlier);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        const QByteArray earlierData = earlier.readAll();
        earlier.close();
        CBoxAnswerer boxes;
        {
            const CNoFileMayGrow full;
            if (!full.IsActive())
                QSKIP("no file-size limit on this platform");
            OnNextDialog<QFileDialog>(
                [strEarlier](QFileDialog* pDialog) { ChooseFile(pDialog, strEarlier); });
            pExport->trigger();
        }
        QTRY_COMPARE(boxes.texts.filter(QStringLiteral("Failed to save the graph!")).size(), 1);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), earlierData);
    }

    // File > Print Graph previews the chart on a landscape page; the report's page stays as it
    // was.
    void printGraphPreviewsTheChart() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        int nPages = 0;
        bool bLandscape = false;
        OnNextDialog<QPrintPreviewDialog>([&](QPrintPreviewDialog* pPreview) {
            if (auto* pWidget = pPreview->findChild<QPrintPreviewWidget*>()) {
                (void)QTest::qWaitFor([pWidget] { return pWidget->pageCount() > 0; }, 5000);
                nPages = pWidget->pageCount();
                bLandscape = pWidget->orientation() == QPageLayout::Landscape;
            }
            pPreview->reject();
        });
        h.Frame()->Action(ID_FILE_PRINT_GRAPH)->trigger();
        QCOMPARE(nPages, 1);
        QVERIFY(bLandscape);
    }

    // The painter, on an image: the limit line where the limit is, the mark ringed in black
    // around an over-limit sample, a zero on the floor line, and nothing outside the rectangle.
    void thePainterDrawsLimitsMarksAndZerosWhereTheyBelong() {
        CChartModel model;
        model.strTitle = "A test chart";
        CChartSeries series;
        series.strName = "Ch1 0.3 µm";
        for (int n = 0; n < 10; ++n)
            series.points.push_back({n * 60.0, n == 6 ? 5000.0 : (n == 3 ? 0.0 : 200.0), n});
        model.series.push_back(series);
        model.limits.push_back({0, 1000, 0, 540, "Ch1 alarm limit"});
        model.marks.push_back({0, CMarkKind::OverLimit, model.series[0].points[6]});
        QImage image(900, 600, QImage::Format_RGB32);
        image.fill(QColor(0x12, 0x34, 0x56));  // a background the painter must not leave
        QPainter painter(&image);
        const QRectF area(50, 40, 800, 500);
        const CChartLayout layout = CChartPainter::Paint(painter, area, model, CChartView());
        painter.end();
        const CChartFrame& frame = layout.frame;
        QVERIFY(frame.bFloorLine);
        // Outside the rectangle: untouched.
        QCOMPARE(image.pixelColor(20, 20), QColor(0x12, 0x34, 0x56));
        QCOMPARE(image.pixelColor(880, 580), QColor(0x12, 0x34, 0x56));
        // The first and the last sample, and the zero on the floor line, keep their whole
        // marker (2.5 pixels across) inside the plot's frame.
        constexpr double MARKER = 2.5;
        QVERIFY(frame.x.ToPixel(0) - MARKER >= layout.plot.left());
        QVERIFY(frame.x.ToPixel(540) + MARKER <= layout.plot.right());
        QVERIFY(frame.y.FloorPixel() + MARKER <= layout.plot.bottom());
        // The limit line, in the channel's colour darkened, along its whole length.
        const QColor limitColour = QColor(0x00, 0x72, 0xB2).darker(130);
        const int yLimit = static_cast<int>(std::lround(frame.y.ToPixel(1000)));
        int nOnLine = 0, nAlong = 0;
        for (double x = 30; x <= 500; x += 10, ++nAlong)
            nOnLine +=
                ColourNear(image, static_cast<int>(frame.x.ToPixel(x)), yLimit, limitColour, 1);
        QVERIFY2(nOnLine * 10 >= nAlong * 6,
                 qPrintable(QStringLiteral("%1 of %2").arg(nOnLine).arg(nAlong)));
        // Beyond the limit's end, no limit line.
        QVERIFY(!ColourNear(image, static_cast<int>(frame.x.ToPixel(570)), yLimit, limitColour, 0));
        // The mark: the sample's own colour at its centre, a black ring around it.
        const QPointF mark(frame.x.ToPixel(360), frame.y.ToPixel(5000));
        QVERIFY(ColourNear(image, static_cast<int>(mark.x()), static_cast<int>(mark.y()),
                           QColor(0x00, 0x72, 0xB2), 1));
        QVERIFY(ColourNear(image, static_cast<int>(mark.x() + 7), static_cast<int>(mark.y()),
                           Qt::black, 1));
        QVERIFY(ColourNear(image, static_cast<int>(mark.x()), static_cast<int>(mark.y() - 7),
                           Qt::black, 1));
        // The zero: on the floor line, below the lowest decade.
        QVERIFY(frame.y.ToPixel(0) > frame.y.ToPixel(frame.y.Low()));
        QVERIFY(ColourNear(image, static_cast<int>(frame.x.ToPixel(180)),
                           static_cast<int>(frame.y.ToPixel(0)), QColor(0x00, 0x72, 0xB2), 2));
    }

    // An excursion's ring says its level: orange above an alert level, vermilion (and doubled)
    // above an action level; a change of levels is a dashed line across the plot.
    void thePainterRingsExcursionsByLevelAndMarksChanges() {
        CChartModel model;
        CChartSeries series;
        series.strName = "Location 1";
        for (int n = 0; n < 10; ++n)
            series.points.push_back({n * 3600.0, n == 3 ? 1500.0 : n == 7 ? 5000.0 : 300.0, n});
        model.series.push_back(series);
        model.marks.push_back({0, CMarkKind::AlertExcursion, model.series[0].points[3]});
        model.marks.push_back({0, CMarkKind::ActionExcursion, model.series[0].points[7]});
        model.moments.push_back({5.5 * 3600, "Levels entry 4"});
        QImage image(900, 600, QImage::Format_RGB32);
        QPainter painter(&image);
        const CChartLayout layout =
            CChartPainter::Paint(painter, QRectF(0, 0, 900, 600), model, CChartView());
        painter.end();
        const CChartFrame& frame = layout.frame;
        const QPointF alert(frame.x.ToPixel(3 * 3600.0), frame.y.ToPixel(1500));
        const QPointF action(frame.x.ToPixel(7 * 3600.0), frame.y.ToPixel(5000));
        const QColor orange(0xE6, 0x9F, 0x00), vermilion(0xD5, 0x5E, 0x00);
        QVERIFY(ColourNear(image, static_cast<int>(alert.x()), static_cast<int>(alert.y() - 7),
                           orange, 1));
        QVERIFY(!ColourNear(image, static_cast<int>(alert.x()), static_cast<int>(alert.y() - 10),
                            vermilion, 1));
        QVERIFY(ColourNear(image, static_cast<int>(action.x()), static_cast<int>(action.y() - 7),
                           vermilion, 1));
        QVERIFY(ColourNear(image, static_cast<int>(action.x()), static_cast<int>(action.y() - 10),
                           vermilion, 1));
        // The change: dashed grey down the plot, where no sample is.
        const int xMoment = static_cast<int>(std::lround(frame.x.ToPixel(5.5 * 3600)));
        int nGrey = 0;
        for (int y = static_cast<int>(frame.plot.top) + 20; y < frame.plot.bottom - 5; y += 3)
            nGrey += ColourNear(image, xMoment, y, QColor(0x55, 0x55, 0x55), 1) ? 1 : 0;
        QVERIFY2(nGrey > 20, qPrintable(QString::number(nGrey)));
    }

    // For people: the pane beside the list, a day's samples, and a run's locations.
    void screenshotsForTheDocs() {
        const QByteArray dir = qgetenv("VEXLO_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("VEXLO_SCREENSHOT_DIR not set");
        CGuiHarness h;
        QVERIFY(h.ReadData());
        h.Frame()->resize(1400, 800);
        h.Frame()->Action(ID_VIEW_DATA_GRAPH)->trigger();
        ClickRow(h.List(), 28);
        QTest::qWait(200);
        QVERIFY(h.Frame()->grab().save(QString::fromUtf8(dir) + "/data-graph-window.png"));
        ClickRow(h.List(), 41);
        QTest::mouseClick(Graph(h)->findChild<QToolButton*>(QStringLiteral("GraphRun")),
                          Qt::LeftButton);
        QTest::qWait(200);
        QVERIFY(GraphDock(h)->grab().save(QString::fromUtf8(dir) + "/data-graph-run.png"));
    }
};

QTEST_MAIN(DataGraphTest)
#include "DataGraphTest.moc"
