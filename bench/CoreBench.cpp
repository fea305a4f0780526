// VexloSoft benchmarks — decoding with run statistics, and the CSV export of a full counter.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "BenchRecords.h"
#include "device/CommFuntion.h"
#include "device/RecordStore.h"
#include "document/CsvExport.h"

namespace {

void DecodeAll(const std::vector<CRecordBlock>& records) {
    for (std::size_t n = 0; n < records.size(); ++n)
        CCommFuntion::DecodeRecord(static_cast<int>(n), records[n].data());
}

// Per record, as a download decodes them: the statistics of every run's last sample included.
void BM_DecodeRecord(benchmark::State& state) {
    const std::vector<CRecordBlock> records = BenchRecords(MAX_RECORDS);
    for (auto _ : state) {
        state.PauseTiming();
        ClearRecordTexts();
        ClearRecordNumbers();
        state.ResumeTiming();
        DecodeAll(records);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * MAX_RECORDS);
}
BENCHMARK(BM_DecodeRecord)->Unit(benchmark::kMillisecond);

void BM_BuildCsvText9999(benchmark::State& state) {
    ResetRecordStore();
    DecodeAll(BenchRecords(MAX_RECORDS));
    std::string strText;
    for (auto _ : state) {
        BuildCsvText(0, MAX_RECORDS - 1, strText);
        benchmark::DoNotOptimize(strText.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(strText.size()));
}
BENCHMARK(BM_BuildCsvText9999)->Unit(benchmark::kMillisecond);

// The whole export: text, a new file beside the target, flushed to disk, renamed over it.
void BM_WriteCsvFile9999(benchmark::State& state) {
    ResetRecordStore();
    DecodeAll(BenchRecords(MAX_RECORDS));
    const std::string strPath = "/tmp/vexlo-bench-" + std::to_string(::getpid()) + ".csv";
    for (auto _ : state) {
        if (!WriteCsvFile(0, strPath, MAX_RECORDS - 1))
            state.SkipWithError("export failed");
    }
    std::remove(strPath.c_str());
}
BENCHMARK(BM_WriteCsvFile9999)->Unit(benchmark::kMillisecond);

}  // namespace
