// VexloSoft — what every chained table of the archive shares: the chain hash, the next row's
// number, canonical texts, and the audit trail's rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/Sha256.h"

class CDatabase;
class CStatement;
struct CEventRow;

// 32 bytes as a digest (zeros for any other length).
CDigest DigestOf(std::string_view strBytes);
// SHA-256(previous || strCanonical).
CDigest Chain(const CDigest& previous, const std::string& strCanonical);
std::int64_t NextId(CDatabase& db, const char* pszTable);
// The time a row written now is dated with (UTC, "YYYY-MM-DDTHH:MM:SSZ"): on PostgreSQL the
// server's clock (clock_timestamp(), which the owner's trigger checks every row against), so that
// no workstation's clock dates the evidence; on SQLite this computer's.
std::string WriteTime(CDatabase& db);
// The chain hash of the table's last row (zeros for none).
CDigest LastChain(CDatabase& db, const char* pszTable);

// pszTag, then each field with its length in front: text moved from one field to the next, or
// a line break inside a field, changes the hash.
std::string LengthPrefixed(const char* pszTag, const std::vector<std::string>& fields);

// The event's columns to select for an archive of schema nSchema: below 5 it has no user_id,
// and selects NULL; below 7 no signature, and selects ''.
std::string EventColumns(int nSchema);
constexpr int EVENT_COLUMN_COUNT = 13;
// The event of a statement selecting EventColumns.
CEventRow EventOf(const CStatement& s);
// The text that an event's chain hash covers. An event that names no user (NULL: written
// before the archive knew users) keeps the form it was chained with.
std::string CanonicalEvent(const CEventRow& row);
// Appends an event inside the caller's write transaction; its number. strUserId: the user who
// acted (or tried to); bUserColumn: the archive has users (and so the column, schema 5 on).
// Until it has, the user column stays empty (NULL) and the event keeps the form of the
// events before: the operating system's user is the one recorded.
// From schema 7 an event of strUserId is signed by pSigner when it has that user's key, over
// EventSignedText with the heads of every chain; an event without a key names no user, and
// keeps the id typed (when it is a user's) in strTypedId.
class CRowSigner;
std::int64_t AppendEvent(CDatabase& db, const std::string& strKind, std::int64_t nDownloadId,
                         const std::string& strDetails, const std::string& strUserId,
                         bool bUserColumn, const CRowSigner* pSigner = nullptr,
                         const std::string& strTypedId = "");
// The last row of every chain but the events' and its chain hash: "download N HEX", "room N
// HEX", "user N HEX", "signature N HEX" (N 0 and no hash for none), a line each.
std::string EventHeadsText(CDatabase& db);
// The number of the last users' entry in heads (0: none, or heads that are none).
std::int64_t UserEntryOfHeads(const std::string& strHeads);
// The text that an event's Ed25519 signature covers, at its place after the chain hash
// strPrevious (hex; zeros for the first).
std::string EventSignedText(const CEventRow& row, const std::string& strArchiveId,
                            const std::string& strPrevious);

// Whether the archive (of schema 5 on) has users: from its first on, it is under access control.
bool HasUsers(CDatabase& db);
