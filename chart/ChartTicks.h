// VexloSoft — the ticks of a chart's axes: linear steps of 1, 2 and 5, logarithmic decades with
// 2 and 5 between, and clock times whose step (a second up to a year) fits the width.
#pragma once

#include <string>
#include <vector>

struct CAxisTick {
    double v = 0;
    std::string strLabel;  // may hold two lines ("08:00\n2026-11-02"); empty for an unlabelled tick
    bool bMajor = true;
};

// Ticks at multiples of a step of 1, 2 or 5 times a power of ten, at most about nMaxTicks of
// them, within v0 to v1.
std::vector<CAxisTick> LinearTicks(double v0, double v1, int nMaxTicks);
// A linear axis's range widened to its step: from zero when every value is at or above it.
void NiceLinearRange(double dMin, double dMax, double& v0, double& v1);

// Decades within v0 to v1 (both above zero), labelled; 2 and 5 times each decade as minor ticks,
// labelled as well when at most nMaxLabels labels fit in all.
std::vector<CAxisTick> LogTicks(double v0, double v1, int nMaxLabels);
// The whole decades around dMinPositive to dMax.
void NiceLogRange(double dMinPositive, double dMax, double& v0, double& v1);

// A number as an axis shows it: "0", "20", "0.5", "1000", "2×10⁴", "10⁶".
std::string AxisNumber(double v);

// Clock ticks within t0 to t1 (seconds, ChartModel.h): the smallest step of 1, 2, 5, 10, 15 and
// 30 seconds or minutes, 1, 2, 3, 6 and 12 hours, 1 and 2 days, a week (from Monday), 1, 2, 3
// and 6 months, and 1, 2, 5, ... years for which every label, dLabelWidth wide, fits into
// dWidth. A label names the time of day, and the date below it at the first tick and wherever
// the date changes; from a day's step on, the date alone ("2026-11-02", "2026-11", "2026").
std::vector<CAxisTick> TimeTicks(double t0, double t1, double dWidth, double dLabelWidth);
// The step that TimeTicks takes, in seconds (a month counted as 30 days, a year as 365).
double TimeTickStep(double t0, double t1, double dWidth, double dLabelWidth);
