// VexloSoft tests — a counter on an emulated USB port: the usbdevfs requests libusb makes,
// answered on umockdev's worker thread by a simulated counter's firmware.
#pragma once

#include <umockdev.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/SimCounter.h"

class CEmulatedCounter {
public:
    explicit CEmulatedCounter(std::shared_ptr<CSimCounter> pCounter);
    ~CEmulatedCounter();
    CEmulatedCounter(const CEmulatedCounter&) = delete;
    CEmulatedCounter& operator=(const CEmulatedCounter&) = delete;

    UMockdevIoctlBase* Handler() const { return m_pHandler; }
    CSimCounter& Counter() const { return *m_pCounter; }
    // From now on every transfer ends as on a device pulled out of its port.
    void Unplug();
    // Endpoints the host addressed that the counter does not have, e.g. "0x02".
    std::vector<std::string> BadEndpoints() const;
    // IN transfers the host submitted and neither reaped nor cancelled yet.
    int PendingReads() const { return m_nPendingReads; }

private:
    struct CUrb {
        UMockdevIoctlClient* pClient;  // the open file the URB was submitted on
        UMockdevIoctlData* pData;      // the URB, its buffer resolved beneath it
        gulong nClientAddress;         // what the host passes to DISCARDURB
    };
    struct CPendingReap;

    static gboolean OnIoctl(UMockdevIoctlBase* pHandler, UMockdevIoctlClient* pClient,
                            gpointer pSelf);
    static gboolean OnReapRetry(gpointer pPending);

    bool HandleIoctl(UMockdevIoctlClient* pClient);
    // Interface 0 belongs to one open file at a time, as usbfs hands it out.
    int Claim(UMockdevIoctlClient* pClient);
    void ReleaseClaim(UMockdevIoctlClient* pClient);
    void Submit(UMockdevIoctlClient* pClient);
    void Discard(UMockdevIoctlClient* pClient);
    // Completes the reap when a URB of this client is done; false when none is.
    bool TryReap(UMockdevIoctlClient* pClient);
    // Hands the counter's ready replies to the reads waiting for them.
    void Pump();
    bool IsGone() const;
    void Finish(CUrb urb, int nStatus, std::size_t nLength);
    static void Release(CUrb& urb);

    std::shared_ptr<CSimCounter> m_pCounter;
    UMockdevIoctlBase* m_pHandler;
    gulong m_nSignal = 0;

    std::atomic<bool> m_bUnplugged{false};
    std::atomic<int> m_nPendingReads{0};
    // The URB queues are touched only on umockdev's worker thread, where every request and
    // timer of the testbed runs.
    std::deque<CUrb> m_pendingReads;              // IN URBs waiting for the counter, oldest first
    std::deque<CUrb> m_pendingWrites;             // OUT URBs the counter refuses to take
    std::deque<CUrb> m_done;                      // completed or cancelled, waiting to be reaped
    UMockdevIoctlClient* m_pClaimedBy = nullptr;  // the open file holding interface 0
    mutable std::mutex m_mutex;                   // what tests read from their own thread
    std::vector<std::string> m_badEndpoints;
};
