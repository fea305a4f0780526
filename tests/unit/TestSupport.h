// VexloSoft tests — a clean store and link for every test, and record helpers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ProcessState.h"
#include "device/CommFuntion.h"
#include "device/DeviceStatus.h"
#include "device/RecordStore.h"
#include "device/UsbIF.h"
#include "sim/RecordBuilder.h"
#include "sim/SimBackend.h"

// Every test starts from the program-start state: empty store, no open pipes, status 0.
class CStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ResetCoreState(); }
    void TearDown() override { ResetCoreState(); }
};

// Decodes the records into slots 0, 1, 2 ... as a download would.
inline void DecodeIntoStore(const std::vector<CSimRecord>& records) {
    for (std::size_t n = 0; n < records.size(); ++n) {
        const CRecordBlock block = records[n].Encode();
        ASSERT_TRUE(CCommFuntion::DecodeRecord(static_cast<int>(n), block.data()));
    }
    g_nRecordCount = static_cast<int>(records.size());
}

inline std::vector<CRecordBlock> Encode(const std::vector<CSimRecord>& records) {
    std::vector<CRecordBlock> blocks;
    for (const CSimRecord& r : records)
        blocks.push_back(r.Encode());
    return blocks;
}

// A simulated counter and the link to it.
struct CSimLink {
    std::shared_ptr<CSimCounter> pCounter;
    CUsbIF usb;
    explicit CSimLink(std::vector<CRecordBlock> records)
        : pCounter(std::make_shared<CSimCounter>(std::move(records))),
          usb(std::make_unique<CSimBackend>(pCounter)) {}
};

inline std::vector<CRecordBlock> NumberedRecords(int nCount) {
    std::vector<CRecordBlock> blocks;
    CSimRecord r;
    for (int n = 0; n < nCount; ++n) {
        r.nSerial = 1000 + n;
        r.rawCounts = {n, 2 * n, 3 * n, 4 * n, 5 * n, 6 * n};
        blocks.push_back(r.Encode());
    }
    return blocks;
}
