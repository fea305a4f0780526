// VexloSoft — a record's sample as numbers, read straight from its block without the record
// store: where and when it was taken, and each channel's size and the value the list shows for
// it, in particles/m³. For readers of many downloads at once (the trends).
#pragma once

#include <array>

#include "device/RecordLayout.h"
#include "device/RecordStore.h"  // CHANNELS

// "0.3um", "0.5um", ...: the size of channel nChannel (from 0), as the list shows it.
const char* ChannelSizeText(int nChannel, const unsigned char* pBlock);
// Whether a channel of the counter can measure particles of dSizeUm (0.3, 0.5, 0.7, 1, 2, 2.5,
// 3, 5 or 10 µm); "0.3, 0.5, 0.7, 1, 2, 2.5, 3, 5 or 10 µm".
bool IsMeasuredSize(double dSizeUm);
const char* MeasuredSizesText();
// "/cf", "/m^3", "/L" or "CNT", as the list shows it (a classification run counts per m³).
const char* RecordUnitText(const unsigned char* pBlock);
// The sample's duration in seconds, as the list shows it.
long long SampleSeconds(const unsigned char* pBlock);

// A value the list shows in strUnit for a sample of nSeconds, in particles/m³: converted from a
// concentration; from a count (CNT) over the air the sample drew at the counter's flow, as the
// counter converts it itself. NaN for a count of a sample that drew no air.
double ShownPerCubicMetre(double dShown, const char* pszUnit, long long nSeconds);

struct CRecordSample {
    int nLocation = 0;
    int nYear = 0, nMonth = 0, nDay = 0, nHour = 0, nMinute = 0, nSecond = 0;  // as kept
    long long nSeconds = 0;                                                    // of the sample
    const char* pszUnit = "";
    std::array<double, CHANNELS> sizesUm{};
    std::array<double, CHANNELS> perCubicMetre{};  // what the list shows, converted
};
CRecordSample ReadRecordSample(const CRecordBlock& block);
