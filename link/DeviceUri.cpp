// VexloSoft — choosing how to reach the counter from a device URI.
#include "link/DeviceUri.h"

#include <cstdlib>

#include "archive/Archive.h"
#include "device/LibusbBackend.h"
#include "device/RawDump.h"
#include "sim/DemoRecords.h"
#include "sim/SimBackend.h"
#include "store/ArchiveUri.h"

namespace {

// Turns a device URI into a CUsbBackend: a real device through libusb, or a simulated counter
// loaded with demo records, a raw dump or an archived download. ChooseDeviceUri settles which URI
// applies. CreateUsbBackend handles the forms that need no archive and refuses "archive:" ones, so
// a caller tests NamesArchivedDownload first and takes those to ServeArchivedDownload with an open
// CArchive. Failure is a null pointer, with the message in strError.
bool ParseHex16(const std::string& strText, std::uint16_t& nValue) {
    if (strText.size() != 4)
        return false;
    unsigned v = 0;
    for (char ch : strText) {
        int nDigit;
        if (ch >= '0' && ch <= '9')
            nDigit = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            nDigit = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            nDigit = ch - 'A' + 10;
        else
            return false;
        // Each digit shifts the earlier ones up by four bits: "1a2B" gives 1, 26, 418, then 6699.
        // Four digits reach at most 65535, so the cast below loses nothing.
        v = v * 16 + static_cast<unsigned>(nDigit);
    }
    nValue = static_cast<std::uint16_t>(v);
    return true;
}

// An archived download served as a counter: it knows which download it serves.
class CArchivedDownloadBackend : public CSimBackend {
public:
    CArchivedDownloadBackend(std::shared_ptr<CSimCounter> pCounter, std::int64_t nId)
        : CSimBackend(std::move(pCounter)), m_nId(nId) {}
    std::int64_t ArchivedDownloadId() const override { return m_nId; }

private:
    std::int64_t m_nId;
};

}  // namespace

bool NamesArchivedDownload(const std::string& strUri) {
    // A search from position 0 backwards can match only at the start, so this is a prefix test;
    // what follows the colon is checked in ServeArchivedDownload.
    return strUri.rfind("archive:", 0) == 0;
}

CArchiveChoice ChooseArchiveFor(const std::string& strDeviceUri, const std::string& strArchiveUri,
                                bool bArchiveNamed) {
    CArchiveChoice choice;
    choice.strUri = strArchiveUri;
    // Only the exact URI "sim" needs bArchiveNamed; "sim:PATH" differs from DEMO_DEVICE_URI and is
    // archived like a real counter.
    choice.bArchive = strArchiveUri != "none" && !NamesArchivedDownload(strDeviceUri) &&
                      (strDeviceUri != DEMO_DEVICE_URI || bArchiveNamed);
    return choice;
}

std::unique_ptr<CUsbBackend> ServeArchivedDownload(const std::string& strUri, CArchive& archive,
                                                   std::string& strError) {
    // The prefix is cut by length, not compared, so strUri must already have passed
    // NamesArchivedDownload.
    const std::string strWhich = strUri.substr(std::string("archive:").size());
    std::int64_t nId = 0;  // 0: the latest
    if (strWhich != "latest" && !ParseDownloadId(strWhich, nId)) {
        strError = "device \"" + strUri + "\": write archive:ID (a download's number) or " +
                   "archive:latest";
        return nullptr;
    }
    CDownloadRow row;
    std::vector<CRecordBlock> records;
    if (!archive.LoadDownload(nId, row, records, strError))
        return nullptr;
    auto pCounter = std::make_shared<CSimCounter>(std::move(records));
    CSimFaults readOnly;
    readOnly.bErrorOnErase = true;  // the archive is append-only
    pCounter->SetFaults(readOnly);
    // The id comes from the loaded row because nId is still 0 when "latest" was asked for.
    return std::make_unique<CArchivedDownloadBackend>(pCounter, row.nId);
}

std::unique_ptr<CUsbBackend> CreateUsbBackend(const std::string& strUri, std::string& strError) {
    if (NamesArchivedDownload(strUri)) {
        strError = "device \"" + strUri +
                   "\" is an archived download: it is served from the "
                   "archive session (ServeArchivedDownload)";
        return nullptr;
    }
    if (strUri == "usb")
        return std::make_unique<CLibusbBackend>(COUNTER_VENDOR_ID, COUNTER_PRODUCT_ID);
    if (strUri.rfind("usb:", 0) == 0) {
        const std::string strIds = strUri.substr(4);
        std::uint16_t nVendor = 0, nProduct = 0;
        // Nine characters are four digits, a colon and four digits; testing the size first keeps
        // the index and both substr calls in range.
        if (strIds.size() == 9 && strIds[4] == ':' && ParseHex16(strIds.substr(0, 4), nVendor) &&
            ParseHex16(strIds.substr(5), nProduct))
            return std::make_unique<CLibusbBackend>(nVendor, nProduct);
        strError = "device \"" + strUri + "\": write usb:VVVV:PPPP with four hex digits each";
        return nullptr;
    }
    if (strUri == DEMO_DEVICE_URI)
        return std::make_unique<CSimBackend>(std::make_shared<CSimCounter>(DemoRecords()));
    // A bare "sim:" has no path and falls through to the unknown-device message.
    if (strUri.rfind("sim:", 0) == 0 && strUri.size() > 4) {
        std::vector<CRecordBlock> records;
        if (!LoadRawDump(strUri.substr(4), records, strError))
            return nullptr;
        return std::make_unique<CSimBackend>(std::make_shared<CSimCounter>(std::move(records)));
    }
    strError =
        "unknown device \"" + strUri + "\": use usb, usb:VVVV:PPPP, sim, sim:PATH or archive:ID";
    return nullptr;
}

std::string ChooseDeviceUri(const std::string& strOption) {
    if (!strOption.empty())
        return strOption;
    const char* pszEnvironment = std::getenv("VEXLO_DEVICE");
    // A variable that is set but empty counts as unset.
    if (pszEnvironment != nullptr && *pszEnvironment != '\0')
        return pszEnvironment;
    return "usb";
}
