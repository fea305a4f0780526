// VexloSoft benchmarks — writes a raw dump of N distinct records (default 9999) for `vexlo read`.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchRecords.h"
#include "device/AtomicFile.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vexlo_make_dump FILE [RECORDS]\n");
        return 2;
    }
    const int nCount = argc > 2 ? std::atoi(argv[2]) : 9999;
    std::string strBytes;
    for (const CRecordBlock& block : DistinctBenchRecords(nCount))
        strBytes.append(reinterpret_cast<const char*>(block.data()), block.size());
    std::string strError;
    if (!WriteFileAtomically(argv[1], strBytes, strError)) {
        std::fprintf(stderr, "%s\n", strError.c_str());
        return 1;
    }
    return 0;
}
