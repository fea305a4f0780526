// VexloSoft — a simulated K508 counter: its firmware's answers to the three commands, with
// the faults that tests set.
#include "sim/SimCounter.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

// Plays the counter's side of the conversation: ReceiveCommand queues a reply or starts a record
// transfer, and SendReply (waiting) or TakeReadyReply (polling) hands the replies out. Both go
// through TakeReplyReadyBy, which builds the next record only when the queue is empty, so a
// transfer advances as the host reads. m_mutex guards the shared state, and SendReply releases it
// before it waits.
constexpr std::size_t MAX_STREAMED_RECORDS = 9999;  // "@07R9999\r" asks for no more

// Sleeps until the reply is due, never spinning: a spin took a whole core from the program the
// counter stands in for, for every record. A sleep overshoots by tens of microseconds, but the
// overshoot never adds up: each record is due a record's wire time after the one before was
// due (NextRecordReply), not after it was sent. A sleep that wakes early (seen under wine, by
// microseconds) sleeps again: a reply is never there before it is due.
void WaitUntil(std::chrono::steady_clock::time_point deadline) {
    while (std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_until(deadline);
}

std::vector<unsigned char> Bytes(const char* psz) {
    // strlen leaves out the terminating zero, so "@ER" becomes exactly three bytes.
    return std::vector<unsigned char>(psz, psz + std::strlen(psz));
}

}  // namespace

CSimCounter::CSimCounter(std::vector<CRecordBlock> records) : m_records(std::move(records)) {}

void CSimCounter::SetFaults(const CSimFaults& faults) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces all faults at once but does not reset m_bVanished: a counter that vanished during a
    // transfer stays unplugged.
    m_faults = faults;
}

void CSimCounter::SetPacing(std::chrono::microseconds perRecord) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pacing = perRecord;
}

bool CSimCounter::IsPresent() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_faults.bAbsent && !m_bVanished;
}

std::size_t CSimCounter::StoredRecords() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records.size();
}

std::size_t CSimCounter::RecordsSent() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nRecordsSent;
}

std::vector<std::string> CSimCounter::ReceivedCommands() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
}

void CSimCounter::QueueReply(std::vector<unsigned char> bytes, CClock::time_point ready) {
    // The caller must hold m_mutex, which is not recursive and so cannot be locked again here. The
    // -1 keeps command replies out of the count of records sent.
    m_replies.push_back(CReply{std::move(bytes), ready, -1});
}

// False means the transfer itself failed, and such a command is not logged. An unknown command is
// a successful write answered with "@ER". Replies queued earlier stay ahead of the new one until
// they are read or dropped.
bool CSimCounter::ReceiveCommand(const unsigned char* pData, std::size_t nLength,
                                 std::string& strError) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_faults.bAbsent || m_bVanished) {
        strError = "the counter was unplugged";
        return false;
    }
    if (m_faults.bWriteFails) {
        strError = "write timed out after 50 ms";
        return false;
    }
    const std::string strCommand(reinterpret_cast<const char*>(pData), nLength);
    m_commands.push_back(strCommand);
    m_bStreaming = false;  // a new command ends any transfer still running
    if (m_faults.bSilent)
        return true;

    const auto now = CClock::now();
    if (strCommand == "@03P\r") {
        if (m_faults.bErrorOnCount) {
            QueueReply(Bytes("@ER"), now);
        } else {
            const std::size_t nCount = m_faults.nCountOverride >= 0
                                           ? static_cast<std::size_t>(m_faults.nCountOverride)
                                           : m_records.size();
            // The count travels in two bytes, so it is capped at 65535 instead of wrapping round.
            // A count of 300 is sent as 01 2C.
            const unsigned nReported = static_cast<unsigned>(std::min<std::size_t>(nCount, 65535));
            QueueReply({static_cast<unsigned char>(nReported >> 8),
                        static_cast<unsigned char>(nReported & 0xFF)},
                       now + std::chrono::milliseconds(m_faults.nCountReplyDelayMs));
        }
    } else if (strCommand == "@03C\r") {
        if (m_faults.bErrorOnErase) {
            QueueReply(Bytes("@ER"), now);
        } else {
            // Clearing is possible here because the transfer was ended above, so no later read
            // looks for a record that is gone.
            m_records.clear();
            QueueReply(Bytes("@OK"), now);
        }
    } else if (strCommand == "@07R9999\r") {
        m_bStreaming = true;
        m_nNextRecord = 0;
        m_nStreamEnd = std::min(m_records.size(), MAX_STREAMED_RECORDS);
        // Pacing counts from the command, so with 158 us per record the first one is ready 158 us
        // after it.
        m_lastRecordReady = now;
    } else {
        QueueReply(Bytes("@ER"), now);
    }
    return true;
}

CSimCounter::CReply CSimCounter::NextRecordReply(CClock::time_point now) {
    // Takes the 0-based index and moves on in one step. With three records, index 2 raises the
    // counter to 3, which ends the transfer.
    const int nRecord = static_cast<int>(m_nNextRecord++);
    if (m_nNextRecord >= m_nStreamEnd)
        m_bStreaming = false;
    if (nRecord == m_faults.nErrorAtRecord) {
        m_bStreaming = false;
        return CReply{Bytes("@ER"), now, nRecord};
    }
    const CRecordBlock& block = m_records[nRecord];
    std::size_t nLength = block.size();
    if (nRecord == m_faults.nShortRecord)
        nLength = std::min(nLength, m_faults.nShortLength);
    // With pacing at 158 us and the last record ready at 1000, a request at 1100 gets 1158, while
    // one at 1500 gets 1500.
    CClock::time_point ready = now;
    // The counter keeps one record ready while the host works on the last one: the wire, not
    // the host, sets the pace, and a slow host finds the next record waiting.
    if (m_pacing.count() > 0)
        ready = std::max(now, m_lastRecordReady + m_pacing);
    // Lateness replaces the paced time and counts from the request. As the result is stored below,
    // the following records are paced from the late one.
    if (nRecord == m_faults.nLateRecord)
        ready = now + std::chrono::milliseconds(m_faults.nLateByMs);
    m_lastRecordReady = ready;
    return CReply{std::vector<unsigned char>(block.begin(), block.begin() + nLength), ready,
                  nRecord};
}

bool CSimCounter::TakeReplyReadyBy(CClock::time_point by, CReply& reply) {
    // A record is built once and then queued with its ready time, so repeated polls do not start
    // its wait again.
    if (m_replies.empty() && m_bStreaming)
        m_replies.push_back(NextRecordReply(CClock::now()));
    // A reply that is not ready by then stays queued, as a late reply would in the counter.
    if (m_replies.empty() || m_replies.front().ready > by)
        return false;
    // The reply is moved out first, because pop_front destroys the element.
    reply = std::move(m_replies.front());
    m_replies.pop_front();
    if (reply.nRecord >= 0)
        ++m_nRecordsSent;
    // Set after the reply was taken, so this record still reaches the host and the next call finds
    // the counter unplugged.
    if (reply.nRecord >= 0 && reply.nRecord == m_faults.nVanishAfterRecord)
        m_bVanished = true;
    return true;
}

bool CSimCounter::SendReply(unsigned char* pDest, std::size_t nLength, unsigned nTimeoutMs,
                            std::string& strError) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_faults.bAbsent || m_bVanished) {
        strError = "the counter was unplugged";
        return false;
    }
    const auto deadline = CClock::now() + std::chrono::milliseconds(nTimeoutMs);
    CReply reply;
    // The outcome is known at once, but the call still lasts the whole timeout, as a real read
    // would. A command that arrives during this sleep is answered by the next read.
    if (!TakeReplyReadyBy(deadline, reply)) {
        lock.unlock();
        std::this_thread::sleep_until(deadline);
        strError = "read timed out after " + std::to_string(nTimeoutMs) + " ms";
        return false;
    }
    // Waiting with the lock held would block the other threads that use the counter, even for
    // IsPresent.
    lock.unlock();
    WaitUntil(reply.ready);
    // Copies the smaller of the two sizes: a short reply leaves the rest of pDest untouched, and
    // the excess of a long one is lost.
    std::memcpy(pDest, reply.bytes.data(), std::min(nLength, reply.bytes.size()));
    return true;
}

CSimCounter::CPoll CSimCounter::TakeReadyReply(std::vector<unsigned char>& bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_faults.bAbsent || m_bVanished)
        return CPoll::Unplugged;
    CReply reply;
    // Using the present moment as the limit is what keeps this from waiting. bytes changes only
    // when Ready is returned.
    if (!TakeReplyReadyBy(CClock::now(), reply))
        return CPoll::NotYet;
    bytes = std::move(reply.bytes);
    return CPoll::Ready;
}

void CSimCounter::DropReadyReplies() {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto now = CClock::now();
    // Stops at the first reply that is not ready, so a late one survives the purge along with
    // whatever is queued behind it. A running transfer goes on.
    while (!m_replies.empty() && m_replies.front().ready <= now)
        m_replies.pop_front();
}
