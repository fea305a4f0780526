// VexloSoft — where a chart's values land: the plot rectangle and the two axes' scales, worked
// out once per drawing and used again by hit testing, zooming and panning.
#pragma once

#include "chart/ChartModel.h"

struct CChartRect {
    double left = 0, top = 0, right = 0, bottom = 0;
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
    bool Contains(double x, double y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
};

// A value axis mapped onto pixels p0 (at v0) to p1 (at v1), linear or logarithmic. A logarithmic
// axis holds only values above zero; a value at or below zero lands on its floor line, dFloor
// (beyond p0), so that a zero is shown, never dropped.
class CAxisScale {
public:
    static CAxisScale Linear(double v0, double v1, double p0, double p1);
    static CAxisScale Logarithmic(double v0, double v1, double p0, double p1, double dFloor);

    // Inline: decimation asks for every sample's column.
    double ToPixel(double v) const {
        return m_bLog ? LogPixel(v) : m_p0 + (v - m_v0) / (m_v1 - m_v0) * (m_p1 - m_p0);
    }
    double ToValue(double p) const;
    bool IsLogarithmic() const { return m_bLog; }
    double Low() const { return m_v0; }
    double High() const { return m_v1; }
    double FloorPixel() const { return m_dFloor; }
    double LowPixel() const { return m_p0; }
    double HighPixel() const { return m_p1; }

private:
    double LogPixel(double v) const;

    bool m_bLog = false;
    double m_v0 = 0, m_v1 = 1, m_p0 = 0, m_p1 = 1, m_dFloor = 0;
};

struct CChartFrame {
    CChartRect plot;
    CAxisScale x, y;
    double x0 = 0, x1 = 0;    // the x range shown
    bool bFloorLine = false;  // a logarithmic axis with zeros on its floor line
    bool bEmpty = true;       // nothing to draw
};

// What a chart shows in a view, whatever the size it is drawn at: the x range (the view's zoom,
// else all of the model) and the values in it. Measured once per drawing: it scans every sample.
struct CChartExtent {
    bool bAny = false;  // the model holds something
    double x0 = 0, x1 = 0;
    bool bValues = false;  // something is shown in the range
    CValueRange values;
    bool bFloor = false;  // a floor's metres: both axes linear from 0
};
CChartExtent MeasureChart(const CChartModel& model, const CChartView& view);
CChartFrame FrameChart(const CChartExtent& extent, const CChartView& view, const CChartRect& plot);

// The frame of model in view drawn into plot: the x range shown (the view's zoom, else all of
// the model), the value axis widened to whole decades (logarithmic) or to nice steps (linear)
// from zero, and a floor line below the lowest decade when zeros are shown on a log axis.
CChartFrame FrameChart(const CChartModel& model, const CChartView& view, const CChartRect& plot);

// The rectangle of a bar of a category chart: the shown bar series side by side within 80 % of
// the category's width, from the axis's bottom (or its floor line) up to the value.
CChartRect BarRect(const CChartFrame& frame, const CChartModel& model, const CChartView& view,
                   const CChartBar& bar);
