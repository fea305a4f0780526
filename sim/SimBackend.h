// VexloSoft — the simulated counter behind the same transport interface as a real one.
#pragma once

#include <memory>

#include "device/UsbBackend.h"
#include "sim/SimCounter.h"

class CSimBackend : public CUsbBackend {
public:
    explicit CSimBackend(std::shared_ptr<CSimCounter> pCounter);

    bool FindDevice(std::string& strPath) override;
    std::unique_ptr<CUsbPipe> OpenPipe(const std::string& strPath, CPipeDirection dir) override;
    std::vector<CUsbDeviceInfo> ListDevices() override;
    std::string LastError() const override { return m_strLastError; }

    CSimCounter& Counter() { return *m_pCounter; }

private:
    std::shared_ptr<CSimCounter> m_pCounter;
    std::string m_strLastError;
};
