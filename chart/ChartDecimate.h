// VexloSoft — the points of a series worth drawing at a width: per pixel column the first, the
// lowest, the highest and the last point, so that a million points draw as a few thousand
// segments and no spike is lost.
#pragma once

#include <cstddef>
#include <vector>

#include "chart/ChartFrame.h"

// Makes the series' summary of its points (CChartSeries::summary); a series of a million points
// then redraws in a fraction of the time.
void SummariseSeries(CChartSeries& series);

// The extremes of points nBegin to nEnd - 1 of a series (through its summary where it has one):
// the indices (and values) of the lowest and highest finite value, the smallest value above zero
// and whether one is at or below zero. bAny false: no finite value there.
struct CSpanExtremes {
    bool bAny = false;
    std::size_t nLow = 0, nHigh = 0;
    double xLow = 0, yLow = 0, xHigh = 0, yHigh = 0;  // where they are
    double dMinPositive = 0;                          // 0: none
    bool bZero = false;
};
CSpanExtremes SpanExtremes(const CChartSeries& series, std::size_t nBegin, std::size_t nEnd);

// The points of series (in increasing x) to draw in frame, in increasing index: those in the x
// range shown, reduced per pixel column, and the nearest point outside either end, so that the
// line reaches the plot's edges. Every point is kept where a column holds at most four. Each
// comes with where it is, so that drawing it need not look at the series again (a million
// points do not fit in a cache).
struct CKeptPoint {
    std::size_t nIndex = 0;
    double x = 0, y = 0;
};
void DecimateColumns(const CChartSeries& series, const CChartFrame& frame,
                     std::vector<CKeptPoint>& kept);
