// VexloSoft tests — a machine's USB ports emulated by umockdev: counters are plugged in and
// pulled out while libusb, in this process or in a child, sees them as real devices.
#pragma once

#include <umockdev.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "EmulatedCounter.h"
#include "device/LibusbBackend.h"

class CUsbTestbed {
public:
    // Why umockdev cannot emulate devices in this process, or empty when it can.
    static std::string WhyUnavailable();

    // Create it before libusb starts: libusb reads the device tree when it starts.
    CUsbTestbed();
    ~CUsbTestbed();
    CUsbTestbed(const CUsbTestbed&) = delete;
    CUsbTestbed& operator=(const CUsbTestbed&) = delete;

    // Plugs a counter into bus 1 at nAddress, its firmware played by pCounter.
    CEmulatedCounter& PlugCounter(int nAddress, std::shared_ptr<CSimCounter> pCounter,
                                  std::uint16_t nVendorId = COUNTER_VENDOR_ID,
                                  std::uint16_t nProductId = COUNTER_PRODUCT_ID);
    // Some other device: no program of ours may open it.
    void PlugOtherDevice(int nAddress);
    // Pulls a device out: its transfers fail, the kernel's "remove" event goes out, the
    // device leaves the tree.
    void Unplug(int nAddress);
    // The device node refuses to be opened (EACCES), as without the udev rule.
    void DenyAccess(int nAddress);
    std::string RootDir() const { return m_strRootDir; }

private:
    void AddDevice(int nAddress, std::uint16_t nVendorId, std::uint16_t nProductId);

    UMockdevTestbed* m_pTestbed;
    std::string m_strRootDir;
    std::map<int, std::unique_ptr<CEmulatedCounter>> m_counters;
};

// The device node of bus 1, nAddress: "/dev/bus/usb/001/003".
std::string DeviceNode(int nAddress);
