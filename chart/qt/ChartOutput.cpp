// VexloSoft — charts as files and on paper.
#include "chart/qt/ChartOutput.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "chart/qt/ChartPainter.h"

// Draws charts through CChartPainter::Paint onto an image, into a PDF document or onto the pages
// of a device. EncodeChart collects the encoded bytes in the caller's array and leaves the PDF's
// page to PaintChartPage, which begins and ends a painter of its own. PaintChartPages instead goes
// on with a painter that the caller has already begun on the same device.
bool EncodeChart(const CChartModel& model, const CChartView& view, CChartFileFormat format,
                 int nWidth, int nHeight, QPageSize::PageSizeId pageSize, const QString& strHeader,
                 QByteArray& data, QString& strError) {
    data.clear();
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (format == CChartFileFormat::Png) {
        QImage image(nWidth, nHeight, QImage::Format_RGB32);
        // Qt gives a null image for a size of zero or less, or when the memory cannot be had.
        if (image.isNull()) {
            strError = QStringLiteral("an image of %1 x %2 pixels cannot be made")
                           .arg(nWidth)
                           .arg(nHeight);
            return false;
        }
        image.fill(Qt::white);
        QPainter painter(&image);
        CChartPainter::Paint(painter, QRectF(image.rect()), model, view, strHeader);
        // The painter must be done with the image before the image is read for encoding.
        painter.end();
        if (!image.save(&buffer, "PNG")) {
            strError = QStringLiteral("the PNG image cannot be encoded");
            return false;
        }
        return true;
    }
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("VexloSoft"));
    writer.setTitle(QString::fromStdString(model.strTitle));
    // The page is set up before painting begins. The chart painter scales its lengths by the
    // resolution: 300 / 96 = 3.125 units for each screen pixel.
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(pageSize), QPageLayout::Landscape,
                                     QMarginsF(36, 36, 36, 36), QPageLayout::Point));
    if (!PaintChartPage(writer, model, view, strHeader)) {
        strError = QStringLiteral("the PDF document cannot be started");
        return false;
    }
    return true;
}

bool PaintChartPage(QPagedPaintDevice& device, const CChartModel& model, const CChartView& view,
                    const QString& strHeader) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    CChartPainter::Paint(painter, QRectF(0, 0, device.width(), device.height()), model, view,
                         strHeader);
    // Ending the painter finishes the output, so its result decides success as well.
    return painter.end();
}

bool PaintChartPages(QPainter& painter, QPagedPaintDevice& device,
                     const std::vector<CChartModel>& charts, const QString& strHeader,
                     int nPagesBefore, std::string& strError) {
    // With 3 pages before and 2 charts, the headers read "page 4 of 5" and "page 5 of 5".
    const int nPages = nPagesBefore + static_cast<int>(charts.size());
    int nPage = nPagesBefore;
    for (const CChartModel& model : charts) {
        // Called before the first chart too, as the page painted last belongs to the caller. After
        // a refusal the charts already painted stay on their pages.
        if (!device.newPage()) {
            strError = "the printer refused a new page";
            return false;
        }
        ++nPage;
        // The whole printable page, its number in the header as the report's pages have it.
        const QRectF area(0, 0, device.width(), device.height());
        // Each chart gets a default view, not one taken from a pane.
        CChartPainter::Paint(
            painter, area, model, CChartView(),
            strHeader + QStringLiteral("  -  page %1 of %2").arg(nPage).arg(nPages));
    }
    return true;
}
