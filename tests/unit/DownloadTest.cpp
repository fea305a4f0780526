// VexloSoft tests — the download of every record, its window traffic and every failure end.
#include <chrono>

#include "TestSupport.h"
#include "device/DownloadObserver.h"
#include "device/RecordFields.h"
#include "sim/DemoRecords.h"

namespace {

// Keeps the window traffic as text, in order.
class CRecordingObserver : public CDownloadObserver {
public:
    // The tests compare this list as a whole or by its first and last entries, so both the wording
    // and the order of the calls matter.
    std::vector<std::string> events;
    // Counts slots from 0. The default -1 never stops a download, because m_nNext + 1 is never
    // below 0.
    int nStopBeforeRecord = -1;
    int nRecordsReceived = 0;

    void OnRecordCountCapped(int nReported, int nKept) override {
        events.push_back("capped " + std::to_string(nReported) + " " + std::to_string(nKept));
    }
    void OnDownloadBegin(int n) override { events.push_back("begin " + std::to_string(n)); }
    void OnStoreEmptying() override { events.push_back("no record"); }
    void OnStoreEmptied() override {
        // The texts are already gone when the report is cleared.
        events.push_back(g_RecordFields[0].empty() ? "clear report" : "clear report early");
    }
    void OnRecordProgress(int i, int nPercent) override {
        m_nNext = i;
        // Keeping just the first three slots and each thousandth one holds the expected lists
        // short, even for 9999 records.
        if (i < 3 || i % 1000 == 0)
            events.push_back("progress " + std::to_string(i) + " " + std::to_string(nPercent) +
                             "%");
    }
    void OnRecordReceived(int nSlot, const unsigned char*) override {
        // Slots must arrive as 0, 1, 2 and so on, without a gap or a repeat.
        EXPECT_EQ(nSlot, nRecordsReceived);
        ++nRecordsReceived;
    }
    void OnDownloadEnd(bool bOk) override {
        // Pipes still open at this point change the text, so a plain "end ok" or "end failed" also
        // proves that both were closed before the call.
        events.push_back(std::string("end ") + (bOk ? "ok" : "failed") +
                         (g_hWritePipe || g_hReadPipe ? " pipes open" : ""));
    }
    // m_nNext is the slot last announced, so the sum is the slot that comes next. With 3, the
    // request turns true once slot 2 is announced; that record still arrives and slot 3 does not.
    bool IsStopRequested() const override { return m_nNext + 1 == nStopBeforeRecord; }

private:
    int m_nNext = -1;
};

class Download : public CStoreTest {
protected:
    // Connect and count as the read worker does, then download.
    bool ConnectAndDownload(CSimLink& link, CRecordingObserver& observer) {
        // A failed connect or count is reported, but the download is still tried, so its own
        // result shows as well.
        EXPECT_TRUE(CCommFuntion::Connect(link.usb));
        EXPECT_TRUE(CCommFuntion::ReadRecordCount(link.usb));
        return CCommFuntion::ReadAllRecords(link.usb, observer);
    }
};

}  // namespace

TEST_F(Download, FillsTheStoreInArrivalOrderWithItsWindowTraffic) {
    const std::vector<CRecordBlock> blocks = DemoRecords();
    CSimLink link(blocks);
    CRecordingObserver observer;
    ASSERT_TRUE(ConnectAndDownload(link, observer));
    const int n = static_cast<int>(blocks.size());
    const auto Progress = [n](int i) {
        return "progress " + std::to_string(i) + " " + std::to_string(i * 100 / n) + "%";
    };
    // The old records are dropped and the report cleared before the first progress. The three
    // progress lines hold as long as the demo has at least 3 and at most 1000 records.
    EXPECT_EQ(observer.events,
              (std::vector<std::string>{"begin " + std::to_string(n), "no record", "clear report",
                                        Progress(0), Progress(1), Progress(2), "end ok"}));
    EXPECT_EQ(observer.nRecordsReceived, n);
    EXPECT_EQ(g_nDeviceStatus, DEVICE_STATUS_OK);
    EXPECT_FALSE(g_hWritePipe || g_hReadPipe);
    // One command asks for the count and one for the records. The second reads 9999 whatever the
    // count is, as the test with an empty counter shows too.
    EXPECT_EQ(link.pCounter->ReceivedCommands(),
              (std::vector<std::string>{"@03P\r", "@07R9999\r"}));

    // The store holds exactly what decoding the same blocks gives.
    std::vector<CRecordFields> downloaded(g_RecordFields.begin(), g_RecordFields.begin() + n);
    ResetRecordStore();
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(CCommFuntion::DecodeRecord(i, blocks[i].data()));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(downloaded[i], g_RecordFields[i]) << i;
}

TEST_F(Download, EmptyCounterStillWritesTheCommandAndSucceeds) {
    CSimLink link({});
    CRecordingObserver observer;
    ASSERT_TRUE(ConnectAndDownload(link, observer));
    EXPECT_EQ(observer.events,
              (std::vector<std::string>{"begin 0", "no record", "clear report", "end ok"}));
    EXPECT_EQ(link.pCounter->ReceivedCommands().back(), "@07R9999\r");
}

TEST_F(Download, FailureEndsKeepTheRecordsBeforeTheFailingOne) {
    struct Case {
        const char* pszName;
        CSimFaults faults;
        int nStatus;
        int nDecoded;
    };
    // Fault positions count from 0, the case names from 1. nDecoded is how many records arrive
    // before the failure: an error at position 3 leaves 3, while vanishing after position 1 leaves
    // 2.
    std::vector<Case> cases;
    CSimFaults f;
    f.nLateRecord = 2;
    f.nLateByMs = 400;  // far beyond the 100 ms a record may take
    cases.push_back({"third record late", f, DEVICE_READ_FAILED, 2});
    // Starting from a fresh value gives each case exactly one fault.
    f = CSimFaults{};
    f.nErrorAtRecord = 0;
    cases.push_back({"@ER in place of the first record", f, DEVICE_READ_FAILED, 0});
    f = CSimFaults{};
    f.nErrorAtRecord = 3;
    cases.push_back({"@ER in place of the fourth record", f, DEVICE_READ_FAILED, 3});
    f = CSimFaults{};
    f.nVanishAfterRecord = 1;
    cases.push_back({"unplugged after the second record", f, DEVICE_READ_FAILED, 2});
    f = CSimFaults{};
    // The counter reports 7 records but holds 5, so the download fails while waiting for the
    // sixth.
    f.nCountOverride = 7;
    cases.push_back({"fewer records than counted", f, DEVICE_READ_FAILED, 5});

    for (const Case& c : cases) {
        ResetRecordStore();
        CSimLink link(NumberedRecords(5));
        link.pCounter->SetFaults(c.faults);
        CRecordingObserver observer;
        EXPECT_FALSE(ConnectAndDownload(link, observer)) << c.pszName;
        EXPECT_EQ(g_nDeviceStatus, c.nStatus) << c.pszName;
        EXPECT_EQ(observer.nRecordsReceived, c.nDecoded) << c.pszName;
        EXPECT_EQ(observer.events.back(), "end failed") << c.pszName;
        // Seven slots cover the largest reported count. Those before the failure keep their 44
        // fields and the others stay empty.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(g_RecordFields[i].size(), i < c.nDecoded ? 44u : 0u)
                << c.pszName << " slot " << i;
        // The message counts records from 1, so two decoded records mean that "record 3" is named.
        EXPECT_NE(link.usb.LastError().find("record " + std::to_string(c.nDecoded + 1)),
                  std::string::npos)
            << c.pszName << ": " << link.usb.LastError();
    }
}

TEST_F(Download, UnwrittenCommandLeavesAnEmptyStore) {
    CSimLink link(NumberedRecords(3));
    ASSERT_TRUE(CCommFuntion::Connect(link.usb));
    ASSERT_TRUE(CCommFuntion::ReadRecordCount(link.usb));
    CSimFaults faults;
    faults.bWriteFails = true;
    // The fault is set only now because connecting and counting must succeed first, and the count
    // needs a written command.
    link.pCounter->SetFaults(faults);
    g_RecordFields[0] = {"left over"};
    CRecordingObserver observer;
    EXPECT_FALSE(CCommFuntion::ReadAllRecords(link.usb, observer));
    EXPECT_EQ(g_nDeviceStatus, DEVICE_WRITE_FAILED);
    // The earlier text must go even though no new record was read, or old data would pass for this
    // download.
    EXPECT_TRUE(g_RecordFields[0].empty());
    EXPECT_EQ(observer.events.back(), "end failed");
}

TEST_F(Download, ShortBlockReadsAsZeros) {
    CSimRecord r;
    r.nSerial = 77;
    r.rawCounts = {5, 5, 5, 5, 5, 5};
    CSimLink link({r.Encode(), r.Encode()});
    CSimFaults faults;
    // Position 1 is the second record. Both blocks are equal, so bytes left in a buffer from the
    // first would show as a count of 5 instead of 0.
    faults.nShortRecord = 1;
    faults.nShortLength = 80;  // the counts at 83 and beyond never arrive
    link.pCounter->SetFaults(faults);
    CRecordingObserver observer;
    ASSERT_TRUE(ConnectAndDownload(link, observer));
    // The serial number lies within the 80 bytes that arrive and is decoded as usual; a short
    // block does not fail the download.
    EXPECT_EQ(g_RecordFields[1][0], "0000077");
    EXPECT_EQ(g_RawCounts[0][0], 5);
    EXPECT_EQ(g_RawCounts[1][0], 0);
}

TEST_F(Download, StopRequestEndsAtTheNextRecordWithoutADeviceFailure) {
    CSimLink link(NumberedRecords(6));
    CRecordingObserver observer;
    observer.nStopBeforeRecord = 3;
    EXPECT_FALSE(ConnectAndDownload(link, observer));
    // A stop makes the download return false, yet the device status stays OK. That status is what
    // sets it apart from the failures above.
    EXPECT_EQ(g_nDeviceStatus, DEVICE_STATUS_OK);
    EXPECT_EQ(observer.nRecordsReceived, 3);
    EXPECT_EQ(observer.events.back(), "end failed");
    EXPECT_TRUE(g_RecordFields[3].empty());
}

TEST_F(Download, CountAboveTheStoreReadsOnly9999Records) {
    std::vector<CRecordBlock> blocks = NumberedRecords(MAX_RECORDS + 6);
    CSimLink link(std::move(blocks));
    CRecordingObserver observer;
    ASSERT_TRUE(ConnectAndDownload(link, observer));
    // The counter holds 9999 + 6 = 10005 records. The cap is reported before the download begins,
    // and all later counts use 9999.
    EXPECT_EQ(observer.events.front(), "capped 10005 9999");
    EXPECT_EQ(observer.events[1], "begin 9999");
    EXPECT_EQ(observer.nRecordsReceived, MAX_RECORDS);
    EXPECT_EQ(g_nRecordCount, MAX_RECORDS);
    // The serials here are the slot plus 1000, so the last kept slot, 9998, holds 10998.
    EXPECT_EQ(g_RecordFields[MAX_RECORDS - 1][0], "0010998");
    EXPECT_TRUE(g_RecordFields[MAX_RECORDS].empty());
}

TEST_F(Download, SecondSmallerDownloadLeavesNothingOfTheFirst) {
    {
        CSimLink link(DemoRecords());
        CRecordingObserver observer;
        ASSERT_TRUE(ConnectAndDownload(link, observer));
    }
    CSimLink link(NumberedRecords(2));
    CRecordingObserver observer;
    ASSERT_TRUE(ConnectAndDownload(link, observer));
    // The statistics, their row state and the channel maxima are kept apart from the texts, so
    // each must be cleared as well, in every slot after the second.
    for (int i = 2; i < MAX_RECORDS; ++i) {
        ASSERT_TRUE(g_RecordFields[i].empty()) << i;
        for (int j = 0; j < 6; ++j)
            ASSERT_TRUE(g_LocationStats[i][j].empty()) << i;
        ASSERT_EQ(g_StatsRowState[i], 0) << i;
        ASSERT_EQ(g_ChannelMax[i][0], 0.0) << i;
    }
}

TEST_F(Download, FullSpeedPacingTakesTheWireTimeOfEveryRecord) {
    constexpr int kRecords = 200;
    CSimLink link(NumberedRecords(kRecords));
    link.pCounter->SetPacing(FULL_SPEED_RECORD_TIME);
    CRecordingObserver observer;
    // Connecting and counting fall inside the measured time. They can only lengthen it, and as
    // just a lower bound is checked, a slow machine does not fail the test.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(ConnectAndDownload(link, observer));
    // Three 64-byte packets a record at 12 Mbit/s: a paced download can never be faster.
    EXPECT_GE(std::chrono::steady_clock::now() - start, kRecords * FULL_SPEED_RECORD_TIME);
    EXPECT_EQ(observer.nRecordsReceived, kRecords);
}
