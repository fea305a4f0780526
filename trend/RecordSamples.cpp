// VexloSoft — archived records as trend samples.
#include "trend/RecordSamples.h"

#include "device/ClockTime.h"
#include "device/RecordSample.h"
#include "device/RecordUnits.h"

// Decodes the block, places it in time and copies its values channel by channel. The sample is
// reset before the time is tested, so after a false return it holds nothing of an earlier record.
bool TrendSampleOf(const CRecordBlock& block, std::int64_t nRecordId, std::int64_t nDownloadId,
                   int nSlot, CTrendSample& sample) {
    const CRecordSample values = ReadRecordSample(block);
    sample = CTrendSample();
    if (!ClockSecondsOf(values.nYear, values.nMonth, values.nDay, values.nHour, values.nMinute,
                        values.nSecond, sample.t))
        return false;
    sample.nRecordId = nRecordId;
    sample.nDownloadId = nDownloadId;
    sample.nSlot = nSlot;
    sample.nLocation = values.nLocation;
    // The cast keeps the fraction of a minute, which integer division could drop: 90 seconds give
    // 1.5.
    sample.dMinutes = static_cast<double>(values.nSeconds) / 60;
    sample.dLitres = SampleLitres(values.nSeconds);
    sample.nChannels = TREND_CHANNELS;
    for (std::size_t k = 0; k < TREND_CHANNELS; ++k) {
        sample.sizesUm[k] = values.sizesUm[k];
        sample.values[k] = values.perCubicMetre[k];
    }
    return true;
}
