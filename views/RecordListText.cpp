// VexloSoft — what the record list shows: headings, cell texts and images, the alarm rule.
#include "views/RecordListText.h"

#include <charconv>
#include <cstdlib>

#include "device/RecordFields.h"
#include "device/RecordStore.h"
#include "device/TextFormat.h"

namespace {

// Turns stored fields and per-channel arrays into the texts of the list and decides which channels
// are in alarm. RecordCellText serves record rows and StatsCellText the five rows under them; both
// read fields through Field, which answers with an empty string for a missing one. Long numbers
// switch to ScientificText so that they fit their columns. The heading and width tables share the
// column index and must keep the same order.
const char* const kHeadings[LIST_COLUMNS] = {
    "Record",        "Date & Time",   "Mode",        "Location",    "Cycle",
    "Interval Time", "Sampling Time", "Ch1        ", "Ch2        ", "Ch3        ",
    "Ch4        ",   "Ch5        ",   "Ch6        ", "Temp.   ",    "Humidity  "};
const int kWidths[LIST_COLUMNS] = {56, 120, 78, 68, 68, 100, 100, 80, 80, 80, 80, 80, 80, 60, 60};
const char* const kStatsLabels[LIST_STATS_ROWS] = {"MAX", "MIN", "AVG", "SD", "95%UCL"};

// A negative nField turns into a huge unsigned number in the comparison and is refused like one
// past the end.
std::string Field(int nRecord, int nField) {
    if (nRecord < 0 || nRecord >= MAX_RECORDS)
        return {};
    const CRecordFields& fields = g_RecordFields[nRecord];
    return static_cast<std::size_t>(nField) < fields.size() ? std::string(fields[nField])
                                                            : std::string();
}

std::string ChannelText(const std::string& strField) {
    // The length of the stored text decides, not its value: "12345678" stays as it is, while
    // "123456789" becomes "1.235E+008".
    return strField.size() > 8 ? ScientificText(DoubleFromText(strField)) : strField;
}

std::string StatisticValueText(double v) {
    std::string strText = FixedText(v, 0);
    return strText.size() > 10 ? ScientificText(v) : strText;
}

std::string StatisticFieldText(const std::string& strField) {
    // The placeholder must pass through unchanged, as converting it to a number would lose it.
    if (strField == "----")
        return strField;
    const double v = DoubleFromText(strField);
    std::string strText = FixedText(v, 1);
    // The point and the decimal count towards the limit: "12345678.9" has 10 characters and stays,
    // one digit more turns to scientific form.
    return strText.size() > 10 ? ScientificText(v) : strText;
}

}  // namespace

const char* ListHeading(int nColumn) {
    return nColumn >= 0 && nColumn < LIST_COLUMNS ? kHeadings[nColumn] : "";
}

bool ListColumnRightAligned(int nColumn) {
    // Includes temperature and humidity, which follow the channels.
    return nColumn >= LIST_CHANNEL_COLUMN;
}

int ListColumnWidth(int nColumn) {
    return nColumn >= 0 && nColumn < LIST_COLUMNS ? kWidths[nColumn] : 0;
}

std::string ScientificText(double v) {
    char szText[64];
    auto [end, ec] =
        std::to_chars(szText, szText + sizeof szText, v, std::chars_format::scientific, 3);
    if (ec != std::errc())
        return "";
    // to_chars writes no terminating zero, so the string must be bounded by end.
    std::string strText(szText, end);  // "1.235e+09"
    const std::size_t nE = strText.find('e');
    if (nE == std::string::npos)
        return strText;  // inf, nan
    // Skips the 'e' and the sign to reach the digits. For 1234567890 the text is "1.235e+09": "09"
    // is padded to "009", and the parts join up as "1.235E+009".
    std::string strDigits = strText.substr(nE + 2);
    if (strDigits.size() < 3)
        strDigits.insert(0, 3 - strDigits.size(), '0');
    return strText.substr(0, nE) + "E" + strText[nE + 1] + strDigits;
}

bool ChannelAlarmEnabled(int nRecord, int nChannel) {
    if (nRecord < 0 || nRecord >= MAX_RECORDS || nChannel < 1 || nChannel > 6)
        return false;
    const long long nMask = IntFromText(Field(nRecord, FIELD_ALARM_SWITCHES)) & 0xFF;
    // BEEP with no alarm switched on still watches Ch1.
    if (nChannel == 1 && nMask == 0 && Field(nRecord, FIELD_MODE) == "BEEP")
        return true;
    // A mask of 5 is binary 101 and switches on channels 1 and 3.
    return (nMask & (1LL << (nChannel - 1))) != 0;
}

bool ChannelAlarm(int nRecord, int nChannel) {
    if (!ChannelAlarmEnabled(nRecord, nChannel))
        return false;
    // The count must exceed the limit; an equal count raises no alarm. The arrays can be indexed
    // directly because ChannelAlarmEnabled has already refused records and channels out of range.
    return g_RawCounts[nRecord][nChannel - 1] >
           IntFromText(Field(nRecord, FIELD_CH1_ALARM_LIMIT + nChannel - 1));
}

std::string RecordCellText(int nRecord, int nColumn) {
    const auto F = [nRecord](int nField) { return Field(nRecord, nField); };
    switch (nColumn) {
        case 0:
            // CRecordList::RecordOfRow and the view's range selection read this number back, so it
            // must stay parseable and count from 1.
            return " " + IntText(nRecord + 1, 4);
        case 1:
            return F(FIELD_SAMPLING_DATE) + "  " + F(FIELD_SAMPLING_CLOCK);
        case 2:
            return F(FIELD_MODE);
        case 3:
            // Only these two modes show the total, as in "2/5"; others show the location alone.
            if (F(FIELD_MODE) == "ISO" || F(FIELD_MODE) == "EC GMP")
                return F(FIELD_LOCATION) + "/" + F(FIELD_TOTAL_LOCATION);
            return F(FIELD_LOCATION);
        case 4:
            return F(FIELD_CYCLE) + "/" + F(FIELD_TOTAL_CYCLE);
        case 5:
            return F(FIELD_INTERVAL);
        case 6:
            return F(FIELD_SAMPLING_DURATION);
        case 13:
            return F(FIELD_TEMPERATURE);
        case 14:
            return F(FIELD_HUMIDITY);
        default:
            if (nColumn >= LIST_CHANNEL_COLUMN && nColumn < LIST_CHANNEL_COLUMN + 6)
                return ChannelText(F(FIELD_CH1_DATA + nColumn - LIST_CHANNEL_COLUMN));
            return "";
    }
}

std::string StatsCellText(int nRecord, int nStat, int nColumn) {
    // Comes before the other checks so that a statistic row always carries its record's number,
    // which ties it to that record.
    if (nColumn == 0)
        return RecordCellText(nRecord, 0);
    if (nStat < 0 || nStat >= LIST_STATS_ROWS)
        return "";
    if (nColumn == 6)
        return kStatsLabels[nStat];
    // Leaves the remaining columns empty. The view relies on an empty column 1 to tell a statistic
    // row from a record row.
    if (nColumn < LIST_CHANNEL_COLUMN || nColumn >= LIST_CHANNEL_COLUMN + 6)
        return "";
    // Field checks the record itself, but the maximum and minimum arrays are indexed directly and
    // need this guard.
    if (nRecord < 0 || nRecord >= MAX_RECORDS)
        return "";
    const int ch = nColumn - LIST_CHANNEL_COLUMN;
    switch (nStat) {
        case 0:
            return StatisticValueText(g_ChannelMax[nRecord][ch]);
        case 1:
            return StatisticValueText(g_ChannelMin[nRecord][ch]);
        case 2:
            return StatisticFieldText(Field(nRecord, FIELD_CH1_AVG + ch));
        case 3:
            return StatisticFieldText(Field(nRecord, FIELD_CH1_SD + ch));
        default:
            return StatisticFieldText(Field(nRecord, FIELD_CH1_UCL + ch));
    }
}
