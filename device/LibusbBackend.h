// VexloSoft — reaching a real counter through libusb: vendor interface 0, bulk 0x01 / 0x81.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "device/UsbBackend.h"

constexpr std::uint16_t COUNTER_VENDOR_ID = 0x04D8;
constexpr std::uint16_t COUNTER_PRODUCT_ID = 0x000C;

class CLibusbContext;
class CLibusbHandle;

class CLibusbBackend : public CUsbBackend {
public:
    CLibusbBackend(std::uint16_t nVendorId, std::uint16_t nProductId);
    ~CLibusbBackend() override;

    // The first device with the VID:PID in libusb's enumeration order; the path names its
    // bus and address ("usb:001:004").
    bool FindDevice(std::string& strPath) override;
    std::unique_ptr<CUsbPipe> OpenPipe(const std::string& strPath, CPipeDirection dir) override;
    std::vector<CUsbDeviceInfo> ListDevices() override;
    std::string LastError() const override { return m_strLastError; }

private:
    bool StartLibusb();
    std::shared_ptr<CLibusbHandle> OpenHandle(const std::string& strPath);

    std::uint16_t m_nVendorId;
    std::uint16_t m_nProductId;
    std::shared_ptr<CLibusbContext> m_pContext;
    // Both pipes share one open handle with interface 0 claimed; it closes with the last pipe.
    std::weak_ptr<CLibusbHandle> m_pOpenHandle;
    std::string m_strOpenPath;
    std::string m_strLastError;
};
