// VexloSoft — decoding of the counter's 192-byte records into the record store.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "device/ByteReader.h"
#include "device/CommFuntion.h"
#include "device/RecordFields.h"
#include "device/RecordLayout.h"
#include "device/RecordMode.h"
#include "device/RecordSample.h"
#include "device/RecordStore.h"
#include "device/RecordUnits.h"
#include "device/TextFormat.h"

// Codes 0 to 5 index the six names directly; the bound keeps a larger code from reading past the
// table, so 9 gives "MODE 9".
std::string RecordModeText(unsigned nMode) {
    static const char* const kModes[] = {"AUTO", "MANUAL", "ISO", "EC GMP", "BEEP", "CONC"};
    if (nMode < 6)
        return kModes[nMode];
    // No reader compares this with a mode name, and the code stays visible for a service check.
    return "MODE " + IntText(nMode);
}

namespace {

// These values are positions in the name table of RecordModeText, so a name inserted there would
// shift the modes tested below.
constexpr int MODE_MANUAL = 1;
constexpr int MODE_ISO = 2;
constexpr int MODE_EC_GMP = 3;

// Code 0 and unknown codes both read as a plain count. RecordUnitText replaces 0 beforehand for
// classification runs.
const char* UnitText(unsigned nUnit) {
    switch (nUnit) {
        case 1:
            return "/cf";
        case 2:
            return "/m^3";
        case 3:
            return "/L";
        default:
            return "CNT";
    }
}

// The size functions return literals because SizeUmOf remembers them by address; a text built at
// run time would break that. A new size must also enter IsMeasuredSize and MeasuredSizesText.
const char* Ch3SizeText(unsigned nCode) {
    return nCode == 2 ? "0.7um" : "1.0um";
}

// A code not listed, 4 included, gives the channel's default of 2.0um, so the field is never
// empty.
const char* Ch4SizeText(unsigned nCode) {
    switch (nCode) {
        case 3:
            return "1.0um";
        case 5:
            return "2.5um";
        case 6:
            return "3.0um";
        default:
            return "2.0um";
    }
}

const char* Ch5SizeText(unsigned nCode) {
    switch (nCode) {
        case 4:
            return "2.0um";
        case 5:
            return "2.5um";
        case 7:
            return "5.0um";
        default:
            return "3.0um";
    }
}

const char* Ch6SizeText(unsigned nCode) {
    return nCode == 8 ? "10.0um" : "5.0um";
}

// With "--" the reading itself stays unconverted, since DecodeRecord converts for code 1 alone.
const char* TemperatureUnitText(unsigned nCode) {
    return nCode == 0 ? "C" : nCode == 1 ? "F" : "--";
}

// Codes count from 0, so in an ISO run 2 gives "ISO 6". A code past the table falls back to its
// second entry, and a mode without classes gives an empty text that still takes up its field.
const char* ClassText(unsigned nMode, unsigned nCode) {
    static const char* const kIso[] = {"ISO 4", "ISO 5", "ISO 6", "ISO 7", "ISO 8", "ISO 9"};
    static const char* const kGmp[] = {"GMP A", "GMP B", "GMP C", "GMP D"};
    if (nMode == MODE_ISO)
        return nCode < 6 ? kIso[nCode] : "ISO 5";
    if (nMode == MODE_EC_GMP)
        return nCode < 4 ? kGmp[nCode] : "GMP B";
    return "";
}

const char* AirFlowText(unsigned nCode) {
    return nCode == 0 ? "Unidirectional" : nCode == 1 ? "Non-unidirectional" : "";
}

const char* RoomStatusText(unsigned nCode) {
    static const char* const kStatus[] = {"At rest", "In operation", "As built"};
    return nCode < 3 ? kStatus[nCode] : "";
}

struct CDuration {
    unsigned nHours, nMinutes, nSeconds;
};

// The counter may send minutes above 59; the hours then read 1, whatever they were.
CDuration CarryMinutes(unsigned nHours, unsigned nMinutes, unsigned nSeconds) {
    // 0 h 75 min becomes 1 h 15 min.
    if (nMinutes > 59) {
        nHours = 1;
        nMinutes -= 60;
    }
    return {nHours, nMinutes, nSeconds};
}

std::string ClockText(unsigned a, unsigned b, unsigned c, char chSeparator) {
    std::string strText;
    strText.reserve(8);
    AppendInt(strText, a, 2);
    strText.push_back(chSeparator);
    AppendInt(strText, b, 2);
    strText.push_back(chSeparator);
    AppendInt(strText, c, 2);
    return strText;
}

// Temperature and humidity: "----" when the sensor is absent or its reading negative,
// "OFF" when switched off.
std::string SensorText(std::int32_t nBits, double dValue, bool bSwitchedOn) {
    // nBits holds the four raw bytes as a signed integer. A negative float has its top bit set and
    // so reads as a large negative integer: -1.0 is BF800000, or -1082130432. This test comes
    // before the switch, so an absent sensor shows "----" even when switched off.
    if (nBits == -99 || nBits < -50)
        return "----";
    if (!bSwitchedOn)
        return "OFF";
    return FixedText(dValue, 2);
}

}  // namespace

double CCommFuntion::DecodeFloat(unsigned b0, unsigned b1, unsigned b2, unsigned b3) {
    b0 &= 0xFF;
    b1 &= 0xFF;
    b2 &= 0xFF;
    b3 &= 0xFF;
    if ((b0 | b1 | b2 | b3) == 0)
        return 0.0;
    // The exponent is the low seven bits of b0 followed by the top bit of b1. For 41 C8 00 00 it
    // is 2 * 65 + 1 = 131 and the fraction is 72 / 128 = 0.5625, so the value is 1.5625 * 2^4 =
    // 25.
    const int nExponent = 2 * int(b0 % 128) + (b1 >= 128 ? 1 : 0);
    if (nExponent >= 1 && nExponent <= 253) {
        const double dSign = b0 >= 128 ? -1.0 : 1.0;
        const double dFraction = (b1 % 128) / 128.0 + b2 / 32768.0 + b3 / 8388608.0;
        return dSign * std::ldexp(1.0 + dFraction, nExponent - 127);
    }
    // Subnormals, the largest exponents, infinities and NaN: IEEE-754 single precision.
    const std::uint32_t bits = (b0 << 24) | (b1 << 16) | (b2 << 8) | b3;
    float fValue;
    // Copying the bits is the defined way to reread an integer as a float; a pointer cast would
    // break the aliasing rules.
    std::memcpy(&fValue, &bits, sizeof fValue);
    return fValue;
}

// The first two channels have fixed sizes; the other four take their codes from consecutive bytes
// starting at AT_CH3_SIZE. An index outside 0 to 5 is answered as the sixth channel, so callers
// must keep to the range.
const char* ChannelSizeText(int nChannel, const unsigned char* b) {
    switch (nChannel) {
        case 0:
            return "0.3um";
        case 1:
            return "0.5um";
        case 2:
            return Ch3SizeText(ReadByte<AT_CH3_SIZE>(b));
        case 3:
            return Ch4SizeText(ReadByte<AT_CH3_SIZE + 1>(b));
        case 4:
            return Ch5SizeText(ReadByte<AT_CH3_SIZE + 2>(b));
        default:
            return Ch6SizeText(ReadByte<AT_CH3_SIZE + 3>(b));
    }
}

// The comparison is exact, so dSizeUm must be the double nearest to the decimal: 0.3 matches, but
// 0.1 + 0.2 does not.
bool IsMeasuredSize(double dSizeUm) {
    // Every size that ChannelSizeText can give.
    for (const double dSize : {0.3, 0.5, 0.7, 1.0, 2.0, 2.5, 3.0, 5.0, 10.0})
        if (dSizeUm == dSize)
            return true;
    return false;
}

// Must name the same sizes as the list in IsMeasuredSize.
const char* MeasuredSizesText() {
    return "0.3, 0.5, 0.7, 1, 2, 2.5, 3, 5 or 10 µm";
}

const char* RecordUnitText(const unsigned char* b) {
    // A classification run counts per cubic metre even when the counter says "count".
    const unsigned nMode = ReadByte<AT_MODE>(b);
    unsigned nUnit = ReadByte<AT_UNIT>(b);
    // Only code 0 is overridden: an ISO run with unit 0 reads "/m^3", while one with unit 3 keeps
    // "/L".
    if (nUnit == 0 && (nMode == MODE_ISO || nMode == MODE_EC_GMP))
        nUnit = 2;
    return UnitText(nUnit);
}

// Uses the same carry as the duration text, so both agree: 0 h 90 min 30 s becomes 1:30:30, which
// is 5430 seconds.
long long SampleSeconds(const unsigned char* b) {
    const CDuration sample =
        CarryMinutes(ReadByte<AT_SAMPLE_TIME>(b), ReadByte<AT_SAMPLE_TIME + 1>(b),
                     ReadByte<AT_SAMPLE_TIME + 2>(b));
    return (static_cast<long long>(sample.nHours) * 60 + sample.nMinutes) * 60 + sample.nSeconds;
}

namespace {

// A channel's size in µm from its text, parsed once a text and thread: the texts are a dozen
// literals, and a trend reads hundreds of thousands of records.
double SizeUmOf(const char* pszSize) {
    // One table per thread needs no lock. Entries are matched by pointer, so equal literals at
    // different addresses merely take an entry each.
    thread_local std::array<std::pair<const char*, double>, 32> s_parsed{};
    thread_local std::size_t s_nParsed = 0;
    for (std::size_t n = 0; n < s_nParsed; ++n)
        if (s_parsed[n].first == pszSize)
            return s_parsed[n].second;
    const double dSize = DoubleFromText(pszSize);
    // Once the table is full, further texts are parsed on each call; the result is the same, only
    // slower.
    if (s_nParsed < s_parsed.size())
        s_parsed[s_nParsed++] = {pszSize, dSize};
    return dSize;
}

}  // namespace

// Date and clock are copied as received, without a calendar check, so a month of 24 comes through.
// The record store is not touched.
CRecordSample ReadRecordSample(const CRecordBlock& block) {
    const unsigned char* b = block.data();
    CRecordSample sample;
    sample.nLocation = static_cast<int>(ReadBE16<AT_LOCATION>(b));
    sample.nYear = 2000 + static_cast<int>(ReadByte<AT_DATE>(b));
    sample.nMonth = static_cast<int>(ReadByte<AT_DATE + 1>(b));
    sample.nDay = static_cast<int>(ReadByte<AT_DATE + 2>(b));
    sample.nHour = static_cast<int>(ReadByte<AT_CLOCK>(b));
    sample.nMinute = static_cast<int>(ReadByte<AT_CLOCK + 1>(b));
    sample.nSecond = static_cast<int>(ReadByte<AT_CLOCK + 2>(b));
    // Duration and unit must be set before the channel loop, which converts every count with them.
    sample.nSeconds = SampleSeconds(b);
    sample.pszUnit = RecordUnitText(b);
    const std::int32_t raw[CHANNELS] = {
        ReadBE32<AT_CH1_COUNT>(b),      ReadBE32<AT_CH1_COUNT + 4>(b),
        ReadBE32<AT_CH1_COUNT + 8>(b),  ReadBE32<AT_CH1_COUNT + 12>(b),
        ReadBE32<AT_CH1_COUNT + 16>(b), ReadBE32<AT_CH1_COUNT + 20>(b)};
    for (int k = 0; k < CHANNELS; ++k) {
        const auto nK = static_cast<std::size_t>(k);
        sample.sizesUm[nK] = SizeUmOf(ChannelSizeText(k, b));
        // The list's value: rounded as FixedText(v, 0) rounds, a tie to the even neighbour.
        const double dShown = std::nearbyint(ShownValue(raw[k], sample.pszUnit, sample.nSeconds));
        // Converting the rounded value keeps the result in step with the list: 12.5 per litre is
        // shown as 12 and so becomes 12,000 per cubic metre, not 12,500.
        sample.perCubicMetre[nK] = ShownPerCubicMetre(dShown, sample.pszUnit, sample.nSeconds);
    }
    return sample;
}

// Fills one store slot from a block of RECORD_SIZE bytes. A bad slot or null block returns false
// before anything is written. Each push_back lands on the next CRecordField number, so adding,
// dropping or reordering one shifts every field after it.
bool CCommFuntion::DecodeRecord(int nSlot, const unsigned char* b) {
    if (nSlot < 0 || nSlot >= MAX_RECORDS || b == nullptr)
        return false;

    CRecordFields& fields = g_RecordFields[nSlot];
    // Fields are appended, so a slot decoded again must start empty or the new texts would follow
    // the old ones.
    fields.clear();
    const unsigned nMode = ReadByte<AT_MODE>(b);
    const bool bClassMode = nMode == MODE_ISO || nMode == MODE_EC_GMP;
    const bool bFlagged = ReadByte<AT_RUN_FLAG>(b) == 1;
    // A record's texts take about 250 bytes (400 with its run's statistics): one allocation.
    fields.reserve(bFlagged ? FLAGGED_FIELD_COUNT : PLAIN_FIELD_COUNT, bFlagged ? 448 : 256);

    fields.push_back(IntText(ReadBE32<AT_SERIAL>(b), 7));
    fields.push_back(RecordModeText(nMode));
    std::string strPair = IntText(ReadByte<AT_PAIR_FIRST>(b));
    strPair.push_back(',');
    AppendInt(strPair, ReadByte<AT_PAIR_SECOND>(b));
    fields.push_back(std::move(strPair));
    // Outside the classification modes the total is given as 1, whatever the block's bytes say.
    fields.push_back(bClassMode ? IntText(ReadBE16<AT_TOTAL_LOCATIONS>(b)) : "1");
    fields.push_back(IntText(ReadBE16<AT_LOCATION>(b)));
    fields.push_back(nMode == MODE_MANUAL ? "1" : IntText(ReadBE16<AT_TOTAL_CYCLES>(b)));
    fields.push_back(nMode == MODE_MANUAL ? "1" : IntText(ReadBE16<AT_CYCLE>(b)));

    std::string strDate = "20";
    strDate +=
        ClockText(ReadByte<AT_DATE>(b), ReadByte<AT_DATE + 1>(b), ReadByte<AT_DATE + 2>(b), '/');
    fields.push_back(std::move(strDate));
    fields.push_back(ClockText(ReadByte<AT_CLOCK>(b), ReadByte<AT_CLOCK + 1>(b),
                               ReadByte<AT_CLOCK + 2>(b), ':'));
    const CDuration sample =
        CarryMinutes(ReadByte<AT_SAMPLE_TIME>(b), ReadByte<AT_SAMPLE_TIME + 1>(b),
                     ReadByte<AT_SAMPLE_TIME + 2>(b));
    const CDuration interval = CarryMinutes(ReadByte<AT_INTERVAL>(b), ReadByte<AT_INTERVAL + 1>(b),
                                            ReadByte<AT_INTERVAL + 2>(b));
    fields.push_back(ClockText(sample.nHours, sample.nMinutes, sample.nSeconds, ':'));
    fields.push_back(ClockText(interval.nHours, interval.nMinutes, interval.nSeconds, ':'));

    const char* pszUnit = RecordUnitText(b);
    fields.push_back(pszUnit);
    for (int k = 0; k < CHANNELS; ++k)
        fields.push_back(ChannelSizeText(k, b));

    // Bit 0 switches temperature and bit 1 humidity; the value 2 therefore shows humidity and
    // turns temperature to "OFF".
    const unsigned nSwitches = ReadByte<AT_SENSOR_SWITCHES>(b);
    const unsigned nTemperatureUnit = ReadByte<AT_TEMPERATURE_UNIT>(b);
    fields.push_back(IntText(nSwitches));
    fields.push_back(TemperatureUnitText(nTemperatureUnit));
    fields.push_back(ClassText(nMode, ReadByte<AT_CLASS>(b)));
    fields.push_back(IntText(ReadBE16<AT_ROOM_AREA>(b)));
    fields.push_back(IntText(ReadBE16<AT_MIN_LOCATIONS>(b)));
    fields.push_back(IntText(ReadBE16<AT_MIN_CYCLES>(b)));
    fields.push_back(AirFlowText(ReadByte<AT_AIR_FLOW>(b)));
    fields.push_back(RoomStatusText(ReadByte<AT_ROOM_STATUS>(b)));
    fields.push_back(IntText(ReadByte<AT_ALARM_SWITCHES>(b)));
    fields.push_back(IntText(ReadBE32<AT_CH1_ALARM_LIMIT>(b)));
    fields.push_back(IntText(ReadBE32<AT_CH1_ALARM_LIMIT + 4>(b)));
    fields.push_back(IntText(ReadBE32<AT_CH1_ALARM_LIMIT + 8>(b)));
    fields.push_back(IntText(ReadBE32<AT_CH1_ALARM_LIMIT + 12>(b)));
    fields.push_back(IntText(ReadBE32<AT_CH1_ALARM_LIMIT + 16>(b)));
    fields.push_back(IntText(ReadBE32<AT_CH1_ALARM_LIMIT + 20>(b)));

    const unsigned nSensorStatus = ReadByte<AT_SENSOR_STATUS>(b);
    fields.push_back(IntText(nSensorStatus));
    // A status above 3 replaces the flow by dashes; the status itself is stored either way.
    fields.push_back(
        nSensorStatus <= 3
            ? FixedText(DecodeFloat(b[AT_FLOW], b[AT_FLOW + 1], b[AT_FLOW + 2], b[AT_FLOW + 3]), 3)
            : "----");

    double dTemperature = DecodeFloat(b[AT_TEMPERATURE], b[AT_TEMPERATURE + 1],
                                      b[AT_TEMPERATURE + 2], b[AT_TEMPERATURE + 3]);
    // 25 C becomes 77 F. SensorText still judges the sign by the raw Celsius bytes, so -10 C shows
    // "----" rather than 14.
    if (nTemperatureUnit == 1)
        dTemperature = dTemperature * 9 / 5 + 32;
    fields.push_back(SensorText(ReadBE32<AT_TEMPERATURE>(b), dTemperature, (nSwitches & 1) != 0));
    fields.push_back(SensorText(
        ReadBE32<AT_HUMIDITY>(b),
        DecodeFloat(b[AT_HUMIDITY], b[AT_HUMIDITY + 1], b[AT_HUMIDITY + 2], b[AT_HUMIDITY + 3]),
        (nSwitches & 2) != 0));

    const long long nSeconds =
        (static_cast<long long>(sample.nHours) * 60 + sample.nMinutes) * 60 + sample.nSeconds;
    // The unconverted counts are kept beside the texts, because the shown values are rounded and
    // may be in another unit.
    CChannelCounts& raw = g_RawCounts[nSlot];
    raw = {ReadBE32<AT_CH1_COUNT>(b),      ReadBE32<AT_CH1_COUNT + 4>(b),
           ReadBE32<AT_CH1_COUNT + 8>(b),  ReadBE32<AT_CH1_COUNT + 12>(b),
           ReadBE32<AT_CH1_COUNT + 16>(b), ReadBE32<AT_CH1_COUNT + 20>(b)};
    for (int k = 0; k < CHANNELS; ++k)
        fields.push_back(FixedText(ShownValue(raw[k], pszUnit, nSeconds), 0));

    // This is field 43, the last of a plain record. The byte is stored as received, but only the
    // value 1 adds the statistics.
    fields.push_back(IntText(ReadByte<AT_RUN_FLAG>(b)));
    if (bFlagged) {
        // Set for flagged records only; the other slots rely on ClearRecordNumbers having zeroed
        // their state at the start of the download.
        g_StatsRowState[nSlot] = STATS_FOLDED;
        // The averages, deviations and limits take fields 44 to 61, so they must all be in place
        // before the next push for it to land on FIELD_BYTE180, 62.
        ComputeRunStatistics(nSlot, b);
        fields.push_back(IntText(ReadByte<AT_BYTE180>(b)));
    }
    // True means that the slot was filled, not that the values are plausible.
    return true;
}
