// VexloSoft tests — the record list's texts, images, alarms and statistic blocks.
#include "TestSupport.h"
#include "device/RecordFields.h"
#include "views/RecordList.h"
#include "views/RecordListText.h"

namespace {
// Checks what the record list shows for records in the global store: cell texts, fold images,
// channel alarms and the five statistic rows below a flagged record. The free functions work on a
// record slot, while CRecordList works on rows, which shift when statistic rows are unfolded.
// Records must therefore be decoded and counted before Fill is called. Fill and ToggleStatsRows
// also keep g_nLastRow at the row count less one, so an empty list leaves it at -1.
class RecordList : public CStoreTest {};

// A two-location ISO run after an AUTO record: rows 0 (AUTO), 1, 2 (the run, 2 flagged).
std::vector<CSimRecord> AutoThenRun() {
    std::vector<CSimRecord> records(3);
    records[0].nMode = 0;
    for (int n = 1; n < 3; ++n) {
        records[n].nMode = 2;
        records[n].nUnit = 7;
        records[n].nTotalLocations = 2;
        records[n].nLocation = static_cast<unsigned>(n);
        records[n].rawCounts = {100 * n, 50, 40, 30, 20, 10};
    }
    records[2].nRunFlag = 1;
    return records;
}
}  // namespace

TEST(RecordListText, ScientificFormHasAThreeDigitExponent) {
    // The three exponent digits are part of the expected form; C libraries differ here, and
    // glibc's own %E would print 1.235E+09.
    const std::pair<double, const char*> kCases[] = {
        {1234567890.0, "1.235E+009"}, {123456789.0, "1.235E+008"}, {-42.0, "-4.200E+001"},
        {0.00012, "1.200E-004"},      {0.0, "0.000E+000"},         {1e300, "1.000E+300"}};
    for (const auto& [v, pszText] : kCases)
        EXPECT_EQ(ScientificText(v), pszText) << v;
}

TEST_F(RecordList, CellFormatsSwitchToScientificWhenTooLong) {
    CSimRecord r;
    r.nUnit = 7;  // counts shown as they are
    // Channel n is shown in column n + 6, so these land in columns 7 to 12. The minus sign counts
    // towards the length: -1234567 has eight characters and just stays.
    r.rawCounts = {12345678, 123456789, 0, 0, 0, -1234567};
    DecodeIntoStore({r});
    EXPECT_EQ(RecordCellText(0, 7), "12345678") << "eight characters stay";
    EXPECT_EQ(RecordCellText(0, 8), "1.235E+008") << "nine become scientific";
    EXPECT_EQ(RecordCellText(0, 12), "-1234567");
    EXPECT_EQ(RecordCellText(0, 0), " 0001");
    EXPECT_EQ(RecordCellText(0, 1), "2026/01/01  08:00:00");

    g_ChannelMax[0] = {9999999999.0, 99999999999.0, 0, 0, 0, 0};
    // The record has no run flag and so lacks the statistics fields; they are added by hand,
    // filled with the placeholder, before two averages are set.
    g_RecordFields[0].resize(FLAGGED_FIELD_COUNT, "----");
    g_RecordFields[0].Set(FIELD_CH1_AVG, "12.3456");
    g_RecordFields[0].Set(FIELD_CH1_AVG + 1, "123456789.0000");
    EXPECT_EQ(StatsCellText(0, 0, 7), "9999999999") << "ten digits stay";
    EXPECT_EQ(StatsCellText(0, 0, 8), "1.000E+011") << "eleven become scientific";
    EXPECT_EQ(StatsCellText(0, 2, 7), "12.3");
    EXPECT_EQ(StatsCellText(0, 2, 8), "1.235E+008");
    EXPECT_EQ(StatsCellText(0, 3, 7), "----");
    EXPECT_EQ(StatsCellText(0, 4, 6), "95%UCL");
    EXPECT_EQ(StatsCellText(0, 4, 0), " 0001");
    EXPECT_EQ(StatsCellText(0, 4, 1), "") << "a statistic row's date column is empty";
}

TEST_F(RecordList, AlarmNeedsTheSwitchAndACountAboveTheLimit) {
    // Bit n - 1 of the switches turns on channel n, so 0x20 is channel 6. The count must exceed
    // the limit: 100 against 100 stays quiet, and 0 passes a limit of -5. Mode 4 with no switch
    // set still watches channel 1, but with 0x02 set it does not.
    struct Case {
        unsigned nMode, nSwitches;
        std::int32_t nLimit, nCount;
        int nChannel;
        bool bAlarm;
    } const kCases[] = {
        {0, 0x01, 100, 100, 1, false}, {0, 0x01, 100, 101, 1, true},  {0, 0x00, 100, 500, 1, false},
        {4, 0x00, 100, 101, 1, true},  {4, 0x00, 100, 101, 2, false}, {4, 0x02, 100, 101, 1, false},
        {0, 0x02, 100, 101, 2, true},  {0, 0x20, -5, 0, 6, true},     {0, 0x3F, 7, 7, 3, false},
    };
    for (const Case& c : kCases) {
        ResetRecordStore();
        CSimRecord r;
        r.nMode = c.nMode;
        r.nAlarmSwitches = c.nSwitches;
        r.alarmLimits[c.nChannel - 1] = c.nLimit;
        r.rawCounts[c.nChannel - 1] = c.nCount;
        DecodeIntoStore({r});
        EXPECT_EQ(ChannelAlarm(0, c.nChannel), c.bAlarm)
            << "mode " << c.nMode << " switches " << c.nSwitches << " ch" << c.nChannel;
    }
}

TEST_F(RecordList, FillFoldAndUnfold) {
    DecodeIntoStore(AutoThenRun());
    CRecordList list;
    list.Fill();
    ASSERT_EQ(list.RowCount(), 3);
    EXPECT_EQ(g_nLastRow, 2);
    EXPECT_EQ(list.CellImage(0, 2), LIST_IMAGE_NONE);
    EXPECT_EQ(list.CellImage(2, 2), LIST_IMAGE_FOLDED);
    EXPECT_EQ(list.CellText(2, 3), "2/2");
    EXPECT_EQ(list.ToggleStatsRows(0), 0) << "no statistics: nothing to fold";
    EXPECT_EQ(list.ToggleStatsRows(1), 0);

    // The result is the number of rows added, or removed when negative. Rows 3 to 7 now hold the
    // statistics of record 2; Ch1 counted 100 and 200, hence maximum 200, minimum 100 and average
    // 150.0.
    EXPECT_EQ(list.ToggleStatsRows(2), 5);
    ASSERT_EQ(list.RowCount(), 8);
    EXPECT_EQ(g_nLastRow, 7);
    EXPECT_EQ(g_StatsRowState[2], STATS_UNFOLDED);
    EXPECT_EQ(list.CellImage(2, 2), LIST_IMAGE_UNFOLDED);
    EXPECT_EQ(list.CellText(3, 6), "MAX");
    EXPECT_EQ(list.CellText(3, 7), "200");
    EXPECT_EQ(list.CellText(4, 7), "100");
    EXPECT_EQ(list.CellText(5, 7), "150.0");
    EXPECT_EQ(list.RecordOfRow(6), 2) << "a statistic row belongs to its record";
    EXPECT_EQ(list.ToggleStatsRows(5), 0) << "a click on a statistic row folds nothing";

    EXPECT_EQ(list.ToggleStatsRows(2), -5);
    EXPECT_EQ(list.RowCount(), 3);
    EXPECT_EQ(g_nLastRow, 2);
    EXPECT_EQ(g_StatsRowState[2], STATS_FOLDED);
}

TEST_F(RecordList, ShowsAtMost9999RecordsAndNothingWhenEmpty) {
    CRecordList list;
    list.Fill();
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_EQ(g_nLastRow, -1);
    EXPECT_EQ(list.RecordOfRow(0), -1);

    const CRecordBlock block = CSimRecord().Encode();
    for (int n = 0; n < MAX_RECORDS; ++n)
        ASSERT_TRUE(CCommFuntion::DecodeRecord(n, block.data()));
    // Set by hand above the cap that ReadRecordCount applies, so the list has to apply the limit
    // itself.
    g_nRecordCount = 12000;
    list.Fill();
    EXPECT_EQ(list.RowCount(), MAX_RECORDS);
    EXPECT_EQ(list.CellText(MAX_RECORDS - 1, 0), " 9999");
}
