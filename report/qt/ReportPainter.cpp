// VexloSoft — painting the report's pages on any paged device (printer, PDF).
#include "report/qt/ReportPainter.h"

#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "report/PrintPages.h"

QFont ReportFont() {
    QFont font(QStringLiteral("Liberation Serif"), 10);
    font.setFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("Times New Roman")});
    font.setStyleHint(QFont::Serif);
    return font;
}

bool LoadBundledFonts(const QString& strProgramFolder) {
    const QDir fonts(strProgramFolder + QStringLiteral("/fonts"));
    bool bLoaded = true;
    for (const QString& strName : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        bLoaded = QFontDatabase::addApplicationFont(fonts.filePath(strName)) >= 0 && bLoaded;
    return bLoaded;
}

PrintLayout ReportPrintLayout(QPaintDevice& device, int nLineCount) {
    const QFontMetrics metrics(ReportFont(), &device);
    return ComputePrintLayout(device.width(), device.height(), metrics.height() + metrics.leading(),
                              metrics.averageCharWidth(), nLineCount);
}

bool PaintReportPages(QPagedPaintDevice& device, const CReportBuild& build, int nFromPage,
                      int nToPage, std::string& strError, int* pnPageCount) {
    const QFont font = ReportFont();
    const QFontMetrics metrics(font, &device);
    PrintLayout layout = ReportPrintLayout(device, 0);
    ReportLineTable table;
    const CQtReportTarget target(metrics, layout.nTextWidth, true, layout);
    if (!build(target, table, strError))
        return false;
    layout = ReportPrintLayout(device, table.LineCount());
    if (pnPageCount != nullptr)
        *pnPageCount = layout.nPageCount;
    const int nFirst = nFromPage > 0 ? nFromPage : 1;
    const int nLast = nToPage > 0 ? std::min(nToPage, layout.nPageCount) : layout.nPageCount;
    QPainter painter;
    if (!painter.begin(&device)) {
        strError = "the printer cannot be opened";
        return false;
    }
    painter.setFont(font);
    const int nAscent = QFontMetrics(font, &device).ascent();
    for (int nPage = nFirst; nPage <= nLast; ++nPage) {
        if (nPage > nFirst && !device.newPage()) {
            strError = "the printer refused a new page";
            painter.end();
            return false;
        }
        for (const CReportCell& cell : PageCells(table, layout, nPage))
            painter.drawText(cell.x, cell.y + nAscent, QString::fromStdString(cell.strText));
    }
    if (!painter.end()) {
        strError = "the pages could not be finished";
        return false;
    }
    return true;
}

bool RenderReportPdf(const QPageLayout& pageLayout, int nResolution, const CReportBuild& build,
                     int nFromPage, int nToPage, std::string& strPdf, std::string& strError,
                     int* pnPageCount) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly)) {
            strError = "no memory for the PDF document";
            return false;
        }
        QPdfWriter writer(&buffer);
        writer.setResolution(nResolution);
        if (!writer.setPageLayout(pageLayout)) {
            strError = "the page layout cannot be used for a PDF document";
            return false;
        }
        if (!PaintReportPages(writer, build, nFromPage, nToPage, strError, pnPageCount))
            return false;
    }
    if (bytes.isEmpty()) {
        strError = "the PDF document came out empty";
        return false;
    }
    strPdf.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}
