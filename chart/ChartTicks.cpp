// VexloSoft — axis ticks and their labels.
#include "chart/ChartTicks.h"

#include <cmath>
#include <cstdint>

#include "device/ClockTime.h"
#include "device/TextFormat.h"

namespace {

// Chooses axis ticks with their labels, and rounds axis ranges to readable ends. On linear axes
// NiceStep serves both NiceLinearRange and LinearTicks; on logarithmic ones NiceLogRange and
// LogTicks work in whole decades; AxisNumber writes the labels of both. Time axes take their step
// from one table through ChooseTimeStep, then place ticks by seconds or by the calendar. The small
// 1e-9 tolerances keep a value that rounding has pushed just past a boundary on its proper side.
constexpr double DAY = CLOCK_DAY;

std::string Superscript(long long n) {
    // Each superscript digit takes several bytes in UTF-8, so the table holds strings rather than
    // characters.
    static const char* s_digits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string strText = n < 0 ? "⁻" : "";
    const std::string strDigits = IntText(n < 0 ? -n : n);
    for (char ch : strDigits)
        strText += s_digits[ch - '0'];
    return strText;
}

// A step of 1, 2 or 5 times a power of ten, the smallest at or above dRaw.
double NiceStep(double dRaw) {
    // Zero, negative, NaN and infinite steps have no usable logarithm and fall back to 1.
    if (!(dRaw > 0) || !std::isfinite(dRaw))
        return 1.0;
    // For 0.37 the power is 0.1, and 5 is the first factor to reach it, giving 0.5.
    const double dPower = std::pow(10.0, std::floor(std::log10(dRaw)));
    for (double dFactor : {1.0, 2.0, 5.0, 10.0})
        if (dFactor * dPower >= dRaw * (1 - 1e-9))
            return dFactor * dPower;
    return 10.0 * dPower;
}

// nMonths decides which kind a step is: months differ in length, so they cannot be stepped in
// seconds.
struct CTimeStep {
    double dSeconds;  // fixed steps; 0 for months
    int nMonths;      // month and year steps
};

// Rows must stay in increasing length, because ChooseTimeStep takes the first that fits. Month
// steps below 12 divide a year, so their ticks fall on the same months every year.
const CTimeStep s_timeSteps[] = {
    {1, 0},     {2, 0},     {5, 0},     {10, 0},   {15, 0},      {30, 0},      {60, 0},
    {120, 0},   {300, 0},   {600, 0},   {900, 0},  {1800, 0},    {3600, 0},    {7200, 0},
    {10800, 0}, {21600, 0}, {43200, 0}, {DAY, 0},  {2 * DAY, 0}, {7 * DAY, 0}, {0, 1},
    {0, 2},     {0, 3},     {0, 6},     {0, 12},   {0, 24},      {0, 60},      {0, 120},
    {0, 240},   {0, 600},   {0, 1200},  {0, 2400}, {0, 6000},    {0, 12000},
};

// Month steps get a nominal length, 30 days a month or 365 a year; that is enough to compare
// steps, while TimeTicks takes real dates from the calendar.
double StepSeconds(const CTimeStep& step) {
    if (step.nMonths == 0)
        return step.dSeconds;
    return step.nMonths % 12 == 0 ? step.nMonths / 12 * 365.0 * DAY : step.nMonths * 30.0 * DAY;
}

const CTimeStep& ChooseTimeStep(double t0, double t1, double dWidth, double dLabelWidth) {
    const double dSpan = t1 - t0;
    // Labels 100 pixels wide on 800 pixels allow 8, so a span of 86400 seconds gets the 10800
    // step. Without usable widths, room for one label is assumed.
    const double dLabels = dLabelWidth > 0 && dWidth > 0 ? dWidth / dLabelWidth : 1;
    for (const CTimeStep& step : s_timeSteps)
        if (dSpan / StepSeconds(step) <= dLabels)
            return step;
    return s_timeSteps[sizeof s_timeSteps / sizeof s_timeSteps[0] - 1];
}

std::string TwoDigits(unsigned n) {
    return IntText(n, 2);
}

}  // namespace

std::vector<CAxisTick> LinearTicks(double v0, double v1, int nMaxTicks) {
    std::vector<CAxisTick> ticks;
    if (!(v1 > v0) || !std::isfinite(v0) || !std::isfinite(v1) || nMaxTicks < 1)
        return ticks;
    // nMaxTicks bounds the intervals, so a tick on both ends makes one more: 0 to 10 with 5 gives
    // a step of 2 and six ticks.
    const double dStep = NiceStep((v1 - v0) / nMaxTicks);
    const double dFirst = std::ceil(v0 / dStep - 1e-9);
    // Each tick is a multiple of the step rather than a running sum, so errors do not build up
    // along the axis.
    for (double k = dFirst; k * dStep <= v1 + dStep * 1e-9; k += 1) {
        double v = k * dStep;
        // With v0 at 0 the ceil above yields a negative zero, which becomes a plain 0 here.
        if (std::fabs(v) < dStep * 1e-9)
            v = 0;
        ticks.push_back({v, AxisNumber(v), true});
    }
    return ticks;
}

void NiceLinearRange(double dMin, double dMax, double& v0, double& v1) {
    // The low end is pulled down to zero, but a negative top is not raised to it. A range of 12 to
    // 87 takes a step of 20 and becomes 0 to 100.
    if (dMin > 0)
        dMin = 0;
    if (!(dMax > dMin))
        dMax = dMin + 1;
    const double dStep = NiceStep((dMax - dMin) / 5);
    v0 = std::floor(dMin / dStep) * dStep;
    v1 = std::ceil(dMax / dStep - 1e-9) * dStep;
    if (v1 <= v0)
        v1 = v0 + dStep;
}

std::vector<CAxisTick> LogTicks(double v0, double v1, int nMaxLabels) {
    std::vector<CAxisTick> ticks;
    if (!(v0 > 0) || !(v1 > v0) || !std::isfinite(v1))
        return ticks;
    const int nFirst = static_cast<int>(std::floor(std::log10(v0) + 1e-9));
    const int nLast = static_cast<int>(std::ceil(std::log10(v1) - 1e-9));
    // Counts the decade ticks, both ends included: 1 to 1000 makes 4, so the 2s and 5s are
    // labelled once 12 labels fit. Without room they are still returned, with empty text.
    const int nDecades = nLast - nFirst + 1;
    const bool bLabelMinor = 3 * nDecades <= nMaxLabels;
    for (int n = nFirst; n <= nLast; ++n) {
        const double dDecade = std::pow(10.0, n);
        for (double dFactor : {1.0, 2.0, 5.0}) {
            const double v = dFactor * dDecade;
            if (v < v0 * (1 - 1e-9) || v > v1 * (1 + 1e-9))
                continue;
            const bool bMajor = dFactor == 1.0;
            ticks.push_back({v, bMajor || bLabelMinor ? AxisNumber(v) : std::string(), bMajor});
        }
    }
    return ticks;
}

void NiceLogRange(double dMinPositive, double dMax, double& v0, double& v1) {
    // With no positive value at all both ends become 1, and the last check widens that to 1 to 10.
    // A range of 3 to 450 becomes 1 to 1000.
    if (!(dMinPositive > 0))
        dMinPositive = dMax > 0 ? dMax : 1;
    if (!(dMax >= dMinPositive))
        dMax = dMinPositive;
    v0 = std::pow(10.0, std::floor(std::log10(dMinPositive) + 1e-9));
    v1 = std::pow(10.0, std::ceil(std::log10(dMax) - 1e-9));
    if (v1 <= v0)
        v1 = v0 * 10;
}

std::string AxisNumber(double v) {
    if (v == 0 || !std::isfinite(v))
        return "0";
    const double dAbs = std::fabs(v);
    const std::string strSign = v < 0 ? "-" : "";
    // From 10000 up and below 0.001 a power of ten is used: 25000 gives 2.5×10⁴, and 10000 gives
    // just 10⁴.
    if (dAbs >= 1e4 || dAbs < 1e-3) {
        const int nPower = static_cast<int>(std::floor(std::log10(dAbs) + 1e-9));
        const double dMantissa = dAbs / std::pow(10.0, nPower);
        std::string strMantissa = FixedText(dMantissa, 2);
        while (strMantissa.back() == '0')
            strMantissa.pop_back();
        if (strMantissa.back() == '.')
            strMantissa.pop_back();
        if (strMantissa == "1")
            return strSign + "10" + Superscript(nPower);
        return strSign + strMantissa + "×10" + Superscript(nPower);
    }
    // Up to three decimals, without trailing zeros.
    std::string strText = FixedText(dAbs, 3);
    // The decimal point stops the stripping, so 100.000 ends as 100 and keeps its own zeros.
    while (strText.back() == '0')
        strText.pop_back();
    if (strText.back() == '.')
        strText.pop_back();
    return strSign + strText;
}

// Uses the same choice as TimeTicks, so the two agree for the same arguments; for month steps the
// result is the nominal length.
double TimeTickStep(double t0, double t1, double dWidth, double dLabelWidth) {
    return StepSeconds(ChooseTimeStep(t0, t1, dWidth, dLabelWidth));
}

std::vector<CAxisTick> TimeTicks(double t0, double t1, double dWidth, double dLabelWidth) {
    std::vector<CAxisTick> ticks;
    if (!(t1 > t0) || !std::isfinite(t0) || !std::isfinite(t1))
        return ticks;
    const CTimeStep& step = ChooseTimeStep(t0, t1, dWidth, dLabelWidth);
    if (step.nMonths == 0) {
        double dFirst = std::ceil(t0 / step.dSeconds - 1e-9) * step.dSeconds;
        if (step.dSeconds == 7 * DAY) {
            // Mondays: 1970-01-01 was a Thursday, so day 4 was the first Monday.
            const double dOffset = 4 * DAY;
            // Shifting by the offset before rounding up, and back after it, puts the ticks on
            // Mondays instead of Thursdays.
            dFirst = std::ceil((t0 - dOffset) / step.dSeconds - 1e-9) * step.dSeconds + dOffset;
        }
        long long nPreviousDay = 0;
        bool bFirst = true;
        for (double t = dFirst; t <= t1 + 1e-6; t += step.dSeconds) {
            // Floor keeps times before 1970 on their own day: -1 second is day -1, not day 0.
            const long long nDay = static_cast<long long>(std::floor(t / DAY));
            std::string strLabel;
            if (step.dSeconds >= DAY) {
                strLabel = ClockText(t, true);
            } else {
                const long long nSecond = static_cast<long long>(std::llround(t - nDay * DAY));
                strLabel = TwoDigits(static_cast<unsigned>(nSecond / 3600)) + ":" +
                           TwoDigits(static_cast<unsigned>(nSecond / 60 % 60));
                if (step.dSeconds < 60)
                    strLabel += ":" + TwoDigits(static_cast<unsigned>(nSecond % 60));
                // The second line appears on the first tick and wherever the day changes; the
                // ticks between show the time alone.
                if (bFirst || nDay != nPreviousDay)
                    strLabel += "\n" + ClockText(t, true);
            }
            ticks.push_back({t, strLabel, true});
            nPreviousDay = nDay;
            bFirst = false;
        }
        return ticks;
    }
    // Months and years: the first of a month whose number is a multiple of the step.
    long long y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(static_cast<long long>(std::floor(t0 / DAY)), y, m, d);
    // Months are numbered from year 0, so March 2024 is 24290; a step of 3 rounds it up to 24291,
    // April.
    long long nMonth = y * 12 + (m - 1);
    nMonth = (nMonth + step.nMonths - 1) / step.nMonths * step.nMonths;
    // Rounding can leave t0's own month, whose first day may lie before t0: from 15 March with a
    // step of 1, the first tick moves to April.
    if (static_cast<double>(DaysFromCivil(nMonth / 12, static_cast<unsigned>(nMonth % 12) + 1, 1)) *
            DAY <
        t0)
        nMonth += step.nMonths;
    for (;; nMonth += step.nMonths) {
        const long long nYear = nMonth / 12;
        const unsigned nMonthOfYear = static_cast<unsigned>(nMonth % 12) + 1;
        const double t = static_cast<double>(DaysFromCivil(nYear, nMonthOfYear, 1)) * DAY;
        if (t > t1 + 1e-6)
            break;
        std::string strLabel = IntText(nYear, 4);
        // Steps of 12 months or more land on January, so the year alone is enough.
        if (step.nMonths < 12)
            strLabel += "-" + TwoDigits(nMonthOfYear);
        ticks.push_back({t, strLabel, true});
    }
    return ticks;
}
