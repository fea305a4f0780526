// VexloSoft — the simulated counter behind the same transport interface as a real one.
#include "sim/SimBackend.h"

namespace {

// Offers a simulated counter through the USB backend interface, so that callers use it like a
// device. FindDevice hands out one fixed path, and OpenPipe accepts only that path and returns a
// pipe for one direction. The pipes keep no data of their own: a command written through one is
// answered by the shared counter through another. Shared ownership keeps the counter alive as long
// as the backend or a pipe still uses it.
constexpr const char* SIM_PATH = "sim";
constexpr const char* UNPLUGGED = "the simulated counter is not plugged in";

class CSimPipe : public CUsbPipe {
public:
    CSimPipe(std::shared_ptr<CSimCounter> pCounter, CPipeDirection dir)
        : m_pCounter(std::move(pCounter)), m_dir(dir) {}

    void Purge() override { m_pCounter->DropReadyReplies(); }

    // The last argument is ignored, as the counter takes or refuses a command at once. A write on
    // a reading pipe fails here and never reaches the counter's list of commands.
    bool Write(const unsigned char* pData, std::size_t nLength, unsigned) override {
        if (m_dir != CPipeDirection::Write)
            return Fail("this pipe is open for reading only");
        return m_pCounter->ReceiveCommand(pData, nLength, m_strLastError);
    }

    // A reply shorter than nLength still counts as success, and its length is not reported.
    bool Read(unsigned char* pData, std::size_t nLength, unsigned nTimeoutMs) override {
        if (m_dir != CPipeDirection::Read)
            return Fail("this pipe is open for writing only");
        return m_pCounter->SendReply(pData, nLength, nTimeoutMs, m_strLastError);
    }

    std::string LastError() const override { return m_strLastError; }

private:
    bool Fail(const char* pszError) {
        m_strLastError = pszError;
        return false;
    }

    std::shared_ptr<CSimCounter> m_pCounter;
    CPipeDirection m_dir;
    // Not cleared by a later success, so it is meaningful only right after a call that returned
    // false.
    std::string m_strLastError;
};

}  // namespace

CSimBackend::CSimBackend(std::shared_ptr<CSimCounter> pCounter) : m_pCounter(std::move(pCounter)) {}

bool CSimBackend::FindDevice(std::string& strPath) {
    // On failure strPath is left as the caller passed it.
    if (!m_pCounter->IsPresent()) {
        m_strLastError = UNPLUGGED;
        return false;
    }
    strPath = SIM_PATH;
    return true;
}

std::unique_ptr<CUsbPipe> CSimBackend::OpenPipe(const std::string& strPath, CPipeDirection dir) {
    // Presence is tested again because the counter can vanish between FindDevice and this call. A
    // wrong path gets the same message.
    if (strPath != SIM_PATH || !m_pCounter->IsPresent()) {
        m_strLastError = UNPLUGGED;
        return nullptr;
    }
    return std::make_unique<CSimPipe>(m_pCounter, dir);
}

std::vector<CUsbDeviceInfo> CSimBackend::ListDevices() {
    std::vector<CUsbDeviceInfo> list;
    // An absent counter gives an empty list and leaves the last error unchanged.
    if (!m_pCounter->IsPresent())
        return list;
    CUsbDeviceInfo info;
    info.strPath = SIM_PATH;
    info.strDescription = "simulated K508 counter holding " +
                          std::to_string(m_pCounter->StoredRecords()) + " records";
    info.bCanOpen = true;
    list.push_back(std::move(info));
    return list;
}
