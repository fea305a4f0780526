// VexloSoft — building the counter's 192-byte record blocks (demo records, tests, benchmarks).
#include "sim/RecordBuilder.h"

#include <cstring>

namespace {

void PutBE16(CRecordBlock& block, std::size_t nOffset, unsigned v) {
    block[nOffset] = static_cast<unsigned char>(v >> 8);
    block[nOffset + 1] = static_cast<unsigned char>(v);
}

void PutBE32(CRecordBlock& block, std::size_t nOffset, std::uint32_t v) {
    for (int n = 0; n < 4; ++n)
        block[nOffset + n] = static_cast<unsigned char>(v >> (24 - 8 * n));
}

void PutFloat(CRecordBlock& block, std::size_t nOffset, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    PutBE32(block, nOffset, bits);
}

void PutTriple(CRecordBlock& block, std::size_t nOffset, unsigned a, unsigned b, unsigned c) {
    block[nOffset] = static_cast<unsigned char>(a);
    block[nOffset + 1] = static_cast<unsigned char>(b);
    block[nOffset + 2] = static_cast<unsigned char>(c);
}

}  // namespace

CRecordBlock CSimRecord::Encode() const {
    CRecordBlock block{};
    PutBE32(block, 0, static_cast<std::uint32_t>(nSerial));
    block[4] = static_cast<unsigned char>(nMode);
    block[5] = static_cast<unsigned char>(nPairFirst);
    block[6] = static_cast<unsigned char>(nPairSecond);
    PutBE16(block, 7, nTotalLocations);
    PutBE16(block, 9, nLocation);
    PutBE16(block, 11, nTotalCycles);
    PutBE16(block, 13, nCycle);
    PutTriple(block, 15, nYear, nMonth, nDay);
    PutTriple(block, 18, nHour, nMinute, nSecond);
    PutTriple(block, 21, nSampleH, nSampleM, nSampleS);
    PutTriple(block, 24, nIntervalH, nIntervalM, nIntervalS);
    block[27] = static_cast<unsigned char>(nUnit);
    block[30] = static_cast<unsigned char>(nSize3);
    block[31] = static_cast<unsigned char>(nSize4);
    block[32] = static_cast<unsigned char>(nSize5);
    block[33] = static_cast<unsigned char>(nSize6);
    block[34] = static_cast<unsigned char>(nSensorSwitches);
    block[35] = static_cast<unsigned char>(nTemperatureUnit);
    block[36] = static_cast<unsigned char>(nClass);
    PutBE16(block, 37, nRoomArea);
    PutBE16(block, 39, nMinLocations);
    PutBE16(block, 41, nMinCycles);
    block[43] = static_cast<unsigned char>(nAirFlow);
    block[44] = static_cast<unsigned char>(nRoomStatus);
    block[45] = static_cast<unsigned char>(nAlarmSwitches);
    for (int k = 0; k < 6; ++k)
        PutBE32(block, 46 + 4 * k, static_cast<std::uint32_t>(alarmLimits[k]));
    block[70] = static_cast<unsigned char>(nSensorStatus);
    PutFloat(block, 71, fFlow);
    if (bTemperatureAbsent)
        PutBE32(block, 75, static_cast<std::uint32_t>(-99));
    else
        PutFloat(block, 75, fTemperature);
    if (bHumidityAbsent)
        PutBE32(block, 79, static_cast<std::uint32_t>(-99));
    else
        PutFloat(block, 79, fHumidity);
    for (int k = 0; k < 6; ++k)
        PutBE32(block, 83 + 4 * k, static_cast<std::uint32_t>(rawCounts[k]));
    block[107] = static_cast<unsigned char>(nRunFlag);
    block[180] = static_cast<unsigned char>(nByte180);
    return block;
}
