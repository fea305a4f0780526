// VexloSoft tests — decoding one 192-byte record into the store.
#include <cmath>
#include <cstring>
#include <limits>

#include "TestSupport.h"
#include "device/RecordFields.h"

namespace {

// Checks how DecodeRecord turns a 192-byte block into texts in g_RecordFields, raw counts in
// g_RawCounts and a fold state in g_StatsRowState, and tests DecodeFloat on its own. A test
// usually fills a CSimRecord, has Decode encode it and decode it into slot 0, and compares the
// texts by field index. Members left unset keep CSimRecord's defaults, and some expected texts
// rely on them. Both helpers return a reference into slot 0, not a copy, so the loops clear the
// slot after their last use of it.
class DecodeTest : public CStoreTest {
protected:
    // Uses EXPECT_TRUE because the ASSERT macros return without a value and do not compile in a
    // function that returns a reference. After a failed decode the caller therefore still goes on
    // to read slot 0.
    const CRecordFields& Decode(const CSimRecord& r) {
        const CRecordBlock block = r.Encode();
        EXPECT_TRUE(CCommFuntion::DecodeRecord(0, block.data()));
        return g_RecordFields[0];
    }
    const CRecordFields& DecodeBytes(const CRecordBlock& block) {
        EXPECT_TRUE(CCommFuntion::DecodeRecord(0, block.data()));
        return g_RecordFields[0];
    }
};

}  // namespace

TEST(DecodeFloat, FollowsTheBitRuleAndIeeeOutsideIt) {
    // The bytes run from the sign downwards. 41 C8 00 00 has exponent 131 and fraction 0.5625, so
    // it is 1.5625 * 2^4 = 25. The comparison can be exact because a float widens to double
    // without rounding; 2.83 must be written as 2.83f for the same reason.
    struct Case {
        unsigned b0, b1, b2, b3;
        double expected;
    } const kCases[] = {
        {0x41, 0xC8, 0x00, 0x00, 25.0},
        {0xC1, 0x20, 0x00, 0x00, -10.0},
        {0x00, 0x00, 0x00, 0x00, 0.0},
        {0x40, 0x35, 0x1E, 0xB8, static_cast<double>(2.83f)},
        {0x3F, 0x80, 0x00, 0x01, 1.0 + std::ldexp(1.0, -23)},
        {0x00, 0x00, 0x00, 0x01, std::ldexp(1.0, -149)},  // smallest subnormal
        {0x7F, 0x7F, 0xFF, 0xFF, static_cast<double>(std::numeric_limits<float>::max())},
        {0x7F, 0x80, 0x00, 0x00, std::numeric_limits<double>::infinity()},
        {0xFF, 0x80, 0x00, 0x00, -std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(CCommFuntion::DecodeFloat(c.b0, c.b1, c.b2, c.b3), c.expected)
            << std::hex << c.b0 << " " << c.b1 << " " << c.b2 << " " << c.b3;
    }
    // NaN is unequal even to itself, so it cannot be a row in the table above.
    EXPECT_TRUE(std::isnan(CCommFuntion::DecodeFloat(0x7F, 0xC0, 0x00, 0x00)));
}

TEST(DecodeFloat, AgreesWithSinglePrecisionForEveryNormalExponent) {
    for (unsigned e = 1; e <= 253; ++e) {
        // Spreads e over two bytes: its upper seven bits go below the sign bit, its lowest bit to
        // the top of b1. For e = 131 this gives b0 = 0xC1 and b1 = 0xDA. 0x5A has its top bit
        // clear, so the fraction never disturbs the exponent.
        const unsigned b0 = 0x80 | (e >> 1);
        const unsigned b1 = ((e & 1) << 7) | 0x5A;
        const std::uint32_t bits = (b0 << 24) | (b1 << 16) | (0xC3 << 8) | 0x7E;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        EXPECT_EQ(CCommFuntion::DecodeFloat(b0, b1, 0xC3, 0x7E), static_cast<double>(f)) << e;
    }
}

TEST_F(DecodeTest, PlainRecordFieldsInOrder) {
    CSimRecord r;
    r.nSerial = 508117;
    r.nMode = 0;
    r.nPairFirst = 1;
    r.nPairSecond = 0;
    r.nTotalLocations = 4;
    r.nLocation = 2;
    r.nTotalCycles = 3;
    r.nCycle = 2;
    r.nYear = 14, r.nMonth = 2, r.nDay = 1;
    r.nHour = 9, r.nMinute = 5, r.nSecond = 7;
    r.nIntervalH = 0, r.nIntervalM = 0, r.nIntervalS = 10;
    r.nSize3 = 2, r.nSize4 = 6, r.nSize5 = 4, r.nSize6 = 8;
    r.nRoomArea = 30, r.nMinLocations = 5, r.nMinCycles = 2;
    r.nAirFlow = 1, r.nRoomStatus = 2, r.nAlarmSwitches = 33;
    r.alarmLimits = {1, -2, 3, 4, 5, 2147483647};
    r.nSensorStatus = 2;
    r.nByte180 = 9;
    const CRecordFields& f = Decode(r);
    // Sampling time, unit, flow, temperature, humidity and counts come from CSimRecord's defaults.
    // AUTO shows one location although nTotalLocations is 4. The 9 in nByte180 shows nowhere,
    // because a record without the run flag has no text for it.
    const std::vector<std::string> expected = {
        "0508117",  "AUTO",  "1,0",        "1",        "2",
        "3",        "2",     "2014/02/01", "09:05:07", "00:01:00",
        "00:00:10", "/m^3",  "0.3um",      "0.5um",    "0.7um",
        "3.0um",    "2.0um", "10.0um",     "3",        "C",
        "",         "30",    "5",          "2",        "Non-unidirectional",
        "As built", "33",    "1",          "-2",       "3",
        "4",        "5",     "2147483647", "2",        "2.830",
        "21.50",    "45.00", "0",          "0",        "0",
        "0",        "0",     "0",          "0"};
    EXPECT_EQ(f.Texts(), expected);
    EXPECT_EQ(g_StatsRowState[0], 0);
}

TEST_F(DecodeTest, ModeDecidesLocationCycleAndClassTexts) {
    // Modes 2 and 3 show the stored 7 locations, the others show 1, and MANUAL shows one cycle as
    // well. ISO class number 0 reads ISO 4 and 5 reads ISO 9; the numbers 6 and 9 fall back to ISO
    // 5 and GMP B. Unnamed modes print their number.
    struct Case {
        unsigned nMode, nClass;
        const char *pszMode, *pszTotalLocation, *pszTotalCycle, *pszCycle, *pszClass;
    } const kCases[] = {
        {0, 3, "AUTO", "1", "5", "4", ""},        {1, 3, "MANUAL", "1", "1", "1", ""},
        {2, 0, "ISO", "7", "5", "4", "ISO 4"},    {2, 5, "ISO", "7", "5", "4", "ISO 9"},
        {2, 6, "ISO", "7", "5", "4", "ISO 5"},    {3, 3, "EC GMP", "7", "5", "4", "GMP D"},
        {3, 9, "EC GMP", "7", "5", "4", "GMP B"}, {4, 1, "BEEP", "1", "5", "4", ""},
        {5, 1, "CONC", "1", "5", "4", ""},        {6, 1, "MODE 6", "1", "5", "4", ""},
        {255, 1, "MODE 255", "1", "5", "4", ""},
    };
    for (const Case& c : kCases) {
        CSimRecord r;
        r.nMode = c.nMode;
        r.nClass = c.nClass;
        r.nTotalLocations = 7, r.nLocation = 3, r.nTotalCycles = 5, r.nCycle = 4;
        const CRecordFields& f = Decode(r);
        EXPECT_EQ(f[FIELD_MODE], c.pszMode) << c.nMode;
        EXPECT_EQ(f[FIELD_TOTAL_LOCATION], c.pszTotalLocation) << c.nMode;
        EXPECT_EQ(f[FIELD_LOCATION], "3") << c.nMode;
        EXPECT_EQ(f[FIELD_TOTAL_CYCLE], c.pszTotalCycle) << c.nMode;
        EXPECT_EQ(f[FIELD_CYCLE], c.pszCycle) << c.nMode;
        EXPECT_EQ(f[FIELD_CLASS_LEVEL], c.pszClass) << c.nMode << " class " << c.nClass;
        g_RecordFields[0].clear();
    }
}

TEST_F(DecodeTest, CodeTablesFallBackToTheirDefaults) {
    // Size code 0 has a different default in each of channels 3 to 6, so the four are checked one
    // by one.
    CSimRecord r;
    r.nUnit = 9, r.nSize3 = 0, r.nSize4 = 0, r.nSize5 = 0, r.nSize6 = 0;
    r.nTemperatureUnit = 2, r.nAirFlow = 2, r.nRoomStatus = 3;
    const CRecordFields& f = Decode(r);
    EXPECT_EQ(f[FIELD_UNIT], "CNT");
    EXPECT_EQ(f[FIELD_CH1_SIZE + 2], "1.0um");
    EXPECT_EQ(f[FIELD_CH1_SIZE + 3], "2.0um");
    EXPECT_EQ(f[FIELD_CH1_SIZE + 4], "3.0um");
    EXPECT_EQ(f[FIELD_CH1_SIZE + 5], "5.0um");
    EXPECT_EQ(f[FIELD_TEMPERATURE_UNIT], "--");
    EXPECT_EQ(f[FIELD_AIR_FLOW], "");
    EXPECT_EQ(f[FIELD_ROOM_STATUS], "");
}

// The minute carry sets the hours to 1 and feeds the conversion.
TEST_F(DecodeTest, MinuteCarryShowsAndConvertsTheAdjustedDuration) {
    // From 60 minutes on, 60 is taken off once and the hours become 1, whatever they were: {1, 75,
    // 0} gives 01:15:00 and {3, 60, 1} gives 01:00:01, or 3601 s. One carry is all there is, so
    // 255 minutes show as 195, and 3600 + 195 * 60 = 15300 s.
    struct Case {
        unsigned h, m, s;
        const char* pszShown;
        double dSeconds;
    } const kCases[] = {
        {0, 75, 30, "01:15:30", 4530},   {1, 75, 0, "01:15:00", 4500},
        {5, 59, 0, "05:59:00", 21540},   {3, 60, 1, "01:00:01", 3601},
        {0, 255, 0, "01:195:00", 15300},
    };
    for (const Case& c : kCases) {
        CSimRecord r;
        r.nUnit = 1;  // /cf: value = raw * 600 / s
        r.nSampleH = c.h, r.nSampleM = c.m, r.nSampleS = c.s;
        r.nIntervalH = c.h, r.nIntervalM = c.m, r.nIntervalS = c.s;
        r.rawCounts = {1000000, 0, 0, 0, 0, 0};
        const CRecordFields& f = Decode(r);
        EXPECT_EQ(f[FIELD_SAMPLING_DURATION], c.pszShown);
        EXPECT_EQ(f[FIELD_INTERVAL], c.pszShown);
        char expected[32];
        // For 01:15:30 this is 1000000 * 600 / 4530 = 132450.33, shown as 132450. The expected
        // count uses the adjusted seconds, so converting with the unadjusted time would fail.
        std::snprintf(expected, sizeof expected, "%.0f", 1000000 * 600.0 / c.dSeconds);
        EXPECT_EQ(f[FIELD_CH1_DATA], expected) << c.pszShown;
        g_RecordFields[0].clear();
    }
}

TEST_F(DecodeTest, UnitRuleAndConversionPerMode) {
    // With unit 0 the mode decides: 0 and 4 keep the raw count, 2 and 3 convert to /m^3. Units 1,
    // 2 and 3 convert in the modes tried here, and 7 keeps the count. The /L factor is the /m^3
    // factor divided by 1000. Raw 333 in /cf over 127 s gives 333 * 600 / 127 = 1573.2, shown as
    // 1573.
    struct Case {
        unsigned nMode, nUnit;
        const char* pszUnit;
        double dFactor;  // 0: the raw count is kept
    } const kCases[] = {
        {0, 0, "CNT", 0},           {4, 0, "CNT", 0},         {2, 0, "/m^3", 21188.8349},
        {3, 0, "/m^3", 21188.8349}, {0, 1, "/cf", 600},       {2, 1, "/cf", 600},
        {5, 2, "/m^3", 21188.8349}, {1, 3, "/L", 21.1888349}, {0, 7, "CNT", 0},
    };
    for (const Case& c : kCases) {
        CSimRecord r;
        r.nMode = c.nMode;
        r.nUnit = c.nUnit;
        r.nSampleH = 0, r.nSampleM = 2, r.nSampleS = 7;  // 127 s
        // Includes a negative count and the largest 32-bit one, whose product with 600 does not
        // fit 32 bits, so the conversion cannot be done in int.
        r.rawCounts = {1, 333, 12345, -7, 2147483647, 0};
        const CRecordFields& f = Decode(r);
        EXPECT_EQ(f[FIELD_UNIT], c.pszUnit) << c.nMode << "/" << c.nUnit;
        for (int k = 0; k < 6; ++k) {
            const double dRaw = r.rawCounts[k];
            char expected[32];
            std::snprintf(expected, sizeof expected, "%.0f",
                          c.dFactor == 0 ? dRaw : dRaw * c.dFactor / 127.0);
            EXPECT_EQ(f[FIELD_CH1_DATA + k], expected) << c.nMode << "/" << c.nUnit << " ch" << k;
            EXPECT_EQ(g_RawCounts[0][k], r.rawCounts[k]);
        }
        g_RecordFields[0].clear();
    }
}

TEST_F(DecodeTest, ZeroSamplingTimeGivesZeroButKeepsRawCounts) {
    for (unsigned nUnit : {0u, 1u, 2u, 3u}) {
        CSimRecord r;
        r.nUnit = nUnit;
        // The conversion divides by the sampling seconds, so zero needs its own path: the texts
        // become 0 while g_RawCounts keeps what the counter sent.
        r.nSampleH = 0, r.nSampleM = 0, r.nSampleS = 0;
        r.rawCounts = {10, 20, -30, 40, 50, 60};
        const CRecordFields& f = Decode(r);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(f[FIELD_CH1_DATA + k], "0") << nUnit;
        EXPECT_EQ(g_RawCounts[0][2], -30);
        g_RecordFields[0].clear();
    }
}

TEST_F(DecodeTest, SensorRuleForTemperatureHumidityAndFlow) {
    // Switch bit 0 turns temperature on and bit 1 humidity; a value switched off reads OFF. Status
    // bit 2 blanks the flow: 4 and 7 have it, 0 and 3 do not. A negative or absent reading shows
    // ---- and is tested before the switch. Temperature unit 1 converts: 25 * 9 / 5 + 32 = 77.
    struct Case {
        unsigned nSwitches, nTemperatureUnit, nStatus;
        float fTemperature, fHumidity;
        bool bAbsent;
        const char *pszFlow, *pszTemperature, *pszHumidity;
    } const kCases[] = {
        {3, 0, 0, 25.0f, 40.5f, false, "2.830", "25.00", "40.50"},
        {3, 1, 0, 25.0f, 40.5f, false, "2.830", "77.00", "40.50"},  // humidity never converted
        {0, 0, 3, 25.0f, 40.5f, false, "2.830", "OFF", "OFF"},
        {1, 0, 4, 25.0f, 40.5f, false, "----", "25.00", "OFF"},
        {2, 0, 7, 25.0f, 40.5f, false, "----", "OFF", "40.50"},
        {3, 0, 0, -0.5f, -10.0f, false, "2.830", "----", "----"},  // top bit set: negative
        {0, 0, 0, -0.5f, 40.5f, false, "2.830", "----", "OFF"},    // "----" before "OFF"
        {3, 0, 0, 0.0f, 0.0f, true, "2.830", "----", "----"},      // the integer -99
    };
    for (const Case& c : kCases) {
        CSimRecord r;
        r.nSensorSwitches = c.nSwitches;
        r.nTemperatureUnit = c.nTemperatureUnit;
        r.nSensorStatus = c.nStatus;
        r.fTemperature = c.fTemperature;
        r.fHumidity = c.fHumidity;
        r.bTemperatureAbsent = r.bHumidityAbsent = c.bAbsent;
        const CRecordFields& f = Decode(r);
        EXPECT_EQ(f[FIELD_FLOW], c.pszFlow) << c.nStatus;
        EXPECT_EQ(f[FIELD_TEMPERATURE], c.pszTemperature) << c.fTemperature;
        EXPECT_EQ(f[FIELD_HUMIDITY], c.pszHumidity) << c.fHumidity;
        g_RecordFields[0].clear();
    }
}

TEST_F(DecodeTest, OnlyTheRunFlagOneAddsTheStatisticsBlock) {
    for (unsigned nFlag : {0u, 2u, 255u}) {
        CSimRecord r;
        r.nRunFlag = nFlag;
        EXPECT_EQ(Decode(r).size(), 44u) << nFlag;
        EXPECT_EQ(g_StatsRowState[0], 0);
        g_RecordFields[0].clear();
    }
    CSimRecord r;
    r.nMode = 2;
    r.nRunFlag = 1;
    r.nByte180 = 77;
    const CRecordFields& f = Decode(r);
    // The statistics block adds 19 fields to the plain 44, and nByte180 now has a text. The row
    // starts folded.
    ASSERT_EQ(f.size(), 63u);
    EXPECT_EQ(f[FIELD_RUN_FLAG], "1");
    EXPECT_EQ(f[FIELD_BYTE180], "77");
    EXPECT_EQ(g_StatsRowState[0], STATS_FOLDED);
}

TEST_F(DecodeTest, RefusesSlotsOutsideTheStore) {
    const CRecordBlock block = CSimRecord().Encode();
    EXPECT_FALSE(CCommFuntion::DecodeRecord(-1, block.data()));
    EXPECT_FALSE(CCommFuntion::DecodeRecord(MAX_RECORDS, block.data()));
    EXPECT_FALSE(CCommFuntion::DecodeRecord(STORE_SLOTS, block.data()));
    // The store has a slot at index MAX_RECORDS, yet DecodeRecord must refuse it and leave it
    // empty; the last index it takes is MAX_RECORDS - 1.
    EXPECT_TRUE(g_RecordFields[MAX_RECORDS].empty());
    EXPECT_TRUE(CCommFuntion::DecodeRecord(MAX_RECORDS - 1, block.data()));
}

TEST_F(DecodeTest, AnyBytesDecodeIntoACompleteRecord) {
    CRecordBlock block;
    // These fills make the run flag 0, 255, 128 or 127, never 1, which is why all four give the
    // plain 44 fields.
    for (unsigned fill : {0x00u, 0xFFu, 0x80u, 0x7Fu}) {
        block.fill(static_cast<unsigned char>(fill));
        const CRecordFields& f = DecodeBytes(block);
        EXPECT_EQ(f.size(), 44u) << fill;
        g_RecordFields[0].clear();
    }
}
