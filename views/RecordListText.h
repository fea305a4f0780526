// VexloSoft — what the record list shows: headings, cell texts and images, the alarm rule.
#pragma once

#include <string>

constexpr int LIST_COLUMNS = 15;
constexpr int LIST_CHANNEL_COLUMN = 7;  // Ch1; Ch6 is column 12
constexpr int LIST_STATS_ROWS = 5;      // MAX, MIN, AVG, SD, 95%UCL

// Row images of the list.
enum CListImage : int {
    LIST_IMAGE_NONE = -1,
    LIST_IMAGE_UNFOLDED = 0,  // minus: statistic rows shown
    LIST_IMAGE_FOLDED = 1,    // plus: statistic rows hidden
    LIST_IMAGE_RECORD = 4,    // hash, column 0 of every row
    LIST_IMAGE_ALARM = 5,     // channel count above its alarm limit
};

const char* ListHeading(int nColumn);
// Column alignment: -1 left... only centre (0) and right (1) are used.
bool ListColumnRightAligned(int nColumn);
int ListColumnWidth(int nColumn);

// "%4.3E" with the exponent written in three digits, as in 1.235E+009.
std::string ScientificText(double v);

// The cells of record row nRecord (0-based); the record must have its 44 fields.
std::string RecordCellText(int nRecord, int nColumn);
// The cells of statistic row nStat (0 MAX to 4 95%UCL) under record nRecord.
std::string StatsCellText(int nRecord, int nStat, int nColumn);
// Channel nChannel (1 to 6) has its alarm switched on: bit nChannel - 1 of the low eight bits
// of field 26, and Ch1 also when those bits are all 0 in mode "BEEP".
bool ChannelAlarmEnabled(int nRecord, int nChannel);
// The channel's alarm is on and its raw count is above its limit.
bool ChannelAlarm(int nRecord, int nChannel);
