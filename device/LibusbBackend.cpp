// VexloSoft — reaching a real counter through libusb: vendor interface 0, bulk 0x01 / 0x81.
#include "device/LibusbBackend.h"

#include <libusb.h>

#include <cstdio>

#include "device/DeviceStatus.h"
#include "device/UsbAdvice.h"

namespace {

// Finds the counter by its vendor and product numbers, claims its interface and moves bytes over
// its two bulk endpoints. FindDevice yields a path text, which OpenPipe later looks up again in a
// fresh device list. Ownership runs as a chain of shared pointers: each pipe holds the handle, and
// the handle holds the libusb context, so the pieces are released in the order libusb needs. The
// backend itself keeps only a weak reference to the open handle, so the device is closed when its
// last pipe goes. Failures are kept as text in the object where they occurred.
constexpr unsigned char ENDPOINT_OUT = 0x01;
constexpr unsigned char ENDPOINT_IN = 0x81;
constexpr int COUNTER_INTERFACE = 0;

std::string ErrorName(int nError) {
    return libusb_error_name(nError);
}

std::string DevicePath(libusb_device* pDevice) {
    char szPath[32];
    // Bus 1, address 7 gives "usb:001:007". The address is assigned when a device is attached, so
    // a path may no longer match after the counter is plugged in again.
    std::snprintf(szPath, sizeof szPath, "usb:%03u:%03u", libusb_get_bus_number(pDevice),
                  libusb_get_device_address(pDevice));
    return szPath;
}

std::string DeviceDescription(std::uint16_t nVendorId, std::uint16_t nProductId,
                              libusb_device* pDevice) {
    char szText[64];
    std::snprintf(szText, sizeof szText, "%04X:%04X bus %03u address %03u", nVendorId, nProductId,
                  libusb_get_bus_number(pDevice), libusb_get_device_address(pDevice));
    return szText;
}

// Missing permission and a missing driver both end with the same access advice, as the user can
// act on them; other errors show libusb's own name.
std::string OpenFailureText(int nError, libusb_device* pDevice) {
    char szWhere[48];
    std::snprintf(szWhere, sizeof szWhere, "bus %03u address %03u", libusb_get_bus_number(pDevice),
                  libusb_get_device_address(pDevice));
    if (nError == LIBUSB_ERROR_ACCESS)
        return std::string("no permission to open the counter on ") + szWhere +
               " (LIBUSB_ERROR_ACCESS): " + UsbAccessAdvice();
    if (nError == LIBUSB_ERROR_NOT_SUPPORTED)  // Windows: no driver that libusb can use
        return std::string("cannot open the counter on ") + szWhere +
               " (LIBUSB_ERROR_NOT_SUPPORTED): " + UsbAccessAdvice();
    if (nError == LIBUSB_ERROR_NO_DEVICE)
        return std::string("the counter on ") + szWhere + " was unplugged";
    return std::string("cannot open the counter on ") + szWhere + " (" + ErrorName(nError) + ")";
}

std::string ClaimFailureText(int nError) {
    return "cannot claim interface 0 of the counter (" + ErrorName(nError) +
           (nError == LIBUSB_ERROR_BUSY ? "): another program is using it" : ")");
}

// The device list of one enumeration, freed on every path.
class CDeviceList {
public:
    explicit CDeviceList(libusb_context* pContext) {
        m_nCount = libusb_get_device_list(pContext, &m_ppDevices);
    }
    ~CDeviceList() {
        // A negative count is an error code and means there is no list to free. The 1 also drops
        // the list's reference to each device, so a device pointer taken from it must not be kept;
        // an opened handle holds its own reference.
        if (m_nCount >= 0)
            libusb_free_device_list(m_ppDevices, 1);
    }
    CDeviceList(const CDeviceList&) = delete;
    CDeviceList& operator=(const CDeviceList&) = delete;
    ssize_t Count() const { return m_nCount; }
    libusb_device* operator[](ssize_t n) const { return m_ppDevices[n]; }

private:
    libusb_device** m_ppDevices = nullptr;
    ssize_t m_nCount = 0;
};

bool Matches(libusb_device* pDevice, std::uint16_t nVendorId, std::uint16_t nProductId) {
    libusb_device_descriptor descriptor{};
    // A device whose descriptor cannot be read counts as no match, so it is passed over without
    // ending the search.
    return libusb_get_device_descriptor(pDevice, &descriptor) == 0 &&
           descriptor.idVendor == nVendorId && descriptor.idProduct == nProductId;
}

}  // namespace

// Owns one libusb session. The pointer stays null until Start succeeds, and then libusb_exit runs
// once, after the last shared owner has gone.
class CLibusbContext {
public:
    CLibusbContext() = default;
    ~CLibusbContext() {
        if (m_pContext)
            libusb_exit(m_pContext);
    }
    CLibusbContext(const CLibusbContext&) = delete;
    CLibusbContext& operator=(const CLibusbContext&) = delete;
    int Start() { return libusb_init(&m_pContext); }
    libusb_context* Get() const { return m_pContext; }

private:
    libusb_context* m_pContext = nullptr;
};

// Owns an opened device, shared by the pipes made from it. It takes over the raw handle at
// construction, before the interface is claimed.
class CLibusbHandle {
public:
    CLibusbHandle(std::shared_ptr<CLibusbContext> pContext, libusb_device_handle* pHandle)
        : m_pContext(std::move(pContext)), m_pHandle(pHandle) {}
    ~CLibusbHandle() {
        // Must come before the close. When the claim had failed, libusb merely returns an error
        // here, which is ignored.
        libusb_release_interface(m_pHandle, COUNTER_INTERFACE);
        libusb_close(m_pHandle);
    }
    CLibusbHandle(const CLibusbHandle&) = delete;
    CLibusbHandle& operator=(const CLibusbHandle&) = delete;
    libusb_device_handle* Get() const { return m_pHandle; }

private:
    std::shared_ptr<CLibusbContext> m_pContext;  // outlives the handle
    libusb_device_handle* m_pHandle;
};

namespace {

// One direction of the link. The write and read pipes share a handle and differ only in their
// endpoint, so closing one leaves the other working.
class CLibusbPipe : public CUsbPipe {
public:
    CLibusbPipe(std::shared_ptr<CLibusbHandle> pHandle, unsigned char nEndpoint)
        : m_pHandle(std::move(pHandle)), m_nEndpoint(nEndpoint) {}

    void Purge() override {
        // Short reads until none: a reply that came after its read timed out is dropped here.
        // Bounded, so that a counter that keeps sending cannot hold the command back.
        unsigned char drain[512];
        // At most 32 reads of 20 ms each, so about 640 ms in the worst case. It reads from the
        // input endpoint whichever pipe it is called on, and leaves the last error as it was.
        for (int n = 0; n < 32; ++n) {
            int nGot = 0;
            const int nResult = libusb_bulk_transfer(m_pHandle->Get(), ENDPOINT_IN, drain,
                                                     sizeof drain, &nGot, DRAIN_READ_TIMEOUT_MS);
            if (nResult != 0 || nGot == 0)
                break;
        }
    }

    bool Write(const unsigned char* pData, std::size_t nLength, unsigned nTimeoutMs) override {
        int nDone = 0;
        // libusb's synchronous transfer cancels a timed-out transfer before it returns.
        const int nResult =
            libusb_bulk_transfer(m_pHandle->Get(), m_nEndpoint, const_cast<unsigned char*>(pData),
                                 static_cast<int>(nLength), &nDone, Timeout(nTimeoutMs));
        // libusb can report success for fewer bytes than asked, so the length is checked too: a
        // command cut short is a failure.
        if (nResult == 0 && static_cast<std::size_t>(nDone) == nLength)
            return true;
        m_strLastError = nResult == 0 ? "the counter took only part of the command"
                                      : Failure("write", nResult, nTimeoutMs);
        return false;
    }

    bool Read(unsigned char* pData, std::size_t nLength, unsigned nTimeoutMs) override {
        int nDone = 0;
        const int nResult =
            libusb_bulk_transfer(m_pHandle->Get(), m_nEndpoint, pData, static_cast<int>(nLength),
                                 &nDone, Timeout(nTimeoutMs));
        // A short packet also ends a bulk read with success, so a reply may be smaller than the
        // length asked for.
        if (nResult == 0)
            return true;
        m_strLastError = Failure("read", nResult, nTimeoutMs);
        return false;
    }

    std::string LastError() const override { return m_strLastError; }

private:
    // libusb reads 0 as "no time limit"; a transfer here always has one.
    static unsigned Timeout(unsigned nTimeoutMs) { return nTimeoutMs == 0 ? 1 : nTimeoutMs; }

    static std::string Failure(const char* pszWhat, int nResult, unsigned nTimeoutMs) {
        if (nResult == LIBUSB_ERROR_TIMEOUT)
            return std::string(pszWhat) + " timed out after " + std::to_string(nTimeoutMs) + " ms";
        if (nResult == LIBUSB_ERROR_NO_DEVICE)
            return "the counter was unplugged";
        return std::string(pszWhat) + " failed (" + ErrorName(nResult) + ")";
    }

    std::shared_ptr<CLibusbHandle> m_pHandle;
    unsigned char m_nEndpoint;
    std::string m_strLastError;
};

}  // namespace

// Only stores the numbers; libusb is started by the first call that needs it, so constructing the
// backend cannot fail for lack of USB access.
CLibusbBackend::CLibusbBackend(std::uint16_t nVendorId, std::uint16_t nProductId)
    : m_nVendorId(nVendorId), m_nProductId(nProductId) {}

CLibusbBackend::~CLibusbBackend() = default;

// Can be called before every operation: once a context exists it returns at once. The member is
// set only after a successful start, so a failed attempt is tried again by the next call.
bool CLibusbBackend::StartLibusb() {
    if (m_pContext)
        return true;
    auto pContext = std::make_shared<CLibusbContext>();
    const int nResult = pContext->Start();
    if (nResult != 0) {
        m_strLastError = "libusb could not start (" + ErrorName(nResult) +
                         "): this machine offers no access to USB devices";
        return false;
    }
    m_pContext = std::move(pContext);
    return true;
}

bool CLibusbBackend::FindDevice(std::string& strPath) {
    if (!StartLibusb())
        return false;
    CDeviceList devices(m_pContext->Get());
    // libusb returns its error code in place of the count, which is why the count can be passed on
    // as an error number.
    if (devices.Count() < 0) {
        m_strLastError =
            "cannot list USB devices (" + ErrorName(static_cast<int>(devices.Count())) + ")";
        return false;
    }
    for (ssize_t n = 0; n < devices.Count(); ++n) {
        // The first match wins when several counters are connected. Only its path is returned; the
        // device is not opened here.
        if (Matches(devices[n], m_nVendorId, m_nProductId)) {
            strPath = DevicePath(devices[n]);
            return true;
        }
    }
    char szText[96];
    std::snprintf(szText, sizeof szText, "no counter with VID:PID %04X:%04X is connected",
                  m_nVendorId, m_nProductId);
    m_strLastError = szText;
    return false;
}

std::shared_ptr<CLibusbHandle> CLibusbBackend::OpenHandle(const std::string& strPath) {
    // The second pipe to the same path gets the handle of the first, since a second claim from a
    // new handle would find the interface busy. Once both pipes are gone the weak pointer is empty
    // and the device is opened afresh.
    if (auto pOpen = m_pOpenHandle.lock(); pOpen && m_strOpenPath == strPath)
        return pOpen;
    if (!StartLibusb())
        return nullptr;
    CDeviceList devices(m_pContext->Get());
    for (ssize_t n = 0; n < devices.Count(); ++n) {
        // The numbers are compared again because another device may have taken the same bus
        // address since the path was made.
        if (DevicePath(devices[n]) != strPath || !Matches(devices[n], m_nVendorId, m_nProductId))
            continue;
        libusb_device_handle* pRaw = nullptr;
        const int nOpen = libusb_open(devices[n], &pRaw);
        if (nOpen != 0) {
            m_strLastError = OpenFailureText(nOpen, devices[n]);
            return nullptr;
        }
        // Wrapped before the claim, so that the return on a failed claim closes the device.
        auto pHandle = std::make_shared<CLibusbHandle>(m_pContext, pRaw);
        // Must precede the claim, which is when libusb detaches a kernel driver; it attaches the
        // driver again on release. The result is ignored, as some platforms do not support this.
        libusb_set_auto_detach_kernel_driver(pRaw, 1);
        const int nClaim = libusb_claim_interface(pRaw, COUNTER_INTERFACE);
        if (nClaim != 0) {
            m_strLastError = ClaimFailureText(nClaim);
            return nullptr;
        }
        // Remembered only after the claim, so a later call cannot be given a handle without the
        // interface.
        m_pOpenHandle = pHandle;
        m_strOpenPath = strPath;
        return pHandle;
    }
    m_strLastError = "the counter at " + strPath + " is gone";
    return nullptr;
}

std::unique_ptr<CUsbPipe> CLibusbBackend::OpenPipe(const std::string& strPath, CPipeDirection dir) {
    // The pipe takes a share of this handle, so it stays usable even if the backend is destroyed
    // first.
    std::shared_ptr<CLibusbHandle> pHandle = OpenHandle(strPath);
    if (!pHandle)
        return nullptr;
    return std::make_unique<CLibusbPipe>(std::move(pHandle),
                                         dir == CPipeDirection::Write ? ENDPOINT_OUT : ENDPOINT_IN);
}

// Lists each matching device, including those that cannot be used, with the reason. Each one is
// opened and claimed as a trial. An empty list can also mean that libusb did not start, in which
// case the last error tells why.
std::vector<CUsbDeviceInfo> CLibusbBackend::ListDevices() {
    std::vector<CUsbDeviceInfo> list;
    if (!StartLibusb())
        return list;
    CDeviceList devices(m_pContext->Get());
    for (ssize_t n = 0; n < devices.Count(); ++n) {
        if (!Matches(devices[n], m_nVendorId, m_nProductId))
            continue;
        CUsbDeviceInfo info;
        info.strPath = DevicePath(devices[n]);
        info.strDescription = DeviceDescription(m_nVendorId, m_nProductId, devices[n]);
        libusb_device_handle* pRaw = nullptr;
        const int nOpen = libusb_open(devices[n], &pRaw);
        if (nOpen == 0) {
            // Opening succeeds while another program holds the counter; claiming tells.
            const int nClaim = libusb_claim_interface(pRaw, COUNTER_INTERFACE);
            if (nClaim == 0) {
                // Given back at once, so that listing does not keep the counter from whoever opens
                // it next.
                libusb_release_interface(pRaw, COUNTER_INTERFACE);
                info.bCanOpen = true;
            } else {
                info.strReason = ClaimFailureText(nClaim);
            }
            // The trial uses a raw handle with no owner, so it is closed here whether or not the
            // claim succeeded.
            libusb_close(pRaw);
        } else {
            info.strReason = OpenFailureText(nOpen, devices[n]);
        }
        list.push_back(std::move(info));
    }
    return list;
}
