// VexloSoft — the in-memory store of downloaded sampling records.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "device/TextList.h"

constexpr int STORE_SLOTS = 10000;
// Records occupy slots 0 to 9998; slot 9999 is never addressed.
constexpr int MAX_RECORDS = 9999;
constexpr int CHANNELS = 6;

constexpr int STATS_FOLDED = 5;
constexpr int STATS_UNFOLDED = 6;

using CRecordFields = CTextList;
using CChannelTexts = std::array<CTextList, CHANNELS>;
using CChannelCounts = std::array<std::int32_t, CHANNELS>;
using CChannelValues = std::array<double, CHANNELS>;

// One entry per slot (STORE_SLOTS). Written only by the read worker while every reader is
// held off; the hand-back to the GUI thread orders those writes before any read. Static and
// zero at start: a command that downloads nothing never touches them.
template <typename T>
using CStoreSlots = std::array<T, STORE_SLOTS>;
extern CStoreSlots<CRecordFields>& g_RecordFields;
extern CStoreSlots<CChannelTexts>& g_LocationStats;
extern CStoreSlots<CChannelCounts> g_RawCounts;
extern CStoreSlots<CChannelValues> g_ChannelMax;
extern CStoreSlots<CChannelValues> g_ChannelMin;
extern CStoreSlots<std::int32_t> g_StatsRowState;

// Records that the program reads and addresses: the counter's count, capped at MAX_RECORDS.
extern std::atomic<int> g_nRecordCount;
// The count exactly as the counter reported it (0 to 65535).
extern std::atomic<int> g_nDeviceRecordCount;

// Start of a download: the texts of slots 0 to 9998 are emptied, then every numeric array of
// all STORE_SLOTS slots is zeroed.
void ClearRecordTexts();
void ClearRecordNumbers();
// Program-start state, counts included; for tests and start-up.
void ResetRecordStore();
// The same for a store of which only slots 0 to nSlots - 1 were written (a decoder writes no
// slot after its own): as fast as the records used, for fuzzing and benchmarks.
void ResetRecordSlots(int nSlots);

// True when slot is an addressable record slot holding at least nFields fields.
bool SlotHasFields(int nSlot, std::size_t nFields);
