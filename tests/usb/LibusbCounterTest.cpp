// VexloSoft tests — the real libusb code path (enumeration, claim, bulk transfers, time-outs,
// cancellation) against counters on emulated USB ports.
#include <linux/capability.h>
#include <sys/syscall.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "../unit/CliRun.h"
#include "../unit/TestSupport.h"
#include "UsbTestbed.h"
#include "device/DownloadObserver.h"
#include "device/RawDump.h"
#include "device/RecordFields.h"
#include "document/CsvExport.h"
#include "sim/DemoRecords.h"

namespace {

using CClock = std::chrono::steady_clock;

// duration_cast cuts off the fraction, so 300.9 ms reads as 300. A result of at least 300
// therefore proves that 300 whole milliseconds went by.
long long MillisecondsSince(CClock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(CClock::now() - start).count();
}

// The test thread meets file permissions as a user does, even when the tests run as root:
// root's override is dropped from this thread's effective set, and given back at the end.
class CWithoutFileOverride {
public:
    // A failed capget leaves m_bSaved false. The thread then keeps its rights, and the destructor
    // has nothing to put back.
    CWithoutFileOverride() {
        m_bSaved = syscall(SYS_capget, &m_header, m_saved) == 0;
        if (!m_bSaved)
            return;
        // The permitted sets are copied unchanged and only the effective bits are cleared. The
        // kernel lets a thread raise again what it is still permitted, and the destructor depends
        // on that.
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // Both capabilities have numbers below 32, so their bits lie in the first of the two
        // 32-bit words that a version 3 request uses.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &m_header, reduced);
    }
    // Capabilities belong to a thread, so the object has to be destroyed on the thread that
    // created it.
    ~CWithoutFileOverride() {
        if (m_bSaved)
            syscall(SYS_capset, &m_header, m_saved);
    }
    CWithoutFileOverride(const CWithoutFileOverride&) = delete;
    CWithoutFileOverride& operator=(const CWithoutFileOverride&) = delete;

private:
    // Process id 0 stands for the calling thread, so other threads of the test process keep their
    // rights.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_bSaved = false;
};

// The fixture owns the testbed while tests hold links as locals. A link is thus destroyed at the
// end of the test body, before the emulated ports it talks to go away.
class LibusbCounter : public CStoreTest {
protected:
    // Each call builds a link with a backend of its own, so two links in one test share no backend
    // object.
    static std::unique_ptr<CUsbIF> NewLink() {
        return std::make_unique<CUsbIF>(
            std::make_unique<CLibusbBackend>(COUNTER_VENDOR_ID, COUNTER_PRODUCT_ID));
    }

    // Plugs a counter holding the records into bus 1, address 2.
    std::shared_ptr<CSimCounter> PlugCounter(std::vector<CRecordBlock> records,
                                             const CSimFaults& faults = CSimFaults{}) {
        // The counter is shared with the emulated port. The test keeps its pointer to change
        // faults and read the received commands while the host is talking to the same counter.
        auto pCounter = std::make_shared<CSimCounter>(std::move(records));
        // Faults are in place before the device appears, so they hold from the host's first
        // request.
        pCounter->SetFaults(faults);
        m_pDevice = &Testbed().PlugCounter(2, pCounter);
        return pCounter;
    }
    CUsbTestbed& Testbed() { return *m_pTestbed; }
    // A machine with nothing plugged in, for each case of a table.
    void NewTestbed() {
        // The old testbed is destroyed before the new one is built. Assigning directly would
        // construct the second while the first still existed.
        m_pTestbed.reset();
        m_pTestbed = std::make_unique<CUsbTestbed>();
    }

    std::unique_ptr<CUsbTestbed> m_pTestbed = std::make_unique<CUsbTestbed>();  // before libusb
    // Set by each PlugCounter and not owned here. After NewTestbed a counter has to be plugged in
    // again before this is used.
    CEmulatedCounter* m_pDevice = nullptr;
};

// Writes the CSV of the first nCount slots and returns its bytes.
std::string CsvOfStore(int nCount, const std::filesystem::path& path) {
    // The last argument but one is the index of the last slot, not a count: 400 records go in as 0
    // to 399. EXPECT is used because ASSERT cannot return from a function that yields a value.
    std::string strError;
    EXPECT_TRUE(WriteCsvFile(0, path.string(), nCount - 1, &strError)) << strError;
    return ReadFile(path);
}

// The 400 numbered records alone push the count past one byte (400 is 0x0190), so both bytes of
// the count reply matter for this set.
std::vector<CRecordBlock> SeveralHundredRecords() {
    std::vector<CRecordBlock> blocks = DemoRecords();
    for (const CRecordBlock& block : NumberedRecords(400))
        blocks.push_back(block);
    return blocks;
}

// Watches a download and can pull the counter out of address 2 on the way. With nAfterRecord at -1
// no slot matches, and it merely counts records and notes the state of the pipes at the end.
class CUnplugAt : public CDownloadObserver {
public:
    CUnplugAt(CUsbTestbed& testbed, int nAfterRecord) : m_testbed(testbed), m_n(nAfterRecord) {}
    void OnRecordReceived(int nSlot, const unsigned char*) override {
        // Slots start at 0, so slot 9 makes ten records. The number is stored before unplugging,
        // so the record that triggers the unplug is counted too.
        m_nReceived = nSlot + 1;
        if (nSlot == m_n)
            m_testbed.Unplug(2);
    }
    void OnDownloadEnd(bool) override { m_bPipesOpenAtEnd = g_hWritePipe || g_hReadPipe; }
    int m_nReceived = 0;
    // Starts as true so that a download which never reports its end fails the check for closed
    // pipes.
    bool m_bPipesOpenAtEnd = true;

private:
    CUsbTestbed& m_testbed;
    int m_n;
};

}  // namespace

TEST_F(LibusbCounter, CountArrivesHighByteFirst) {
    // 300 is 0x012C: read low byte first it would be 11265.
    auto pCounter = PlugCounter(NumberedRecords(300));
    auto pLink = NewLink();
    ASSERT_TRUE(CCommFuntion::Connect(*pLink)) << pLink->LastError();
    EXPECT_EQ(pLink->m_strDevicePath, "usb:001:002");
    ASSERT_TRUE(CCommFuntion::ReadRecordCount(*pLink)) << pLink->LastError();
    EXPECT_EQ(g_nDeviceStatus, DEVICE_STATUS_OK);
    EXPECT_EQ(g_nRecordCount, 300);
    // One command in the list also shows that connecting sends nothing to the counter.
    EXPECT_EQ(pCounter->ReceivedCommands(), std::vector<std::string>{"@03P\r"});
    EXPECT_TRUE(m_pDevice->BadEndpoints().empty());
    // A count leaves the pipes open, as tests that go straight on to a download rely on, so a test
    // that stops here closes them itself.
    pLink->ClosePipes();
}

// Checks the download twice: the raw blocks as the observer saw them, and the CSV of the decoded
// store against one decoded from the same blocks without USB.
TEST_F(LibusbCounter, DownloadsEveryByteOfSeveralHundredRecords) {
    const std::vector<CRecordBlock> blocks = SeveralHundredRecords();
    const int n = static_cast<int>(blocks.size());
    PlugCounter(blocks);
    auto pLink = NewLink();
    ASSERT_TRUE(CCommFuntion::Connect(*pLink)) << pLink->LastError();
    ASSERT_TRUE(CCommFuntion::ReadRecordCount(*pLink)) << pLink->LastError();
    ASSERT_EQ(g_nRecordCount, n);

    class CKeepBlocks : public CDownloadObserver {
    public:
        std::vector<CRecordBlock> received;
        void OnRecordReceived(int, const unsigned char* pBlock) override {
            CRecordBlock block;
            // The observer gets a bare pointer, so the length comes from CRecordBlock, and the
            // pointer must cover one whole block.
            std::copy(pBlock, pBlock + block.size(), block.begin());
            received.push_back(block);
        }
    } observer;
    ASSERT_TRUE(CCommFuntion::ReadAllRecords(*pLink, observer)) << pLink->LastError();
    EXPECT_EQ(g_nDeviceStatus, DEVICE_STATUS_OK);
    EXPECT_FALSE(g_hWritePipe || g_hReadPipe);
    EXPECT_TRUE(observer.received == blocks) << "a record arrived changed or out of order";

    const auto dir = std::filesystem::path(Testbed().RootDir());
    // The record store is global, so the CSV of the download has to be written before the store is
    // reset and filled a second time.
    const std::string strDownloaded = CsvOfStore(n, dir / "usb.csv");
    ResetRecordStore();
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(CCommFuntion::DecodeRecord(i, blocks[i].data()));
    // Decoding blocks directly asks no counter for its count, so the count is set by hand.
    g_nRecordCount = n;
    const std::string strExpected = CsvOfStore(n, dir / "direct.csv");
    // Without a minimum size, two CSV files that both lack their records would compare equal and
    // pass.
    ASSERT_GT(strExpected.size(), 40000u);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of more than 40000
    // bytes each.
    EXPECT_TRUE(strDownloaded == strExpected) << "the CSV of the USB download differs";
}

TEST_F(LibusbCounter, SilentCounterEndsInTheReplyTimeOutAndTheReadIsCancelled) {
    CSimFaults silent;
    silent.bSilent = true;
    PlugCounter(NumberedRecords(3), silent);
    auto pLink = NewLink();
    ASSERT_TRUE(CCommFuntion::Connect(*pLink)) << pLink->LastError();
    // The clock starts after connecting, so the measured time is that of the count request alone.
    const auto start = CClock::now();
    EXPECT_FALSE(CCommFuntion::ReadRecordCount(*pLink));
    const long long nElapsed = MillisecondsSince(start);
    EXPECT_EQ(g_nDeviceStatus, DEVICE_READ_FAILED);
    EXPECT_EQ(g_nRecordCount, 0);
    EXPECT_NE(pLink->LastError().find("timed out after 300 ms"), std::string::npos)
        << pLink->LastError();
    // Only a lower bound is checked, since a busy machine may take longer than the time-out.
    EXPECT_GE(nElapsed, 300);
    // The timed-out read was taken back from the device, not left to swallow a later reply.
    EXPECT_EQ(m_pDevice->PendingReads(), 0);
    pLink->ClosePipes();
}

TEST_F(LibusbCounter, LateReplyIsDrainedNotTakenForTheNextReply) {
    CSimFaults late;
    // The reply comes 100 ms after the 300 ms time-out. The first count fails at about 300 ms, and
    // the sleep of 250 ms carries the test to about 550 ms, well past the reply at 400.
    late.nCountReplyDelayMs = 400;
    auto pCounter = PlugCounter(NumberedRecords(4), late);
    auto pLink = NewLink();
    ASSERT_TRUE(CCommFuntion::Connect(*pLink)) << pLink->LastError();
    EXPECT_FALSE(CCommFuntion::ReadRecordCount(*pLink));
    std::this_thread::sleep_for(std::chrono::milliseconds(250));  // the late reply is now there
    // With the delay gone, the second count can be answered in time, while the first reply may
    // still be waiting ahead of it.
    pCounter->SetFaults(CSimFaults{});
    ASSERT_TRUE(CCommFuntion::ReadRecordCount(*pLink)) << pLink->LastError();
    ASSERT_EQ(g_nRecordCount, 4);
    CDownloadObserver observer;
    ASSERT_TRUE(CCommFuntion::ReadAllRecords(*pLink, observer)) << pLink->LastError();
    EXPECT_EQ(g_RecordFields[0][0], "0001000") << "the stale count reply was taken for a record";
    // Serials run from 0001000, so slot 3 must hold 0001003. A leftover reply read as a record
    // would shift every later one by a slot.
    EXPECT_EQ(g_RecordFields[3][0], "0001003");
}

// Runs one fault per round against a fresh testbed and checks the status, the error text and what
// survives on the host or in the counter.
TEST_F(LibusbCounter, RefusalsAndTimeOutsOfEachCommand) {
    enum class Step { Count, Download, Erase };
    struct Case {
        const char* pszName;
        CSimFaults faults;
        Step step;
        int nRecordsKept;  // by a download, before the failing record
    };
    std::vector<Case> cases;
    CSimFaults f;
    f.bErrorOnCount = true;
    cases.push_back({"@ER at the count", f, Step::Count, 0});
    // The faults are cleared before each case so that they do not add up. The case already stored
    // keeps its own copy.
    f = CSimFaults{};
    // Record numbers in the faults start at 0, so 2 is the third record and two records arrive
    // before it.
    f.nErrorAtRecord = 2;
    cases.push_back({"@ER in place of the third record", f, Step::Download, 2});
    f = CSimFaults{};
    f.nLateRecord = 3;
    f.nLateByMs = 400;
    cases.push_back({"fourth record later than 100 ms", f, Step::Download, 3});
    f = CSimFaults{};
    // The counter holds five records but reports seven. Slots 0 to 4 arrive, then the wait for a
    // sixth record ends in the time-out.
    f.nCountOverride = 7;
    cases.push_back({"two records fewer than counted", f, Step::Download, 5});
    f = CSimFaults{};
    f.bErrorOnErase = true;
    cases.push_back({"@ER at the erase", f, Step::Erase, 0});
    f = CSimFaults{};
    f.bWriteFails = true;
    cases.push_back({"command never taken", f, Step::Erase, 0});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        ResetRecordStore();
        NewTestbed();
        // The counter is plugged in healthy, so connecting succeeds in every case and the failure
        // belongs to the step under test.
        auto pCounter = PlugCounter(NumberedRecords(5));
        auto pLink = NewLink();
        ASSERT_TRUE(CCommFuntion::Connect(*pLink)) << pLink->LastError();
        if (c.faults.nCountOverride >= 0)  // a false count must be there when it is asked for
            pCounter->SetFaults(c.faults);
        // Downloads and erases are preceded by a count that must succeed. Where the count itself
        // is under test it is left out, so that the faulty request is the first.
        if (c.step != Step::Count) {
            ASSERT_TRUE(CCommFuntion::ReadRecordCount(*pLink)) << pLink->LastError();
        }
        // Set after the preparatory count, so the other faults strike only the step that follows.
        pCounter->SetFaults(c.faults);
        bool bOk = true;
        switch (c.step) {
            case Step::Count:
                bOk = CCommFuntion::ReadRecordCount(*pLink);
                EXPECT_EQ(g_nRecordCount, 0);
                break;
            case Step::Download: {
                // -1 means that nothing is unplugged; the observer serves to count the records and
                // see the pipes closed.
                CUnplugAt observer(Testbed(), -1);
                bOk = CCommFuntion::ReadAllRecords(*pLink, observer);
                EXPECT_EQ(observer.m_nReceived, c.nRecordsKept);
                EXPECT_FALSE(observer.m_bPipesOpenAtEnd);
                break;
            }
            case Step::Erase:
                bOk = CCommFuntion::DeleteAllRecords(*pLink);
                // A failed erase must leave all five records in the counter.
                EXPECT_EQ(pCounter->StoredRecords(), 5u);
                break;
        }
        EXPECT_FALSE(bOk);
        // Only the command that is never taken fails while writing. In the other cases the command
        // goes out and the reply is what fails.
        EXPECT_EQ(g_nDeviceStatus, c.faults.bWriteFails ? DEVICE_WRITE_FAILED : DEVICE_READ_FAILED);
        EXPECT_FALSE(pLink->LastError().empty());
        // The pipes are closed before the next round tears down the testbed they are open on.
        pLink->ClosePipes();
    }
}

TEST_F(LibusbCounter, ShortRecordEndsItsTransferAndReadsAsZeros) {
    CSimRecord r;
    r.nSerial = 77;
    // Every count is 5, so a 0 in the middle record can only mean bytes that did not arrive, and a
    // 5 in the last one shows that it was read from its own start.
    r.rawCounts = {5, 5, 5, 5, 5, 5};
    CSimFaults faults;
    // The short record is the middle one of three, so the record after it shows whether the host
    // stayed in step.
    faults.nShortRecord = 1;
    faults.nShortLength = 80;  // a short packet: the counts at 83 and beyond never arrive
    PlugCounter({r.Encode(), r.Encode(), r.Encode()}, faults);
    auto pLink = NewLink();
    ASSERT_TRUE(CCommFuntion::Connect(*pLink)) << pLink->LastError();
    ASSERT_TRUE(CCommFuntion::ReadRecordCount(*pLink)) << pLink->LastError();
    CDownloadObserver observer;
    ASSERT_TRUE(CCommFuntion::ReadAllRecords(*pLink, observer)) << pLink->LastError();
    EXPECT_EQ(g_RecordFields[1][0], "0000077");
    EXPECT_EQ(g_RawCounts[0][0], 5);
    EXPECT_EQ(g_RawCounts[1][0], 0);
    EXPECT_EQ(g_RawCounts[2][0], 5) << "the short record's rest was taken from the next one";
}

TEST_F(LibusbCounter, EraseOverUsb) {
    auto pCounter = PlugCounter(NumberedRecords(5));
    auto pLink = NewLink();
    ASSERT_TRUE(CCommFuntion::Connect(*pLink)) << pLink->LastError();
    EXPECT_TRUE(CCommFuntion::DeleteAllRecords(*pLink)) << pLink->LastError();
    EXPECT_EQ(pCounter->StoredRecords(), 0u);
    // The erase goes out without a count before it, so it is the only command the counter sees.
    EXPECT_EQ(pCounter->ReceivedCommands(), std::vector<std::string>{"@03C\r"});
    pLink->ClosePipes();
}

TEST_F(LibusbCounter, NoCounterAmongTheDevices) {
    Testbed().PlugOtherDevice(2);
    auto pLink = NewLink();
    EXPECT_FALSE(CCommFuntion::Connect(*pLink));
    EXPECT_FALSE(g_hWritePipe || g_hReadPipe);
    EXPECT_NE(pLink->LastError().find("no counter with VID:PID 04D8:000C"), std::string::npos)
        << pLink->LastError();
    // A device with other IDs is left out of the list altogether, unlike a counter that is present
    // but cannot be opened.
    EXPECT_TRUE(pLink->Backend().ListDevices().empty());
}

TEST_F(LibusbCounter, CounterThatCannotBeOpenedPointsAtTheUdevRule) {
    PlugCounter(NumberedRecords(3));
    Testbed().DenyAccess(2);
    // Created after the testbed has been prepared and before libusb opens anything. It is
    // destroyed with the test body, so the fixture is torn down with full rights again.
    CWithoutFileOverride asAUser;
    auto pLink = NewLink();
    EXPECT_FALSE(CCommFuntion::Connect(*pLink));
    EXPECT_FALSE(g_hWritePipe || g_hReadPipe);
    EXPECT_NE(pLink->LastError().find("LIBUSB_ERROR_ACCESS"), std::string::npos)
        << pLink->LastError();
    EXPECT_NE(pLink->LastError().find("udev rule"), std::string::npos) << pLink->LastError();
    const std::vector<CUsbDeviceInfo> devices = pLink->Backend().ListDevices();
    // Stops the test before devices[0] is read from an empty list. The counter must be listed even
    // though it cannot be opened.
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_FALSE(devices[0].bCanOpen);
    EXPECT_NE(devices[0].strReason.find("udev rule"), std::string::npos);
}

TEST_F(LibusbCounter, CounterInUseByAnotherProgram) {
    PlugCounter(NumberedRecords(3));
    auto pLink = NewLink();
    ASSERT_TRUE(CCommFuntion::Connect(*pLink)) << pLink->LastError();
    // Another program: a libusb context and an open file of its own.
    CLibusbBackend other(COUNTER_VENDOR_ID, COUNTER_PRODUCT_ID);
    std::string strPath;
    ASSERT_TRUE(other.FindDevice(strPath)) << other.LastError();
    // Finding the device succeeds while it is in use. The conflict shows at opening, because
    // interface 0 is already held by the first link's open file.
    EXPECT_EQ(other.OpenPipe(strPath, CPipeDirection::Write), nullptr);
    EXPECT_NE(other.LastError().find("another program is using it"), std::string::npos)
        << other.LastError();
    std::vector<CUsbDeviceInfo> devices = other.ListDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_FALSE(devices[0].bCanOpen);
    EXPECT_NE(devices[0].strReason.find("another program is using it"), std::string::npos);

    EXPECT_TRUE(CCommFuntion::ReadRecordCount(*pLink)) << "the diagnosis disturbed the owner";
    pLink->ClosePipes();
    // The same backend now reports the counter as free, so the list reflects the present state and
    // not what it found earlier.
    devices = other.ListDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_TRUE(devices[0].bCanOpen) << devices[0].strReason;
}

TEST_F(LibusbCounter, UnpluggedMidDownload) {
    // Pulled out by the test, and pulled out as the counter's own fault after a record.
    for (const bool bByFault : {false, true}) {
        SCOPED_TRACE(bByFault ? "counter vanishes" : "port unplugged");
        ResetRecordStore();
        NewTestbed();
        auto pCounter = PlugCounter(NumberedRecords(40));
        auto pLink = NewLink();
        ASSERT_TRUE(CCommFuntion::Connect(*pLink)) << pLink->LastError();
        ASSERT_TRUE(CCommFuntion::ReadRecordCount(*pLink)) << pLink->LastError();
        if (bByFault) {
            CSimFaults vanish;
            // Record 9 is the tenth, the same point at which the observer unplugs in the other
            // round, so both rounds expect ten records.
            vanish.nVanishAfterRecord = 9;
            pCounter->SetFaults(vanish);
        }
        CUnplugAt observer(Testbed(), bByFault ? -1 : 9);
        EXPECT_FALSE(CCommFuntion::ReadAllRecords(*pLink, observer));
        EXPECT_EQ(g_nDeviceStatus, DEVICE_READ_FAILED);
        EXPECT_EQ(observer.m_nReceived, 10);
        EXPECT_FALSE(observer.m_bPipesOpenAtEnd);
        EXPECT_FALSE(g_hWritePipe || g_hReadPipe);
        EXPECT_NE(pLink->LastError().find("unplugged"), std::string::npos) << pLink->LastError();
        // Connecting again finds nothing, and fails cleanly.
        if (!bByFault) {
            // Checked only for the unplugged port; in the other round the test does not take the
            // device out of the testbed.
            auto pAgain = NewLink();
            EXPECT_FALSE(CCommFuntion::Connect(*pAgain));
        }
    }
}

TEST_F(LibusbCounter, OfTwoCountersTheFirstListedIsUsed) {
    // The two counters hold different numbers of records, so the count alone tells which one
    // answered.
    auto pSecond = std::make_shared<CSimCounter>(NumberedRecords(7));
    auto pFirst = std::make_shared<CSimCounter>(NumberedRecords(3));
    // Address 3 is plugged in before address 2, and the test takes the order from the device list
    // rather than assuming one.
    Testbed().PlugCounter(3, pSecond);
    Testbed().PlugCounter(2, pFirst);
    auto pLink = NewLink();
    const std::vector<CUsbDeviceInfo> devices = pLink->Backend().ListDevices();
    ASSERT_EQ(devices.size(), 2u);
    ASSERT_TRUE(CCommFuntion::Connect(*pLink)) << pLink->LastError();
    EXPECT_EQ(pLink->m_strDevicePath, devices[0].strPath);
    ASSERT_TRUE(CCommFuntion::ReadRecordCount(*pLink)) << pLink->LastError();
    const bool bFirstIsTwo = devices[0].strPath == "usb:001:002";
    EXPECT_EQ(g_nRecordCount, bFirstIsTwo ? 3 : 7);
    EXPECT_EQ((bFirstIsTwo ? pSecond : pFirst)->ReceivedCommands().size(), 0u)
        << "the other counter was spoken to";
    pLink->ClosePipes();
}

// `vexlo` as its own process: libusb in the child reaches the emulated counter through the
// preload library, which finds the testbed in the inherited UMOCKDEV_DIR.
class VexloOverUsb : public LibusbCounter {
protected:
    // The settings are shell text placed before the command. Options already in ASAN_OPTIONS are
    // kept with a colon after them: detect_leaks=0 becomes
    // detect_leaks=0:verify_asan_link_order=0, and an unset variable leaves just the last part.
    CCliRun Run(const std::string& strArgs) {
        // A sanitized build wants its runtime first; the preload library comes first here.
        return RunVexlo(
            Testbed().RootDir(), strArgs, "",
            std::string("LD_PRELOAD=") + VEXLO_UMOCKDEV_PRELOAD +
                " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\"");
    }
};

TEST_F(VexloOverUsb, CountAndReadAsSeparateProcesses) {
    std::vector<CRecordBlock> blocks;
    std::string strError;
    ASSERT_TRUE(LoadRawDump(std::string(VEXLO_TEST_DATA) + "/fixture.raw", blocks, strError))
        << strError;
    // The simulated counter lives in this process, so its list of commands spans both runs of the
    // program.
    auto pCounter = PlugCounter(blocks);

    const CCliRun count = Run("count --device usb");
    EXPECT_EQ(count.nExit, 0) << count.strErr;
    EXPECT_EQ(count.strOut, std::to_string(blocks.size()) + "\n") << count.strErr;

    const CCliRun read = Run("read --device usb --csv out.csv");
    EXPECT_EQ(read.nExit, 0) << read.strErr;
    const std::string strExpected = ReadFile(std::string(VEXLO_TEST_DATA) + "/fixture.csv");
    // Keeps a missing or empty expected file from matching an empty result.
    ASSERT_FALSE(strExpected.empty());
    EXPECT_TRUE(ReadFile(std::filesystem::path(Testbed().RootDir()) / "out.csv") == strExpected)
        << "the CSV read over USB differs from the expected file";
    // The first command comes from the count run. The read run asks for the count again before it
    // requests the records, since the two processes share no state.
    EXPECT_EQ(pCounter->ReceivedCommands(),
              (std::vector<std::string>{"@03P\r", "@03P\r", "@07R9999\r"}));
}

TEST_F(VexloOverUsb, MissingCounterAndTheDevicesDiagnosis) {
    Testbed().PlugOtherDevice(3);
    const CCliRun count = Run("count --device usb --verbose");
    EXPECT_EQ(count.nExit, 1);
    EXPECT_NE(count.strErr.find("Failed to connect USB device!"), std::string::npos)
        << count.strErr;
    EXPECT_NE(count.strErr.find("no counter with VID:PID 04D8:000C"), std::string::npos)
        << count.strErr;
    EXPECT_EQ(Run("devices --device usb").strOut, "No counter found.\n");

    // Added to the same testbed, where the other device still sits at address 3. The new process
    // must list the counter at address 2 and nothing else.
    PlugCounter(NumberedRecords(2));
    const CCliRun devices = Run("devices --device usb");
    EXPECT_EQ(devices.nExit, 0) << devices.strErr;
    EXPECT_EQ(devices.strOut, "usb:001:002  04D8:000C bus 001 address 002  can be opened\n");
}
