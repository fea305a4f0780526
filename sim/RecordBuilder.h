// VexloSoft — building the counter's 192-byte record blocks (demo records, tests, benchmarks).
#pragma once

#include <array>
#include <cstdint>

#include "device/RecordFields.h"
#include "device/RecordLayout.h"

// One sample as the counter's firmware stores it; Encode() lays it out on the wire.
struct CSimRecord {
    std::int32_t nSerial = 1234567;
    unsigned nMode = 0;  // 0 AUTO, 1 MANUAL, 2 ISO, 3 EC GMP, 4 BEEP, 5 CONC
    unsigned nPairFirst = 0, nPairSecond = 0;
    unsigned nTotalLocations = 1, nLocation = 1, nTotalCycles = 1, nCycle = 1;
    unsigned nYear = 26, nMonth = 1, nDay = 1;          // year without century
    unsigned nHour = 8, nMinute = 0, nSecond = 0;       // time of day
    unsigned nSampleH = 0, nSampleM = 1, nSampleS = 0;  // duration of one sample
    unsigned nIntervalH = 0, nIntervalM = 0, nIntervalS = 0;
    unsigned nUnit = 2;                                       // 0 CNT, 1 /cf, 2 /m^3, 3 /L
    unsigned nSize3 = 3, nSize4 = 4, nSize5 = 7, nSize6 = 8;  // 1.0, 2.0, 5.0, 10.0 um
    unsigned nSensorSwitches = 3;                             // bit 0 temperature, bit 1 humidity
    unsigned nTemperatureUnit = 0;                            // 0 C, 1 F
    unsigned nClass = 0;
    unsigned nRoomArea = 0, nMinLocations = 0, nMinCycles = 0;
    unsigned nAirFlow = 0, nRoomStatus = 0;
    unsigned nAlarmSwitches = 0;
    std::array<std::int32_t, 6> alarmLimits{};
    unsigned nSensorStatus = 0;
    float fFlow = 2.83f;
    float fTemperature = 21.5f;
    float fHumidity = 45.0f;
    bool bTemperatureAbsent = false;  // sends the integer -99 in place of the reading
    bool bHumidityAbsent = false;
    std::array<std::int32_t, 6> rawCounts{};
    unsigned nRunFlag = 0;
    unsigned nByte180 = 0;

    CRecordBlock Encode() const;
};
