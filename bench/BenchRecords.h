// VexloSoft benchmarks — a full counter's worth of records.
#pragma once

#include <vector>

#include "sim/RecordBuilder.h"

// nCount records: the demo records repeated, so that every run stays whole and flagged
// records compute their statistics.
std::vector<CRecordBlock> BenchRecords(int nCount);

// nCount records as BenchRecords makes them, each with a sampling time of its own, so that no
// two are alike: batch nBatch (0 to 335) samples on a day of its own. Records ROUTINE_FIRST to
// ROUTINE_FIRST + ROUTINE_COUNT - 1 (from 0) are a room's routine monitoring: at locations 1 to
// 20 in turn.
constexpr int ROUTINE_FIRST = 1000, ROUTINE_COUNT = 480;
std::vector<CRecordBlock> DistinctBenchRecords(int nCount, int nBatch = 0);
