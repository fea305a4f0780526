// VexloSoft — the CSV export of downloaded records.
#include "document/CsvExport.h"

#include <algorithm>

#include "device/AtomicFile.h"
#include "device/RecordFields.h"
#include "device/RecordStore.h"
#include "device/TextFormat.h"

namespace {

// Turns the downloaded records in g_RecordFields into CSV text, either as one string or in pieces
// handed to the atomic file writer. Both ways put a header built from slot 0 first and then one
// line per slot, made by the same helpers, and both cut the last slot to MAX_RECORDS - 1. A record
// that lacks a needed field ends the export with false. The records are read straight from the
// shared store, so they must not change while an export runs.
const char* const MODEL_TEXT = "K508";
const char* const CSV_COLUMNS =
    "Record,Sampling Date,Sampling Time,Mode,Location #/Total Location,Cycle #/Total Cycle,"
    "Interval Time,Sampling Time,Sampling Unit,Ch1 Data,Ch2 Data,Ch3 Data,Ch4 Data,Ch5 Data,"
    "Ch6 Data,Ch1 Alarm Limit,Ch2 Alarm Limit,Ch3 Alarm Limit,Ch4 Alarm Limit,Ch5 Alarm Limit,"
    "Ch6 Alarm Limit,Temperature,Humidity,Sensor Status,ISO/GMP Flag,Class Level,Room Area,"
    "Room Status,Min Locations,Min Cycle,Air Flow,Ch1 AVG,Ch2 AVG,Ch3 AVG,Ch4 AVG,Ch5 AVG,"
    "Ch6 AVG,Ch1 SD,Ch2 SD,Ch3 SD,Ch4 SD,Ch5 SD,Ch6 SD,Ch1 95% UCL,Ch2 95% UCL,Ch3 95% UCL,"
    "Ch4 95% UCL,Ch5 95% UCL,Ch6 95% UCL";
const char* const EOL = "\r\n";
// Bytes assumed per line, used just to reserve memory: a longer line makes the string grow.
constexpr std::size_t LINE_ESTIMATE = 200;
const char* const INCOMPLETE = "a record of the range has not been downloaded completely";

// Reads slot 0 even when the exported range starts later. The highest index used is FIELD_CH1_SIZE
// + 5, hence the check for FIELD_CH1_SIZE + 6 fields.
bool AppendHeader(std::string& strOut) {
    if (!SlotHasFields(0, FIELD_CH1_SIZE + 6))
        return false;
    const CRecordFields& first = g_RecordFields[0];
    strOut += "Model: ";
    strOut += MODEL_TEXT;
    strOut += "Sampling Records";
    strOut += EOL;
    strOut += "Sereal Number: ";
    strOut += first[FIELD_SERIAL];
    strOut += EOL;
    strOut += "Channel Size:,Ch1,Ch2,Ch3,Ch4,Ch5,Ch6";
    strOut += EOL;
    // A blank first cell puts the sizes under Ch1 to Ch6.
    strOut += ' ';
    for (int ch = 0; ch < 6; ++ch) {
        strOut += ',';
        strOut += first[FIELD_CH1_SIZE + ch];
    }
    strOut += EOL;
    strOut += EOL;
    strOut += CSV_COLUMNS;
    strOut += EOL;
    return true;
}

void AppendField(std::string& strOut, std::string_view strField) {
    strOut += ',';
    strOut += strField;
}

// Both size checks come before the first append, so a refused record leaves strOut as it was.
// Lines without a run end stop after Sensor Status.
bool AppendRecordLine(std::string& strOut, int nSlot) {
    if (!SlotHasFields(nSlot, PLAIN_FIELD_COUNT))
        return false;
    const CRecordFields& f = g_RecordFields[nSlot];
    const bool bRunEnd = IntFromText(f[FIELD_RUN_FLAG]) == 1;
    if (bRunEnd && f.size() < static_cast<std::size_t>(FIELD_CH1_UCL + 6))
        return false;

    AppendInt(strOut, nSlot + 1, 4);
    AppendField(strOut, f[FIELD_SAMPLING_DATE]);
    AppendField(strOut, f[FIELD_SAMPLING_CLOCK]);
    AppendField(strOut, f[FIELD_MODE]);
    // The apostrophe keeps a spreadsheet from reading "3/5" as a date.
    strOut += ",'";
    strOut += f[FIELD_LOCATION];
    // Location 3 of 5 gives '3/5 in these two modes and '3 in the others.
    if (f[FIELD_MODE] == "ISO" || f[FIELD_MODE] == "EC GMP") {
        strOut += '/';
        strOut += f[FIELD_TOTAL_LOCATION];
    }
    strOut += ",'";
    strOut += f[FIELD_CYCLE];
    strOut += '/';
    strOut += f[FIELD_TOTAL_CYCLE];
    AppendField(strOut, f[FIELD_INTERVAL]);
    AppendField(strOut, f[FIELD_SAMPLING_DURATION]);
    AppendField(strOut, f[FIELD_UNIT]);
    for (int ch = 0; ch < 6; ++ch)
        AppendField(strOut, f[FIELD_CH1_DATA + ch]);
    for (int ch = 0; ch < 6; ++ch)
        AppendField(strOut, f[FIELD_CH1_ALARM_LIMIT + ch]);
    AppendField(strOut, f[FIELD_TEMPERATURE]);
    AppendField(strOut, f[FIELD_HUMIDITY]);
    AppendField(strOut, SensorStatusText(IntFromText(f[FIELD_SENSOR_STATUS])));
    if (bRunEnd) {
        strOut += ",1";
        AppendField(strOut, f[FIELD_CLASS_LEVEL]);
        AppendField(strOut, f[FIELD_ROOM_AREA]);
        AppendField(strOut, f[FIELD_ROOM_STATUS]);
        AppendField(strOut, f[FIELD_MIN_LOCATIONS]);
        AppendField(strOut, f[FIELD_MIN_CYCLE]);
        AppendField(strOut, f[FIELD_AIR_FLOW]);
        // One loop writes averages, deviations and limits, so these field groups must stay
        // adjacent and in the order of CSV_COLUMNS.
        for (int n = FIELD_CH1_AVG; n < FIELD_CH1_UCL + 6; ++n)
            AppendField(strOut, f[n]);
    }
    strOut += EOL;
    return true;
}

}  // namespace

// std::tm counts years from 1900 and months from 0: tm_year 124 and tm_mon 2 on the 5th at
// 09:07:02 give 20240305090702. The name has no suffix.
std::string ProposedCsvFileName(const std::tm& localTime) {
    const long long parts[] = {localTime.tm_year + 1900LL, localTime.tm_mon + 1LL,
                               localTime.tm_mday,          localTime.tm_hour,
                               localTime.tm_min,           localTime.tm_sec};
    std::string strName;
    for (long long nPart : parts)
        AppendInt(strName, nPart, 2);
    return strName;
}

// After false, strOut can hold the header and the lines before the failing record. A last slot
// below the first gives the header alone.
bool BuildCsvText(int nFirstSlot, int nLastSlot, std::string& strOut) {
    strOut.clear();
    if (nFirstSlot < 0)
        return false;
    const int nEnd = std::min(nLastSlot, MAX_RECORDS - 1);
    // The test keeps a negative difference out of the unsigned cast. Slots 0 to 9 reserve 200 * 17
    // = 3400 bytes, the extra 8 lines covering the header.
    if (nEnd >= nFirstSlot)
        strOut.reserve(LINE_ESTIMATE * static_cast<std::size_t>(nEnd - nFirstSlot + 8));
    if (!AppendHeader(strOut))
        return false;
    for (int nSlot = nFirstSlot; nSlot <= nEnd; ++nSlot) {
        if (!AppendRecordLine(strOut, nSlot))
            return false;
    }
    return true;
}

bool WriteCsvFile(int nFirstSlot, const std::string& strPath, int nLastSlot,
                  std::string* pstrError) {
    // Written a few hundred lines at a time: a full counter's file never lies in memory whole.
    constexpr int LINES_PER_PIECE = 256;
    const int nEnd = std::min(nLastSlot, MAX_RECORDS - 1);
    int nNext = nFirstSlot;
    bool bHeader = true;
    std::string strError;
    const bool bWritten = WriteFileAtomically(
        strPath,
        [&](std::string& strChunk, bool& bLast, std::string& strContentError) {
            if (bHeader) {
                bHeader = false;
                if (nFirstSlot < 0 || !AppendHeader(strChunk)) {
                    strContentError = INCOMPLETE;
                    return false;
                }
            }
            strChunk.reserve(LINE_ESTIMATE * LINES_PER_PIECE);
            // nNext outlives the call, so the next piece goes on where this one ended: 600 records
            // make pieces of 256, 256 and 88 lines.
            for (int n = 0; n < LINES_PER_PIECE && nNext <= nEnd; ++n, ++nNext) {
                if (!AppendRecordLine(strChunk, nNext)) {
                    strContentError = INCOMPLETE;
                    return false;
                }
            }
            // Set together with the last line: exactly 256 records need no second, empty piece.
            bLast = nNext > nEnd;
            return true;
        },
        strError);
    if (!bWritten && pstrError != nullptr)
        *pstrError = strError;
    return bWritten;
}
