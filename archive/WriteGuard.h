// VexloSoft — who may write what into the archive, judged where the rows are written. The
// archive asks its guard inside the write transaction of every download, event and rooms'
// entry; the access folder implements it (users, roles, log-in), the session installs it on each
// of its connections. An archive without a guard takes every write until it has users, and none
// after: a connection that nobody logged in to has no user to name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CDatabase;
struct CChainHeads;
struct CVerifyReport;

// What is about to be written.
enum class CArchiveWrite {
    Download,   // a download or an import, with its records
    Event,      // an event of the audit trail (strKind: its kind)
    RoomEntry,  // an entry of the rooms' ledger (strKind: TREND_*)
};

// Who signs the rows written now: the user logged in, with their key.
class CRowSigner {
public:
    virtual ~CRowSigner() = default;
    // The fingerprint of the key that signs; empty when nobody with a key is logged in.
    virtual std::string SigningKey() const = 0;
    // The Ed25519 signature (hex) of strText by that key; empty for none.
    virtual std::string SignRow(const std::string& strText) const = 0;
};

class CWriteGuard : public CRowSigner {
public:
    // Inside the write transaction: why the row may not be written now (empty: it may). The
    // event's or the entry's kind, and the download it names (0: none).
    virtual std::string Refusal(CDatabase& db, CArchiveWrite what, const std::string& strKind,
                                std::int64_t nDownloadId) = 0;
    // The user whom the rows written now name; empty for none.
    virtual std::string Writer() const = 0;
};

// What verify checks beside the archive's own tables, in the same snapshot: each finding told
// to broken.
using CBrokenFn = std::function<void(const std::string&)>;
// pKept: the heads kept outside, or null.
using CLedgerCheck = std::function<void(CDatabase& db, CVerifyReport& report,
                                        const CChainHeads* pKept, const CBrokenFn& broken)>;
