// VexloSoft — the audit trail on paper.
#include "access/qt/AuditTrailPdf.h"

#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace {

// The columns' shares of the page's width (the last, the details, takes the rest).
constexpr double COLUMN_SHARES[] = {0.06, 0.13, 0.17, 0.10, 0.07};

// Paints a table over as many pages as it needs, in two passes: the first measures every row and
// notes where each page begins, the second draws. ColumnsOf fixes the columns' places once for
// both. RowHeight and DrawRow have to wrap alike, with the same widths, flags and font, or the
// text won't fit the height measured for it. Likewise the steps of y in the drawing pass must add
// up to the heights that the first pass assumed.
struct CLayout {
    std::vector<int> lefts, widths;
    int nGap = 0;
};

// A width of 3224 gives the lefts 0, 193, 612, 1160, 1482 and 1707, and the sixth column the
// remaining 1517. The gap is taken off each column's width, not its place, so neighbours don't
// touch; a width never falls below 1.
CLayout ColumnsOf(int nWidth, int nColumns, int nGap) {
    CLayout layout;
    layout.nGap = nGap;
    int x = 0;
    for (int n = 0; n < nColumns; ++n) {
        const int nShare = n < static_cast<int>(std::size(COLUMN_SHARES))
                               ? static_cast<int>(nWidth * COLUMN_SHARES[n])
                               : nWidth - x;
        layout.lefts.push_back(x);
        layout.widths.push_back(std::max(1, nShare - nGap));
        x += nShare;
    }
    return layout;
}

// The tallest cell decides, and a row of blanks still gets one line. The rectangle is made 1 << 24
// high so that only the width limits the text. Cells beyond the last column are ignored, here and
// in DrawRow.
int RowHeight(const QFontMetrics& metrics, const CLayout& layout, const QStringList& cells) {
    int nHeight = metrics.lineSpacing();
    for (int n = 0; n < cells.size() && n < static_cast<int>(layout.widths.size()); ++n)
        nHeight =
            std::max(nHeight, metrics
                                  .boundingRect(QRect(0, 0, layout.widths[n], 1 << 24),
                                                Qt::TextWordWrap | Qt::TextWrapAnywhere, cells[n])
                                  .height());
    return nHeight;
}

void DrawRow(QPainter& painter, const CLayout& layout, int y, int nHeight,
             const QStringList& cells) {
    for (int n = 0; n < cells.size() && n < static_cast<int>(layout.widths.size()); ++n)
        painter.drawText(QRect(layout.lefts[n], y, layout.widths[n], nHeight),
                         Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::AlignTop | Qt::AlignLeft,
                         cells[n]);
}

}  // namespace

int PaintAuditTrail(QPagedPaintDevice& device, const CAuditTrailPrint& print) {
    QPainter painter(&device);
    QFont font(QStringLiteral("Times New Roman"), 9);
    QFont bold = font;
    bold.setBold(true);
    QFont title = bold;
    title.setPointSize(12);
    // Built for the device, since the same point size takes far more dots on a 300 dpi page than
    // on a screen.
    const QFontMetrics metrics(font, &device), boldMetrics(bold, &device),
        titleMetrics(title, &device);
    const int nWidth = device.width();
    const int nLine = metrics.lineSpacing();
    // Two lines are kept free at the bottom: the foot's text takes the last one, and its rule sits
    // a quarter line above that.
    const int nFooter = 2 * nLine;
    const int nBottom = device.height() - nFooter;
    const CLayout layout =
        ColumnsOf(nWidth, static_cast<int>(print.columns.size()), metrics.averageCharWidth());
    // The extra half line leaves room for the rule under the headings, which are repeated on every
    // page.
    const int nHeadings = RowHeight(boldMetrics, layout, print.columns) + nLine / 2;

    // The first page's header: the title and the lines above the table.
    int nHeaderHeight = titleMetrics.lineSpacing() + nLine / 2;
    for (const QString& strLine : print.header)
        nHeaderHeight +=
            metrics.boundingRect(QRect(0, 0, nWidth, 1 << 24), Qt::TextWordWrap, strLine).height();
    nHeaderHeight += nLine;

    // Where each page begins: the rows laid out once, so that every foot can name the count.
    std::vector<std::size_t> pageStarts{0};
    std::vector<int> heights;
    // The first page starts lower than the others, because only it carries the title and the
    // header lines.
    int y = nHeaderHeight + nHeadings;
    for (std::size_t n = 0; n < print.rows.size(); ++n) {
        const int nHeight = RowHeight(metrics, layout, print.rows[n]);
        heights.push_back(nHeight);
        // With nBottom 2000, y 1950 and a row of 80, 2030 is too far and the row opens a new page.
        // The second condition keeps a row that is already the first of its page where it is;
        // without it, a very tall row would leave a page with headings and no rows before it.
        if (y + nHeight > nBottom && n > pageStarts.back()) {
            pageStarts.push_back(n);
            y = nHeadings;
        }
        y += nHeight;
    }
    // At least 1: a trail without rows still prints its title, headings and foot.
    const int nPages = static_cast<int>(pageStarts.size());

    for (int nPage = 0; nPage < nPages; ++nPage) {
        // The painter begins on the first page, so only later ones are asked for.
        if (nPage > 0)
            device.newPage();
        y = 0;
        if (nPage == 0) {
            painter.setFont(title);
            painter.drawText(QRect(0, y, nWidth, titleMetrics.lineSpacing()), Qt::AlignLeft,
                             print.strTitle);
            y += titleMetrics.lineSpacing() + nLine / 2;
            painter.setFont(font);
            for (const QString& strLine : print.header) {
                const QRect bounds =
                    metrics.boundingRect(QRect(0, 0, nWidth, 1 << 24), Qt::TextWordWrap, strLine);
                painter.drawText(QRect(0, y, nWidth, bounds.height()), Qt::TextWordWrap, strLine);
                y += bounds.height();
            }
            y += nLine;
        }
        painter.setFont(bold);
        DrawRow(painter, layout, y, nHeadings, print.columns);
        // Down to the rule and then past it makes nHeadings in all, the amount the first pass
        // counted.
        y += nHeadings - nLine / 4;
        painter.drawLine(0, y, nWidth, y);
        y += nLine / 4;
        painter.setFont(font);
        // A page ends where the next begins, the last one at the end of the rows: starts of 0 and
        // 25 with 40 rows give rows 0 to 24 and 25 to 39.
        const std::size_t nEnd = nPage + 1 < nPages
                                     ? pageStarts[static_cast<std::size_t>(nPage) + 1]
                                     : print.rows.size();
        for (std::size_t n = pageStarts[static_cast<std::size_t>(nPage)]; n < nEnd; ++n) {
            DrawRow(painter, layout, y, heights[n], print.rows[n]);
            y += heights[n];
        }
        // The foot: what this is and when it was printed, and the page among the pages.
        const int yFoot = device.height() - nLine;
        painter.drawLine(0, yFoot - nLine / 4, nWidth, yFoot - nLine / 4);
        painter.drawText(QRect(0, yFoot, nWidth, nLine), Qt::AlignLeft,
                         QStringLiteral("%1, printed %2").arg(print.strTitle, print.strPrinted));
        painter.drawText(QRect(0, yFoot, nWidth, nLine), Qt::AlignRight,
                         QStringLiteral("Page %1 of %2").arg(nPage + 1).arg(nPages));
    }
    return nPages;
}
