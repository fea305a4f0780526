// VexloSoft — what a chart shows, as plain values: series of (x, value) points, horizontal limit
// lines, shaded bands, bars and markers, with the view that a pane or a file draws it in. The
// record charts build it from the record store, the trends from the archive; one painter draws
// every one of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the horizontal axis holds: seconds of a clock (sampling times, local to the counter,
// counted from 1970-01-01 00:00:00 as if that clock were UTC), numbered categories (the
// locations of a run) at x = 0, 1, 2, ..., or metres of a floor (a room's sampling locations):
// then both axes are metres on one linear scale from 0, and the points are places, drawn as
// markers alone.
enum class CChartXKind { Time, Category, Floor };

struct CChartPoint {
    double x = 0;
    double y = 0;
    int nRecord = -1;  // the record's slot (from 0), or -1
};

// nStyle picks a colour, a marker shape and a dash (ChartStyle.h): a channel keeps its own
// whatever else is shown.
struct CChartSeries {
    std::string strName;
    int nStyle = 0;
    std::vector<CChartPoint> points;  // in increasing x

    // Per block of SUMMARY_BLOCK points: its lowest and highest point and its smallest value
    // above zero, so that a redraw finds the extremes of a span without visiting every point
    // (SummariseSeries, ChartDecimate.h). Empty, or made again, whenever the points change.
    struct CBlock {
        bool bAny = false;                                // a finite value in the block
        std::uint32_t nLow = 0, nHigh = 0;                // the indices of its lowest and highest
        double xLow = 0, yLow = 0, xHigh = 0, yHigh = 0;  // and where they are: a redraw
                                                          // need not look at the points again
        double dMinPositive = 0;                          // 0: none above zero
        bool bZero = false;                               // a value at or below zero
    };
    std::vector<CBlock> summary;
};
constexpr std::size_t SUMMARY_BLOCK = 16;

// A horizontal line at y from x0 to x1 (a record's alarm limit for as long as it holds, a class
// limit across every category, an alert or action level over the span it held); nSeries is the
// series it belongs to, or -1 for none. Drawn in its series' colour, else in nRgb (black when 0).
struct CChartLimit {
    int nSeries = -1;
    double y = 0;
    double x0 = 0, x1 = 0;
    std::string strLabel;
    std::uint32_t nRgb = 0;
};

// A shaded band between two values (an alert zone, say), over x0 to x1.
struct CChartBand {
    double y0 = 0, y1 = 0;
    double x0 = 0, x1 = 0;
    std::uint32_t nRgb = 0xF2D0A0;
    std::string strLabel;
};

// A bar of a category chart: series nSeries at category x; bMarked draws it as failing.
struct CChartBar {
    int nSeries = 0;
    int nCategory = 0;
    double y = 0;
    bool bMarked = false;
};

enum class CMarkKind { OverLimit, Failing, AlertExcursion, ActionExcursion };

// A point marked on top of its series: over its alarm limit, failing, or above an alert or an
// action level.
struct CChartMark {
    int nSeries = 0;
    CMarkKind kind = CMarkKind::OverLimit;
    CChartPoint point;
};

struct CChartModel {
    std::string strTitle;   // "Counter 0508117, records 1 to 42"
    std::string strYTitle;  // "particles/m³"
    CChartXKind xKind = CChartXKind::Time;
    std::vector<std::string> categories;  // the names of x = 0, 1, ... for a category chart
    std::vector<CChartSeries> series;
    std::vector<CChartLimit> limits;
    std::vector<CChartBand> bands;
    std::vector<CChartBar> bars;
    std::vector<CChartMark> marks;
    // Moments marked on the time axis (a change of levels), each with its label.
    struct CMoment {
        double x = 0;
        std::string strLabel;
    };
    std::vector<CMoment> moments;
    // Texts beside places of the plot (a location's name beside its marker).
    struct CPlaceLabel {
        double x = 0, y = 0;
        std::string strText;
    };
    std::vector<CPlaceLabel> labels;
    std::vector<std::string> notes;  // what is not drawn, and why
};

// How a chart is looked at: the part of the axis shown (a zoom), the scale, the series
// switched off and the current record. A default view shows everything.
struct CChartView {
    bool bZoomed = false;
    double x0 = 0, x1 = 0;  // when zoomed
    bool bLogarithmic = true;
    std::vector<bool> hidden;  // per series; missing ones are shown
    int nCurrentRecord = -1;

    bool Shown(std::size_t nSeries) const { return nSeries >= hidden.size() || !hidden[nSeries]; }
};

// The x range of everything a model holds (points, limits, bands and bars), widened when it is
// a single value so that it can be drawn; false for an empty model.
bool ModelXRange(const CChartModel& model, double& x0, double& x1);
// The range of the values of the shown series, limits, bands and bars over x0 to x1;
// dMinPositive is the smallest value above zero (0 when there is none), bZeros whether a value
// at or below zero is among them. False when nothing is shown there.
struct CValueRange {
    double dMin = 0, dMax = 0;
    double dMinPositive = 0;
    bool bZeros = false;
};
bool ModelValueRange(const CChartModel& model, const CChartView& view, double x0, double x1,
                     CValueRange& range);
