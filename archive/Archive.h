// VexloSoft — the record archive: every download's raw records kept as evidence, each record
// once, each download and each event chained to the one before by SHA-256, nothing ever
// updated or deleted.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "archive/ChainHeads.h"
#include "archive/RecordReading.h"
#include "archive/RoomLedger.h"
#include "archive/WriteGuard.h"
#include "device/RecordLayout.h"

class CDatabase;

// How a download ended.
constexpr const char* OUTCOME_COMPLETE = "complete";
constexpr const char* OUTCOME_STOPPED = "stopped";
constexpr const char* OUTCOME_FAILED = "failed";
constexpr const char* OUTCOME_IMPORTED = "imported";

// What the caller knows of a download; the archive adds host, user and the records' facts.
struct CDownloadFacts {
    std::string strStartedAt;  // UTC, "YYYY-MM-DDTHH:MM:SSZ"
    std::string strEndedAt;
    std::string strProgram;    // "vexlo 0.1.0", "VexloSoft 0.1.0"
    std::string strDeviceUri;  // where the records came from (a dump's path for an import)
    int nReportedCount = 0;    // the count the counter reported
    std::string strOutcome;    // OUTCOME_*
};

// One archived download as listed and shown.
struct CDownloadRow {
    std::int64_t nId = 0;
    std::string strStartedAt, strEndedAt, strHost, strUser, strProgram, strDeviceUri;
    std::int64_t nCounterSerial = 0;  // of its first record; 0 without records
    std::int64_t nReportedCount = 0, nReceivedCount = 0;
    std::string strOutcome;
    std::string strFirstSampledAt, strLastSampledAt;  // "YYYY-MM-DD HH:MM:SS", or empty
    std::string strRecordsSha256;                     // hex, of the raw records in order
};

struct CEventRow {
    std::int64_t nId = 0;
    std::string strAt, strUser, strHost, strKind;
    std::int64_t nDownloadId = 0;  // 0: none
    std::string strDetails;
    // The user who acted (or tried to) in an archive with users; empty before it had any.
    std::string strUserId;
    bool bNamesUser = false;     // written where the archive knew users (schema 5 on)
    std::string strChainSha256;  // hex: the chain hash that binds it and every event before
    // Schema 7: the heads of every chain when it was written (EventHeadsText), the fingerprint
    // of the key that signed it and its Ed25519 signature (hex) of EventSignedText; empty for
    // an event written unsigned (before users, or of a kind that needs no key).
    std::string strHeads, strSignerKey, strEd25519;
    // An event written without a key (a failed log-in, say) names no user: the id typed, when
    // it is a user's, is kept here (schema 7).
    std::string strTypedId;
    std::string strForged;  // why it does not hold at its place (access/); empty: it holds
};

struct CDownloadFilter {
    std::int64_t nCounterSerial = 0;  // 0: every counter
    std::string strSinceUtc;          // "YYYY-MM-DDTHH:MM:SSZ", or empty
};

// How far a row may be dated before the one that precedes it in its chain before verify flags it:
// workstations' clocks differ by a little.
constexpr int CLOCK_TOLERANCE_SECONDS = 300;
// The event with which an administrator says that the clocks were set right.
constexpr const char* EVENT_CLOCK_CORRECTED = "clock corrected";

struct CVerifyReport {
    bool bIntact = true;
    std::string strFirstBroken;       // e.g. "record 12: its bytes no longer match their SHA-256"
    std::vector<std::string> broken;  // everything found broken, in order (at most 100)
    std::int64_t nRecords = 0, nDownloads = 0, nEvents = 0, nTrendEntries = 0;
    std::uint64_t nRecordBytes = 0;
    std::string strDownloadHead, strEventHead;       // the last chain hashes, hex
    std::string strTrendHead;                        // of the rooms' ledger (schema 3)
    std::int64_t nLastDownload = 0, nLastEvent = 0;  // their rows (0: none)
    std::int64_t nLastTrendEntry = 0;
    std::int64_t nUserEntries = 0, nSignatures = 0;  // schema 5
    std::string strUserHead, strSignatureHead;
    std::int64_t nLastUserEntry = 0, nLastSignature = 0;  // their rows (0: none)
    // Schema 7: the SHA-256 (hex) of the users' ledger's anchor, its first signed entry, which
    // binds the archive's id and the first administrator's key; empty before it has one.
    std::string strAnchor;
    std::string strNote;  // what weakens the evidence without breaking it (the tables' owner)
    // Rows dated before a row that precedes them, beyond CLOCK_TOLERANCE_SECONDS: a clock was
    // behind (or the earlier one ahead). Flagged, not broken: one row dated in the future must
    // not break every later one. An administrator's "clock corrected" event clears the flag
    // for what follows it.
    std::vector<std::string> clockFlags;
    // "erase begun" events that no "erase ended" closes: the program was killed, or lost the
    // archive, between the erase's begin and end (or the erase runs right now).
    std::vector<CEventRow> unfinishedErases;
};

class CArchive {
public:
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    // Opens the archive at strUri ("sqlite:PATH" or "postgresql://..."), making it on first use;
    // without bMayMake no SQLite file is made (a command that only reads: a mistyped path is
    // told, not made). An empty PostgreSQL database gets its tables either way: a database is
    // made on purpose, and its owner's first opening is how its tables are made.
    // Null, with a message that never shows a password, when it cannot; an archive of a newer
    // schema is refused and left untouched.
    static std::unique_ptr<CArchive> Open(const std::string& strUri, std::string& strError,
                                          bool bMayMake = true);

    // The URI as it may be shown: passwords masked.
    const std::string& ShownUri() const { return m_strShownUri; }
    // This connection may only read (a read-only file or folder, a full disk, a role that may
    // not insert): nothing can be archived or logged, and saying so is the caller's to do.
    bool IsReadOnly() const { return m_bReadOnly; }
    // What the opening found loose and tightened, or could not (permissions), for the user.
    const std::vector<std::string>& Notices() const { return m_notices; }
    // The same archive through a connection of its own: what it reads comes from the file or
    // the server, not from this connection's memory. Null, with the reason, when it cannot.
    std::unique_ptr<CArchive> OpenAgain(std::string& strError) const;

    // In one transaction: the records not yet archived, the download with the order of its
    // records, and its event (kind "download", or "import"). nId is the new download's number.
    // A record is linked to an archived row only when the row's bytes are the record's; rows
    // found damaged are named in *pNotice (empty when none) and in the download's event.
    bool StoreDownload(const CDownloadFacts& facts, const std::vector<CRecordBlock>& records,
                       std::int64_t& nId, std::string& strError, std::string* pNotice = nullptr);
    // An event of the audit trail: erase, export, print, verify, settings, ...; durable once
    // this returns true. pId, when given, receives the event's number.
    bool AddEvent(const std::string& strKind, std::int64_t nDownloadId,
                  const std::string& strDetails, std::string& strError,
                  std::int64_t* pId = nullptr);

    // The archive's schema keeps rooms (an archive of an older schema that this connection
    // could not upgrade does not).
    bool KeepsRooms() const { return m_nSchema >= 3; }
    // The archive's schema version as this connection found it (after any upgrade).
    int Schema() const { return m_nSchema; }

    // Newest first.
    bool ListDownloads(const CDownloadFilter& filter, std::vector<CDownloadRow>& rows,
                       std::string& strError);
    // Download nId (0: the latest) and its records in the order received.
    bool LoadDownload(std::int64_t nId, CDownloadRow& row, std::vector<CRecordBlock>& records,
                      std::string& strError);
    // Parts of downloads (records nFirst to nLast of each, clipped to the download's), each
    // record given to fn with its number in the archive, part after part and each in its order,
    // without reading the rest: on PostgreSQL in a few round trips, however many parts.
    bool ReadDownloadParts(const std::vector<CDownloadPartAsked>& asked, const CPartRecordFn& fn,
                           std::string& strError);
    // How many records download nId holds (-1: there is no such download), without reading
    // them; false when the archive cannot be read.
    bool DownloadRecordCount(std::int64_t nId, std::int64_t& nCount, std::string& strError);
    // Every download's first and last sampling time as its records state them ("YYYY-MM-DD
    // HH:MM:SS", the least and the greatest; empty without records), by download.
    struct CSampledSpan {
        std::string strFirst, strLast;
    };
    bool SampledSpans(std::map<std::int64_t, CSampledSpan>& spans, std::string& strError);
    // The audit trail, oldest first; of one download when nDownloadId is not 0.
    bool Events(std::int64_t nDownloadId, std::vector<CEventRow>& events, std::string& strError);
    // Rehashes every record and download and walks both chains, as of one moment; with pKept,
    // the chain hashes of its download and event must be the ones kept. False only when the
    // archive cannot be read; a broken archive gives true with report.bIntact false.
    // ledgers checks what the archive's own tables do not hold (the users and signatures).
    // Everyone verifies through VerifyArchive (access/), which gives both.
    bool Verify(CVerifyReport& report, std::string& strError, const CChainHeads* pKept,
                const CLedgerCheck& ledgers);

    // Users and signatures (schema 5): once an archive has its first administrator it is under
    // access control for good, and every row written names the user whom the write guard names.
    bool KeepsUsers() const { return m_nSchema >= 5; }
    // Whether the archive has users, read anew; false with strError when it cannot be read.
    bool ReadControlled(bool& bControlled, std::string& strError);
    // The guard that judges every write on this connection (null: none, and a controlled archive
    // takes no write); a connection opened again carries the same guard.
    void SetWriteGuard(std::shared_ptr<CWriteGuard> pGuard) { m_pGuard = std::move(pGuard); }
    const std::shared_ptr<CWriteGuard>& WriteGuard() const { return m_pGuard; }
    // Inside a write transaction on Storage(): why this write is refused (empty: it may be
    // done), as the guard judges it.
    std::string Refusal(CDatabase& db, CArchiveWrite what, const std::string& strKind,
                        std::int64_t nDownloadId);
    // The storage, for the ledgers that access/ keeps beside the archive's own tables, under
    // the same rules (append-only, chained, one write transaction each).
    CDatabase& Storage() { return *m_pDb; }
    // The user whom the rows written name: the guard's; empty for none.
    std::string Writer() const { return m_pGuard ? m_pGuard->Writer() : std::string(); }
    // A failure as the user is told it: what failed, on which archive, and why.
    std::string Fail(const std::string& strWhat, const std::string& strReason) const;

private:
    CArchive(std::unique_ptr<CDatabase> pDb, std::string strUri, std::string strShownUri);

    std::unique_ptr<CDatabase> m_pDb;
    std::string m_strUri;  // as given: never shown
    std::string m_strShownUri;
    bool m_bReadOnly = false;
    int m_nSchema = 0;
    std::vector<std::string> m_notices;
    std::shared_ptr<CWriteGuard> m_pGuard;
};
