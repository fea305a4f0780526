// VexloSoft — the chart painter.
#include "chart/qt/ChartPainter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "chart/ChartDecimate.h"
#include "chart/ChartStyle.h"
#include "chart/ChartTicks.h"
#include "chart/ColumnSpans.h"

namespace {

// Paints a chart from top to bottom (header, title, legend, plot, notes) on whatever device the
// painter has, and returns the frame and the legend's boxes, by which a caller can match pointer
// positions to values and series. Legend, notes and value labels are measured before the plot is
// drawn, because the plot gets the room they leave. Positions inside the plot come from the
// frame's two axes, so a change of the plot's rectangle must be followed by a new FrameChart call.
// Lengths are multiples of u, a ninety-sixth of an inch on the device. The helpers before Paint
// choose pens, markers and ticks.
QColor Rgb(std::uint32_t nRgb) {
    return QColor((nRgb >> 16) & 0xFF, (nRgb >> 8) & 0xFF, nRgb & 0xFF);
}

// LongDash has no ready-made Qt style and leaves the switch for a custom one, which needs the
// pattern that SeriesPen sets.
Qt::PenStyle PenStyleOf(CDash dash) {
    switch (dash) {
        case CDash::Solid:
            return Qt::SolidLine;
        case CDash::Dash:
            return Qt::DashLine;
        case CDash::Dot:
            return Qt::DotLine;
        case CDash::DashDot:
            return Qt::DashDotLine;
        case CDash::DashDotDot:
            return Qt::DashDotDotLine;
        case CDash::LongDash:
            break;
    }
    return Qt::CustomDashLine;
}

QPen SeriesPen(int nStyle, double dWidth) {
    const CSeriesStyle& style = SeriesStyle(nStyle);
    // Qt measures a dash pattern in pen widths: 8 and 3 with a pen of 1.5 are a dash of 12 and a
    // gap of 4.5. The flat cap keeps dashes from growing into their gaps.
    QPen pen(Rgb(style.nRgb), dWidth);
    pen.setStyle(PenStyleOf(style.dash));
    if (style.dash == CDash::LongDash)
        pen.setDashPattern({8, 3});
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Filled with the painter's brush and outlined with its pen, both set by the caller. r is about
// half the size: the diamond's corners reach 1.3 r and the triangles' tips 1.2 r, which counts
// where room around a marker is reckoned.
void DrawMarker(QPainter& painter, CMarkerShape shape, const QPointF& c, double r) {
    switch (shape) {
        case CMarkerShape::Circle:
            painter.drawEllipse(c, r, r);
            return;
        case CMarkerShape::Square:
            painter.drawRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
            return;
        case CMarkerShape::TriangleUp:
            painter.drawPolygon(QPolygonF({QPointF(c.x(), c.y() - r * 1.2),
                                           QPointF(c.x() + r * 1.1, c.y() + r * 0.8),
                                           QPointF(c.x() - r * 1.1, c.y() + r * 0.8)}));
            return;
        case CMarkerShape::TriangleDown:
            painter.drawPolygon(QPolygonF({QPointF(c.x(), c.y() + r * 1.2),
                                           QPointF(c.x() + r * 1.1, c.y() - r * 0.8),
                                           QPointF(c.x() - r * 1.1, c.y() - r * 0.8)}));
            return;
        case CMarkerShape::Diamond:
            painter.drawPolygon(
                QPolygonF({QPointF(c.x(), c.y() - r * 1.3), QPointF(c.x() + r * 1.3, c.y()),
                           QPointF(c.x(), c.y() + r * 1.3), QPointF(c.x() - r * 1.3, c.y())}));
            return;
        case CMarkerShape::Cross:
            break;
    }
    // A cross has no area to fill, so its strokes take the brush's colour and a width of at least
    // 0.6 r: with r = 3 and a pen of 0.75 that is 1.8. The caller's pen is put back because the
    // next marker may be drawn with it.
    const QPen previous = painter.pen();
    QPen pen = previous;
    pen.setWidthF(std::max(previous.widthF(), r * 0.6));
    pen.setColor(painter.brush().color());
    painter.setPen(pen);
    painter.drawLine(QPointF(c.x() - r, c.y() - r), QPointF(c.x() + r, c.y() + r));
    painter.drawLine(QPointF(c.x() - r, c.y() + r), QPointF(c.x() + r, c.y() - r));
    painter.setPen(previous);
}

// The legend's sample of a series: a short line in its dash with its marker.
// A series' sample in the legend: its line and marker, or its marker alone (bLine false: places).
void DrawSample(QPainter& painter, int nStyle, const QRectF& rect, double u, bool bShown,
                bool bLine) {
    // A series switched off keeps its dash and its marker's shape, in grey and white, so that its
    // entry can still be recognised and clicked.
    QPen pen = SeriesPen(nStyle, 1.5 * u);
    if (!bShown)
        pen.setColor(Qt::lightGray);
    painter.setPen(pen);
    const double y = rect.center().y();
    if (bLine)
        painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
    painter.setPen(QPen(bShown ? Qt::black : Qt::lightGray, 0.75 * u));
    painter.setBrush(bShown ? QBrush(Rgb(SeriesStyle(nStyle).nRgb)) : QBrush(Qt::white));
    DrawMarker(painter, SeriesStyle(nStyle).marker, rect.center(), 3 * u);
}

QString Text(const std::string& strText) {
    return QString::fromUtf8(strText.data(), static_cast<int>(strText.size()));
}

std::vector<CAxisTick> ValueTicks(const CChartFrame& frame, double dLineHeight) {
    if (frame.y.IsLogarithmic()) {
        // The distance between the pixels of the lowest and the highest value, made positive
        // because pixels grow downwards. Each label gets 1.6 line heights: 300 pixels and lines of
        // 15 allow 12.
        const int nMaxLabels = static_cast<int>(std::abs(frame.y.LowPixel() - frame.y.HighPixel()) /
                                                (1.6 * dLineHeight));
        return LogTicks(frame.y.Low(), frame.y.High(), nMaxLabels);
    }
    // One tick per 2.5 line heights, and never fewer than two asked for: a plot 300 high with
    // lines of 15 asks for 8.
    const int nMaxTicks = std::max(2, static_cast<int>(frame.plot.Height() / (2.5 * dLineHeight)));
    return LinearTicks(frame.y.Low(), frame.y.High(), nMaxTicks);
}

std::vector<CAxisTick> XTicks(const CChartModel& model, const CChartFrame& frame,
                              const QFontMetricsF& metrics, double u) {
    if (model.xKind == CChartXKind::Category) {
        std::vector<CAxisTick> ticks;
        // Category n lies at x = n. The half category of tolerance at each end can let in a tick
        // just outside the plot, for example 3 when the range ends at 2.8; Paint skips those.
        for (std::size_t n = 0; n < model.categories.size(); ++n)
            if (n >= frame.x0 - 0.5 && n <= frame.x1 + 0.5)
                ticks.push_back({static_cast<double>(n), model.categories[n], true});
        return ticks;
    }
    if (model.xKind == CChartXKind::Floor) {
        const double dLabelWidth = metrics.horizontalAdvance(QStringLiteral("88.5")) + 24 * u;
        return LinearTicks(frame.x0, frame.x1,
                           std::max(2, static_cast<int>(frame.plot.Width() / dLabelWidth)));
    }
    // The date is the widest line a time label holds, so its width and a gap are the room given to
    // each label.
    const double dLabelWidth = metrics.horizontalAdvance(QStringLiteral("2026-11-02")) + 14 * u;
    return TimeTicks(frame.x0, frame.x1, frame.plot.Width(), dLabelWidth);
}

// A QRectF's right and bottom are its true edges, left plus width and top plus height, without the
// missing pixel of an integer QRect.
CChartRect ToRect(const QRectF& rect) {
    return {rect.left(), rect.top(), rect.right(), rect.bottom()};
}

}  // namespace

// The size is in points, so the device's resolution sets its pixels. The hint guides Qt's choice
// where the family is not installed.
QFont CChartPainter::ChartFont(double dPointSize) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(dPointSize);
    return font;
}

// Fills rect with white first, and leaves the painter's pen, brush, font and clip as they were on
// both ways out. When no room is left for a plot, the returned layout holds the legend but only a
// default frame.
CChartLayout CChartPainter::Paint(QPainter& painter, const QRectF& rect, const CChartModel& model,
                                  const CChartView& view, const QString& strHeader) {
    CChartLayout layout;
    QPaintDevice* pDevice = painter.device();
    // 1 at 96 dots per inch and 3.125 at 300, where the margin of 8 u becomes 25 device units.
    const double u = (pDevice != nullptr ? pDevice->logicalDpiX() : 96) / 96.0;
    const QFont font = ChartFont();
    QFont bold = font;
    bold.setBold(true);
    QFont small = ChartFont(7.5);
    // Measured for the device being painted: screen metrics would give the wrong line heights and
    // widths on a printer.
    const QFontMetricsF metrics(font, pDevice);
    const QFontMetricsF smallMetrics(small, pDevice);
    const double dLine = metrics.height();
    const double dMargin = 8 * u;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(rect, Qt::white);
    double y = rect.top() + dMargin;
    const double dLeft = rect.left() + dMargin, dRight = rect.right() - dMargin;

    if (!strHeader.isEmpty()) {
        painter.setFont(small);
        painter.setPen(Qt::darkGray);
        painter.drawText(QRectF(dLeft, y, dRight - dLeft, smallMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         smallMetrics.elidedText(strHeader, Qt::ElideRight, dRight - dLeft));
        y += smallMetrics.height() + 2 * u;
    }
    painter.setFont(bold);
    painter.setPen(Qt::black);
    // The title and the notes wrap within the width: a narrow pane still says all of them.
    const QFontMetricsF boldMetrics(bold, pDevice);
    const int nWrap = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    // The huge height leaves only the width as a limit, so the result is the height the wrapped
    // title needs.
    const QRectF title = boldMetrics.boundingRect(QRectF(dLeft, y, dRight - dLeft, 1e6), nWrap,
                                                  Text(model.strTitle));
    painter.drawText(QRectF(dLeft, y, dRight - dLeft, title.height()), nWrap, Text(model.strTitle));
    y += title.height() + 4 * u;

    // The legend, in rows as wide as the chart.
    painter.setFont(font);
    double x = dLeft;
    const double dSample = 26 * u;
    for (std::size_t s = 0; s < model.series.size(); ++s) {
        const QString strName = Text(model.series[s].strName);
        // The sample, a gap of 4 u, the name, and 14 u before the next entry.
        const double dWidth = dSample + 4 * u + metrics.horizontalAdvance(strName) + 14 * u;
        // The test for x > dLeft keeps a name wider than the whole row on the row it starts,
        // instead of leaving an empty row above it.
        if (x > dLeft && x + dWidth > dRight) {
            x = dLeft;
            y += dLine + 2 * u;
        }
        // The clickable box ends 10 u before the next entry, so a click between two entries hits
        // neither.
        const QRectF entry(x, y, dWidth - 10 * u, dLine);
        const bool bShown = view.Shown(s);
        DrawSample(painter, model.series[s].nStyle, QRectF(x, y, dSample, dLine), u, bShown,
                   model.xKind != CChartXKind::Floor);
        painter.setPen(bShown ? Qt::black : Qt::gray);
        painter.drawText(QRectF(x + dSample + 4 * u, y, dWidth, dLine),
                         Qt::AlignLeft | Qt::AlignVCenter, strName);
        // Entries of hidden series are recorded as well, or a click could not switch them on
        // again.
        layout.legend.push_back({static_cast<int>(s), entry});
        x += dWidth;
    }
    // The loop moves y only when a row wraps; this steps past the last row.
    if (!model.series.empty())
        y += dLine + 6 * u;

    // The notes, at the foot.
    std::vector<QString> notes;
    for (const std::string& strNote : model.notes)
        notes.push_back(Text(strNote));
    const CChartExtent extent = MeasureChart(model, view);
    // The rectangle is arbitrary here. Only bFloorLine is wanted, since the note it calls for
    // takes height, and the real plot cannot be sized before all notes are measured.
    CChartFrame frame = FrameChart(extent, view, CChartRect{0, 0, 100, 100});
    if (frame.bFloorLine && view.bLogarithmic)
        notes.push_back(
            QStringLiteral("A value of 0 is drawn on the line marked 0, below the "
                           "lowest decade of the logarithmic scale."));
    std::vector<double> noteHeights;
    double dNotes = 0;
    // The prefix goes in before measuring, as it can push a note onto one more line. The heights
    // stay in step with the notes, and their sum is kept free at the foot.
    for (QString& strNote : notes) {
        strNote.prepend(QStringLiteral("Note: "));
        noteHeights.push_back(
            smallMetrics.boundingRect(QRectF(dLeft, 0, dRight - dLeft, 1e6), nWrap, strNote)
                .height());
        dNotes += noteHeights.back();
    }
    // Time labels may have the date below the clock time; the other kinds are given one line.
    const int nXLabelLines = model.xKind == CChartXKind::Time ? 2 : 1;
    const double dXLabels = nXLabelLines * dLine + 6 * u;

    // The plot: first as a guess to find the value ticks, then to the width of their labels.
    QRectF plot(dLeft + dLine + 50 * u, y + dLine / 2, 0, 0);
    plot.setRight(dRight - 10 * u);
    plot.setBottom(rect.bottom() - dMargin - dNotes - dXLabels);
    // Too small to be of use. The header, title and legend painted so far remain, and the restore
    // balances the save at the start.
    if (plot.width() < 20 * u || plot.height() < 20 * u) {
        painter.restore();
        return layout;
    }
    // The values land inside the plot by a marker's size: the first and the last sample, and a
    // value on the top or the floor line, keep their whole marker. Bars stand on the axis.
    const bool bFloor = model.xKind == CChartXKind::Floor;
    const double dInsetX = model.xKind == CChartXKind::Time ? 4 * u : 0;
    const double dInsetY = model.bars.empty() && !bFloor ? 4 * u : 0;
    // Takes plot by reference, so each call sees its rectangle as it is then; the frames computed
    // below depend on that. The insets are fixed and were copied.
    const auto Inner = [&plot, dInsetX, dInsetY] {
        return ToRect(plot.adjusted(dInsetX, dInsetY, -dInsetX, -dInsetY));
    };
    frame = FrameChart(extent, view, Inner());
    // These ticks serve only to find the widest label; the ones drawn are computed again once the
    // plot is final.
    std::vector<CAxisTick> yTicks = ValueTicks(frame, dLine);
    double dLabelWidth = 0;
    for (const CAxisTick& tick : yTicks)
        dLabelWidth = std::max(dLabelWidth, metrics.horizontalAdvance(Text(tick.strLabel)));
    if (frame.bFloorLine)
        dLabelWidth = std::max(dLabelWidth, metrics.horizontalAdvance(QStringLiteral("0")));
    // From the left: the turned axis title, 4 u, the label column, 6 u. With u = 1, dLeft = 8,
    // lines of 15 and labels 30 wide, the plot starts at 63.
    plot.setLeft(dLeft + dLine + 4 * u + dLabelWidth + 6 * u);
    frame = FrameChart(extent, view, Inner());
    // The tighter direction sets the scale: a floor of 20 x 10 in a plot of 600 x 400 gets min(30,
    // 40) = 30 pixels a metre, so the plot shrinks to 600 x 300. The insets are zero on a floor,
    // so the frame keeps these proportions. An empty frame is left out, having no range to divide
    // by.
    if (bFloor && !frame.bEmpty) {
        // A metre is as long across as up: the plot keeps the floor's proportions.
        const double dScale = std::min(plot.width() / (frame.x1 - frame.x0),
                                       plot.height() / (frame.y.High() - frame.y.Low()));
        plot.setWidth(dScale * (frame.x1 - frame.x0));
        plot.setHeight(dScale * (frame.y.High() - frame.y.Low()));
        frame = FrameChart(extent, view, Inner());
    }
    // A floor's plot may just have lost height, and with it room for ticks.
    yTicks = ValueTicks(frame, dLine);
    layout.frame = frame;
    layout.plot = plot;

    painter.fillRect(plot, QColor(0xFB, 0xFB, 0xFB));
    // No return here: the outline, the axis title and the notes are still drawn around the
    // message.
    if (frame.bEmpty) {
        painter.setPen(Qt::darkGray);
        painter.drawText(plot, Qt::AlignCenter,
                         bFloor ? QStringLiteral("No location has a place on the floor")
                         : model.series.empty() && model.bars.empty()
                             ? QStringLiteral("Nothing to draw")
                             : QStringLiteral("Nothing is shown here: every series is switched off "
                                              "or the range holds no sample"));
    }

    // Grid and value labels.
    painter.setFont(font);
    for (const CAxisTick& tick : yTicks) {
        const double py = frame.y.ToPixel(tick.v);
        painter.setPen(QPen(tick.bMajor ? QColor(0xD8, 0xD8, 0xD8) : QColor(0xEE, 0xEE, 0xEE), u));
        painter.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
        // A tick without a label still has its grid line.
        if (tick.strLabel.empty())
            continue;
        painter.setPen(Qt::black);
        painter.drawText(
            QRectF(plot.left() - 6 * u - dLabelWidth, py - dLine / 2, dLabelWidth, dLine),
            Qt::AlignRight | Qt::AlignVCenter, Text(tick.strLabel));
    }
    // The line for values of 0, which a logarithmic scale has no place for. Its label shares the
    // column of the value labels.
    if (frame.bFloorLine) {
        const double py = frame.y.FloorPixel();
        painter.setPen(QPen(Qt::darkGray, u, Qt::DashLine));
        painter.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
        painter.setPen(Qt::black);
        painter.drawText(
            QRectF(plot.left() - 6 * u - dLabelWidth, py - dLine / 2, dLabelWidth, dLine),
            Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
    }
    const std::vector<CAxisTick> xTicks = XTicks(model, frame, metrics, u);
    for (const CAxisTick& tick : xTicks) {
        const double px = frame.x.ToPixel(tick.v);
        // Ticks may lie slightly outside the range; half a pixel is allowed so that rounding does
        // not lose one on the plot's edge.
        if (px < plot.left() - 0.5 || px > plot.right() + 0.5)
            continue;
        if (model.xKind != CChartXKind::Category) {
            painter.setPen(QPen(QColor(0xE4, 0xE4, 0xE4), u));
            painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
        }
        painter.setPen(QPen(Qt::black, u));
        painter.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + 4 * u));
        const QString strLabel = Text(tick.strLabel);
        // The label is as wide as the wider of its two lines. For a label of one line the second
        // section is empty and counts as 0.
        const double dWidth = metrics.horizontalAdvance(strLabel.section(QLatin1Char('\n'), 0, 0));
        const double dDateWidth =
            metrics.horizontalAdvance(strLabel.section(QLatin1Char('\n'), 1, 1));
        const double dHalf = std::max(dWidth, dDateWidth) / 2 + 2 * u;
        // Only the label moves inwards at the chart's sides, its tick mark stays: with a margin of
        // 8 and a half width of 40, a tick at 30 has its label centred on 48.
        const double dCentre =
            std::clamp(px, rect.left() + dMargin + dHalf, rect.right() - dMargin - dHalf);
        painter.drawText(
            QRectF(dCentre - dHalf, plot.bottom() + 5 * u, 2 * dHalf, nXLabelLines * dLine),
            Qt::AlignHCenter | Qt::AlignTop, strLabel);
    }
    // The value axis's title, turned upwards.
    painter.save();
    // After the turn, local x runs up the page and local y to the right. The box is therefore as
    // long as the plot is high and takes one line's width from dLeft.
    painter.translate(dLeft, plot.center().y());
    painter.rotate(-90);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(-plot.height() / 2, 0, plot.height(), dLine), Qt::AlignCenter,
                     Text(model.strYTitle));
    painter.restore();

    // What the plot holds, clipped to it.
    painter.save();
    // A floor is drawn whole (a place on its wall keeps its marker, a name may reach past it).
    painter.setClipRect(bFloor ? rect : plot.adjusted(-u, -u, u, u));
    // Bands come first so that bars, lines and markers lie over them. The upper value gives the
    // upper edge, since pixels grow downwards.
    for (const CChartBand& band : model.bands) {
        const QRectF area(QPointF(frame.x.ToPixel(band.x0), frame.y.ToPixel(band.y1)),
                          QPointF(frame.x.ToPixel(band.x1), frame.y.ToPixel(band.y0)));
        QColor colour = Rgb(band.nRgb);
        colour.setAlpha(90);
        painter.fillRect(area.normalized(), colour);
        if (bFloor) {
            // The room's walls.
            painter.setPen(QPen(QColor(0x44, 0x44, 0x44), 2 * u));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(area.normalized());
        }
    }
    for (std::size_t b = 0; b < model.bars.size(); ++b) {
        const CChartBar& bar = model.bars[b];
        // The number is used as an index into the series without a check, so each bar must name an
        // existing one; limits alone may have -1.
        if (!view.Shown(static_cast<std::size_t>(bar.nSeries)))
            continue;
        const CChartRect r = BarRect(frame, model, view, bar);
        const QRectF area(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
        const int nStyle = model.series[static_cast<std::size_t>(bar.nSeries)].nStyle;
        QColor fill = Rgb(SeriesStyle(nStyle).nRgb);
        fill.setAlpha(200);
        painter.fillRect(area, fill);
        if (bar.bMarked) {
            // Hatched, outlined and named: a failing bar is not told by colour alone.
            painter.fillRect(area, QBrush(Qt::black, Qt::BDiagPattern));
            painter.setPen(QPen(Qt::black, 2 * u));
            painter.setFont(bold);
            // The box reaches 20 u past each side of the bar, so the word fits above a narrow one
            // too.
            painter.drawText(QRectF(area.left() - 20 * u, area.top() - dLine - 2 * u,
                                    area.width() + 40 * u, dLine),
                             Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("FAIL"));
            // Put back for what is drawn next; the metrics in use belong to the plain font.
            painter.setFont(font);
        } else {
            painter.setPen(QPen(Rgb(SeriesStyle(nStyle).nRgb).darker(140), u));
        }
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(area);
    }
    // Limit lines: each label once, at the right end of its last line. The labels (and the
    // moments') are drawn last, on a pale ground: no marker, bar or line hides them.
    struct CLabel {
        QPointF at;  // the base line's left end
        QString strText;
        QColor colour;
    };
    std::vector<CLabel> labels;
    std::vector<std::pair<int, std::string>> labelled;
    // Walked from the end, so the first line met for a pair of series and label is its last one.
    // Earlier lines of the same pair are drawn without a label.
    for (auto it = model.limits.rbegin(); it != model.limits.rend(); ++it) {
        const CChartLimit& limit = *it;
        // A negative number means the limit belongs to no series: it is drawn whatever is hidden,
        // in its own colour instead of a darker shade of the series' colour.
        if (limit.nSeries >= 0 && !view.Shown(static_cast<std::size_t>(limit.nSeries)))
            continue;
        const int nStyle =
            limit.nSeries >= 0 ? model.series[static_cast<std::size_t>(limit.nSeries)].nStyle : -1;
        const QColor colour =
            nStyle >= 0 ? Rgb(SeriesStyle(nStyle).nRgb).darker(130) : QColor(Rgb(limit.nRgb));
        const double py = frame.y.ToPixel(limit.y);
        const double x0 = std::max(plot.left(), frame.x.ToPixel(limit.x0));
        const double x1 = std::min(plot.right(), std::max(frame.x.ToPixel(limit.x1), x0 + u));
        if (x1 < plot.left() || x0 > plot.right())
            continue;
        QPen pen(colour, 2 * u, Qt::DashLine);
        // In pen widths, and the pen is 2 u wide: dashes of 12 u and 2 u with gaps of 4 u.
        pen.setDashPattern({6, 2, 1, 2});
        painter.setPen(pen);
        painter.drawLine(QPointF(x0, py), QPointF(x1, py));
        const std::pair<int, std::string> label(limit.nSeries, limit.strLabel);
        if (std::find(labelled.begin(), labelled.end(), label) == labelled.end() &&
            !limit.strLabel.empty()) {
            labelled.push_back(label);
            // Above its line, or below it where the line runs along the plot's top.
            const QString strLabel = Text(limit.strLabel);
            const double dWidth = smallMetrics.horizontalAdvance(strLabel);
            // The text rises by its ascent above the base line. With the plot's top at 50, an
            // ascent of 10 and u = 1, a line at 60 would put the text's top at 47, so the base
            // line goes to 73 instead.
            const double yBase = py - 3 * u - smallMetrics.ascent() < plot.top()
                                     ? py + 3 * u + smallMetrics.ascent()
                                     : py - 3 * u;
            // Ends 2 u before the line's right end, but a long label on a short line starts no
            // further left than the plot.
            labels.push_back({QPointF(std::max(plot.left() + 2 * u, x1 - dWidth - 2 * u), yBase),
                              strLabel, colour});
        }
    }
    // The series, decimated to the plot's columns; markers where the points are sparse.
    std::vector<CKeptPoint> kept;
    for (std::size_t s = 0; s < model.series.size(); ++s) {
        if (!view.Shown(s))
            continue;
        const CChartSeries& series = model.series[s];
        if (bFloor) {
            // Places, not a course: each a marker of its own, none joined.
            painter.setPen(QPen(Qt::black, u));
            painter.setBrush(Rgb(SeriesStyle(series.nStyle).nRgb));
            for (const CChartPoint& point : series.points)
                DrawMarker(painter, SeriesStyle(series.nStyle).marker,
                           QPointF(frame.x.ToPixel(point.x), frame.y.ToPixel(point.y)), 5 * u);
            painter.setBrush(Qt::NoBrush);
            continue;
        }
        DecimateColumns(series, frame, kept);
        QPolygonF line;
        line.reserve(static_cast<int>(kept.size()));
        for (const CKeptPoint& point : kept)
            line << QPointF(frame.x.ToPixel(point.x), frame.y.ToPixel(point.y));
        painter.setBrush(Qt::NoBrush);
        // At most one point for every two pixels of width is stroked, so up to 400 in a plot 800
        // wide; beyond that the columns are filled. An empty series comes this way too and gives
        // no segments.
        if (static_cast<double>(line.size()) <= plot.width() / 2) {
            // Segment by segment: stroked as one path, a line that crosses itself often is
            // filled at great cost (a hundred noisy samples took a tenth of a second).
            painter.setPen(SeriesPen(series.nStyle, 1.5 * u));
            QVector<QLineF> segments;
            segments.reserve(line.size());
            for (int i = 1; i < line.size(); ++i)
                segments.append(QLineF(line[i - 1], line[i]));
            painter.drawLines(segments);
        } else {
            // Crowded: a column holds several points, and what the line covers there is the
            // span from their lowest to their highest, joined to the neighbouring column's last
            // point. Filled as one rectangle per column (merged where columns share rows) it is
            // the same picture at a small part of the cost of stroking a zigzag of thousands of
            // turns.
            const QColor colour = Rgb(SeriesStyle(series.nStyle).nRgb);
            // A whole number of pixels, as the rectangles below need: 2 at u = 1, and 5 at u =
            // 3.125, where 1.5 u is 4.69.
            const double dWidth = std::max(1.0, std::round(1.5 * u));
            std::vector<CPixelSpan> spans;
            QVector<QLineF> gaps;
            spans.reserve(static_cast<std::size_t>(line.size() / 2));
            // The first point exists, because this branch is entered only with more points than
            // half the plot's width. The loop relies on the points of one column following each
            // other.
            double dColumn = std::floor(line[0].x()), dLow = line[0].y(), dHigh = dLow;
            // Runs one step past the last point to write out the last column. The made-up next
            // column, two further on, differs from dColumn and so ends the collecting.
            for (int i = 1; i <= line.size(); ++i) {
                const double dNext = i < line.size() ? std::floor(line[i].x()) : dColumn + 2;
                if (dNext == dColumn) {
                    dLow = std::min(dLow, line[i].y());
                    dHigh = std::max(dHigh, line[i].y());
                    continue;
                }
                // Whole pixels: the painter fills those without tracing a path.
                const int nLeft = static_cast<int>(std::lround(dColumn + 0.5 - dWidth / 2));
                // Half the line's width is added above and below, so a column of equal values is
                // still as thick as the line. Values at 40 to 60 with a width of 2 give top 39 and
                // height 22, the rows 39 to 60.
                const int nTop = static_cast<int>(std::lround(dLow - dWidth / 2));
                const int nHeight =
                    std::max(1, static_cast<int>(std::lround(dHigh - dLow + dWidth)));
                // Right and bottom belong to the rectangle, hence the - 1. The left edges step
                // with the columns, as MergeColumnSpans needs to join neighbours into a run.
                spans.push_back(
                    {nLeft, nTop, nLeft + static_cast<int>(dWidth) - 1, nTop + nHeight - 1});
                // Leaves before line[i] would be read past the end.
                if (i == line.size())
                    break;
                if (dNext > dColumn + 1) {
                    // Columns without a sample between: a line across the gap.
                    gaps.append(QLineF(line[i - 1], line[i]));
                    dLow = dHigh = line[i].y();
                } else {
                    // The next column's span reaches this column's last point.
                    dLow = std::min(line[i - 1].y(), line[i].y());
                    dHigh = std::max(line[i - 1].y(), line[i].y());
                }
                dColumn = dNext;
            }
            // Without smoothing, rectangles on whole pixels fill exactly their own pixels, and
            // without a pen no outline widens them. Smoothing is switched on again below for the
            // gap lines and everything after.
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            QVector<QRect> rects;
            // A QRect built from two corner points includes both, just as a CPixelSpan includes
            // its edges, so nothing is added or taken off.
            for (const CPixelSpan& span : MergeColumnSpans(spans))
                rects.append(QRect(QPoint(span.left, span.top), QPoint(span.right, span.bottom)));
            painter.drawRects(rects);
            painter.setBrush(Qt::NoBrush);
            painter.setRenderHint(QPainter::Antialiasing, true);
            // The gap lines are solid, matching the filled columns, where a dash could not be
            // seen.
            painter.setPen(QPen(colour, 1.5 * u));
            painter.drawLines(gaps);
        }
        // Each marker needs 7 u of width on average: a plot 700 wide at u = 1 shows markers for up
        // to 100 points. The points counted are those left after decimation.
        if (static_cast<double>(kept.size()) * 7 * u <= plot.width()) {
            painter.setPen(QPen(Qt::black, 0.5 * u));
            painter.setBrush(Rgb(SeriesStyle(series.nStyle).nRgb));
            for (const QPointF& point : line)
                DrawMarker(painter, SeriesStyle(series.nStyle).marker, point, 2.5 * u);
        }
    }
    // Marks: a black ring around the sample; one per pixel where they crowd.
    QPointF previous(-1e9, -1e9);
    // The start value lies far outside any chart, so the first mark is never taken for a repeat.
    for (const CChartMark& mark : model.marks) {
        if (!view.Shown(static_cast<std::size_t>(mark.nSeries)) || mark.point.x < frame.x0 ||
            mark.point.x > frame.x1)
            continue;
        const QPointF c(frame.x.ToPixel(mark.point.x), frame.y.ToPixel(mark.point.y));
        // Compared with the last mark drawn, not with the one before it, so a run of crowded marks
        // still shows one about every u.
        if (std::abs(c.x() - previous.x()) < u && std::abs(c.y() - previous.y()) < u)
            continue;
        previous = c;
        const int nStyle = model.series[static_cast<std::size_t>(mark.nSeries)].nStyle;
        // The marker is drawn again, larger, because a crowded series shows none of its own under
        // the ring.
        painter.setPen(QPen(Qt::black, 1.5 * u));
        painter.setBrush(Rgb(SeriesStyle(nStyle).nRgb));
        DrawMarker(painter, SeriesStyle(nStyle).marker, c, 4 * u);
        painter.setBrush(Qt::NoBrush);
        // An excursion's ring says its level by colour and by weight: orange and single above
        // an alert level, vermilion and double above an action level.
        if (mark.kind == CMarkKind::AlertExcursion) {
            painter.setPen(QPen(Rgb(ALERT_RGB), 2 * u));
        } else if (mark.kind == CMarkKind::ActionExcursion) {
            // The outer ring is added here; the inner one of 7 u is drawn below for every kind,
            // with the pen chosen last. Other kinds keep the black pen.
            painter.setPen(QPen(Rgb(ACTION_RGB), 2.5 * u));
            painter.drawEllipse(c, 10 * u, 10 * u);
        }
        painter.drawEllipse(c, 7 * u, 7 * u);
    }
    // The moments marked on the time axis (a change of levels): a dashed line and its label.
    if (model.xKind == CChartXKind::Time) {
        painter.setFont(small);
        for (const CChartModel::CMoment& moment : model.moments) {
            // Moments outside the range are dropped here, since the placing below would otherwise
            // pull their labels to the plot's edge.
            if (moment.x < frame.x0 || moment.x > frame.x1)
                continue;
            // On a pixel's centre: a thin line across two columns would be two pale ones.
            const double px = std::floor(frame.x.ToPixel(moment.x)) + 0.5;
            painter.setPen(QPen(QColor(0x55, 0x55, 0x55), u, Qt::DashLine));
            painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
            // Right of its line, or left of it where the plot ends first; below the top.
            const QString strLabel = QString::fromStdString(moment.strLabel);
            const double dWidth = smallMetrics.horizontalAdvance(strLabel);
            const double x = px + 3 * u + dWidth > plot.right() ? px - 3 * u - dWidth : px + 3 * u;
            // The base line lies an ascent and 3 u below the plot's top, so the text starts just
            // under the edge.
            labels.push_back({QPointF(std::max(plot.left() + 2 * u, x),
                                      plot.top() + smallMetrics.ascent() + 3 * u),
                              strLabel, QColor(0x33, 0x33, 0x33)});
        }
    }
    // The current record: a vertical line through its samples.
    if (view.nCurrentRecord >= 0 && model.xKind == CChartXKind::Time) {
        // The first series that holds the record gives the position, and one line is enough for
        // all. Hidden series are searched as well, so the line stays when its series is switched
        // off; the clip hides it outside a zoomed range.
        for (std::size_t s = 0; s < model.series.size(); ++s) {
            const auto& points = model.series[s].points;
            const auto it = std::find_if(
                points.begin(), points.end(),
                [&view](const CChartPoint& p) { return p.nRecord == view.nCurrentRecord; });
            if (it == points.end())
                continue;
            const double px = frame.x.ToPixel(it->x);
            painter.setPen(QPen(QColor(0x33, 0x33, 0x33), 1.5 * u, Qt::DotLine));
            painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
            break;
        }
    }
    // The places' names, right of their markers (left where the plot ends first).
    for (const CChartModel::CPlaceLabel& place : model.labels) {
        const QString strLabel = Text(place.strText);
        const double dWidth = smallMetrics.horizontalAdvance(strLabel);
        const double px = frame.x.ToPixel(place.x), py = frame.y.ToPixel(place.y);
        // 8 u clears the place's marker, whose widest shape reaches 6.5 u. The limit is the
        // chart's right margin and not the plot's edge, as a floor is clipped to the whole chart.
        const double x = px + 8 * u + dWidth > dRight ? px - 8 * u - dWidth : px + 8 * u;
        labels.push_back(
            {QPointF(x, py + smallMetrics.ascent() / 2 - u), strLabel, QColor(0x22, 0x22, 0x22)});
    }
    painter.setFont(small);
    // Drawn in the order collected: limits, moments, places. Where two overlap, the later one's
    // ground covers the earlier.
    for (const CLabel& label : labels) {
        // The label's point is on the base line, so the ground starts an ascent higher, with u to
        // spare on each side.
        const QRectF ground(label.at.x() - u, label.at.y() - smallMetrics.ascent() - u,
                            smallMetrics.horizontalAdvance(label.strText) + 2 * u,
                            smallMetrics.height() + 2 * u);
        painter.fillRect(ground, QColor(255, 255, 255, 210));
        painter.setPen(label.colour);
        painter.drawText(label.at, label.strText);
    }
    painter.setFont(font);
    // Ends the clip to the plot; the notes below would not show under it.
    painter.restore();

    // Drawn after the contents, so that no band, bar or line covers the outline.
    painter.setPen(QPen(Qt::black, u));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    painter.setFont(small);
    painter.setPen(Qt::black);
    // Below the axis's labels on a floor (whose plot keeps the floor's proportions, not the
    // height), else at the foot.
    double yNote = bFloor ? plot.bottom() + dXLabels : rect.bottom() - dMargin - dNotes;
    // The same width, font and wrapping as in the measuring above, so each note fills just the
    // height reserved for it.
    for (std::size_t n = 0; n < notes.size(); ++n) {
        painter.drawText(QRectF(dLeft, yNote, dRight - dLeft, noteHeights[n]), nWrap, notes[n]);
        yNote += noteHeights[n];
    }
    painter.restore();
    return layout;
}

// Gives the first entry whose box holds the position, or -1 for none, which is also the answer for
// a layout without a legend. The boxes are in the coordinates of the rectangle given to Paint.
int CChartPainter::LegendSeriesAt(const CChartLayout& layout, const QPointF& position) {
    for (const CChartLayout::CLegendEntry& entry : layout.legend)
        if (entry.rect.contains(position))
            return entry.nSeries;
    return -1;
}
