// VexloSoft — decimation per pixel column.
#include "chart/ChartDecimate.h"

#include <algorithm>
#include <cmath>

void DecimateColumns(const std::vector<CChartPoint>& points, const CChartFrame& frame,
                     std::vector<std::size_t>& kept) {
    kept.clear();
    if (points.empty())
        return;
    const auto ByX = [](const CChartPoint& p, double x) { return p.x < x; };
    std::size_t nBegin = static_cast<std::size_t>(
        std::lower_bound(points.begin(), points.end(), frame.x0, ByX) - points.begin());
    std::size_t nEnd = static_cast<std::size_t>(
        std::upper_bound(points.begin(), points.end(), frame.x1,
                         [](double x, const CChartPoint& p) { return x < p.x; }) -
        points.begin());
    // The neighbours outside the range carry the line to the edges.
    if (nBegin > 0)
        --nBegin;
    if (nEnd < points.size())
        ++nEnd;
    // A point's column is floor(ToPixel(x)). Points well before the column's right edge need
    // no division to tell: only those near or past it are worked out exactly.
    const double dMargin = std::abs(frame.x1 - frame.x0) * 1e-9;
    std::size_t nFirst = nBegin;
    while (nFirst < nEnd) {
        const double dColumn = std::floor(frame.x.ToPixel(points[nFirst].x));
        const double xEdge = frame.x.ToValue(dColumn + 1) - dMargin;
        std::size_t nLast = nFirst, nLow = nFirst, nHigh = nFirst;
        std::size_t i = nFirst + 1;
        for (; i < nEnd; ++i) {
            const double x = points[i].x;
            if (x >= xEdge && std::floor(frame.x.ToPixel(x)) != dColumn)
                break;
            nLast = i;
            if (points[i].y < points[nLow].y)
                nLow = i;
            if (points[i].y > points[nHigh].y)
                nHigh = i;
        }
        // In their order along the line, once each.
        std::size_t picks[4] = {nFirst, std::min(nLow, nHigh), std::max(nLow, nHigh), nLast};
        for (std::size_t nPick : picks)
            if (kept.empty() || kept.back() < nPick)
                kept.push_back(nPick);
        nFirst = i;
    }
}
