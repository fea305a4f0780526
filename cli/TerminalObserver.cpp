// VexloSoft — a download seen from a terminal: a progress bar, the raw blocks, Ctrl+C.
#include "cli/TerminalObserver.h"

#include <cstdio>

#include "device/RecordFields.h"

// Draws a download as one line on stderr and, when given a string, gathers the raw blocks in it.
// The begin call stores the record count that Draw divides by, progress calls redraw the line in
// place, and the end call closes it. Blocks are gathered whether or not the bar is shown.
std::atomic<bool> g_bInterrupted{false};

namespace {
constexpr int BAR_WIDTH = 40;
}

CTerminalObserver::CTerminalObserver(bool bShowProgress, std::string* pRawOut)
    : m_bShowProgress(bShowProgress), m_pRawOut(pRawOut) {}

void CTerminalObserver::OnRecordCountCapped(int nReported, int nKept) {
    std::fprintf(stderr, "%s\n", RecordCountCappedMessage(nReported, nKept).c_str());
}

void CTerminalObserver::OnDownloadBegin(int nRecordCount) {
    m_nRecordCount = nRecordCount;
    m_nLastPercent = -1;
    if (m_pRawOut != nullptr)
        m_pRawOut->reserve(static_cast<std::size_t>(nRecordCount) * RECORD_SIZE);
    Draw(0);
}

void CTerminalObserver::OnRecordProgress(int nRecord, int nPercent) {
    // Redrawn when the percentage moves: at most a hundred times, whatever the count.
    if (nPercent != m_nLastPercent)
        Draw(nRecord);
}

void CTerminalObserver::OnRecordReceived(int, const unsigned char* pBlock) {
    if (m_pRawOut != nullptr)
        m_pRawOut->append(reinterpret_cast<const char*>(pBlock), RECORD_SIZE);
}

void CTerminalObserver::OnDownloadEnd(bool bSucceeded) {
    if (!m_bShowProgress)
        return;
    if (bSucceeded)
        Draw(m_nRecordCount);
    std::fputc('\n', stderr);
}

void CTerminalObserver::Draw(int nDone) {
    // Widened before the multiplication so that a large count cannot overflow int. A download of
    // no records counts as 100 percent, which also avoids dividing by zero.
    const int nPercent =
        m_nRecordCount > 0 ? static_cast<int>(static_cast<long long>(nDone) * 100 / m_nRecordCount)
                           : 100;
    m_nLastPercent = nPercent;
    if (!m_bShowProgress)
        return;
    // For 50 of 200 records, 25 percent fills 10 of the 40 cells. The literal below must be at
    // least BAR_WIDTH characters long.
    const int nFilled = nPercent * BAR_WIDTH / 100;
    std::fprintf(stderr, "\rReading records [%.*s%*s] %3d%% (%d/%d)", nFilled,
                 "########################################", BAR_WIDTH - nFilled, "", nPercent,
                 nDone, m_nRecordCount);
    std::fflush(stderr);
}
