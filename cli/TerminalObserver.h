// VexloSoft — a download seen from a terminal: a progress bar, the raw blocks, Ctrl+C.
#pragma once

#include <atomic>
#include <string>

#include "device/DownloadObserver.h"

// Set by the SIGINT handler while a download runs.
extern std::atomic<bool> g_bInterrupted;

class CTerminalObserver : public CDownloadObserver {
public:
    // bShowProgress draws on stderr; pRawOut, when given, receives every block as received.
    CTerminalObserver(bool bShowProgress, std::string* pRawOut);

    void OnRecordCountCapped(int nReported, int nKept) override;
    void OnDownloadBegin(int nRecordCount) override;
    void OnRecordProgress(int nRecord, int nPercent) override;
    void OnRecordReceived(int nSlot, const unsigned char* pBlock) override;
    void OnDownloadEnd(bool bSucceeded) override;
    bool IsStopRequested() const override { return g_bInterrupted; }

private:
    void Draw(int nDone);

    bool m_bShowProgress;
    std::string* m_pRawOut;
    int m_nRecordCount = 0;
    int m_nLastPercent = -1;
};
