// VexloSoft — what CUsbIF needs from a way of reaching the counter (libusb or the simulator).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class CPipeDirection { Write, Read };

// One direction of an open connection. Every call returns only once its transfer has ended:
// a transfer that times out is cancelled before the call returns.
class CUsbPipe {
public:
    virtual ~CUsbPipe() = default;
    // Discards input the counter sent late, so that it is never taken for the next reply.
    virtual void Purge() = 0;
    virtual bool Write(const unsigned char* pData, std::size_t nLength, unsigned nTimeoutMs) = 0;
    // A reply shorter than nLength counts as complete.
    virtual bool Read(unsigned char* pData, std::size_t nLength, unsigned nTimeoutMs) = 0;
    // The detail of the last failure, for diagnostics.
    virtual std::string LastError() const = 0;
};

struct CUsbDeviceInfo {
    std::string strPath;         // what FindDevice returns for it
    std::string strDescription;  // e.g. "04D8:000C bus 001 address 004"
    bool bCanOpen = false;
    std::string strReason;  // why it cannot be opened
};

class CUsbBackend {
public:
    virtual ~CUsbBackend() = default;
    // Finds the first counter; strPath identifies it for OpenPipe.
    virtual bool FindDevice(std::string& strPath) = 0;
    virtual std::unique_ptr<CUsbPipe> OpenPipe(const std::string& strPath, CPipeDirection dir) = 0;
    // Every candidate device, with whether it can be opened (the `vexlo devices` diagnosis).
    virtual std::vector<CUsbDeviceInfo> ListDevices() = 0;
    virtual std::string LastError() const = 0;
    // The number of the archived download that this link serves, resolved once when the link
    // was made ("archive:latest" included); 0 for a counter.
    virtual std::int64_t ArchivedDownloadId() const { return 0; }
};
