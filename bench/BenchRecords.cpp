// VexloSoft benchmarks — a full counter's worth of records.
#include "BenchRecords.h"

#include "device/RecordLayout.h"
#include "sim/DemoRecords.h"

// Cycles through the demo records to reach nCount, then overwrites date, clock and, in one range,
// location bytes of that copy, so that repeated blocks differ. nCount must not be negative: cast
// to size_t, it would make reserve throw.
std::vector<CRecordBlock> BenchRecords(int nCount) {
    const std::vector<CRecordBlock> demo = DemoRecords();
    std::vector<CRecordBlock> records;
    records.reserve(static_cast<std::size_t>(nCount));
    for (int n = 0; n < nCount; ++n)
        records.push_back(demo[static_cast<std::size_t>(n) % demo.size()]);
    return records;
}

std::vector<CRecordBlock> DistinctBenchRecords(int nCount, int nBatch) {
    std::vector<CRecordBlock> records = BenchRecords(nCount);
    for (int n = 0; n < nCount; ++n) {
        CRecordBlock& block = records[static_cast<std::size_t>(n)];
        // Days stop at 28, which every month has: batch 30 gives month 2, day 3, and batch 336
        // raises the year byte to 27.
        block[AT_DATE] = static_cast<unsigned char>(26 + nBatch / 336);
        block[AT_DATE + 1] = static_cast<unsigned char>(1 + nBatch / 28 % 12);
        block[AT_DATE + 2] = static_cast<unsigned char>(1 + nBatch % 28);
        // One second per record: n = 9998 gives 2:46:38, and the clock repeats from n = 86400.
        block[AT_CLOCK] = static_cast<unsigned char>(n / 3600 % 24);
        block[AT_CLOCK + 1] = static_cast<unsigned char>(n / 60 % 60);
        block[AT_CLOCK + 2] = static_cast<unsigned char>(n % 60);
        if (n >= ROUTINE_FIRST && n < ROUTINE_FIRST + ROUTINE_COUNT) {
            // A room's routine monitoring, round its 20 locations.
            const int nLocation = 1 + (n - ROUTINE_FIRST) % 20;
            block[AT_TOTAL_LOCATIONS] = 0;
            block[AT_TOTAL_LOCATIONS + 1] = 20;
            block[AT_LOCATION] = 0;
            block[AT_LOCATION + 1] = static_cast<unsigned char>(nLocation);
        }
    }
    return records;
}
