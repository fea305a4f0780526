// VexloSoft — printing the report through QPrinter: paper, PDF and the print preview share it.
#include "report/ReportPrinter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "report/PrintPages.h"

// Prints one record's report: the builders fill a table with cells positioned by the font's
// measurements on the printer, then the cells are painted page by page. Measuring and painting
// both take their font from here, so that the widths agree. The layout is worked out twice, since
// the builders need its margins and line height before the number of lines, and with it the page
// count, is known.
QFont ReportFont() {
    QFont font(QStringLiteral("Times New Roman"), 10);
    font.setStyleHint(QFont::Serif);
    return font;
}

PrintLayout ReportPrintLayout(QPrinter& printer, int nLineCount) {
    const QFontMetrics metrics(ReportFont(), &printer);
    return ComputePrintLayout(printer.width(), printer.height(),
                              metrics.height() + metrics.leading(), metrics.averageCharWidth(),
                              nLineCount);
}

bool PrintReportPages(QPrinter& printer, const CReportSource& source, int nFromPage, int nToPage,
                      std::string& strError, int* pnPageCount) {
    const QFont font = ReportFont();
    const QFontMetrics metrics(font, &printer);
    PrintLayout layout = ReportPrintLayout(printer, 0);
    ReportLineTable table;
    try {
        const CQtReportTarget target(metrics, layout.nTextWidth, true, layout);
        if (!BuildReportHeader(target, source, table)) {
            strError = "there is no record to print";
            return false;
        }
        BuildReportBody(target, source, table);
    } catch (const CReportFieldError& error) {
        strError = error.what();
        return false;
    }
    layout = ReportPrintLayout(printer, table.m_nLineCount);
    if (pnPageCount != nullptr)
        *pnPageCount = layout.nPageCount;
    const int nFirst = nFromPage > 0 ? nFromPage : 1;
    // A range that ends past the report is cut to its last page: 2 to 9 of a 4-page report prints
    // 2 to 4.
    const int nLast = nToPage > 0 ? std::min(nToPage, layout.nPageCount) : layout.nPageCount;
    QPainter painter;
    if (!painter.begin(&printer)) {
        strError = "the printer cannot be opened";
        return false;
    }
    painter.setFont(font);
    // A cell's y is the top of its line, while drawText takes the baseline.
    const int nAscent = QFontMetrics(font, &printer).ascent();
    for (int nPage = nFirst; nPage <= nLast; ++nPage) {
        // QPainter::begin has already opened the first page; a newPage there would leave a blank
        // sheet in front.
        if (nPage > nFirst)
            printer.newPage();
        for (const CReportCell& cell : PageCells(table, layout, nPage))
            painter.drawText(cell.x, cell.y + nAscent, QString::fromLatin1(cell.strText.c_str()));
    }
    painter.end();
    return true;
}
