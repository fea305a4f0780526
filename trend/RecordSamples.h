// VexloSoft — an archived record as a sample of a room's trend.
#pragma once

#include <cstdint>

#include "device/RecordLayout.h"
#include "trend/Excursions.h"

// The record's sample: its location, its sampling time on the counter's clock and each channel's
// value as the list shows it, in particles/m³ (NaN for a count of a sample that drew no air).
// False when its date and time are no real ones: such a record has no place on a time axis.
bool TrendSampleOf(const CRecordBlock& block, std::int64_t nRecordId, std::int64_t nDownloadId,
                   int nSlot, CTrendSample& sample);
