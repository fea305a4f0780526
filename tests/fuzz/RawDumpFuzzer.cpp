// VexloSoft fuzzing — any file offered as a raw dump (`--device sim:PATH`): loaded, served by the
// simulated counter and downloaded over the same link as a real counter, then exported. A dump
// that loads must download completely, with the count that the counter reports.
#include <sys/mman.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "device/CommFuntion.h"
#include "device/DownloadObserver.h"
#include "device/RawDump.h"
#include "device/RecordStore.h"
#include "device/UsbIF.h"
#include "document/CsvExport.h"
#include "sim/SimBackend.h"
#include "sim/SimCounter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    static const int s_fd = ::memfd_create("dump", 0);
    if (s_fd < 0 || ::ftruncate(s_fd, 0) != 0 || ::lseek(s_fd, 0, SEEK_SET) != 0 ||
        ::write(s_fd, pData, nSize) != static_cast<ssize_t>(nSize))
        std::abort();
    std::vector<CRecordBlock> records;
    std::string strError;
    if (!LoadRawDump("/proc/self/fd/" + std::to_string(s_fd), records, strError)) {
        if (strError.empty() || nSize % RECORD_SIZE == 0)
            std::abort();  // every whole dump loads; every refusal says why
        return 0;
    }
    const std::size_t nLoaded = records.size();
    if (nLoaded * RECORD_SIZE != nSize)
        std::abort();
    // Whether it may be imported: an empty dump never; otherwise a verdict either way.
    if (records.empty() && ImplausibleDump(records).empty())
        std::abort();

    CUsbIF usb(std::make_unique<CSimBackend>(std::make_shared<CSimCounter>(std::move(records))));
    CDownloadObserver observer;
    if (!CCommFuntion::Connect(usb) || !CCommFuntion::ReadRecordCount(usb))
        std::abort();
    if (g_nDeviceRecordCount != static_cast<int>(nLoaded))
        std::abort();
    if (nLoaded == 0)
        return 0;
    if (!CCommFuntion::ReadAllRecords(usb, observer))
        std::abort();
    std::string strCsv;
    if (!BuildCsvText(0, g_nRecordCount - 1, strCsv))
        std::abort();
    return 0;
}
