// VexloSoft — what lies under a position on a chart: the nearest point of a shown series, or
// the bar under it.
#pragma once

#include <cstddef>

#include "chart/ChartFrame.h"

struct CChartHit {
    bool bHit = false;
    int nSeries = -1;
    std::size_t nPoint = 0;  // into the series' points; for a bar, into the model's bars
    bool bBar = false;
    int nRecord = -1;
    double dDistance = 0;  // in pixels
};

// The nearest point of a shown series within dReach pixels of (px, py), else the bar that holds
// the position; nothing farther than dReach outside the plot.
CChartHit HitChart(const CChartModel& model, const CChartView& view, const CChartFrame& frame,
                   double px, double py, double dReach);
