// VexloSoft benchmarks — decoding with run statistics, and the CSV export of a full counter.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "BenchRecords.h"
#include "device/CommFuntion.h"
#include "device/RecordStore.h"
#include "document/CsvExport.h"
#include "report/ReportContent.h"
#include "report/TextReport.h"
#include "sim/RecordBuilder.h"
#include "verdict/VerdictReport.h"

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

namespace {

// An ISO run of 80 locations, one sample each, in slots 0 to 79.
void StoreIsoRun80() {
    ResetRecordStore();
    CSimRecord r;
    r.nMode = 2;
    r.nClass = 3;
    r.nTotalLocations = 80;
    r.nTotalCycles = 1;
    for (unsigned l = 1; l <= 80; ++l) {
        r.nLocation = l;
        r.rawCounts = {static_cast<int>(l) * 7, static_cast<int>(l) * 5, 40, 30, 20, 10};
        r.nRunFlag = l == 80 ? 1 : 0;
        const CRecordBlock block = r.Encode();
        CCommFuntion::DecodeRecord(static_cast<int>(l - 1), block.data());
    }
    g_nRecordCount = 80;
}

// The report of an ISO run of 80 locations: more than 500 lines, rebuilt on every paint.
void BM_BuildReport80Locations(benchmark::State& state) {
    StoreIsoRun80();
    CGridReportTarget target;
    CReportSource source;
    source.nSlot = 79;
    ReportLineTable table;
    for (auto _ : state) {
        BuildReportHeader(target, source, table);
        BuildReportBody(target, source, table);
        benchmark::DoNotOptimize(table.LineCount());
    }
    state.counters["lines"] = table.LineCount();
}
BENCHMARK(BM_BuildReport80Locations)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The verdict of the same run after ISO 14644-1:2015, judged and laid out, as each paint of the
// verdict report does.
void BM_Verdict80Locations(benchmark::State& state) {
    StoreIsoRun80();
    CGridReportTarget target;
    ReportLineTable table;
    CVerdict verdict;
    std::string strError;
    for (auto _ : state) {
        JudgeRun(79, nullptr, verdict, strError);
        BuildVerdictReport(target, verdict, "K508", CVerdictEvidence(), table);
        benchmark::DoNotOptimize(table.LineCount());
    }
    state.counters["lines"] = table.LineCount();
}
BENCHMARK(BM_Verdict80Locations)->Unit(benchmark::kMicrosecond);

}  // namespace
