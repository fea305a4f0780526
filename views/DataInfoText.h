// VexloSoft — what the Data Info dialog shows for a record.
#pragma once

#include <string>

struct CDataInfoContent {
    std::string strTitle;
    std::string strModel, strSerial;
    std::string sizes[6];
    std::string limits[6];
    std::string strCleanLevel, strMinLocations, strMinCycles;
    std::string strRoomArea, strRoomStatus, strAirFlow;
    std::string strSamplingUnit, strTemperatureUnit, strHumidityUnit;
    std::string strError;  // lines joined by "\n"
};

// Record nRecord (0-based) of the store, or every value empty and the title "Data Info." for
// a negative index or a slot without its fields.
CDataInfoContent DataInfoContent(int nRecord, const std::string& strModelText = "K508");

// The dialog as text: title, then each group's title and its "label value" lines in the
// dialog's order, then the error text's lines.
std::string DataInfoText(const CDataInfoContent& content);
