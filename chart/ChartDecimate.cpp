// VexloSoft — decimation per pixel column, and the summaries that make it fast.
#include "chart/ChartDecimate.h"

#include <algorithm>
#include <cmath>

namespace {

// Takes in point i of series; the smallest positive value and the zeros only when bFull (the
// decimation needs only the lowest and the highest).
template <bool bFull>
void Visit(const std::vector<CChartPoint>& points, std::size_t i, CSpanExtremes& span) {
    const double y = points[i].y;
    if (!std::isfinite(y))
        return;
    const double x = points[i].x;
    if (!span.bAny) {
        span.bAny = true;
        span.nLow = span.nHigh = i;
        span.xLow = span.xHigh = x;
        span.yLow = span.yHigh = y;
    } else {
        if (y < span.yLow) {
            span.nLow = i;
            span.xLow = x;
            span.yLow = y;
        }
        if (y > span.yHigh) {
            span.nHigh = i;
            span.xHigh = x;
            span.yHigh = y;
        }
    }
    if (!bFull)
        return;
    if (y > 0) {
        if (span.dMinPositive == 0 || y < span.dMinPositive)
            span.dMinPositive = y;
    } else {
        span.bZero = true;
    }
}

// Takes in a whole block through its summary; ties go to the earlier point, as a visit does.
template <bool bFull>
void Merge(const CChartSeries::CBlock& block, CSpanExtremes& span) {
    if (!block.bAny)
        return;
    if (!span.bAny) {
        span.bAny = true;
        span.nLow = block.nLow;
        span.nHigh = block.nHigh;
        span.xLow = block.xLow;
        span.yLow = block.yLow;
        span.xHigh = block.xHigh;
        span.yHigh = block.yHigh;
    } else {
        if (block.yLow < span.yLow) {
            span.nLow = block.nLow;
            span.xLow = block.xLow;
            span.yLow = block.yLow;
        }
        if (block.yHigh > span.yHigh) {
            span.nHigh = block.nHigh;
            span.xHigh = block.xHigh;
            span.yHigh = block.yHigh;
        }
    }
    if (!bFull)
        return;
    if (block.dMinPositive > 0 &&
        (span.dMinPositive == 0 || block.dMinPositive < span.dMinPositive))
        span.dMinPositive = block.dMinPositive;
    span.bZero = span.bZero || block.bZero;
}

bool HasSummary(const CChartSeries& series) {
    return !series.summary.empty() &&
           series.summary.size() == (series.points.size() + SUMMARY_BLOCK - 1) / SUMMARY_BLOCK;
}

template <bool bFull>
CSpanExtremes Extremes(const CChartSeries& series, std::size_t nBegin, std::size_t nEnd) {
    CSpanExtremes span;
    const std::vector<CChartPoint>& points = series.points;
    nEnd = std::min(nEnd, points.size());
    std::size_t i = nBegin;
    if (HasSummary(series)) {
        for (; i < nEnd && i % SUMMARY_BLOCK != 0; ++i)
            Visit<bFull>(points, i, span);
        for (; i + SUMMARY_BLOCK <= nEnd; i += SUMMARY_BLOCK)
            Merge<bFull>(series.summary[i / SUMMARY_BLOCK], span);
    }
    for (; i < nEnd; ++i)
        Visit<bFull>(points, i, span);
    return span;
}

}  // namespace

void SummariseSeries(CChartSeries& series) {
    series.summary.clear();
    const std::size_t n = series.points.size();
    series.summary.reserve((n + SUMMARY_BLOCK - 1) / SUMMARY_BLOCK);
    for (std::size_t nFirst = 0; nFirst < n; nFirst += SUMMARY_BLOCK) {
        CSpanExtremes span;
        for (std::size_t i = nFirst; i < std::min(n, nFirst + SUMMARY_BLOCK); ++i)
            Visit<true>(series.points, i, span);
        CChartSeries::CBlock block;
        block.bAny = span.bAny;
        block.nLow = static_cast<std::uint32_t>(span.nLow);
        block.nHigh = static_cast<std::uint32_t>(span.nHigh);
        block.xLow = span.xLow;
        block.yLow = span.yLow;
        block.xHigh = span.xHigh;
        block.yHigh = span.yHigh;
        block.dMinPositive = span.dMinPositive;
        block.bZero = span.bZero;
        series.summary.push_back(block);
    }
}

CSpanExtremes SpanExtremes(const CChartSeries& series, std::size_t nBegin, std::size_t nEnd) {
    return Extremes<true>(series, nBegin, nEnd);
}

void DecimateColumns(const CChartSeries& series, const CChartFrame& frame,
                     std::vector<CKeptPoint>& kept) {
    kept.clear();
    const std::vector<CChartPoint>& points = series.points;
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
    const auto Column = [&frame](const CChartPoint& p) { return std::floor(frame.x.ToPixel(p.x)); };
    std::size_t nFirst = nBegin;
    while (nFirst < nEnd) {
        const double dColumn = Column(points[nFirst]);
        // The column's end: the first point at or beyond the next column's left edge, found by
        // its x (strides that double, then a binary search within the last one: the cost
        // follows the column's points, not the series') and then checked against the column
        // itself, which rounding may place a point either side of.
        const double xEdge = frame.x.ToValue(dColumn + 1);
        std::size_t nBelow = nFirst, nStride = 1;
        while (nBelow + nStride < nEnd && points[nBelow + nStride].x < xEdge) {
            nBelow += nStride;
            nStride *= 2;
        }
        const std::size_t nAbove = std::min(nEnd, nBelow + nStride);
        std::size_t nNext = static_cast<std::size_t>(
            std::lower_bound(points.begin() + static_cast<std::ptrdiff_t>(nBelow + 1),
                             points.begin() + static_cast<std::ptrdiff_t>(nAbove), xEdge, ByX) -
            points.begin());
        while (nNext > nFirst + 1 && Column(points[nNext - 1]) != dColumn)
            --nNext;
        while (nNext < nEnd && Column(points[nNext]) == dColumn)
            ++nNext;
        const CSpanExtremes span = Extremes<false>(series, nFirst, nNext);
        const CKeptPoint first{nFirst, points[nFirst].x, points[nFirst].y};
        const CKeptPoint last{nNext - 1, points[nNext - 1].x, points[nNext - 1].y};
        const CKeptPoint low = span.bAny ? CKeptPoint{span.nLow, span.xLow, span.yLow} : first;
        const CKeptPoint high = span.bAny ? CKeptPoint{span.nHigh, span.xHigh, span.yHigh} : first;
        // In their order along the line, once each.
        const bool bLowFirst = low.nIndex <= high.nIndex;
        for (const CKeptPoint& pick : {first, bLowFirst ? low : high, bLowFirst ? high : low, last})
            if (kept.empty() || kept.back().nIndex < pick.nIndex)
                kept.push_back(pick);
        nFirst = nNext;
    }
}
