// VexloSoft — decimation per pixel column, and the summaries that make it fast.
#include "chart/ChartDecimate.h"

#include <algorithm>
#include <cmath>

namespace {

// Takes in point i of series.
void Visit(const std::vector<CChartPoint>& points, std::size_t i, CSpanExtremes& span) {
    const double y = points[i].y;
    if (!std::isfinite(y))
        return;
    if (!span.bAny) {
        span.bAny = true;
        span.nLow = span.nHigh = i;
    } else {
        if (y < points[span.nLow].y)
            span.nLow = i;
        if (y > points[span.nHigh].y)
            span.nHigh = i;
    }
    if (y > 0) {
        if (span.dMinPositive == 0 || y < span.dMinPositive)
            span.dMinPositive = y;
    } else {
        span.bZero = true;
    }
}

// Takes in a whole block through its summary; ties go to the earlier point, as a visit does.
void Merge(const std::vector<CChartPoint>& points, const CChartSeries::CBlock& block,
           CSpanExtremes& span) {
    if (!block.bAny)
        return;
    if (!span.bAny) {
        span.bAny = true;
        span.nLow = block.nLow;
        span.nHigh = block.nHigh;
    } else {
        if (points[block.nLow].y < points[span.nLow].y)
            span.nLow = block.nLow;
        if (points[block.nHigh].y > points[span.nHigh].y)
            span.nHigh = block.nHigh;
    }
    if (block.dMinPositive > 0 &&
        (span.dMinPositive == 0 || block.dMinPositive < span.dMinPositive))
        span.dMinPositive = block.dMinPositive;
    span.bZero = span.bZero || block.bZero;
}

bool HasSummary(const CChartSeries& series) {
    return !series.summary.empty() &&
           series.summary.size() == (series.points.size() + SUMMARY_BLOCK - 1) / SUMMARY_BLOCK;
}

}  // namespace

void SummariseSeries(CChartSeries& series) {
    series.summary.clear();
    const std::size_t n = series.points.size();
    series.summary.reserve((n + SUMMARY_BLOCK - 1) / SUMMARY_BLOCK);
    for (std::size_t nFirst = 0; nFirst < n; nFirst += SUMMARY_BLOCK) {
        CSpanExtremes span;
        for (std::size_t i = nFirst; i < std::min(n, nFirst + SUMMARY_BLOCK); ++i)
            Visit(series.points, i, span);
        CChartSeries::CBlock block;
        block.bAny = span.bAny;
        block.nLow = static_cast<std::uint32_t>(span.nLow);
        block.nHigh = static_cast<std::uint32_t>(span.nHigh);
        block.dMinPositive = span.dMinPositive;
        block.bZero = span.bZero;
        series.summary.push_back(block);
    }
}

CSpanExtremes SpanExtremes(const CChartSeries& series, std::size_t nBegin, std::size_t nEnd) {
    CSpanExtremes span;
    const std::vector<CChartPoint>& points = series.points;
    nEnd = std::min(nEnd, points.size());
    std::size_t i = nBegin;
    if (HasSummary(series)) {
        for (; i < nEnd && i % SUMMARY_BLOCK != 0; ++i)
            Visit(points, i, span);
        for (; i + SUMMARY_BLOCK <= nEnd; i += SUMMARY_BLOCK)
            Merge(points, series.summary[i / SUMMARY_BLOCK], span);
    }
    for (; i < nEnd; ++i)
        Visit(points, i, span);
    return span;
}

void DecimateColumns(const CChartSeries& series, const CChartFrame& frame,
                     std::vector<std::size_t>& kept) {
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
        // The column's last point: a few steps, then a binary search over the rest.
        std::size_t nNext = nFirst + 1;
        for (int nStep = 0; nStep < 8 && nNext < nEnd && Column(points[nNext]) == dColumn; ++nStep)
            ++nNext;
        if (nNext < nEnd && Column(points[nNext]) == dColumn)
            nNext = static_cast<std::size_t>(
                std::partition_point(points.begin() + static_cast<std::ptrdiff_t>(nNext),
                                     points.begin() + static_cast<std::ptrdiff_t>(nEnd),
                                     [&](const CChartPoint& p) { return Column(p) == dColumn; }) -
                points.begin());
        const CSpanExtremes span = SpanExtremes(series, nFirst, nNext);
        const std::size_t nLow = span.bAny ? span.nLow : nFirst;
        const std::size_t nHigh = span.bAny ? span.nHigh : nFirst;
        // In their order along the line, once each.
        const std::size_t picks[4] = {nFirst, std::min(nLow, nHigh), std::max(nLow, nHigh),
                                      nNext - 1};
        for (std::size_t nPick : picks)
            if (kept.empty() || kept.back() < nPick)
                kept.push_back(nPick);
        nFirst = nNext;
    }
}
