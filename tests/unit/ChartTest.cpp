// VexloSoft tests — the chart core as tables: axis ticks, clock times, decimation that keeps
// every spike, zeros on a logarithmic axis, hit testing, and the charts of downloaded records.
#include <algorithm>
#include <cmath>
#include <random>

#include "TestSupport.h"
#include "chart/ChartDecimate.h"
#include "chart/ChartHit.h"
#include "chart/ChartTicks.h"
#include "chart/ColumnSpans.h"
#include "device/ClockTime.h"
#include "device/RecordUnits.h"
#include "sim/DemoRecords.h"
#include "verdict/Verdict.h"
#include "views/RecordChart.h"

namespace {

std::vector<double> Values(const std::vector<CAxisTick>& ticks) {
    std::vector<double> values;
    for (const CAxisTick& tick : ticks)
        values.push_back(tick.v);
    return values;
}

std::vector<std::string> Labels(const std::vector<CAxisTick>& ticks) {
    std::vector<std::string> labels;
    for (const CAxisTick& tick : ticks)
        labels.push_back(tick.strLabel);
    return labels;
}

double Seconds(const char* pszDate, const char* pszClock) {
    double t = 0;
    EXPECT_TRUE(ClockSeconds(pszDate, pszClock, t)) << pszDate << " " << pszClock;
    return t;
}

TEST(ChartTicks, LinearStepsOfOneTwoAndFive) {
    const struct {
        double v0, v1;
        int nMax;
        std::vector<double> ticks;
    } kCases[] = {
        {0, 10, 5, {0, 2, 4, 6, 8, 10}},
        {0, 1, 4, {0, 0.5, 1}},
        {-3, 7, 5, {-2, 0, 2, 4, 6}},
        {0, 4.4e6, 4, {0, 2e6, 4e6}},
        {0.1, 0.35, 5, {0.1, 0.15, 0.2, 0.25, 0.3, 0.35}},
    };
    for (const auto& c : kCases) {
        const std::vector<double> values = Values(LinearTicks(c.v0, c.v1, c.nMax));
        ASSERT_EQ(values.size(), c.ticks.size()) << c.v0 << " to " << c.v1;
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.ticks[i], 1e-9) << c.v0 << " to " << c.v1;
    }
    EXPECT_TRUE(LinearTicks(5, 5, 4).empty()) << "no range, no ticks";
    EXPECT_TRUE(LinearTicks(0, NAN, 4).empty());
    double v0 = 0, v1 = 0;
    NiceLinearRange(120, 4430000, v0, v1);
    EXPECT_EQ(v0, 0) << "a linear axis of counts starts at zero";
    EXPECT_EQ(v1, 5e6);
}

TEST(ChartTicks, LogDecadesWithTwoAndFiveBetween) {
    const std::vector<CAxisTick> ticks = LogTicks(100, 1e4, 20);
    EXPECT_EQ(Values(ticks), (std::vector<double>{100, 200, 500, 1000, 2000, 5000, 1e4}));
    EXPECT_EQ(Labels(ticks),
              (std::vector<std::string>{"100", "200", "500", "1000", "2000", "5000", "10⁴"}));
    // Seven decades in a short axis: the 2s and 5s stay as ticks, unlabelled.
    const std::vector<CAxisTick> crowded = LogTicks(1, 1e7, 10);
    ASSERT_EQ(crowded.size(), 22u);
    for (const CAxisTick& tick : crowded)
        EXPECT_EQ(tick.strLabel.empty(), !tick.bMajor) << tick.v;
    double v0 = 0, v1 = 0;
    NiceLogRange(353, 4.43e6, v0, v1);
    EXPECT_EQ(v0, 100);
    EXPECT_EQ(v1, 1e7);
    NiceLogRange(1000, 1000, v0, v1);
    EXPECT_EQ(v0, 1000);
    EXPECT_EQ(v1, 10000) << "a single value still gets a decade";
}

TEST(ChartTicks, AxisNumbers) {
    const struct {
        double v;
        const char* pszText;
    } kCases[] = {{0, "0"},         {20, "20"},        {0.5, "0.5"},         {1000, "1000"},
                  {2e4, "2×10⁴"},   {1e6, "10⁶"},      {3.52e5, "3.52×10⁵"}, {-5, "-5"},
                  {0.0001, "10⁻⁴"}, {1234.5, "1234.5"}};
    for (const auto& c : kCases)
        EXPECT_EQ(AxisNumber(c.v), c.pszText) << c.v;
}

TEST(ChartTicks, ClockTimesAreRealDatesOnly) {
    const struct {
        const char *pszDate, *pszClock;
        bool bValid;
    } kCases[] = {
        {"2026/11/02", "08:00:00", true},  {"2024/02/29", "23:59:59", true},
        {"2026/02/29", "12:00:00", false}, {"2086/24/23", "31:38:65", false},
        {"2026/11/31", "08:00:00", false}, {"2026-11-02", "08:00:00", false},
        {"2026/11/02", "24:00:00", false}, {"", "", false},
        {"2026/1/02", "08:00:00", false},  {"2026/11/02", "8:00:00", false},
    };
    for (const auto& c : kCases) {
        double t = 0;
        EXPECT_EQ(ClockSeconds(c.pszDate, c.pszClock, t), c.bValid)
            << c.pszDate << " " << c.pszClock;
    }
    EXPECT_EQ(ClockText(Seconds("2026/11/02", "08:04:14")), "2026-11-02 08:04:14");
    EXPECT_EQ(ClockText(Seconds("2000/03/01", "00:00:00"), true), "2000-03-01");
    EXPECT_EQ(Seconds("1970/01/02", "00:00:01"), 86401);
}

TEST(ChartTicks, TheClockStepFitsTheWidth) {
    const double t0 = Seconds("2026/11/02", "08:00:00");
    const struct {
        double dSpan, dWidth;
        double dStep;
    } kCases[] = {
        {60, 1000, 5},                              // a minute over 1000 px, labels 80 px: 5 s
        {3600, 1000, 300},                          // an hour: 5 minutes
        {86400, 1000, 7200},                        // a day: 2 hours
        {7 * 86400, 1000, 86400},                   // a week: a day
        {60 * 86400, 1000, 7 * 86400},              // two months: a week
        {365 * 86400, 1000, 30 * 86400},            // a year: a month
        {10 * 365 * 86400.0, 1000, 365 * 86400.0},  // ten years: a year
        {86400, 200, 43200},                        // a narrow day: 12 hours
    };
    for (const auto& c : kCases)
        EXPECT_EQ(TimeTickStep(t0, t0 + c.dSpan, c.dWidth, 80), c.dStep) << c.dSpan;
    // Every tick's label fits: no more ticks than widths of a label.
    for (const auto& c : kCases)
        EXPECT_LE(TimeTicks(t0, t0 + c.dSpan, c.dWidth, 80).size() * 80.0, c.dWidth + 80)
            << c.dSpan;
}

TEST(ChartTicks, ClockLabelsNameTheDateWhereItChanges) {
    const double t0 = Seconds("2026/11/02", "20:00:00");
    const std::vector<CAxisTick> ticks = TimeTicks(t0, t0 + 8 * 3600, 600, 80);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front().strLabel, "20:00\n2026-11-02");
    const auto midnight = std::find_if(ticks.begin(), ticks.end(), [](const CAxisTick& tick) {
        return tick.strLabel[0] == '0' && tick.strLabel[1] == '0';
    });
    ASSERT_NE(midnight, ticks.end());
    EXPECT_EQ(midnight->strLabel, "00:00\n2026-11-03");
    EXPECT_EQ(ticks[1].strLabel.find('\n'), std::string::npos) << ticks[1].strLabel;
    // Weeks start on Monday (2026-11-02 is one); months on their first day.
    const std::vector<CAxisTick> weeks = TimeTicks(t0, t0 + 40 * 86400.0, 500, 80);
    EXPECT_EQ(Labels(weeks).front(), "2026-11-09");
    const std::vector<CAxisTick> months = TimeTicks(t0, t0 + 200 * 86400.0, 600, 80);
    EXPECT_EQ(Labels(months), (std::vector<std::string>{"2026-12", "2027-01", "2027-02", "2027-03",
                                                        "2027-04", "2027-05"}));
}

// A frame of 1000 columns over x = 0 to 1,000,000.
CChartFrame WideFrame(const CChartModel& model, const CChartView& view = {}) {
    return FrameChart(model, view, CChartRect{0, 0, 1000, 500});
}

// The indices of the points that decimation keeps, checked to come with their own places.
std::vector<std::size_t> KeptIndices(const CChartSeries& series, const CChartFrame& frame) {
    std::vector<CKeptPoint> kept;
    DecimateColumns(series, frame, kept);
    std::vector<std::size_t> indices;
    for (const CKeptPoint& point : kept) {
        const CChartPoint& p = series.points[point.nIndex];
        EXPECT_EQ(point.x, p.x);
        if (!std::isnan(p.y)) {
            EXPECT_EQ(point.y, p.y);
        }
        indices.push_back(point.nIndex);
    }
    return indices;
}

TEST(ChartDecimate, AMillionPointsKeepEverySpike) {
    CChartModel model;
    CChartSeries series;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(100, 200);
    const int nPoints = 1000000;
    series.points.reserve(nPoints);
    for (int n = 0; n < nPoints; ++n)
        series.points.push_back({static_cast<double>(n), noise(random), n});
    // Single-sample spikes up and down, far from any column's edge.
    const int kSpikes[] = {123457, 500001, 777777};
    series.points[kSpikes[0]].y = 1e6;
    series.points[kSpikes[1]].y = 0;
    series.points[kSpikes[2]].y = 5e5;
    model.series.push_back(series);
    // A NaN (no value) inside a block: neither an extreme nor a spike.
    model.series[0].points[400000].y = NAN;
    const CChartFrame frame = WideFrame(model);
    // Point by point, and through the series' summary: the same points kept.
    const std::vector<std::size_t> direct = KeptIndices(model.series[0], frame);
    SummariseSeries(model.series[0]);
    const std::vector<std::size_t> kept = KeptIndices(model.series[0], frame);
    EXPECT_EQ(kept, direct);
    EXPECT_LE(kept.size(), 4u * 1001);
    EXPECT_GE(kept.size(), 1000u);
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    for (int nSpike : kSpikes)
        EXPECT_TRUE(std::binary_search(kept.begin(), kept.end(), static_cast<std::size_t>(nSpike)))
            << nSpike;
    EXPECT_EQ(kept.front(), 0u);
    EXPECT_EQ(kept.back(), static_cast<std::size_t>(nPoints - 1));
    // Per column, the extremes of the points in it are among those kept.
    std::vector<double> lowest(1001, INFINITY), highest(1001, -INFINITY), keptLow(1001, INFINITY),
        keptHigh(1001, -INFINITY);
    for (const CChartPoint& p : model.series[0].points) {
        if (std::isnan(p.y))
            continue;
        const auto c = static_cast<std::size_t>(std::floor(frame.x.ToPixel(p.x)));
        lowest[c] = std::min(lowest[c], p.y);
        highest[c] = std::max(highest[c], p.y);
    }
    for (std::size_t i : kept) {
        const CChartPoint& p = model.series[0].points[i];
        if (std::isnan(p.y))
            continue;
        const auto c = static_cast<std::size_t>(std::floor(frame.x.ToPixel(p.x)));
        keptLow[c] = std::min(keptLow[c], p.y);
        keptHigh[c] = std::max(keptHigh[c], p.y);
    }
    EXPECT_EQ(lowest, keptLow);
    EXPECT_EQ(highest, keptHigh);
    // The value range, through the summary, over a zoomed span: the same as point by point.
    CValueRange range;
    ASSERT_TRUE(ModelValueRange(model, CChartView(), 100000.5, 600000.5, range));
    EXPECT_EQ(range.dMax, 1e6);
    EXPECT_EQ(range.dMin, 0);
    EXPECT_TRUE(range.bZeros);
    double dMinPositive = INFINITY;
    for (std::size_t i = 100001; i <= 600000; ++i)
        if (model.series[0].points[i].y > 0)
            dMinPositive = std::min(dMinPositive, model.series[0].points[i].y);
    EXPECT_EQ(range.dMinPositive, dMinPositive);
}

TEST(ChartDecimate, SparsePointsAreAllKeptAndAZoomKeepsItsNeighbours) {
    CChartModel model;
    CChartSeries series;
    for (int n = 0; n < 50; ++n)
        series.points.push_back({n * 100.0, static_cast<double>(n % 7), n});
    model.series.push_back(series);
    std::vector<std::size_t> kept = KeptIndices(model.series[0], WideFrame(model));
    EXPECT_EQ(kept.size(), 50u);
    // Zoomed onto 1000 to 2000: points 10 to 20, and 9 and 21 carry the line to the edges.
    CChartView view;
    view.bZoomed = true;
    view.x0 = 1000;
    view.x1 = 2000;
    kept = KeptIndices(model.series[0], WideFrame(model, view));
    ASSERT_EQ(kept.size(), 13u);
    EXPECT_EQ(kept.front(), 9u);
    EXPECT_EQ(kept.back(), 21u);
    series.points.clear();
    EXPECT_TRUE(KeptIndices(series, WideFrame(model)).empty());
}

CChartModel TwoSeries() {
    CChartModel model;
    CChartSeries a, b;
    a.strName = "Ch1";
    b.strName = "Ch2";
    b.nStyle = 1;
    for (int n = 0; n <= 10; ++n) {
        a.points.push_back({n * 60.0, 1000.0 * (n + 1), n});
        b.points.push_back({n * 60.0, n == 5 ? 0.0 : 10.0 * (n + 1), n});
    }
    model.series = {a, b};
    return model;
}

// The pixels that spans cover, in a width x height bitmap.
std::vector<bool> Covered(const std::vector<CPixelSpan>& spans, int nWidth, int nHeight) {
    std::vector<bool> pixels(static_cast<std::size_t>(nWidth * nHeight));
    for (const CPixelSpan& span : spans)
        for (int y = span.top; y <= span.bottom; ++y)
            for (int x = span.left; x <= span.right; ++x)
                pixels[static_cast<std::size_t>(y * nWidth + x)] = true;
    return pixels;
}
long RowsFilled(const std::vector<CPixelSpan>& spans) {
    long nRows = 0;
    for (const CPixelSpan& span : spans)
        nRows += span.bottom - span.top + 1;
    return nRows;
}

TEST(ColumnSpans, MergedSpansCoverTheSamePixelsInFewerRows) {
    // By hand: columns that share rows share a rectangle; those that do not, or are not
    // neighbours, stay as they are.
    const struct {
        std::vector<CPixelSpan> spans;
        std::vector<CPixelSpan> merged;
    } cases[] = {
        {{{5, 10, 6, 20}}, {{5, 10, 6, 20}}},
        {{{5, 10, 6, 20}, {6, 12, 7, 30}}, {{5, 12, 7, 20}, {5, 10, 6, 11}, {6, 21, 7, 30}}},
        {{{5, 10, 6, 20}, {6, 25, 7, 30}}, {{5, 10, 6, 20}, {6, 25, 7, 30}}},    // no shared row
        {{{5, 10, 6, 20}, {9, 10, 10, 20}}, {{5, 10, 6, 20}, {9, 10, 10, 20}}},  // a gap between
    };
    for (const auto& c : cases)
        EXPECT_EQ(MergeColumnSpans(c.spans), c.merged);

    // A dense noisy series as the painter makes it (each column from its lowest to its highest
    // sample, joined to the last of the column before), with gaps, spikes and one-pixel
    // columns: pixel for pixel the same.
    std::mt19937 random(5);
    std::normal_distribution<double> noise(450, 60);
    const int nWidth = 1600, nHeight = 900;
    std::vector<CPixelSpan> spans;
    int nLast = 450;
    for (int nLeft = 0; nLeft < nWidth - 30; ++nLeft) {
        int nTop = nLast, nBottom = nLast;
        for (int n = 0; n < 50; ++n) {
            nLast = std::clamp(static_cast<int>(noise(random)), 0, nHeight - 1);
            nTop = std::min(nTop, nLast);
            nBottom = std::max(nBottom, nLast);
        }
        if (random() % 100 == 0)
            nTop = 0;  // a spike
        const int nSpanWidth = random() % 10 == 0 ? 1 : 2;
        spans.push_back({nLeft, nTop, nLeft + nSpanWidth - 1, nBottom});
        if (random() % 100 == 0)
            nLeft += 2 + static_cast<int>(random() % 20);  // a gap
    }
    const std::vector<CPixelSpan> merged = MergeColumnSpans(spans);
    EXPECT_EQ(Covered(merged, nWidth, nHeight), Covered(spans, nWidth, nHeight));
    EXPECT_LT(RowsFilled(merged) * 2, RowsFilled(spans));
}

TEST(ChartFrame, ZerosOnALogAxisLandOnTheFloorLine) {
    const CChartModel model = TwoSeries();
    const CChartFrame frame = WideFrame(model);
    EXPECT_TRUE(frame.bFloorLine);
    EXPECT_EQ(frame.y.Low(), 10);
    EXPECT_EQ(frame.y.High(), 100000);
    // The zero is drawn on the floor, below the lowest decade and inside the plot.
    EXPECT_EQ(frame.y.ToPixel(0), 500);
    EXPECT_LT(frame.y.ToPixel(10), frame.y.ToPixel(0));
    EXPECT_GT(frame.y.ToPixel(10), 400);
    EXPECT_NEAR(frame.y.ToValue(frame.y.ToPixel(1000)), 1000, 1e-6);
    // The zero's series switched off: no floor line.
    CChartView view;
    view.hidden = {false, true};
    const CChartFrame noZeros = WideFrame(model, view);
    EXPECT_FALSE(noZeros.bFloorLine);
    EXPECT_EQ(noZeros.y.Low(), 1000);
    // Linear: from zero, no floor line.
    view = {};
    view.bLogarithmic = false;
    const CChartFrame linear = WideFrame(model, view);
    EXPECT_FALSE(linear.y.IsLogarithmic());
    EXPECT_EQ(linear.y.Low(), 0);
    EXPECT_EQ(linear.y.ToPixel(0), 500);
    // Everything switched off: an empty frame, and nothing is hit.
    view.hidden = {true, true};
    EXPECT_TRUE(WideFrame(model, view).bEmpty);
}

TEST(ChartHit, TheNearestPointOfAShownSeries) {
    const CChartModel model = TwoSeries();
    CChartView view;
    const CChartFrame frame = WideFrame(model, view);
    const double px = frame.x.ToPixel(180), py = frame.y.ToPixel(4000);
    CChartHit hit = HitChart(model, view, frame, px + 3, py - 2, 8);
    ASSERT_TRUE(hit.bHit);
    EXPECT_EQ(hit.nSeries, 0);
    EXPECT_EQ(hit.nRecord, 3);
    EXPECT_FALSE(HitChart(model, view, frame, px + 30, py - 40, 8).bHit) << "out of reach";
    // The zero on the floor line is found where it is drawn.
    hit = HitChart(model, view, frame, frame.x.ToPixel(300), frame.y.ToPixel(0) - 1, 8);
    ASSERT_TRUE(hit.bHit);
    EXPECT_EQ(hit.nSeries, 1);
    EXPECT_EQ(hit.nRecord, 5);
    view.hidden = {true};
    EXPECT_FALSE(HitChart(model, view, frame, px + 3, py - 2, 8).bHit) << "a hidden series";
    EXPECT_FALSE(HitChart(model, view, frame, -9, py, 8).bHit) << "outside the plot";
    // The first sample lies on the plot's left edge: reached from just outside it.
    view.hidden.clear();
    hit = HitChart(model, view, frame, -0.4, frame.y.ToPixel(1000), 8);
    ASSERT_TRUE(hit.bHit);
    EXPECT_EQ(hit.nRecord, 0);
}

TEST(ChartHit, BarsOfACategoryChart) {
    CChartModel model;
    model.xKind = CChartXKind::Category;
    model.categories = {"Location 1", "Location 2"};
    model.series.resize(2);
    model.bars = {{0, 0, 100, false}, {1, 0, 50, false}, {0, 1, 400, true}, {1, 1, 60, false}};
    CChartView view;
    view.bLogarithmic = false;
    const CChartFrame frame = WideFrame(model, view);
    const CChartRect failing = BarRect(frame, model, view, model.bars[2]);
    EXPECT_GT(failing.Height(), 0);
    EXPECT_NEAR(failing.bottom, 500, 1e-9);
    const CChartHit hit =
        HitChart(model, view, frame, (failing.left + failing.right) / 2, failing.bottom - 2, 4);
    ASSERT_TRUE(hit.bHit);
    EXPECT_TRUE(hit.bBar);
    EXPECT_EQ(hit.nPoint, 2u);
    // Series 0 switched off: series 1's bars take the whole 80 % of each category.
    view.hidden = {true};
    const CChartRect alone = BarRect(frame, model, view, model.bars[3]);
    EXPECT_NEAR(alone.Width(), 0.8 * 500, 1e-6);
}

class RecordCharts : public CStoreTest {};

TEST_F(RecordCharts, ConcentrationsLimitsAndMarksFollowTheRecords) {
    CSimRecord r;
    r.nDay = 2;
    r.nMonth = 11;
    std::vector<CSimRecord> records;
    // Two samples per m³, one per cubic foot, then two BEEP counts with Ch1's alarm on.
    r.rawCounts = {600, 60, 0, 0, 0, 0};
    records.push_back(r);
    r.nMinute = 2;
    records.push_back(r);
    r.nUnit = 1;
    r.nMinute = 4;
    records.push_back(r);
    r.nMode = 4;
    r.nUnit = 0;
    r.nAlarmSwitches = 1;
    r.alarmLimits = {1000, 0, 0, 0, 0, 0};
    r.nMinute = 6;
    r.rawCounts = {1500, 10, 0, 0, 0, 0};
    records.push_back(r);
    r.nMinute = 8;
    r.rawCounts = {900, 10, 0, 0, 0, 0};
    records.push_back(r);
    // A clock the counter never sends, and a sample of no seconds.
    r.nMonth = 24;
    records.push_back(r);
    r.nMonth = 11;
    r.nSampleM = 0;
    records.push_back(r);
    DecodeIntoStore(records);

    CChartModel model;
    std::string strError;
    CRecordChartRequest request;
    request.nChannels = 0x3;
    ASSERT_TRUE(BuildRecordChart(request, model, strError)) << strError;
    EXPECT_EQ(model.strTitle, "Counter 1234567, records 1 to 7");
    ASSERT_EQ(model.series.size(), 2u);
    EXPECT_EQ(model.series[0].strName, "Ch1 0.3 µm");
    EXPECT_EQ(model.series[1].nStyle, 1);
    ASSERT_EQ(model.series[0].points.size(), 5u);
    // 600 counts in a minute at 2.83 L/min, whatever unit the record shows them in.
    const double dPerM3 = ShownValue(600, "/m^3", 60);
    EXPECT_NEAR(model.series[0].points[0].y, std::round(dPerM3), 0.5);
    EXPECT_NEAR(model.series[0].points[2].y, std::round(ShownValue(600, "/cf", 60)) * 35.3147, 1);
    EXPECT_NEAR(model.series[0].points[3].y, ShownValue(1500, "/m^3", 60), 1e-6);
    EXPECT_EQ(model.series[0].points[3].nRecord, 3);
    EXPECT_DOUBLE_EQ(model.series[0].points[1].x - model.series[0].points[0].x, 120);
    // Ch1's limit over the two BEEP records, at 1000 counts a minute; record 4 above it.
    ASSERT_EQ(model.limits.size(), 1u);
    EXPECT_EQ(model.limits[0].nSeries, 0);
    EXPECT_NEAR(model.limits[0].y, ShownValue(1000, "/m^3", 60), 1e-6);
    EXPECT_EQ(model.limits[0].x0, model.series[0].points[3].x);
    EXPECT_EQ(model.limits[0].x1, model.series[0].points[4].x + 60);
    ASSERT_EQ(model.marks.size(), 1u);
    EXPECT_EQ(model.marks[0].point.nRecord, 3);
    EXPECT_EQ(model.marks[0].nSeries, 0);
    // What was not drawn is said.
    ASSERT_EQ(model.notes.size(), 3u);
    EXPECT_EQ(model.notes[0],
              "2 records count (CNT): drawn per m³ of the air sampled at the counter's 2.83 L/min");
    EXPECT_EQ(model.notes[1], "1 record has a sampling time of 0: no concentration, not drawn");
    EXPECT_EQ(model.notes[2], "1 record has no valid sampling date and time: not drawn");

    request.nFirst = 5;
    request.nLast = 9;
    EXPECT_FALSE(BuildRecordChart(request, model, strError));
    EXPECT_EQ(strError, "records 6 to 10 are not among the 7 records loaded");
    ResetCoreState();
    EXPECT_FALSE(BuildRecordChart({}, model, strError));
    EXPECT_EQ(strError, "no records are loaded");
}

TEST_F(RecordCharts, TheRunChartShowsWhatTheVerdictJudged) {
    const std::vector<CRecordBlock> blocks = DemoRecords();
    for (std::size_t n = 0; n < blocks.size(); ++n)
        ASSERT_TRUE(CCommFuntion::DecodeRecord(static_cast<int>(n), blocks[n].data()));
    g_nRecordCount = static_cast<int>(blocks.size());
    const int nSlot = 41;  // record 42 closes an ISO 7 run that fails at location 2
    CChartModel model;
    std::string strError;
    ASSERT_TRUE(BuildRunChart(nSlot, model, strError)) << strError;
    CVerdict verdict;
    ASSERT_EQ(JudgeRun(nSlot, nullptr, verdict, strError), CJudgement::Judged);
    EXPECT_EQ(model.xKind, CChartXKind::Category);
    EXPECT_EQ(model.categories.size(), static_cast<std::size_t>(verdict.run.nLocations));
    std::size_t nJudged = 0, nMarked = 0, nFailing = 0;
    for (const CSizeResult& size : verdict.sizes) {
        if (!size.bJudged)
            continue;
        ++nJudged;
        for (const CLocationResult& location : size.locations)
            nFailing += location.bJudged && !location.bPass;
    }
    ASSERT_EQ(model.series.size(), nJudged);
    ASSERT_EQ(model.limits.size(), nJudged);
    for (const CChartBar& bar : model.bars) {
        const CChartSeries& series = model.series[static_cast<std::size_t>(bar.nSeries)];
        const auto size = std::find_if(
            verdict.sizes.begin(), verdict.sizes.end(),
            [&series](const CSizeResult& s) { return s.nChannel - 1 == series.nStyle; });
        ASSERT_NE(size, verdict.sizes.end());
        const CLocationResult& location = size->locations[static_cast<std::size_t>(bar.nCategory)];
        EXPECT_EQ(bar.y, location.dMean);
        EXPECT_EQ(bar.bMarked, !location.bPass);
        nMarked += bar.bMarked;
    }
    EXPECT_EQ(nMarked, nFailing);
    EXPECT_GE(nMarked, 1u);
    EXPECT_EQ(model.notes.size(), verdict.sizes.size() - nJudged);
    EXPECT_FALSE(BuildRunChart(0, model, strError)) << "record 1 closes no run";
    EXPECT_FALSE(strError.empty());
}

}  // namespace
