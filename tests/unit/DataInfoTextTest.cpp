// VexloSoft tests — what the Data Info dialog shows for a record.
#include "TestSupport.h"
#include "views/DataInfoText.h"

using DataInfo = CStoreTest;

// DataInfoContent takes a slot from 0 and reads the global record store, so each test fills the
// store before asking. A slot of -1 and a slot without a record both give the bare title and no
// error.
TEST_F(DataInfo, NoRecordShowsNothing) {
    const CDataInfoContent content = DataInfoContent(-1);
    EXPECT_EQ(content.strTitle, "Data Info.");
    EXPECT_EQ(content.strModel, "");
    EXPECT_EQ(content.sizes[0], "");
    EXPECT_EQ(DataInfoContent(3).strTitle, "Data Info.") << "an empty slot is no record";
}

TEST_F(DataInfo, TitleCountsFromOneOfAll) {
    DecodeIntoStore(std::vector<CSimRecord>(120));
    const CDataInfoContent content = DataInfoContent(4);
    // Slot 4 is shown as record 5; the total is the number of records in the store.
    EXPECT_EQ(content.strTitle, "Data Info. Record : 5/120");
    EXPECT_EQ(content.strModel, "K508");
    EXPECT_EQ(content.strSerial, "1234567");
    EXPECT_EQ(content.sizes[0], "0.3um");
    EXPECT_EQ(content.sizes[5], "10.0um");
}

TEST_F(DataInfo, ClassificationFieldsOnlyForIsoAndGmp) {
    // The class fields are set in every mode, so a blank can only come from the mode. The same
    // class value 2 reads "ISO 6" in mode 2 and "GMP C" in mode 3.
    for (unsigned nMode : {0u, 2u, 3u, 4u}) {
        ResetRecordStore();
        CSimRecord r;
        r.nMode = nMode;
        r.nClass = 2;
        r.nRoomArea = 30;
        r.nMinLocations = 4;
        r.nMinCycles = 2;
        r.nRoomStatus = 1;
        r.nAirFlow = 0;
        DecodeIntoStore({r});
        const CDataInfoContent c = DataInfoContent(0);
        const bool bClass = nMode == 2 || nMode == 3;
        EXPECT_EQ(c.strRoomArea, bClass ? "30(m2)" : "") << nMode;
        EXPECT_EQ(c.strCleanLevel, nMode == 2 ? "ISO 6" : nMode == 3 ? "GMP C" : "") << nMode;
        EXPECT_EQ(c.strMinLocations, bClass ? "4" : "") << nMode;
        EXPECT_EQ(c.strMinCycles, bClass ? "2" : "") << nMode;
        EXPECT_EQ(c.strRoomStatus, bClass ? "In operation" : "") << nMode;
        EXPECT_EQ(c.strAirFlow, bClass ? "Unidirectional" : "") << nMode;
    }
}

TEST_F(DataInfo, AlarmLimitsFollowTheSwitches) {
    struct Case {
        unsigned nMode, nMask;
        const char* pszShown;  // channels whose limit shows
    } const kCases[] = {{4, 0, "1"}, {0, 0, ""}, {0, 63, "123456"}, {4, 2, "2"}, {0, 0x120, "6"}};
    for (const Case& c : kCases) {
        ResetRecordStore();
        CSimRecord r;
        r.nMode = c.nMode;
        // The record keeps the switches in eight bits: 0x120 becomes 0x20, which is bit 5 and so
        // channel 6.
        r.nAlarmSwitches = c.nMask & 0xFF;
        r.alarmLimits = {11, 22, 33, 44, 55, 66};
        DecodeIntoStore({r});
        const CDataInfoContent content = DataInfoContent(0);
        std::string strShown;
        for (int ch = 0; ch < 6; ++ch) {
            if (content.limits[ch].empty())
                continue;
            strShown += std::to_string(ch + 1);
            // The limits are 11 times the channel number, so a limit shown under the wrong channel
            // is noticed.
            EXPECT_EQ(content.limits[ch], std::to_string(11 * (ch + 1)));
        }
        EXPECT_EQ(strShown, c.pszShown) << "mode " << c.nMode << " mask " << c.nMask;
    }
}

TEST_F(DataInfo, UnitsAndErrorLines) {
    struct Case {
        unsigned nSwitches;
        bool bAbsent;
        unsigned nStatus;
        const char *pszTemperature, *pszHumidity, *pszError;
    } const kCases[] = {
        {3, false, 3, "C", "RH%", "0.3um concentration Over\nLD Error"},
        {0, false, 7, "--", "--", "0.3um concentration Over\nLD Error\nFlow Error"},
        {3, true, 8, "--", "--", ""},
        {1, false, 0, "C", "--", ""},
    };
    for (const Case& c : kCases) {
        // Emptying the store keeps each case to its own single record.
        ResetRecordStore();
        CSimRecord r;
        r.nSensorSwitches = c.nSwitches;
        r.bTemperatureAbsent = r.bHumidityAbsent = c.bAbsent;
        r.nSensorStatus = c.nStatus;
        DecodeIntoStore({r});
        const CDataInfoContent content = DataInfoContent(0);
        EXPECT_EQ(content.strTemperatureUnit, c.pszTemperature) << c.nSwitches;
        EXPECT_EQ(content.strHumidityUnit, c.pszHumidity) << c.nSwitches;
        EXPECT_EQ(content.strError, c.pszError) << c.nStatus;
        EXPECT_EQ(content.strSamplingUnit, "/m^3");
    }
}
