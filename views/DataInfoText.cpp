// VexloSoft — what the Data Info dialog shows for a record.
#include "views/DataInfoText.h"

#include "device/RecordFields.h"
#include "device/RecordStore.h"
#include "device/SensorStatus.h"
#include "device/TextFormat.h"
#include "views/RecordListText.h"

namespace {

// Turns one slot of the global record store into display strings, then, if wanted, into plain
// text. DataInfoContent does all the reading and choosing; DataInfoText works from the finished
// structure alone and never looks at the store. AddLine joins a label and a value and cuts
// trailing spaces, so an empty value gives "Model :" with nothing after the colon.
void AddLine(std::string& strOut, const std::string& strLabel, const std::string& strValue) {
    std::string strLine = strLabel + " " + strValue;
    const std::size_t nEnd = strLine.find_last_not_of(' ');
    strLine.resize(nEnd == std::string::npos ? 0 : nEnd + 1);
    strOut += strLine;
    strOut += '\n';
}

}  // namespace

CDataInfoContent DataInfoContent(int nRecord, const std::string& strModelText) {
    CDataInfoContent content;
    // The fields below are read by index without further checks, so this test must stay ahead of
    // them.
    if (nRecord < 0 || !SlotHasFields(nRecord, PLAIN_FIELD_COUNT)) {
        content.strTitle = "Data Info.";
        return content;
    }
    const CRecordFields& f = g_RecordFields[nRecord];
    content.strModel = strModelText;
    content.strSerial = f[FIELD_SERIAL];
    const std::string_view strMode = f[FIELD_MODE];
    // In other modes these six values stay empty and the dialog shows blanks. The unit is appended
    // to the field as it is: "25" becomes "25(m2)".
    if (strMode == "EC GMP" || strMode == "ISO") {
        content.strCleanLevel = f[FIELD_CLASS_LEVEL];
        content.strRoomArea = std::string(f[FIELD_ROOM_AREA]) + "(m2)";
        content.strRoomStatus = f[FIELD_ROOM_STATUS];
        content.strAirFlow = f[FIELD_AIR_FLOW];
        content.strMinLocations = f[FIELD_MIN_LOCATIONS];
        content.strMinCycles = f[FIELD_MIN_CYCLE];
    }
    for (int ch = 0; ch < 6; ++ch) {
        content.sizes[ch] = f[FIELD_CH1_SIZE + ch];
        // Channels count from 1 here but from 0 in the arrays: ch = 2 asks about channel 3 and
        // reads the third limit field. A channel whose alarm is off keeps an empty limit. The size
        // and limit fields must each be six in a row.
        if (ChannelAlarmEnabled(nRecord, ch + 1))
            content.limits[ch] = f[FIELD_CH1_ALARM_LIMIT + ch];
    }
    content.strSamplingUnit = f[FIELD_UNIT];
    // A reading that is exactly one of these two texts has no value, so its unit is shown as "--".
    const auto Absent = [](std::string_view strReading) {
        return strReading == "----" || strReading == "OFF";
    };
    content.strTemperatureUnit = Absent(f[FIELD_TEMPERATURE]) ? "--" : f[FIELD_TEMPERATURE_UNIT];
    content.strHumidityUnit = Absent(f[FIELD_HUMIDITY]) ? "--" : "RH%";
    content.strError = SensorStatusText(IntFromText(f[FIELD_SENSOR_STATUS]), "\n");
    // The index counts from 0 and the title from 1: nRecord 4 of 120 gives "Data Info. Record :
    // 5/120".
    content.strTitle =
        "Data Info. Record : " + IntText(nRecord + 1) + "/" + IntText(g_nRecordCount);
    return content;
}

// Empty values keep their lines, so the text without an error has 29 lines: the title, 5 group
// titles and 23 values. An empty error text adds no line.
std::string DataInfoText(const CDataInfoContent& c) {
    std::string strOut = c.strTitle + "\n";
    strOut += "Instrument Info.\n";
    AddLine(strOut, "Model :", c.strModel);
    AddLine(strOut, "Serial Number :", c.strSerial);
    strOut += "Particle Sizes\n";
    for (int ch = 0; ch < 6; ++ch)
        AddLine(strOut, "CH" + IntText(ch + 1) + " :", c.sizes[ch]);
    strOut += "Alarm limit\n";
    for (int ch = 0; ch < 6; ++ch)
        AddLine(strOut, "CH" + IntText(ch + 1) + " :", c.limits[ch]);
    strOut += "ISO 14644-1\n";
    AddLine(strOut, "Clean Level :", c.strCleanLevel);
    AddLine(strOut, "Min. Locations :", c.strMinLocations);
    AddLine(strOut, "Min. Cycles :", c.strMinCycles);
    AddLine(strOut, "Room Area :", c.strRoomArea);
    AddLine(strOut, "Room Status :", c.strRoomStatus);
    AddLine(strOut, "Air Flow :", c.strAirFlow);
    strOut += "Units\n";
    AddLine(strOut, "Sampling Unit :", c.strSamplingUnit);
    AddLine(strOut, "Temperature :", c.strTemperatureUnit);
    AddLine(strOut, "Relative Humidity :", c.strHumidityUnit);
    if (!c.strError.empty())
        strOut += c.strError + "\n";
    return strOut;
}
