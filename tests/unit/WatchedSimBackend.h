// VexloSoft tests — a simulated counter's link whose pipes a test watches: every pipe opened is
// handed to Wrap, which may put a pipe of the test's around it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/SimBackend.h"

// Hands every call on to the pipe it wraps; a test overrides the calls it watches.
class CForwardingPipe : public CUsbPipe {
public:
    explicit CForwardingPipe(std::unique_ptr<CUsbPipe> pInner) : m_pInner(std::move(pInner)) {}
    void Purge() override { m_pInner->Purge(); }
    bool Write(const unsigned char* pData, std::size_t nLength, unsigned nTimeoutMs) override {
        return m_pInner->Write(pData, nLength, nTimeoutMs);
    }
    bool Read(unsigned char* pData, std::size_t nLength, unsigned nTimeoutMs) override {
        return m_pInner->Read(pData, nLength, nTimeoutMs);
    }
    std::string LastError() const override { return m_pInner->LastError(); }

private:
    std::unique_ptr<CUsbPipe> m_pInner;
};

class CWatchedSimBackend : public CUsbBackend {
public:
    explicit CWatchedSimBackend(std::shared_ptr<CSimCounter> pCounter)
        : m_sim(std::move(pCounter)) {}
    bool FindDevice(std::string& strPath) override { return m_sim.FindDevice(strPath); }
    std::unique_ptr<CUsbPipe> OpenPipe(const std::string& strPath, CPipeDirection dir) override {
        std::unique_ptr<CUsbPipe> pPipe = m_sim.OpenPipe(strPath, dir);
        return pPipe ? Wrap(std::move(pPipe), dir) : nullptr;
    }
    std::vector<CUsbDeviceInfo> ListDevices() override { return m_sim.ListDevices(); }
    std::string LastError() const override { return m_sim.LastError(); }

protected:
    virtual std::unique_ptr<CUsbPipe> Wrap(std::unique_ptr<CUsbPipe> pPipe, CPipeDirection dir) = 0;

private:
    CSimBackend m_sim;
};
