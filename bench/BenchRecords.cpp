// VexloSoft benchmarks — a full counter's worth of records.
#include "BenchRecords.h"

#include "sim/DemoRecords.h"

std::vector<CRecordBlock> BenchRecords(int nCount) {
    const std::vector<CRecordBlock> demo = DemoRecords();
    std::vector<CRecordBlock> records;
    records.reserve(static_cast<std::size_t>(nCount));
    for (int n = 0; n < nCount; ++n)
        records.push_back(demo[static_cast<std::size_t>(n) % demo.size()]);
    return records;
}
