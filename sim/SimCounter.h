// VexloSoft — a simulated K508 counter: its firmware's answers to the three commands, with
// the faults that tests set.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/RecordBuilder.h"

// A 192-byte record is three 64-byte packets: at least 158 us on a USB full-speed link.
constexpr std::chrono::microseconds FULL_SPEED_RECORD_TIME{158};

struct CSimFaults {
    bool bAbsent = false;        // not plugged in
    bool bSilent = false;        // takes every command, answers none
    bool bWriteFails = false;    // refuses every command transfer
    bool bErrorOnCount = false;  // "@ER" in place of the count
    bool bErrorOnErase = false;  // "@ER" in place of the erase reply
    int nCountOverride = -1;     // reported in place of the number of stored records
    unsigned nCountReplyDelayMs = 0;
    int nLateRecord = -1;  // this record (0-based) is ready only nLateByMs after it is asked for
    unsigned nLateByMs = 0;
    int nErrorAtRecord = -1;  // "@ER" in place of this record; the transfer then ends
    int nShortRecord = -1;    // this record arrives cut to nShortLength bytes
    std::size_t nShortLength = 0;
    int nVanishAfterRecord = -1;  // unplugged once this record has been sent
};

class CSimCounter {
public:
    explicit CSimCounter(std::vector<CRecordBlock> records);

    void SetFaults(const CSimFaults& faults);
    // Each record is ready no sooner than this after the one before (0: at once).
    void SetPacing(std::chrono::microseconds perRecord);
    bool IsPresent() const;
    std::size_t StoredRecords() const;
    // Every command received, in order, for tests.
    std::vector<std::string> ReceivedCommands() const;
    // How many records have been handed to the host so far, for tests.
    std::size_t RecordsSent() const;

    // Transport side, called by the simulated pipes.
    bool ReceiveCommand(const unsigned char* pData, std::size_t nLength, std::string& strError);
    bool SendReply(unsigned char* pDest, std::size_t nLength, unsigned nTimeoutMs,
                   std::string& strError);
    // Drops the replies that are ready: what the host's drain before a command would read.
    void DropReadyReplies();
    // Never waits: the reply that is ready now, as a device's IN endpoint hands it to a pending
    // read. NotYet leaves a late reply queued, as SendReply does.
    enum class CPoll { Ready, NotYet, Unplugged };
    CPoll TakeReadyReply(std::vector<unsigned char>& bytes);

private:
    using CClock = std::chrono::steady_clock;
    struct CReply {
        std::vector<unsigned char> bytes;
        CClock::time_point ready;
        int nRecord = -1;  // -1 for a command reply
    };

    void QueueReply(std::vector<unsigned char> bytes, CClock::time_point ready);
    CReply NextRecordReply(CClock::time_point now);
    // Takes the next reply if it is ready by then; the caller holds m_mutex.
    bool TakeReplyReadyBy(CClock::time_point by, CReply& reply);

    mutable std::mutex m_mutex;
    std::vector<CRecordBlock> m_records;
    CSimFaults m_faults;
    bool m_bVanished = false;
    std::chrono::microseconds m_pacing{0};
    std::deque<CReply> m_replies;
    std::vector<std::string> m_commands;
    // The record transfer that "@07R9999\r" started.
    bool m_bStreaming = false;
    std::size_t m_nNextRecord = 0;
    std::size_t m_nStreamEnd = 0;
    std::size_t m_nRecordsSent = 0;
    CClock::time_point m_lastRecordReady;
};
