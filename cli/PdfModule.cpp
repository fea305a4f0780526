// VexloSoft — the PDF module of `vexlo`: the report's printed pages through the desktop
// program's painting code, on no screen at all.
#include "cli/PdfModule.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <memory>

#include "chart/qt/ChartPainter.h"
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
    // The layout of a high-resolution PDF printer: 1200 dpi, 10-point margins.
    const QPageLayout layout(QPageSize(job.bLetter ? QPageSize::Letter : QPageSize::A4),
                             QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Point);
    return RenderReportPdf(layout, 1200, job.build, 0, 0, strPdf, strError, &nPageCount);
}

extern "C" VEXLO_PDF_EXPORT bool VexloRenderChart(const CChartImageJob& job, std::string& strData,
                                                  std::string& strError) {
    const std::unique_ptr<QGuiApplication> pApplication = PaintingApplication();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    const QString strHeader = QString::fromStdString(job.strHeader);
    if (job.format == CChartFormat::Png) {
        QImage image(job.nWidth, job.nHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CChartPainter::Paint(painter, QRectF(image.rect()), job.model, job.view, strHeader);
        painter.end();
        if (!image.save(&buffer, "PNG")) {
            strError = "the PNG image cannot be encoded";
            return false;
        }
    } else {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("VexloSoft"));
        writer.setTitle(QString::fromStdString(job.model.strTitle));
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(job.bLetter ? QPageSize::Letter : QPageSize::A4),
                                         QPageLayout::Landscape, QMarginsF(36, 36, 36, 36),
                                         QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&writer)) {
            strError = "the PDF document cannot be started";
            return false;
        }
        CChartPainter::Paint(painter, QRectF(0, 0, writer.width(), writer.height()), job.model,
                             job.view, strHeader);
        painter.end();
    }
    strData.assign(data.constData(), static_cast<std::size_t>(data.size()));
    return true;
}
