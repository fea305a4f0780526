// VexloSoft — the lowest layer of the device link: finding the counter and moving bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "device/UsbBackend.h"

// The one connection of the process: at most one counter is open at a time. Opened by
// CCommFuntion::Connect, closed by ClosePipes or at the end of a download. Touched by one
// device sequence at a time (the command states keep sequences apart).
extern std::unique_ptr<CUsbPipe> g_hWritePipe;
extern std::unique_ptr<CUsbPipe> g_hReadPipe;

class CUsbIF {
public:
    explicit CUsbIF(std::unique_ptr<CUsbBackend> pBackend);
    // Leaves the pipes as they are, like the rest of the device link.
    virtual ~CUsbIF();
    CUsbIF(const CUsbIF&) = delete;
    CUsbIF& operator=(const CUsbIF&) = delete;

    // 1 when a counter was found and its path stored, else 0.
    int FindDevice();
    // Opens the write pipe, then the read pipe; on failure closes both.
    bool OpenPipes();
    // Purges stale input, then writes within WRITE_TIMEOUT_MS.
    bool WriteData(const unsigned char* pData, std::size_t nLength);
    // Clears the first 64 bytes of pDest, then reads up to nLength bytes within nTimeoutMs.
    bool ReadData(unsigned char* pDest, std::size_t nLength, unsigned nTimeoutMs);
    void ClosePipes();

    CUsbBackend& Backend() { return *m_pBackend; }
    // Detail of the last failure (backend error, record index), for --verbose and logs.
    const std::string& LastError() const { return m_strLastError; }
    void SetLastError(std::string strError) { m_strLastError = std::move(strError); }

    std::string m_strDevicePath;
    unsigned char m_RecvBuf[256] = {};
    unsigned char m_CmdBuf[64] = {};

private:
    std::unique_ptr<CUsbBackend> m_pBackend;
    std::string m_strLastError;
};
