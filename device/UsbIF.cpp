// VexloSoft — the lowest layer of the device link: finding the counter and moving bytes.
#include "device/UsbIF.h"

#include <algorithm>
#include <cstring>

#include "device/DeviceStatus.h"

// Bytes travel through two pipes held at namespace scope, so every CUsbIF object shares one
// connection, and destroying an object does not close it. FindDevice must succeed before
// OpenPipes, which opens the stored path. Failed calls keep the backend's or pipe's reason in
// m_strLastError.
std::unique_ptr<CUsbPipe> g_hWritePipe;
std::unique_ptr<CUsbPipe> g_hReadPipe;

CUsbIF::CUsbIF(std::unique_ptr<CUsbBackend> pBackend) : m_pBackend(std::move(pBackend)) {}

CUsbIF::~CUsbIF() = default;

int CUsbIF::FindDevice() {
    std::string strPath;
    if (!m_pBackend->FindDevice(strPath)) {
        m_strLastError = m_pBackend->LastError();
        return 0;
    }
    // Reached on success alone: a failed search keeps the earlier path.
    m_strDevicePath = std::move(strPath);
    return 1;
}

bool CUsbIF::OpenPipes() {
    g_hWritePipe = m_pBackend->OpenPipe(m_strDevicePath, CPipeDirection::Write);
    if (g_hWritePipe)
        g_hReadPipe = m_pBackend->OpenPipe(m_strDevicePath, CPipeDirection::Read);
    if (g_hWritePipe && g_hReadPipe)
        return true;
    m_strLastError = m_pBackend->LastError();
    ClosePipes();
    return false;
}

bool CUsbIF::WriteData(const unsigned char* pData, std::size_t nLength) {
    if (!g_hWritePipe) {
        m_strLastError = "the write pipe is not open";
        return false;
    }
    g_hWritePipe->Purge();
    if (g_hWritePipe->Write(pData, nLength, WRITE_TIMEOUT_MS))
        return true;
    m_strLastError = g_hWritePipe->LastError();
    return false;
}

bool CUsbIF::ReadData(unsigned char* pDest, std::size_t nLength, unsigned nTimeoutMs) {
    // Runs before the open check, so a failed call also leaves zeros here. Since a short reply
    // counts as complete, the zeros stop old bytes passing for new ones: 8 requested clears 8, 256
    // clears 64.
    std::memset(pDest, 0, std::min<std::size_t>(nLength, 64));
    if (!g_hReadPipe) {
        m_strLastError = "the read pipe is not open";
        return false;
    }
    if (g_hReadPipe->Read(pDest, nLength, nTimeoutMs))
        return true;
    m_strLastError = g_hReadPipe->LastError();
    return false;
}

void CUsbIF::ClosePipes() {
    g_hWritePipe.reset();
    g_hReadPipe.reset();
}
