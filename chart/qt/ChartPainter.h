// VexloSoft — one painter for every chart and every target: the pane, the printer, PDF and PNG.
// Drawn with QPainter alone; sizes follow the device's resolution, so that a chart reads the
// same on a screen and on paper.
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <vector>

#include "chart/ChartFrame.h"

class QPainter;

// Where the painter put what a user may point at.
struct CChartLayout {
    CChartFrame frame;
    // The plot's frame as drawn: the values' area (frame.plot) lies inside it by a marker's size.
    QRectF plot;
    struct CLegendEntry {
        int nSeries = 0;
        QRectF rect;
    };
    std::vector<CLegendEntry> legend;
};

class CChartPainter {
public:
    // The chart's font: Liberation Sans, which the Windows installation ships beside the programs.
    static QFont ChartFont(double dPointSize = 9);

    // Draws model as view shows it into rect on painter's device: the title, the legend (a
    // series switched off greyed), the axes with their ticks, bands, limit lines, series
    // decimated per pixel column, bars, marks, the current record and the notes. strHeader, when
    // given, is a line above the title (a printed page names the program and the time).
    static CChartLayout Paint(QPainter& painter, const QRectF& rect, const CChartModel& model,
                              const CChartView& view, const QString& strHeader = QString());

    // The legend entry under a position, or -1.
    static int LegendSeriesAt(const CChartLayout& layout, const QPointF& position);
};
