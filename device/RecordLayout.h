// VexloSoft — the counter's 192-byte record block as it travels on the wire.
#pragma once

#include <array>
#include <cstddef>

constexpr std::size_t RECORD_SIZE = 192;

// One record exactly as the counter sends it: the evidence every text is decoded from.
using CRecordBlock = std::array<unsigned char, RECORD_SIZE>;

// Where each value lies in a block. Numbers are big-endian (2 or 4 bytes, as noted), the
// flow, temperature and humidity 4-byte floats; a date or a time is three bytes.
enum CRecordOffset : std::size_t {
    AT_SERIAL = 0,  // 4 bytes
    AT_MODE = 4,
    AT_PAIR_FIRST = 5,
    AT_PAIR_SECOND = 6,
    AT_TOTAL_LOCATIONS = 7,  // 2 bytes
    AT_LOCATION = 9,         // 2 bytes
    AT_TOTAL_CYCLES = 11,    // 2 bytes
    AT_CYCLE = 13,           // 2 bytes
    AT_DATE = 15,            // year (from 2000), month, day
    AT_CLOCK = 18,           // hour, minute, second
    AT_SAMPLE_TIME = 21,     // hours, minutes, seconds of one sample
    AT_INTERVAL = 24,        // hours, minutes, seconds
    AT_UNIT = 27,
    AT_CH3_SIZE = 30,  // to AT_CH3_SIZE + 3 (Ch6)
    AT_SENSOR_SWITCHES = 34,
    AT_TEMPERATURE_UNIT = 35,
    AT_CLASS = 36,
    AT_ROOM_AREA = 37,      // 2 bytes
    AT_MIN_LOCATIONS = 39,  // 2 bytes
    AT_MIN_CYCLES = 41,     // 2 bytes
    AT_AIR_FLOW = 43,
    AT_ROOM_STATUS = 44,
    AT_ALARM_SWITCHES = 45,
    AT_CH1_ALARM_LIMIT = 46,  // six of 4 bytes
    AT_SENSOR_STATUS = 70,
    AT_FLOW = 71,         // float
    AT_TEMPERATURE = 75,  // float, or -99 as 4 bytes for no sensor
    AT_HUMIDITY = 79,     // float, or -99 as 4 bytes for no sensor
    AT_CH1_COUNT = 83,    // six of 4 bytes
    AT_RUN_FLAG = 107,    // 1 on the last sample of a classification run
    AT_BYTE180 = 180,
};
