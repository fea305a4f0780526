// VexloSoft — archived records as trend samples.
#include "trend/RecordSamples.h"

#include "chart/ChartTicks.h"
#include "device/RecordSample.h"
#include "device/TextFormat.h"

bool TrendSampleOf(const CRecordBlock& block, std::int64_t nRecordId, std::int64_t nDownloadId,
                   int nSlot, CTrendSample& sample) {
    const CRecordSample values = ReadRecordSample(block);
    sample = CTrendSample();
    const std::string strDate =
        IntText(values.nYear, 4) + "/" + IntText(values.nMonth, 2) + "/" + IntText(values.nDay, 2);
    const std::string strClock = IntText(values.nHour, 2) + ":" + IntText(values.nMinute, 2) + ":" +
                                 IntText(values.nSecond, 2);
    if (!ClockSeconds(strDate, strClock, sample.t))
        return false;
    sample.nRecordId = nRecordId;
    sample.nDownloadId = nDownloadId;
    sample.nSlot = nSlot;
    sample.nLocation = values.nLocation;
    sample.nChannels = TREND_CHANNELS;
    for (std::size_t k = 0; k < TREND_CHANNELS; ++k) {
        sample.sizesUm[k] = values.sizesUm[k];
        sample.values[k] = values.perCubicMetre[k];
    }
    return true;
}
