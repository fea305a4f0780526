// VexloSoft — the chart's ranges, scales and bar geometry.
#include "chart/ChartFrame.h"

#include <algorithm>
#include <cmath>

#include "chart/ChartDecimate.h"
#include "chart/ChartTicks.h"

namespace {

// Turns a model and a view into pixel positions. MeasureChart takes the x range from ModelXRange,
// lets a valid zoom replace it, and has ModelValueRange gather the values inside it, one at a time
// through Widen. FrameChart then rounds those ranges and binds them to the plot rectangle as two
// CAxisScale objects, which BarRect uses to place bars. The extent holds no pixels, so one
// measurement serves several plot sizes.
void Widen(CValueRange& range, bool& bAny, double v) {
    if (!std::isfinite(v))
        return;
    if (!bAny) {
        // The first value sets both ends; otherwise the initial 0 would stay in the range, and a
        // lone 50 would give 0 to 50.
        range.dMin = range.dMax = v;
        bAny = true;
    }
    range.dMin = std::min(range.dMin, v);
    range.dMax = std::max(range.dMax, v);
    if (v > 0 && (range.dMinPositive == 0 || v < range.dMinPositive))
        range.dMinPositive = v;
    if (v <= 0)
        range.bZeros = true;
}

// Both intervals are closed, so touching at one end counts as overlap; each must have its lower
// end first.
bool Overlaps(double a0, double a1, double x0, double x1) {
    return a1 >= x0 && a0 <= x1;
}

// The share of the plot's height that a log axis gives its floor line below the lowest decade.
constexpr double FLOOR_SHARE = 0.08;
// A floor's axes reach this much past its farthest wall or place before they are widened to
// their step.
constexpr double FLOOR_MARGIN = 1.04;

}  // namespace

// The view plays no part here, so hiding a series leaves the x range as it is. Three categories
// give -0.5 to 2.5, half a slot around each centre. When the result is false, x0 and x1 are left
// unset.
bool ModelXRange(const CChartModel& model, double& x0, double& x1) {
    bool bAny = false;
    const auto Take = [&](double a, double b) {
        if (!std::isfinite(a) || !std::isfinite(b))
            return;
        if (!bAny) {
            x0 = a;
            x1 = b;
            bAny = true;
        }
        x0 = std::min(x0, a);
        x1 = std::max(x1, b);
    };
    if (model.xKind == CChartXKind::Category) {
        if (model.categories.empty())
            return false;
        x0 = -0.5;
        x1 = static_cast<double>(model.categories.size()) - 0.5;
        return true;
    }
    // The first and last points are enough because points are kept in increasing x.
    for (const CChartSeries& series : model.series)
        if (!series.points.empty())
            Take(series.points.front().x, series.points.back().x);
    for (const CChartLimit& limit : model.limits)
        Take(limit.x0, limit.x1);
    for (const CChartBand& band : model.bands)
        Take(band.x0, band.x1);
    if (!bAny)
        return false;
    // A farthest place at 10 becomes 10.4 with the margin, which takes a step of 5 and ends the
    // axis at 15.
    if (model.xKind == CChartXKind::Floor) {
        // From the floor's corner to a step past its far wall: a place on the wall keeps its
        // whole marker.
        NiceLinearRange(std::min(x0, 0.0), std::max(x1, 1.0) * FLOOR_MARGIN, x0, x1);
        return true;
    }
    if (x1 - x0 < 1) {
        // One moment: a minute either side of it.
        x0 -= 60;
        x1 += 60;
    }
    return true;
}

bool ModelValueRange(const CChartModel& model, const CChartView& view, double x0, double x1,
                     CValueRange& range) {
    range = CValueRange();
    bool bAny = false;
    for (std::size_t s = 0; s < model.series.size(); ++s) {
        if (!view.Shown(s))
            continue;
        const std::vector<CChartPoint>& points = model.series[s].points;
        // Two binary searches pick the points with x0 <= x <= x1, both ends included; they rely on
        // increasing x. The second starts from the first's result, so the span cannot run
        // backwards.
        auto it = std::lower_bound(points.begin(), points.end(), x0,
                                   [](const CChartPoint& p, double x) { return p.x < x; });
        const auto itEnd = std::upper_bound(it, points.end(), x1,
                                            [](double x, const CChartPoint& p) { return x < p.x; });
        const CSpanExtremes span =
            SpanExtremes(model.series[s], static_cast<std::size_t>(it - points.begin()),
                         static_cast<std::size_t>(itEnd - points.begin()));
        if (!span.bAny)
            continue;
        Widen(range, bAny, span.yLow);
        Widen(range, bAny, span.yHigh);
        // The lowest value may be zero, which hides the smallest positive one. For 0, 3 and 50,
        // leaving this out would make 50 the smallest positive and start a log axis at 10 instead
        // of 1.
        if (span.dMinPositive > 0)
            Widen(range, bAny, span.dMinPositive);
        range.bZeros = range.bZeros || span.bZero;
    }
    // A limit of a hidden series does not stretch the axis; one with a negative nSeries belongs to
    // none and counts whenever it overlaps the range.
    for (const CChartLimit& limit : model.limits)
        if ((limit.nSeries < 0 || view.Shown(static_cast<std::size_t>(limit.nSeries))) &&
            Overlaps(limit.x0, limit.x1, x0, x1))
            Widen(range, bAny, limit.y);
    for (const CChartBand& band : model.bands)
        if (Overlaps(band.x0, band.x1, x0, x1)) {
            Widen(range, bAny, band.y0);
            Widen(range, bAny, band.y1);
        }
    // A bar counts by its category's centre, not by its edges.
    for (const CChartBar& bar : model.bars)
        if (view.Shown(static_cast<std::size_t>(bar.nSeries)) && bar.nCategory >= x0 &&
            bar.nCategory <= x1)
            Widen(range, bAny, bar.y);
    return bAny;
}

CAxisScale CAxisScale::Linear(double v0, double v1, double p0, double p1) {
    CAxisScale scale;
    scale.m_v0 = v0;
    // Equal or reversed ends become a span of 1, since ToPixel divides by the difference. p0 may
    // exceed p1: the y axis passes the plot's bottom first, so that values grow upwards.
    scale.m_v1 = v1 > v0 ? v1 : v0 + 1;
    scale.m_p0 = p0;
    scale.m_p1 = p1;
    scale.m_dFloor = p0;
    return scale;
}

CAxisScale CAxisScale::Logarithmic(double v0, double v1, double p0, double p1, double dFloor) {
    CAxisScale scale;
    scale.m_bLog = true;
    // Both ends must be above zero for the logarithms; an unusable upper end becomes one decade
    // above the lower.
    scale.m_v0 = v0 > 0 ? v0 : 1;
    scale.m_v1 = v1 > scale.m_v0 ? v1 : scale.m_v0 * 10;
    scale.m_p0 = p0;
    scale.m_p1 = p1;
    scale.m_dFloor = dFloor;
    return scale;
}

double CAxisScale::LogPixel(double v) const {
    // Written as a negation so that NaN also lands on the floor line. With 1 to 1000 on pixels 400
    // to 100, the value 10 is a third of the way, at 300.
    if (!(v > 0))
        return m_dFloor;
    return m_p0 + (std::log10(v) - std::log10(m_v0)) / (std::log10(m_v1) - std::log10(m_v0)) *
                      (m_p1 - m_p0);
}

// The inverse of ToPixel for values on the scale. On a log axis a pixel in the floor gap gives a
// small positive value below m_v0, not zero.
double CAxisScale::ToValue(double p) const {
    const double dShare = (p - m_p0) / (m_p1 - m_p0);
    if (m_bLog)
        return std::pow(10.0, std::log10(m_v0) + dShare * (std::log10(m_v1) - std::log10(m_v0)));
    return m_v0 + dShare * (m_v1 - m_v0);
}

CChartExtent MeasureChart(const CChartModel& model, const CChartView& view) {
    CChartExtent extent;
    extent.bAny = ModelXRange(model, extent.x0, extent.x1);
    if (!extent.bAny)
        return extent;
    // An empty or reversed zoom is ignored and the whole model stays in view.
    if (view.bZoomed && view.x1 > view.x0) {
        extent.x0 = view.x0;
        extent.x1 = view.x1;
    }
    extent.bValues = ModelValueRange(model, view, extent.x0, extent.x1, extent.values);
    extent.bFloor = model.xKind == CChartXKind::Floor;
    return extent;
}

CChartFrame FrameChart(const CChartExtent& extent, const CChartView& view, const CChartRect& plot) {
    CChartFrame frame;
    frame.plot = plot;
    if (!extent.bAny)
        return frame;
    frame.x0 = extent.x0;
    frame.x1 = extent.x1;
    frame.x = CAxisScale::Linear(frame.x0, frame.x1, plot.left, plot.right);
    // With no values the scales are still built from the default range: 0 to 1 linear, 1 to 10
    // logarithmic.
    frame.bEmpty = !extent.bValues;
    const CValueRange& range = extent.values;
    // Tested before the view's scale, because bLogarithmic is on by default and a floor must stay
    // linear.
    if (extent.bFloor) {
        double v0 = 0, v1 = 1;
        NiceLinearRange(std::min(range.dMin, 0.0), std::max(range.dMax, 1.0) * FLOOR_MARGIN, v0,
                        v1);
        frame.y = CAxisScale::Linear(v0, v1, plot.bottom, plot.top);
    } else if (view.bLogarithmic) {
        double v0 = 1, v1 = 10;
        NiceLogRange(range.dMinPositive, range.dMax, v0, v1);
        frame.bFloorLine = range.bZeros;
        // With zeros shown, a plot 500 pixels high puts its lowest decade 40 pixels above the
        // bottom, and zeros land on the bottom itself.
        const double dFloorGap = range.bZeros ? plot.Height() * FLOOR_SHARE : 0;
        frame.y = CAxisScale::Logarithmic(v0, v1, plot.bottom - dFloorGap, plot.top, plot.bottom);
    } else {
        double v0 = 0, v1 = 1;
        NiceLinearRange(range.dMin, range.dMax, v0, v1);
        frame.y = CAxisScale::Linear(v0, v1, plot.bottom, plot.top);
    }
    return frame;
}

CChartFrame FrameChart(const CChartModel& model, const CChartView& view, const CChartRect& plot) {
    return FrameChart(MeasureChart(model, view), view, plot);
}

CChartRect BarRect(const CChartFrame& frame, const CChartModel& model, const CChartView& view,
                   const CChartBar& bar) {
    // The shown series that have bars, in order: each takes its own slot in every category.
    std::vector<int> slots;
    for (const CChartBar& b : model.bars)
        if (view.Shown(static_cast<std::size_t>(b.nSeries)) &&
            std::find(slots.begin(), slots.end(), b.nSeries) == slots.end())
            slots.push_back(b.nSeries);
    // Sorting ties the slots to series numbers, whatever order the bars are stored in. A hidden
    // series gives up its slot and the others widen.
    std::sort(slots.begin(), slots.end());
    const auto it = std::find(slots.begin(), slots.end(), bar.nSeries);
    CChartRect rect;
    if (it == slots.end())
        return rect;
    const double dCategory =
        frame.x.ToPixel(bar.nCategory + 0.5) - frame.x.ToPixel(bar.nCategory - 0.5);
    // With a category 100 pixels wide and two series, each bar is 40 wide: the first covers 10 to
    // 50, the second 50 to 90.
    const double dWidth = dCategory * 0.8 / static_cast<double>(slots.size());
    rect.left =
        frame.x.ToPixel(bar.nCategory - 0.4) + dWidth * static_cast<double>(it - slots.begin());
    rect.right = rect.left + dWidth;
    // A log axis has no zero, so its bars stand on the floor line.
    rect.bottom = frame.y.IsLogarithmic() ? frame.y.FloorPixel() : frame.y.ToPixel(0);
    // A value below the baseline gives a bar of no height instead of an inverted rectangle.
    rect.top = std::min(rect.bottom, frame.y.ToPixel(bar.y));
    return rect;
}
