// VexloSoft — hit testing on a chart.
#include "chart/ChartHit.h"

#include <algorithm>
#include <cmath>

// Points go before bars: a bar is tried only when no point is within reach. The frame must be the
// one the chart was drawn with, or pixels and values will not match.
CChartHit HitChart(const CChartModel& model, const CChartView& view, const CChartFrame& frame,
                   double px, double py, double dReach) {
    CChartHit hit;
    // The first and last samples lie on the plot's edges: they are reached from outside too.
    const CChartRect reach{frame.plot.left - dReach, frame.plot.top - dReach,
                           frame.plot.right + dReach, frame.plot.bottom + dReach};
    if (frame.bEmpty || !reach.Contains(px, py))
        return hit;
    // Points within reach lie between these two x values: a binary search finds the first.
    const double xFrom = frame.x.ToValue(px - dReach), xTo = frame.x.ToValue(px + dReach);
    for (std::size_t s = 0; s < model.series.size(); ++s) {
        if (!view.Shown(s))
            continue;
        const std::vector<CChartPoint>& points = model.series[s].points;
        // Taking the smaller and larger of the two x values makes the search work whichever way
        // the axis runs.
        auto it = std::lower_bound(points.begin(), points.end(), std::min(xFrom, xTo),
                                   [](const CChartPoint& p, double x) { return p.x < x; });
        for (; it != points.end() && it->x <= std::max(xFrom, xTo); ++it) {
            // Measured in pixels on both axes, so the reach is a circle: with a reach of 4, a
            // point 3 across and 4 down is 5 away and is left out.
            const double d = std::hypot(frame.x.ToPixel(it->x) - px, frame.y.ToPixel(it->y) - py);
            // On equal distances the point found first stays, so the earlier series wins.
            if (d <= dReach && (!hit.bHit || d < hit.dDistance)) {
                hit.bHit = true;
                hit.nSeries = static_cast<int>(s);
                hit.nPoint = static_cast<std::size_t>(it - points.begin());
                hit.nRecord = it->nRecord;
                hit.dDistance = d;
            }
        }
    }
    if (hit.bHit)
        return hit;
    for (std::size_t b = 0; b < model.bars.size(); ++b) {
        const CChartBar& bar = model.bars[b];
        if (!view.Shown(static_cast<std::size_t>(bar.nSeries)))
            continue;
        const CChartRect rect = BarRect(frame, model, view, bar);
        // The extra pixel above the top lets a bar of no height still be hit. On an edge shared by
        // two bars, the earlier in the model wins.
        if (px >= rect.left && px <= rect.right && py >= rect.top - 1 && py <= rect.bottom) {
            hit.bHit = hit.bBar = true;
            hit.nSeries = bar.nSeries;
            hit.nPoint = b;
            return hit;
        }
    }
    return hit;
}
