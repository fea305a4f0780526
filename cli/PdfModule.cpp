// VexloSoft — the PDF module of `vexlo`: the report's printed pages through the desktop
// program's painting code, on no screen at all.
#include "cli/PdfModule.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <cstdio>
#include <memory>

#include "chart/qt/ChartOutput.h"
#include "report/qt/ReportPainter.h"

namespace {

// Qt's own notes (a missing runtime folder, a font substituted) are not vexlo's to print.
void KeepQtQuiet(QtMsgType type, const QMessageLogContext&, const QString& strMessage) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "vexlo: %s\n", strMessage.toLocal8Bit().constData());
}

// Fonts and painting need a GUI application but no screen: the offscreen platform serves
// whatever DISPLAY or WAYLAND_DISPLAY say, so that a stale SSH session or a cron job can print.
std::unique_ptr<QGuiApplication> PaintingApplication() {
    std::unique_ptr<QGuiApplication> pApplication;
    if (QCoreApplication::instance() == nullptr) {
        qInstallMessageHandler(KeepQtQuiet);
        static int s_argc = 3;
        static char s_name[] = "vexlo", s_platform[] = "-platform", s_offscreen[] = "offscreen";
        static char* s_argv[] = {s_name, s_platform, s_offscreen, nullptr};
        pApplication = std::make_unique<QGuiApplication>(s_argc, s_argv);
        LoadBundledFonts(QCoreApplication::applicationDirPath());
    }
    return pApplication;
}

}  // namespace

extern "C" VEXLO_PDF_EXPORT bool VexloRenderReportPdf(const CPdfReportJob& job, std::string& strPdf,
                                                      std::string& strError, int& nPageCount) {
    const std::unique_ptr<QGuiApplication> pApplication = PaintingApplication();
    // The layout of a high-resolution PDF printer: 1200 dpi, the reports' page.
    const QPageLayout layout = ReportPageLayout(job.bLetter);
    if (job.charts.empty())
        return RenderReportPdf(layout, 1200, job.build, 0, 0, strPdf, strError, &nPageCount);
    const bool bRendered = RenderReportPdf(
        layout, 1200, job.build, 0, 0, strPdf, strError, &nPageCount,
        [&job](QPainter& painter, QPagedPaintDevice& device, int nBefore, std::string& strWhy) {
            return PaintChartPages(painter, device, job.charts,
                                   QString::fromStdString(job.strChartHeader), nBefore, strWhy);
        });
    nPageCount += static_cast<int>(job.charts.size());
    return bRendered;
}

extern "C" VEXLO_PDF_EXPORT bool VexloRenderChart(const CChartImageJob& job, std::string& strData,
                                                  std::string& strError) {
    const std::unique_ptr<QGuiApplication> pApplication = PaintingApplication();
    QByteArray data;
    QString strWhy;
    if (!EncodeChart(
            job.model, job.view,
            job.format == CChartFormat::Png ? CChartFileFormat::Png : CChartFileFormat::Pdf,
            job.nWidth, job.nHeight, job.bLetter ? QPageSize::Letter : QPageSize::A4,
            QString::fromStdString(job.strHeader), data, strWhy)) {
        strError = strWhy.toStdString();
        return false;
    }
    strData.assign(data.constData(), static_cast<std::size_t>(data.size()));
    return true;
}
