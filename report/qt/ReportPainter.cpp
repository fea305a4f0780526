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

namespace {

// Lays a built report out for a page device and paints it there, or into a PDF held in memory.
// LayOutReportPages runs the caller's builder against the device's font metrics and fills a line
// table; PaintReportPages splits that table into pages and draws them cell by cell through
// DrawReportCell. RenderReportPdf sends the same path to a QPdfWriter. Measuring and drawing both
// use ReportFont on the same device, which keeps line breaks and page counts in step.
struct CBannerLook {
    const char* pszSymbol;
    QColor colour;
};

// The Text case is there only to cover the enum, since both callers deal with plain text first;
// leaving the switch gives NotValidBanner the warning look.
CBannerLook BannerLook(CCellStyle style) {
    switch (style) {
        case CCellStyle::PassBanner:
            return {"\u2714 ", QColor(0x1b, 0x6e, 0x2a)};  // heavy check mark, dark green
        case CCellStyle::FailBanner:
            return {"\u2718 ", QColor(0xb0, 0x00, 0x20)};  // heavy ballot x, dark red
        case CCellStyle::NotValidBanner:
        case CCellStyle::Text:
            break;
    }
    return {"\u26a0 ", QColor(0x8a, 0x4b, 0x00)};  // warning sign, dark amber
}

QFont BannerFont(QFont font) {
    font.setBold(true);
    return font;
}

}  // namespace

// Has to mirror DrawReportCell: same bold font, same symbol, a pad of one average character on
// each side. A symbol and text 200 wide with an average character of 7 make 200 + 2 * 7 = 214.
int DrawnCellWidth(const QFont& font, const CReportCell& cell, const QPaintDevice* pDevice) {
    const QString strText = QString::fromStdString(cell.strText);
    if (cell.style == CCellStyle::Text)
        return QFontMetrics(font, pDevice).horizontalAdvance(strText);
    // Bold is wider; the symbol and the padding on either side add to it.
    const QFontMetrics bold(BannerFont(font), pDevice);
    return bold.horizontalAdvance(QString::fromUtf8(BannerLook(cell.style).pszSymbol) + strText) +
           2 * bold.averageCharWidth();
}

void DrawReportCell(QPainter& painter, const CReportCell& cell, int nAscent, int nHeight) {
    const QString strText = QString::fromStdString(cell.strText);
    if (cell.style == CCellStyle::Text) {
        // drawText wants the baseline while cell.y is the top of the line: a cell at 100 with an
        // ascent of 12 is drawn at 112.
        painter.drawText(cell.x, cell.y + nAscent, strText);
        return;
    }
    const CBannerLook look = BannerLook(cell.style);
    // The caller sets its font once for all cells, so the banner's bold font and white pen must be
    // undone before the next one.
    painter.save();
    const QFont bold = BannerFont(painter.font());
    painter.setFont(bold);
    const QFontMetrics metrics(bold, painter.device());
    const QString strBanner = QString::fromUtf8(look.pszSymbol) + strText;
    const int nPad = metrics.averageCharWidth();
    // The banner starts where the text would, so that it stays within the margins.
    const QRect band(cell.x, cell.y, metrics.horizontalAdvance(strBanner) + 2 * nPad, nHeight);
    painter.fillRect(band, look.colour);
    painter.setPen(Qt::white);
    painter.drawText(cell.x + nPad, cell.y + nAscent, strBanner);
    painter.restore();
}

QFont ReportFont() {
    QFont font(QStringLiteral("Liberation Serif"), 10);
    font.setFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("Times New Roman")});
    font.setStyleHint(QFont::Serif);
    return font;
}

void ChooseFontEngine() {
#if defined(_WIN32)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
#endif
}

bool LoadBundledFonts(const QString& strProgramFolder) {
    const QDir fonts(strProgramFolder + QStringLiteral("/fonts"));
    bool bLoaded = true;
    // The load stands before bLoaded in the condition, so one bad font does not keep the later
    // ones from being loaded. A folder that is missing or holds no such file counts as success.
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
                      int nToPage, std::string& strError, int* pnPageCount,
                      const CMorePages& morePages) {
    const QFont font = ReportFont();
    PrintLayout layout;
    ReportLineTable table;
    if (!LayOutReportPages(device, build, table, layout, strError))
        return false;
    const int nPageCount = ReportPageCount(table, layout);
    if (pnPageCount != nullptr)
        *pnPageCount = nPageCount;
    // With 5 pages, 0 and 0 become 1 to 5, and 2 to 9 becomes 2 to 5.
    const int nFirst = nFromPage > 0 ? nFromPage : 1;
    const int nLast = nToPage > 0 ? std::min(nToPage, nPageCount) : nPageCount;
    QPainter painter;
    if (!painter.begin(&device)) {
        strError = "the printer cannot be opened";
        return false;
    }
    painter.setFont(font);
    const QFontMetrics deviceMetrics(font, &device);
    const int nAscent = deviceMetrics.ascent();
    const int nHeight = deviceMetrics.height();
    for (int nPage = nFirst; nPage <= nLast; ++nPage) {
        // begin has already opened the first page, so pages 2 to 4 need newPage twice.
        if (nPage > nFirst && !device.newPage()) {
            strError = "the printer refused a new page";
            painter.end();
            return false;
        }
        for (const CReportCell& cell : PageCells(table, layout, nPage))
            DrawReportCell(painter, cell, nAscent, nHeight);
    }
    // A job that stops short of the last page, such as 2 to 3 of 5, leaves these out; an empty
    // function counts as false and adds nothing.
    if (morePages && nLast == nPageCount && !morePages(painter, device, nPageCount, strError)) {
        painter.end();
        return false;
    }
    if (!painter.end()) {
        strError = "the pages could not be finished";
        return false;
    }
    return true;
}

bool LayOutReportPages(QPaintDevice& device, const CReportBuild& build, ReportLineTable& table,
                       PrintLayout& layout, std::string& strError) {
    const QFontMetrics metrics(ReportFont(), &device);
    // The builder needs the text width before the number of lines is known, so a first layout is
    // made for 0 lines and replaced below by one for the real count.
    layout = ReportPrintLayout(device, 0);
    const CQtReportTarget target(metrics, layout.nTextWidth, true, layout);
    if (!build(target, table, strError))
        return false;
    layout = ReportPrintLayout(device, table.LineCount());
    return true;
}

QPageLayout ReportPageLayout(bool bLetter) {
    return QPageLayout(QPageSize(bLetter ? QPageSize::Letter : QPageSize::A4),
                       QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Point);
}

bool RenderReportPdf(const QPageLayout& pageLayout, int nResolution, const CReportBuild& build,
                     int nFromPage, int nToPage, std::string& strPdf, std::string& strError,
                     int* pnPageCount, const CMorePages& morePages) {
    QByteArray bytes;
    {
        // The inner block destroys the writer before its buffer, and both before bytes is read.
        // strPdf is assigned only at the end, so a failure leaves the caller's string as it was.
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
        if (!PaintReportPages(writer, build, nFromPage, nToPage, strError, pnPageCount, morePages))
            return false;
    }
    if (bytes.isEmpty()) {
        strError = "the PDF document came out empty";
        return false;
    }
    strPdf.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}
