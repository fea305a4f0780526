// VexloSoft — record charts from the record store.
#include "views/RecordChart.h"

#include <cmath>

#include "chart/ChartDecimate.h"
#include "device/ClockTime.h"
#include "device/RecordFields.h"
#include "device/RecordSample.h"
#include "device/RecordStore.h"
#include "device/RecordUnits.h"
#include "device/TextFormat.h"
#include "verdict/Verdict.h"
#include "views/RecordListText.h"

namespace {

// Fills a chart model in two ways: BuildRecordChart draws a range of stored records over time, and
// BuildRunChart draws the means of one judged run as bars by location. Both reset the model first
// and return false with an error text when there is nothing to chart. Records that cannot be
// placed in time or turned into a concentration are left out, counted and explained in notes.
// CRecordConcentration brings values and alarm limits to particles/m³, so that they share one
// axis. FieldOf returns empty text for a missing field but does not check the slot, so callers
// must stay within the loaded records.
std::string FieldOf(int nSlot, int nField) {
    const CRecordFields& fields = g_RecordFields[static_cast<std::size_t>(nSlot)];
    return static_cast<std::size_t>(nField) < fields.size() ? std::string(fields[nField])
                                                            : std::string();
}

std::string Plural(int n, const char* pszOne, const char* pszMany) {
    return IntText(n) + " " + (n == 1 ? pszOne : pszMany);
}

// A record's values in particles/m³: a concentration converted from its unit; a count (CNT)
// over the air that the sample drew, at the counter's flow, as the counter itself converts it
// for "/m^3".
struct CRecordConcentration {
    std::string strUnit;
    long long nSeconds = 0;
    bool bCounts = false;

    // The sampling time matters for a count: 283 particles in 60 s at 2.83 L/min came from 0.00283
    // m³ of air, which is 100000 per m³. nSeconds must therefore be above 0.
    double OfValue(double dShown) const {
        return ShownPerCubicMetre(dShown, strUnit.c_str(), nSeconds);
    }
    // A raw count (an alarm limit, which the list compares with the raw counts).
    double OfRawCount(double dRaw) const {
        // For a counting record PerCubicMetre is 0, and the second formula would turn each limit
        // into 0, so the count is converted straight to "/m^3". Otherwise the raw count goes to
        // the record's unit first, and from there to m³.
        return bCounts ? ShownValue(dRaw, "/m^3", nSeconds)
                       : ShownValue(dRaw, strUnit, nSeconds) * PerCubicMetre(strUnit);
    }
};

}  // namespace

std::string ChannelSizeName(const std::string& strSizeField) {
    std::string strName = strSizeField;
    // Only an ending is replaced: "0.5um" has it at 3, and 3 + 2 is the length, giving "0.5 µm".
    // The npos test must come first, because npos + 2 wraps round to 1 and would match a text of
    // one character.
    const std::size_t nUm = strName.rfind("um");
    if (nUm != std::string::npos && nUm + 2 == strName.size())
        strName = strName.substr(0, nUm) + " µm";
    return strName;
}

bool BuildRecordChart(const CRecordChartRequest& request, CChartModel& model,
                      std::string& strError) {
    model = CChartModel();
    // Read once, so that the default end, the range check and the error text all work with the
    // same number.
    const int nCount = g_nRecordCount.load();
    const int nLast = request.nLast < 0 ? nCount - 1 : request.nLast;
    if (nCount <= 0 || request.nFirst < 0 || nLast >= nCount || request.nFirst > nLast) {
        strError = nCount <= 0
                       ? "no records are loaded"
                       : "records " + IntText(request.nFirst + 1) + " to " + IntText(nLast + 1) +
                             " are not among the " + IntText(nCount) + " records loaded";
        return false;
    }
    model.xKind = CChartXKind::Time;
    model.strYTitle = "particles/m³";
    model.strTitle = "Counter " + FieldOf(request.nFirst, FIELD_SERIAL) + ", records " +
                     IntText(request.nFirst + 1) + " to " + IntText(nLast + 1);
    // Maps a channel to its place in model.series, -1 when it was not asked for. With nChannels 5,
    // bits 0 and 2 are set: Ch1 becomes series 0 and Ch3 series 1.
    int nSeriesOf[CHANNELS];
    for (int k = 0; k < CHANNELS; ++k) {
        nSeriesOf[k] = -1;
        if ((request.nChannels & (1u << k)) == 0)
            continue;
        nSeriesOf[k] = static_cast<int>(model.series.size());
        CChartSeries series;
        // The size comes from the first record of the range and names the line for all of it.
        series.strName = "Ch" + IntText(k + 1) + " " +
                         ChannelSizeName(FieldOf(request.nFirst, FIELD_CH1_SIZE + k));
        // The style follows the channel and not the series index, so a channel looks the same
        // whichever others are drawn.
        series.nStyle = k;
        model.series.push_back(std::move(series));
    }
    // The limit a channel's line has now, open until the next record drawn.
    struct COpenLimit {
        bool bOpen = false;
        double y = 0, x0 = 0;
    };
    COpenLimit open[CHANNELS];
    // Does nothing when no limit is open, so the last loop can call it for every channel, even
    // those without a series.
    const auto CloseLimit = [&model, &nSeriesOf](int k, COpenLimit& limit, double x1) {
        if (!limit.bOpen)
            return;
        limit.bOpen = false;
        CChartLimit line;
        line.nSeries = nSeriesOf[k];
        line.y = limit.y;
        line.x0 = limit.x0;
        line.x1 = x1;
        line.strLabel = "Ch" + IntText(k + 1) + " alarm limit";
        model.limits.push_back(line);
    };
    int nCounted = 0, nNoTime = 0, nNoVolume = 0, nEarlier = 0;
    // Minus infinity lets the first usable record pass the order test whatever its time.
    double tPrevious = -INFINITY, tLastEnd = 0;
    for (int nSlot = request.nFirst; nSlot <= nLast; ++nSlot) {
        double t = 0;
        if (!ClockSeconds(FieldOf(nSlot, FIELD_SAMPLING_DATE), FieldOf(nSlot, FIELD_SAMPLING_CLOCK),
                          t)) {
            ++nNoTime;
            continue;
        }
        CRecordConcentration concentration;
        concentration.strUnit = FieldOf(nSlot, FIELD_UNIT);
        concentration.nSeconds = DurationSeconds(FieldOf(nSlot, FIELD_SAMPLING_DURATION));
        // A factor of 0 marks a unit that is no concentration, which means a count.
        concentration.bCounts = PerCubicMetre(concentration.strUnit) == 0.0;
        if (concentration.nSeconds <= 0) {
            ++nNoVolume;
            continue;
        }
        // The comparison is with the last record drawn, not the last one read: of the times 100,
        // 50, 60 and 120, both 50 and 60 are left out and 120 is drawn. Equal times are kept.
        if (t < tPrevious) {
            // A counter whose clock was set back: the line runs in time, not in record order.
            ++nEarlier;
            continue;
        }
        if (concentration.bCounts)
            ++nCounted;
        tPrevious = t;
        // The end of the sample, not its start, so that a limit still open after the loop also
        // spans the last sampling time.
        tLastEnd = t + static_cast<double>(concentration.nSeconds);
        for (int k = 0; k < CHANNELS; ++k) {
            if (nSeriesOf[k] < 0)
                continue;
            CChartPoint point;
            point.x = t;
            point.y = concentration.OfValue(DoubleFromText(FieldOf(nSlot, FIELD_CH1_DATA + k)));
            point.nRecord = nSlot;
            model.series[static_cast<std::size_t>(nSeriesOf[k])].points.push_back(point);
            // Alarm functions count channels from 1, k from 0. The mark is drawn on top of the
            // point, which stays in the line.
            if (ChannelAlarm(nSlot, k + 1))
                model.marks.push_back({nSeriesOf[k], CMarkKind::OverLimit, point});
            const bool bLimit = ChannelAlarmEnabled(nSlot, k + 1);
            const double dLimit = bLimit ? concentration.OfRawCount(DoubleFromText(
                                               FieldOf(nSlot, FIELD_CH1_ALARM_LIMIT + k)))
                                         : 0;
            // Closing comes before opening, so a changed limit ends one segment and starts the
            // next at the same time. Limits of 1000, 1000 and 500 at times 0, 60 and 120 give one
            // segment from 0 to 120 and a new one from 120. A counting record with another
            // sampling time also changes the limit per m³, even if the raw limit is the same.
            if (open[k].bOpen && (!bLimit || dLimit != open[k].y))
                CloseLimit(k, open[k], t);
            if (bLimit && !open[k].bOpen)
                open[k] = {true, dLimit, t};
        }
    }
    // If no record was drawn, no limit is open and the initial 0 of tLastEnd is not used.
    for (int k = 0; k < CHANNELS; ++k)
        CloseLimit(k, open[k], tLastEnd);
    for (CChartSeries& series : model.series)
        SummariseSeries(series);
    if (nCounted > 0)
        model.notes.push_back(
            Plural(nCounted, "record counts", "records count") +
            " (CNT): drawn per m³ of the air sampled at the counter's 2.83 L/min");
    if (nNoVolume > 0)
        model.notes.push_back(Plural(nNoVolume, "record has", "records have") +
                              " a sampling time of 0: no concentration, not drawn");
    if (nNoTime > 0)
        model.notes.push_back(Plural(nNoTime, "record has", "records have") +
                              " no valid sampling date and time: not drawn");
    if (nEarlier > 0)
        model.notes.push_back(Plural(nEarlier, "record was", "records were") +
                              " sampled before the record ahead of it (the clock was set back): "
                              "not drawn");
    // True even if every record was left out: the series are then empty and the notes say why.
    return true;
}

bool BuildRunChart(int nSlot, CChartModel& model, std::string& strError) {
    model = CChartModel();
    CVerdict verdict;
    // Null judges the run after its own standard. Judged means that a verdict exists, so runs that
    // fail or are not valid are charted too.
    if (JudgeRun(nSlot, nullptr, verdict, strError) != CJudgement::Judged)
        return false;
    model.xKind = CChartXKind::Category;
    model.strYTitle = "particles/m³";
    model.strTitle = "Counter " + verdict.strSerial + ", run of records " +
                     IntText(verdict.run.nFirstSlot + 1) + " to " +
                     IntText(verdict.run.nLastSlot + 1) + ": " + verdict.strDesignation + " — " +
                     StandardTitle(verdict.standard) + " " + OutcomeText(verdict.outcome);
    for (long long n = 1; n <= verdict.run.nLocations; ++n)
        model.categories.push_back("Location " + IntText(n));
    for (const CSizeResult& size : verdict.sizes) {
        // An unjudged size gets a note instead of a series, so a series index cannot be derived
        // from the channel number.
        if (!size.bJudged) {
            model.notes.push_back(size.strWhyNot);
            continue;
        }
        const int nSeries = static_cast<int>(model.series.size());
        CChartSeries series;
        series.strName = "Ch" + IntText(size.nChannel) + " " + SizeName(size.dSizeUm);
        series.nStyle = size.nChannel - 1;
        model.series.push_back(series);
        CChartLimit limit;
        limit.nSeries = nSeries;
        limit.y = size.dLimit;
        // Reaches half a category beyond the first and last location: three locations give a line
        // from -0.5 to 2.5.
        limit.x0 = -0.5;
        limit.x1 = static_cast<double>(model.categories.size()) - 0.5;
        limit.strLabel = SizeName(size.dSizeUm) + " class limit";
        model.limits.push_back(limit);
        for (const CLocationResult& location : size.locations) {
            if (!location.bHasMean)
                continue;
            CChartBar bar;
            bar.nSeries = nSeries;
            bar.nCategory = location.nLocation - 1;
            bar.y = location.dMean;
            // An unjudged location also has bPass false, so both flags are needed to mark only
            // real failures.
            bar.bMarked = location.bJudged && !location.bPass;
            model.bars.push_back(bar);
        }
    }
    return true;
}
