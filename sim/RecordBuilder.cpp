// VexloSoft — building the counter's 192-byte record blocks (demo records, tests, benchmarks).
#include "sim/RecordBuilder.h"

#include <cstring>

namespace {

// Turns the fields of a CSimRecord into a record block by writing each one at its AT_ offset. The
// helpers store numbers with the highest byte first, whatever the byte order of the host, and
// floats go through the 32-bit helper as their bit pattern. Nothing is checked for range: a value
// too large for its field loses its upper bits. A 16-bit 1020, for example, becomes the bytes 03
// FC.
void PutBE16(CRecordBlock& block, std::size_t nOffset, unsigned v) {
    block[nOffset] = static_cast<unsigned char>(v >> 8);
    block[nOffset + 1] = static_cast<unsigned char>(v);
}

// The shift goes 24, 16, 8, 0 and the cast keeps the low eight bits of each result. Negative
// numbers arrive converted to unsigned, so -99 is written as FF FF FF 9D.
void PutBE32(CRecordBlock& block, std::size_t nOffset, std::uint32_t v) {
    for (int n = 0; n < 4; ++n)
        block[nOffset + n] = static_cast<unsigned char>(v >> (24 - 8 * n));
}

void PutFloat(CRecordBlock& block, std::size_t nOffset, float f) {
    std::uint32_t bits;
    // Copying the bytes is the defined way to get at a float's bits; reading it through an integer
    // pointer is not. 45.0f gives 42 34 00 00.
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
    // Starts from zeros, so a byte that no field below covers is sent as 0 and equal records give
    // equal blocks.
    CRecordBlock block{};
    PutBE32(block, AT_SERIAL, static_cast<std::uint32_t>(nSerial));
    block[AT_MODE] = static_cast<unsigned char>(nMode);
    block[AT_PAIR_FIRST] = static_cast<unsigned char>(nPairFirst);
    block[AT_PAIR_SECOND] = static_cast<unsigned char>(nPairSecond);
    PutBE16(block, AT_TOTAL_LOCATIONS, nTotalLocations);
    PutBE16(block, AT_LOCATION, nLocation);
    PutBE16(block, AT_TOTAL_CYCLES, nTotalCycles);
    PutBE16(block, AT_CYCLE, nCycle);
    PutTriple(block, AT_DATE, nYear, nMonth, nDay);
    PutTriple(block, AT_CLOCK, nHour, nMinute, nSecond);
    PutTriple(block, AT_SAMPLE_TIME, nSampleH, nSampleM, nSampleS);
    PutTriple(block, AT_INTERVAL, nIntervalH, nIntervalM, nIntervalS);
    block[AT_UNIT] = static_cast<unsigned char>(nUnit);
    // Channels 3 to 6 take four bytes in a row from AT_CH3_SIZE; CSimRecord has no size field for
    // channels 1 and 2.
    block[AT_CH3_SIZE] = static_cast<unsigned char>(nSize3);
    block[AT_CH3_SIZE + 1] = static_cast<unsigned char>(nSize4);
    block[AT_CH3_SIZE + 2] = static_cast<unsigned char>(nSize5);
    block[AT_CH3_SIZE + 3] = static_cast<unsigned char>(nSize6);
    block[AT_SENSOR_SWITCHES] = static_cast<unsigned char>(nSensorSwitches);
    block[AT_TEMPERATURE_UNIT] = static_cast<unsigned char>(nTemperatureUnit);
    block[AT_CLASS] = static_cast<unsigned char>(nClass);
    PutBE16(block, AT_ROOM_AREA, nRoomArea);
    PutBE16(block, AT_MIN_LOCATIONS, nMinLocations);
    PutBE16(block, AT_MIN_CYCLES, nMinCycles);
    block[AT_AIR_FLOW] = static_cast<unsigned char>(nAirFlow);
    block[AT_ROOM_STATUS] = static_cast<unsigned char>(nRoomStatus);
    block[AT_ALARM_SWITCHES] = static_cast<unsigned char>(nAlarmSwitches);
    for (int k = 0; k < 6; ++k)
        PutBE32(block, AT_CH1_ALARM_LIMIT + 4 * k, static_cast<std::uint32_t>(alarmLimits[k]));
    block[AT_SENSOR_STATUS] = static_cast<unsigned char>(nSensorStatus);
    PutFloat(block, AT_FLOW, fFlow);
    // The marker is the integer -99, not the float -99.0f, whose bytes would be C2 C6 00 00. Read
    // as a float, FF FF FF 9D is not a number, so no ordinary reading can be mistaken for it.
    if (bTemperatureAbsent)
        PutBE32(block, AT_TEMPERATURE, static_cast<std::uint32_t>(-99));
    else
        PutFloat(block, AT_TEMPERATURE, fTemperature);
    if (bHumidityAbsent)
        PutBE32(block, AT_HUMIDITY, static_cast<std::uint32_t>(-99));
    else
        PutFloat(block, AT_HUMIDITY, fHumidity);
    // Six 4-byte counts follow one another, so channel 6 starts 20 bytes after channel 1.
    for (int k = 0; k < 6; ++k)
        PutBE32(block, AT_CH1_COUNT + 4 * k, static_cast<std::uint32_t>(rawCounts[k]));
    block[AT_RUN_FLAG] = static_cast<unsigned char>(nRunFlag);
    block[AT_BYTE180] = static_cast<unsigned char>(nByte180);
    return block;
}
