// VexloSoft tests — a machine's USB ports emulated by umockdev.
#include "UsbTestbed.h"

#include <sys/stat.h>

#include <cstdio>
#include <stdexcept>

namespace {

std::string Hex(unsigned nValue, int nDigits) {
    char sz[16];
    std::snprintf(sz, sizeof sz, "%0*x", nDigits, nValue);
    return sz;
}

// The 18-byte device descriptor and the whole configuration: one vendor-specific interface
// with bulk endpoints 0x01 OUT and 0x81 IN of 64-byte packets, no strings.
std::string Descriptors(unsigned nVendorId, unsigned nProductId) {
    const unsigned bytes[] = {
        // device: USB 2.0, class given by the interface, 64-byte control packets, 1 configuration
        18, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 64, nVendorId & 0xFFu, nVendorId >> 8,
        nProductId & 0xFFu, nProductId >> 8, 0x00, 0x01, 0, 0, 0, 1,
        // configuration 1: 32 bytes in all, one interface, bus powered, 100 mA
        9, 0x02, 32, 0, 1, 1, 0, 0x80, 50,
        // interface 0: two endpoints, vendor-specific class
        9, 0x04, 0, 0, 2, 0xFF, 0, 0, 0,
        // bulk OUT 0x01 and bulk IN 0x81
        7, 0x05, 0x01, 0x02, 64, 0, 0,  //
        7, 0x05, 0x81, 0x02, 64, 0, 0};
    std::string strHex;
    for (const unsigned nByte : bytes)
        strHex += Hex(nByte, 2);
    return strHex;
}

std::string DevPath(int nAddress) {
    return "/devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(nAddress);
}

}  // namespace

std::string DeviceNode(int nAddress) {
    char sz[32];
    std::snprintf(sz, sizeof sz, "/dev/bus/usb/001/%03d", nAddress);
    return sz;
}

std::string CUsbTestbed::WhyUnavailable() {
    // The preload library answers this only once a testbed exists.
    UMockdevTestbed* pTestbed = umockdev_testbed_new();
    const bool bMocked = umockdev_in_mock_environment();
    g_object_unref(pTestbed);
    if (!bMocked)
        return "umockdev's preload library is not loaded in this process";
    return "";
}

CUsbTestbed::CUsbTestbed() : m_pTestbed(umockdev_testbed_new()) {
    gchar* pszRoot = umockdev_testbed_get_root_dir(m_pTestbed);
    m_strRootDir = pszRoot;
    g_free(pszRoot);
}

CUsbTestbed::~CUsbTestbed() {
    // The testbed's worker thread ends with it; only then may the handlers go.
    g_object_unref(m_pTestbed);
    m_counters.clear();
}

void CUsbTestbed::AddDevice(int nAddress, std::uint16_t nVendorId, std::uint16_t nProductId) {
    const std::string strAddress = std::to_string(nAddress);
    char szNum[8];
    std::snprintf(szNum, sizeof szNum, "%03d", nAddress);
    const std::string strRecord =
        "P: " + DevPath(nAddress) + "\n" + "N: " + DeviceNode(nAddress).substr(5) + "\n" +
        "E: SUBSYSTEM=usb\n"
        "E: DEVTYPE=usb_device\n"
        "E: BUSNUM=001\n"
        "E: DEVNUM=" +
        szNum + "\n" + "E: DEVNAME=" + DeviceNode(nAddress) + "\n" +
        "A: busnum=1\\n\n"
        "A: devnum=" +
        strAddress + "\\n\n" +
        "A: speed=12\\n\n"
        "A: bConfigurationValue=1\\n\n"
        "A: idVendor=" +
        Hex(nVendorId, 4) + "\\n\n" + "A: idProduct=" + Hex(nProductId, 4) + "\\n\n" +
        "H: descriptors=" + Descriptors(nVendorId, nProductId) + "\n";
    GError* pError = nullptr;
    if (!umockdev_testbed_add_from_string(m_pTestbed, strRecord.c_str(), &pError)) {
        const std::string strError = pError ? pError->message : "unknown error";
        g_clear_error(&pError);
        throw std::runtime_error("umockdev refused the device: " + strError);
    }
}

CEmulatedCounter& CUsbTestbed::PlugCounter(int nAddress, std::shared_ptr<CSimCounter> pCounter,
                                           std::uint16_t nVendorId, std::uint16_t nProductId) {
    auto pDevice = std::make_unique<CEmulatedCounter>(std::move(pCounter));
    // The handler goes first, so that the node answers from the moment the device appears.
    GError* pError = nullptr;
    if (!umockdev_testbed_attach_ioctl(m_pTestbed, DeviceNode(nAddress).c_str(), pDevice->Handler(),
                                       &pError)) {
        const std::string strError = pError ? pError->message : "unknown error";
        g_clear_error(&pError);
        throw std::runtime_error("umockdev refused the ioctl handler: " + strError);
    }
    AddDevice(nAddress, nVendorId, nProductId);
    CEmulatedCounter& device = *pDevice;
    m_counters[nAddress] = std::move(pDevice);
    return device;
}

void CUsbTestbed::PlugOtherDevice(int nAddress) {
    AddDevice(nAddress, 0x046D, 0xC31C);
}

void CUsbTestbed::Unplug(int nAddress) {
    if (const auto it = m_counters.find(nAddress); it != m_counters.end())
        it->second->Unplug();
    const std::string strSysPath = "/sys" + DevPath(nAddress);
    umockdev_testbed_uevent(m_pTestbed, strSysPath.c_str(), "remove");
    umockdev_testbed_remove_device(m_pTestbed, strSysPath.c_str());
}

void CUsbTestbed::DenyAccess(int nAddress) {
    const std::string strNode = m_strRootDir + DeviceNode(nAddress);
    if (chmod(strNode.c_str(), 0) != 0)
        throw std::runtime_error("cannot take the permissions of " + strNode);
}
