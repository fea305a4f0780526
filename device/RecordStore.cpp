// VexloSoft — the in-memory store of downloaded sampling records.
#include "device/RecordStore.h"

#include <algorithm>

namespace {

// Built at compile time and never destroyed: the end of the program does not walk 10,000
// slots either. What a slot's texts hold is freed with the process.
template <typename T>
union CNeverDestroyed {
    T value;
    constexpr CNeverDestroyed() : value{} {}
    ~CNeverDestroyed() {}
};

CNeverDestroyed<CStoreSlots<CRecordFields>> s_recordFields;
CNeverDestroyed<CStoreSlots<CChannelTexts>> s_locationStats;

}  // namespace

CStoreSlots<CRecordFields>& g_RecordFields = s_recordFields.value;
CStoreSlots<CChannelTexts>& g_LocationStats = s_locationStats.value;
CStoreSlots<CChannelCounts> g_RawCounts{};
CStoreSlots<CChannelValues> g_ChannelMax{};
CStoreSlots<CChannelValues> g_ChannelMin{};
CStoreSlots<std::int32_t> g_StatsRowState{};

std::atomic<int> g_nRecordCount{0};
std::atomic<int> g_nDeviceRecordCount{0};

void ClearRecordTexts() {
    // clear() keeps each slot's capacity, so a second download allocates only the texts.
    for (int i = 0; i < MAX_RECORDS; ++i) {
        g_RecordFields[i].clear();
        for (auto& list : g_LocationStats[i])
            list.clear();
    }
}

void ClearRecordNumbers() {
    std::fill(g_StatsRowState.begin(), g_StatsRowState.end(), 0);
    std::fill(g_ChannelMax.begin(), g_ChannelMax.end(), CChannelValues{});
    std::fill(g_ChannelMin.begin(), g_ChannelMin.end(), CChannelValues{});
    std::fill(g_RawCounts.begin(), g_RawCounts.end(), CChannelCounts{});
}

void ResetRecordStore() {
    ClearRecordTexts();
    ClearRecordNumbers();
    g_RecordFields[MAX_RECORDS].clear();
    for (auto& list : g_LocationStats[MAX_RECORDS])
        list.clear();
    g_nRecordCount = 0;
    g_nDeviceRecordCount = 0;
}

void ResetRecordSlots(int nSlots) {
    const int nEnd = std::min(std::max(nSlots, 0), STORE_SLOTS);
    for (int i = 0; i < nEnd; ++i) {
        g_RecordFields[i].clear();
        for (auto& list : g_LocationStats[i])
            list.clear();
        g_StatsRowState[i] = 0;
        g_ChannelMax[i] = CChannelValues{};
        g_ChannelMin[i] = CChannelValues{};
        g_RawCounts[i] = CChannelCounts{};
    }
    g_nRecordCount = 0;
    g_nDeviceRecordCount = 0;
}

bool SlotHasFields(int nSlot, std::size_t nFields) {
    return nSlot >= 0 && nSlot < MAX_RECORDS && g_RecordFields[nSlot].size() >= nFields;
}
