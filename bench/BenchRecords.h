// VexloSoft benchmarks — a full counter's worth of records.
#pragma once

#include <vector>

#include "sim/RecordBuilder.h"

// nCount records: the demo records repeated, so that every run stays whole and flagged
// records compute their statistics.
std::vector<CRecordBlock> BenchRecords(int nCount);
