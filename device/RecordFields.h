// VexloSoft — field numbers of a stored record (g_RecordFields) and the record block layout.
#pragma once

#include "device/RecordLayout.h"

enum CRecordField : int {
    FIELD_SERIAL = 0,
    FIELD_MODE = 1,
    FIELD_BYTE_PAIR = 2,
    FIELD_TOTAL_LOCATION = 3,
    FIELD_LOCATION = 4,
    FIELD_TOTAL_CYCLE = 5,
    FIELD_CYCLE = 6,
    FIELD_SAMPLING_DATE = 7,
    FIELD_SAMPLING_CLOCK = 8,     // time of day
    FIELD_SAMPLING_DURATION = 9,  // duration of one sample
    FIELD_INTERVAL = 10,
    FIELD_UNIT = 11,
    FIELD_CH1_SIZE = 12,  // to FIELD_CH1_SIZE + 5
    FIELD_SENSOR_SWITCHES = 18,
    FIELD_TEMPERATURE_UNIT = 19,
    FIELD_CLASS_LEVEL = 20,
    FIELD_ROOM_AREA = 21,
    FIELD_MIN_LOCATIONS = 22,
    FIELD_MIN_CYCLE = 23,
    FIELD_AIR_FLOW = 24,
    FIELD_ROOM_STATUS = 25,
    FIELD_ALARM_SWITCHES = 26,
    FIELD_CH1_ALARM_LIMIT = 27,
    FIELD_SENSOR_STATUS = 33,
    FIELD_FLOW = 34,
    FIELD_TEMPERATURE = 35,
    FIELD_HUMIDITY = 36,
    FIELD_CH1_DATA = 37,
    FIELD_RUN_FLAG = 43,
    FIELD_CH1_AVG = 44,
    FIELD_CH1_SD = 50,
    FIELD_CH1_UCL = 56,
    FIELD_BYTE180 = 62,
};

constexpr int PLAIN_FIELD_COUNT = 44;    // fields 0 to 43
constexpr int FLAGGED_FIELD_COUNT = 63;  // fields 0 to 62, last sample of a classification run
