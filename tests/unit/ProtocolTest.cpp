// VexloSoft tests — connect, count and erase against the simulated counter, every failure end.
#include <chrono>
#include <thread>

#include "TestSupport.h"
#include "WatchedSimBackend.h"
#include "device/DownloadObserver.h"

namespace {

// Counts the pipes that are open at one time, to see that a connect replaces the last one.
class CCountingBackend : public CWatchedSimBackend {
public:
    // The open count sits behind a shared pointer because the wrapped pipes lower it from their
    // destructors; it stays valid whichever is destroyed first, backend or pipe.
    explicit CCountingBackend(std::shared_ptr<CSimCounter> pCounter)
        : CWatchedSimBackend(std::move(pCounter)), m_pOpen(std::make_shared<int>(0)) {}
    int Open() const { return *m_pOpen; }
    int MostOpen() const { return m_nMostOpen; }

protected:
    // Raises the count and takes the peak at the same moment, since the count rises nowhere else;
    // the matching decrement is in ~CCountedPipe. The direction is ignored, so write and read
    // pipes count alike.
    std::unique_ptr<CUsbPipe> Wrap(std::unique_ptr<CUsbPipe> pPipe, CPipeDirection) override {
        ++*m_pOpen;
        m_nMostOpen = std::max(m_nMostOpen, *m_pOpen);
        return std::make_unique<CCountedPipe>(std::move(pPipe), m_pOpen);
    }

private:
    class CCountedPipe : public CForwardingPipe {
    public:
        CCountedPipe(std::unique_ptr<CUsbPipe> pInner, std::shared_ptr<int> pOpen)
            : CForwardingPipe(std::move(pInner)), m_pOpen(std::move(pOpen)) {}
        ~CCountedPipe() override { --*m_pOpen; }

    private:
        std::shared_ptr<int> m_pOpen;
    };

    std::shared_ptr<int> m_pOpen;
    // The peak is never lowered, so a moment with too many pipes open still shows after they are
    // closed.
    int m_nMostOpen = 0;
};

class Protocol : public CStoreTest {};

}  // namespace

TEST_F(Protocol, CountReplyIsHighByteFirst) {
    // 300 is 0x012C and arrives as 0x01, 0x2C; read in the wrong order it would be 0x2C01 = 11265
    // and come out as 9999. The last two rows show the cap on g_nRecordCount, while
    // g_nDeviceRecordCount keeps the number as reported.
    struct Case {
        int nReported, nCount;
    } const kCases[] = {{300, 300}, {0, 0}, {9999, 9999}, {12000, 9999}, {65535, 9999}};
    for (const Case& c : kCases) {
        CSimLink link({});
        CSimFaults faults;
        faults.nCountOverride = c.nReported;
        link.pCounter->SetFaults(faults);
        ASSERT_TRUE(CCommFuntion::Connect(link.usb));
        EXPECT_TRUE(CCommFuntion::ReadRecordCount(link.usb)) << c.nReported;
        EXPECT_EQ(g_nDeviceStatus, DEVICE_STATUS_OK);
        EXPECT_EQ(g_nDeviceRecordCount, c.nReported);
        EXPECT_EQ(g_nRecordCount, c.nCount) << "no slot beyond 9998 is ever addressed";
        // Comparing the whole list also shows that Connect sends no command of its own.
        EXPECT_EQ(link.pCounter->ReceivedCommands(), std::vector<std::string>{"@03P\r"});
        link.usb.ClosePipes();
    }
}

TEST_F(Protocol, CountFailuresLeaveCountZeroAndPipesOpen) {
    struct Case {
        const char* pszName;
        CSimFaults faults;
        int nStatus;
    };
    CSimFaults refused, silent, late, unwritable;
    refused.bErrorOnCount = true;
    silent.bSilent = true;
    late.nCountReplyDelayMs = 1000;
    unwritable.bWriteFails = true;
    const Case kCases[] = {{"@ER", refused, DEVICE_READ_FAILED},
                           {"silent", silent, DEVICE_READ_FAILED},
                           {"late", late, DEVICE_READ_FAILED},
                           {"write fails", unwritable, DEVICE_WRITE_FAILED}};
    for (const Case& c : kCases) {
        CSimLink link(NumberedRecords(3));
        link.pCounter->SetFaults(c.faults);
        ASSERT_TRUE(CCommFuntion::Connect(link.usb));
        // A leftover count that the three stored records cannot produce, so the zero checked below
        // must have been written by the failing read.
        g_nRecordCount = 77;
        EXPECT_FALSE(CCommFuntion::ReadRecordCount(link.usb)) << c.pszName;
        EXPECT_EQ(g_nDeviceStatus, c.nStatus) << c.pszName;
        EXPECT_EQ(g_nRecordCount, 0) << c.pszName;
        // With the pipes still open, a caller can send the next command without connecting again,
        // as LateReplyIsDrainedBeforeTheNextCommand does.
        EXPECT_TRUE(g_hWritePipe && g_hReadPipe) << c.pszName;
        EXPECT_FALSE(link.usb.LastError().empty()) << c.pszName;
        // A late reply is given up at the 300 ms time-out, not waited for.
        if (c.faults.nCountReplyDelayMs > 0) {
            EXPECT_NE(link.usb.LastError().find("timed out after 300 ms"), std::string::npos)
                << link.usb.LastError();
        }
        link.usb.ClosePipes();
    }
}

TEST_F(Protocol, LateReplyIsDrainedBeforeTheNextCommand) {
    CSimLink link(NumberedRecords(4));
    CSimFaults faults;
    // The reply comes 400 ms after the command, but the read gives up at 300 ms. The 250 ms sleep
    // then ends near 550 ms, when the reply is waiting unread.
    faults.nCountReplyDelayMs = 400;
    link.pCounter->SetFaults(faults);
    ASSERT_TRUE(CCommFuntion::Connect(link.usb));
    EXPECT_FALSE(CCommFuntion::ReadRecordCount(link.usb));
    std::this_thread::sleep_for(std::chrono::milliseconds(250));  // the late reply is now there
    link.pCounter->SetFaults(CSimFaults{});
    // The count is 4 whether the stale reply or the new one is read, so this line cannot show a
    // missing drain. The download can: a leftover count reply would sit ahead of the record bytes
    // and spoil slot 0.
    ASSERT_TRUE(CCommFuntion::ReadRecordCount(link.usb));
    ASSERT_EQ(g_nRecordCount, 4);
    CDownloadObserver observer;
    ASSERT_TRUE(CCommFuntion::ReadAllRecords(link.usb, observer));
    EXPECT_EQ(g_RecordFields[0][0], "0001000") << "the stale count reply was taken for a record";
    EXPECT_EQ(g_RecordFields[3][0], "0001003");
}

TEST_F(Protocol, EraseSucceedsOnAnyReplyButTheRefusal) {
    CSimLink link(NumberedRecords(5));
    ASSERT_TRUE(CCommFuntion::Connect(link.usb));
    // Set by hand because no count was read here; it lets the test see that the erase leaves the
    // global alone.
    g_nRecordCount = 5;
    EXPECT_TRUE(CCommFuntion::DeleteAllRecords(link.usb));
    EXPECT_EQ(g_nDeviceStatus, DEVICE_STATUS_OK);
    EXPECT_EQ(g_nRecordCount, 5) << "the document, not the protocol, clears the count";
    EXPECT_EQ(link.pCounter->StoredRecords(), 0u);
    EXPECT_TRUE(CCommFuntion::ReadRecordCount(link.usb));
    EXPECT_EQ(g_nRecordCount, 0);
}

TEST_F(Protocol, EraseFailures) {
    CSimFaults refused, silent, unwritable;
    refused.bErrorOnErase = true;
    silent.bSilent = true;
    unwritable.bWriteFails = true;
    // A refused or unanswered erase gives the read status, because the command went out and the
    // answer failed. The write status is for a command that could not be sent. Both records must
    // survive in all three cases.
    const std::pair<CSimFaults, int> kCases[] = {{refused, DEVICE_READ_FAILED},
                                                 {silent, DEVICE_READ_FAILED},
                                                 {unwritable, DEVICE_WRITE_FAILED}};
    for (const auto& [faults, nStatus] : kCases) {
        CSimLink link(NumberedRecords(2));
        link.pCounter->SetFaults(faults);
        ASSERT_TRUE(CCommFuntion::Connect(link.usb));
        EXPECT_FALSE(CCommFuntion::DeleteAllRecords(link.usb));
        EXPECT_EQ(g_nDeviceStatus, nStatus);
        EXPECT_EQ(link.pCounter->StoredRecords(), 2u);
        link.usb.ClosePipes();
    }
}

TEST_F(Protocol, ConnectFailsCleanlyWithoutACounter) {
    CSimLink link(NumberedRecords(1));
    CSimFaults absent;
    absent.bAbsent = true;
    link.pCounter->SetFaults(absent);
    g_nDeviceStatus = 1234;
    EXPECT_FALSE(CCommFuntion::Connect(link.usb));
    EXPECT_FALSE(g_hWritePipe);
    EXPECT_FALSE(g_hReadPipe);
    EXPECT_EQ(g_nDeviceStatus, 1234) << "connect leaves the status alone";
    EXPECT_FALSE(link.usb.LastError().empty());
    // Without pipes every transfer fails at once instead of touching a closed handle.
    EXPECT_FALSE(CCommFuntion::ReadRecordCount(link.usb));
    // The command goes out before a reply is read, so missing pipes show up as a write failure.
    EXPECT_EQ(g_nDeviceStatus, DEVICE_WRITE_FAILED);
}

TEST_F(Protocol, ConnectingAgainReplacesTheFirstConnection) {
    auto pCounter = std::make_shared<CSimCounter>(NumberedRecords(1));
    auto pBackend = std::make_unique<CCountingBackend>(pCounter);
    // Taken before the move: usb then owns the backend, so the reference is good for as long as
    // usb lives.
    CCountingBackend& backend = *pBackend;
    CUsbIF usb(std::move(pBackend));
    ASSERT_TRUE(CCommFuntion::Connect(usb));
    EXPECT_EQ(backend.Open(), 2);
    ASSERT_TRUE(CCommFuntion::Connect(usb));
    EXPECT_EQ(backend.Open(), 2);
    // Two open pipes would also be seen if the old pair were closed after the new one opened. The
    // peak would then be above 2, so it is the peak that proves the order.
    EXPECT_EQ(backend.MostOpen(), 2) << "the first pair was not closed before the second opened";
    usb.ClosePipes();
    EXPECT_EQ(backend.Open(), 0);
    usb.ClosePipes();  // closing closed pipes does nothing
    EXPECT_EQ(backend.Open(), 0);
}
