// VexloSoft — the archive's tables, made on first use and checked at every opening.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDatabase;

// 1: the first; 2: a record's SHA-256 no longer unique (a damaged row's record stored again);
// 3: rooms, their levels, the records assigned to them and acknowledged flags (trend_entry);
// 4: an assignment's records kept beside it, for a room's trend to read at once (trend_part);
// 5: users (user_entry), electronic signatures (signature), and the user of each event;
// 6: records found by their counter and sampling time (an index that grows at its end), no
//    longer by SHA-256 (random keys, whose index made every download write more as it grew);
// 7: the archive's id, users' Ed25519 keys, and every users' entry, signature and event of a
//    user logged in signed.
constexpr int ARCHIVE_SCHEMA_VERSION = 7;
// The first schema that keeps rooms, and the first that keeps an assignment's records beside it.
constexpr int TREND_SCHEMA_VERSION = 3;
constexpr int TREND_PART_SCHEMA_VERSION = 4;
// The first schema that keeps users and signatures.
constexpr int USERS_SCHEMA_VERSION = 5;
// The first schema that finds records by their counter and sampling time.
constexpr int SAMPLE_INDEX_SCHEMA_VERSION = 6;
// The first schema that keeps users' signing keys: nobody logs in to an archive below it.
constexpr int KEYS_SCHEMA_VERSION = 7;

// Creates the tables in an empty database, or checks the version of an existing archive and
// upgrades an older one (where this connection may) keeping every row and chain.
// Throws CDatabaseError, with a message for the user, for an archive of a newer schema.
// A connection that may only read makes and changes nothing: it needs an archive.
void PrepareArchiveSchema(CDatabase& db, const std::string& strShownUri);
// Whether this connection may add rows: false for a read-only SQLite file, or a PostgreSQL role
// without INSERT on the archive's tables.
bool MayAppend(CDatabase& db);
// The archive's schema version; 0 when it has none.
int SchemaVersion(CDatabase& db);
// What every signature of the archive binds, and what came before keys were kept (schema 7 on).
struct CArchiveIdentity {
    std::string strArchiveId;  // random, made with the archive; empty below schema 7
    // The users' entries and signatures made before keys were kept (upgraded from schema 6):
    // each is proved by its chain alone; every later one is signed.
    std::int64_t nKeylessUserEntries = 0, nKeylessSignatures = 0, nKeylessEvents = 0;
    // PostgreSQL: the SHA-256 (hex) of each administrator's entry that the tables' owner made
    // to recover a lost administrator (OwnersRecovery), as the owner's table keeps them.
    std::vector<std::string> ownersRecoveries;
};
CArchiveIdentity ReadArchiveIdentity(CDatabase& db);
// PostgreSQL (schema 7): the anchor of the users' ledger as the tables' owner kept it (in
// vexlo_anchor, which only the owner may insert into); empty for none, and on SQLite.
std::string OwnersAnchor(CDatabase& db);
// Keeps strAnchor there when this connection is the owner's and none is kept yet; whether it did.
bool KeepOwnersAnchor(CDatabase& db, const std::string& strAnchor, const std::string& strAt);
// Whether this connection may write the owner's table (it has the owner's rights).
bool MayKeepOwnersRows(CDatabase& db);
// Inside the caller's write transaction: the SHA-256 (hex) of a recovering administrator's entry.
void KeepOwnersRecovery(CDatabase& db, const std::string& strHash, const std::string& strAt);

// What is wrong with the append-only protection: a trigger missing, changed or disabled (or on
// PostgreSQL its function changed). Empty when every trigger stands as the archive made it.
std::string AppendOnlyBreach(CDatabase& db);
// PostgreSQL: a note when the connecting role owns the tables, and so could lift the
// protection itself; empty otherwise.
std::string OwnerNote(CDatabase& db);
