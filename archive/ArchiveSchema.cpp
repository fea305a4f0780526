// VexloSoft — the archive's tables, made on first use and checked at every opening.
//
// record          each record once: its raw bytes, their SHA-256, and a few decoded columns
//                 for searching (counter serial, sampling time, mode, location, cycle, flag);
//                 once more only when the row that held it was found damaged; found by its
//                 counter and sampling time (schema 6; by its SHA-256 before)
// download        each download: when, where, who, the counts, the outcome, the SHA-256 of
//                 its raw records in order, their ids in that order (8-byte big-endian each),
//                 and its chain hash
// event           the audit trail: download, import, erase, export, print, verify, settings
// trend_entry     rooms (each change a new entry), alert and action levels, the records
//                 assigned to a room and the acknowledged flags: each with who, when and why,
//                 its content as canonical text, and its chain hash (schema 3)
// trend_part      an assignment's records, their bytes back to back as the download holds
//                 them from its first_record on, kept with the entry (whose chain binds their
//                 SHA-256), so that a room's trend reads a part in one row (schema 4)
// user_entry      the users of a controlled archive: each user added, a role or password
//                 changed (an Argon2id hash, never the password), a user disabled or unlocked,
//                 the password rules set; with who, when and why, and its chain hash (schema 5)
// signature       electronic signatures: the user's id and full name, UTC time, meaning, what
//                 was signed (a verdict's JSON, say) and its SHA-256, the records it covers and
//                 their SHA-256, and its chain hash (schema 5)
// vexlo_archive   the schema version, and the archive's id (random, made with it; schema 7)
//
// From schema 7 a users' entry keeps the user's Ed25519 public key and its secret key sealed by
// the password, and each users' entry, signature and event of a user logged in the fingerprint
// of the key that signed it and its Ed25519 signature; a signature also the users' entry that its
// signer's authority was judged at, an event the heads of every other chain.
//
// From schema 5 every event names the user who acted (or tried to): empty until the archive
// has users.
//
// A chain hash is SHA-256(previous row's chain hash || the row's canonical text); the first
// row follows 32 zero bytes. Nothing is ever updated or deleted: triggers refuse it.
#include "archive/ArchiveSchema.h"

#include <cstdlib>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "store/Database.h"

namespace {

// The tables of a schema version, each guarded by append-only triggers.
std::vector<const char*> TablesOf(int nVersion) {
    std::vector<const char*> tables = {"record", "download", "event", "vexlo_archive"};
    if (nVersion >= TREND_SCHEMA_VERSION)
        tables.push_back("trend_entry");
    if (nVersion >= TREND_PART_SCHEMA_VERSION)
        tables.push_back("trend_part");
    if (nVersion >= USERS_SCHEMA_VERSION)
        tables.insert(tables.end(), {"user_entry", "signature"});
    return tables;
}

// The table of schema 3.
constexpr const char* TREND_TABLE_SQL = R"(CREATE TABLE trend_entry (
    id INTEGER PRIMARY KEY,
    at TEXT NOT NULL,
    os_user TEXT NOT NULL,
    host TEXT NOT NULL,
    kind TEXT NOT NULL CHECK (kind IN ('room', 'levels', 'assignment', 'acknowledgement')),
    room TEXT NOT NULL,
    download_id INTEGER REFERENCES download (id),
    reason TEXT NOT NULL,
    content TEXT NOT NULL,
    chain_sha256 BLOB NOT NULL);
CREATE INDEX trend_entry_by_room ON trend_entry (room, id);
)";

// The table of schema 4.
constexpr const char* TREND_PART_TABLE_SQL = R"(CREATE TABLE trend_part (
    entry_id INTEGER PRIMARY KEY REFERENCES trend_entry (id),
    download_id INTEGER NOT NULL REFERENCES download (id),
    first_record INTEGER NOT NULL,
    raw BLOB NOT NULL);
)";

// The tables of schema 5, and the user of each event.
constexpr const char* USERS_TABLES_SQL = R"(CREATE TABLE user_entry (
    id INTEGER PRIMARY KEY,
    at TEXT NOT NULL,
    by_user TEXT NOT NULL,
    host TEXT NOT NULL,
    kind TEXT NOT NULL CHECK (kind IN ('added', 'role', 'password', 'disabled', 'unlocked',
                                       'settings')),
    user_id TEXT NOT NULL,
    full_name TEXT NOT NULL,
    role TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    settings TEXT NOT NULL,
    reason TEXT NOT NULL,
    event_id INTEGER NOT NULL REFERENCES event (id),
    chain_sha256 BLOB NOT NULL);
CREATE INDEX user_entry_by_user ON user_entry (user_id, id);
CREATE TABLE signature (
    id INTEGER PRIMARY KEY,
    at TEXT NOT NULL,
    user_id TEXT NOT NULL,
    full_name TEXT NOT NULL,
    host TEXT NOT NULL,
    meaning TEXT NOT NULL CHECK (meaning IN ('Performed', 'Reviewed', 'Approved')),
    subject TEXT NOT NULL CHECK (subject IN ('verdict', 'download', 'audit trail')),
    download_id INTEGER REFERENCES download (id),
    first_record INTEGER NOT NULL,
    last_record INTEGER NOT NULL,
    records_sha256 TEXT NOT NULL,
    content TEXT NOT NULL,
    content_sha256 TEXT NOT NULL,
    event_id INTEGER NOT NULL REFERENCES event (id),
    chain_sha256 BLOB NOT NULL);
CREATE INDEX signature_by_download ON signature (download_id, id);
ALTER TABLE event ADD COLUMN user_id TEXT;
CREATE INDEX event_by_user ON event (user_id, id);
)";

// The tables in SQLite's words; PostgreSQL's differ only in the names of two types.
const char* const SCHEMA_2_TABLES_SQL = R"(
CREATE TABLE vexlo_archive (name TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE record (
    id INTEGER PRIMARY KEY,
    sha256 BLOB NOT NULL,
    raw BLOB NOT NULL,
    serial INTEGER NOT NULL,
    sampled_at TEXT NOT NULL,
    mode TEXT NOT NULL,
    location INTEGER NOT NULL,
    cycle INTEGER NOT NULL,
    flag INTEGER NOT NULL);
CREATE INDEX record_by_sha256 ON record (sha256);
CREATE TABLE download (
    id INTEGER PRIMARY KEY,
    started_at TEXT NOT NULL,
    ended_at TEXT NOT NULL,
    host TEXT NOT NULL,
    os_user TEXT NOT NULL,
    program TEXT NOT NULL,
    device_uri TEXT NOT NULL,
    counter_serial INTEGER NOT NULL,
    reported_count INTEGER NOT NULL,
    received_count INTEGER NOT NULL,
    outcome TEXT NOT NULL CHECK (outcome IN ('complete', 'stopped', 'failed', 'imported')),
    first_sampled_at TEXT NOT NULL,
    last_sampled_at TEXT NOT NULL,
    records_sha256 BLOB NOT NULL,
    record_ids BLOB NOT NULL,
    chain_sha256 BLOB NOT NULL);
CREATE INDEX download_by_counter ON download (counter_serial, started_at);
CREATE TABLE event (
    id INTEGER PRIMARY KEY,
    at TEXT NOT NULL,
    os_user TEXT NOT NULL,
    host TEXT NOT NULL,
    kind TEXT NOT NULL,
    download_id INTEGER REFERENCES download (id),
    details TEXT NOT NULL,
    chain_sha256 BLOB NOT NULL);
CREATE INDEX event_by_download ON event (download_id);
)";

// Schema 7: users' signing keys, and every users' entry and signature signed.
constexpr const char* KEYS_SQL =
    R"(ALTER TABLE user_entry ADD COLUMN public_key TEXT NOT NULL DEFAULT '';
ALTER TABLE user_entry ADD COLUMN sealed_key TEXT NOT NULL DEFAULT '';
ALTER TABLE user_entry ADD COLUMN signer_key TEXT NOT NULL DEFAULT '';
ALTER TABLE user_entry ADD COLUMN ed25519 TEXT NOT NULL DEFAULT '';
ALTER TABLE signature ADD COLUMN users_through INTEGER NOT NULL DEFAULT 0;
ALTER TABLE signature ADD COLUMN signer_key TEXT NOT NULL DEFAULT '';
ALTER TABLE signature ADD COLUMN ed25519 TEXT NOT NULL DEFAULT '';
ALTER TABLE event ADD COLUMN heads TEXT NOT NULL DEFAULT '';
ALTER TABLE event ADD COLUMN signer_key TEXT NOT NULL DEFAULT '';
ALTER TABLE event ADD COLUMN ed25519 TEXT NOT NULL DEFAULT '';
ALTER TABLE event ADD COLUMN typed_id TEXT NOT NULL DEFAULT '';
CREATE INDEX event_by_typed_id ON event (typed_id, id);
)";

// The archive's id: 16 random bytes in hex, made once with the archive (or its upgrade to
// schema 7), never changed (the table is append-only, its name the key); and how many users'
// entries and signatures were made before keys were kept: every later one is signed.
void AddArchiveId(CDatabase& db) {
    for (const char* pszTable : {"user_entry", "signature", "event"}) {
        const std::string strName = std::string("keyless_") + pszTable;
        auto pKeyless =
            db.Prepare("INSERT INTO vexlo_archive (name, value) SELECT '" + strName +
                       "', CAST((SELECT COALESCE(MAX(id), 0) FROM " + pszTable +
                       ") AS TEXT) WHERE NOT EXISTS (SELECT 1 FROM vexlo_archive WHERE name = '" +
                       strName + "')");
        pKeyless->Step();
    }
    std::random_device random;
    std::string strId;
    const char* const HEX = "0123456789abcdef";
    for (int n = 0; n < 8; ++n) {
        const unsigned nBits = random();
        for (int nShift = 0; nShift < 16; nShift += 4)
            strId += HEX[(nBits >> nShift) & 15];
    }
    auto pInsert = db.Prepare(
        "INSERT INTO vexlo_archive (name, value) SELECT 'archive_id', CAST($1 AS TEXT) WHERE NOT "
        "EXISTS (SELECT "
        "1 FROM vexlo_archive WHERE name = 'archive_id')");
    pInsert->BindText(1, strId);
    pInsert->Step();
}

// Schema 6: records found by their counter and sampling time.
constexpr const char* SAMPLE_INDEX_SQL = R"(DROP INDEX IF EXISTS record_by_sha256;
CREATE INDEX IF NOT EXISTS record_by_sample ON record (serial, sampled_at);
)";

std::string TablesSql() {
    return std::string(SCHEMA_2_TABLES_SQL) + TREND_TABLE_SQL + TREND_PART_TABLE_SQL +
           USERS_TABLES_SQL + SAMPLE_INDEX_SQL + KEYS_SQL;
}

std::string Replaced(std::string strText, const std::string& strFrom, const std::string& strTo) {
    for (std::size_t n = strText.find(strFrom); n != std::string::npos;
         n = strText.find(strFrom, n + strTo.size()))
        strText.replace(n, strFrom.size(), strTo);
    return strText;
}

// SQLite's triggers, by name, as created (SQLite keeps each statement's text as it was given).
std::vector<std::pair<std::string, std::string>> SqliteTriggers(
    int nVersion = ARCHIVE_SCHEMA_VERSION) {
    std::vector<std::pair<std::string, std::string>> triggers;
    for (const char* pszTable : TablesOf(nVersion)) {
        for (const char* pszAction : {"UPDATE", "DELETE"}) {
            const std::string strName = std::string(pszTable) + "_no_" + pszAction;
            triggers.emplace_back(strName, "CREATE TRIGGER " + strName + " BEFORE " + pszAction +
                                               " ON " + pszTable +
                                               " BEGIN SELECT RAISE(ABORT, 'the archive is "
                                               "append-only'); END");
        }
    }
    return triggers;
}

std::string SqliteSchema() {
    std::string strSql = TablesSql();
    for (const auto& [strName, strCreate] : SqliteTriggers())
        strSql += strCreate + ";\n";
    return strSql;
}

constexpr const char* POSTGRES_GUARD_BODY =
    " BEGIN RAISE EXCEPTION 'the archive is append-only'; END ";

// Schema 7 on PostgreSQL: every chained row is the next one, and a dated row is dated by the
// server's clock (within 60 s), whichever role inserts it; the function is the owner's, its
// search path pinned.
constexpr const char* POSTGRES_NEXT_ROW_BODY =
    " DECLARE nNext bigint; BEGIN EXECUTE format('SELECT COALESCE(MAX(id), 0) + 1 FROM %I.%I', "
    "TG_TABLE_SCHEMA, TG_TABLE_NAME) INTO nNext; IF NEW.id <> nNext THEN RAISE EXCEPTION 'the "
    "archive takes row % of % next, not row %', nNext, TG_TABLE_NAME, NEW.id; END IF; IF "
    "TG_NARGS > 0 THEN IF abs(extract(epoch FROM clock_timestamp() - CAST(NEW.at AS "
    "timestamptz))) > 60 THEN RAISE EXCEPTION 'a row of % dated % is more than 60 s from the "
    "server''s clock', TG_TABLE_NAME, NEW.at; END IF; END IF; RETURN NEW; END ";
// The chained tables and whether their rows are dated where they are written.
constexpr std::pair<const char*, bool> NEXT_ROW_TABLES[] = {{"download", false},
                                                            {"event", true},
                                                            {"trend_entry", true},
                                                            {"user_entry", true},
                                                            {"signature", true}};

std::string PostgresTriggers(const char* pszTable);

// PostgreSQL, schema 7: the anchor of the users' ledger as its owner keeps it, in a table that
// only the owner may insert into (the workstations' roles may read it).
std::string PostgresAnchorTable() {
    return "CREATE TABLE vexlo_anchor (anchor TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
           "('anchor', 'recovery')), kept_at TEXT NOT NULL);\n" +
           PostgresTriggers("vexlo_anchor") +
           "DO $$ DECLARE g record; BEGIN FOR g IN SELECT DISTINCT grantee FROM "
           "information_schema.role_table_grants WHERE table_schema = current_schema() AND "
           "table_name = 'event' AND privilege_type = 'SELECT' AND grantee <> current_user LOOP "
           "EXECUTE format('GRANT SELECT ON vexlo_anchor TO %s', CASE WHEN g.grantee = 'PUBLIC' "
           "THEN 'PUBLIC' ELSE quote_ident(g.grantee) END); END LOOP; END $$;\n";
}

std::string PostgresNextRowTriggers() {
    std::string strSql = std::string(
                             "CREATE FUNCTION vexlo_next_row() RETURNS trigger LANGUAGE "
                             "plpgsql SET search_path = pg_catalog, pg_temp AS\n    $$") +
                         POSTGRES_NEXT_ROW_BODY + "$$;\n";
    for (const auto& [pszTable, bDated] : NEXT_ROW_TABLES)
        strSql += std::string("CREATE TRIGGER ") + pszTable + "_next_row BEFORE INSERT ON " +
                  pszTable + " FOR EACH ROW EXECUTE FUNCTION vexlo_next_row(" +
                  (bDated ? "'at'" : "") + ");\n";
    return strSql;
}

// In PostgreSQL's words: 64-bit integers throughout, so that every integer column reads back
// alike.
std::string PostgresSql(const std::string& strSqliteSql) {
    return Replaced(Replaced(strSqliteSql, " INTEGER", " BIGINT"), " BLOB", " BYTEA");
}

std::string PostgresTriggers(const char* pszTable) {
    return std::string("CREATE TRIGGER ") + pszTable + "_append_only BEFORE UPDATE OR " +
           "DELETE ON " + pszTable + " FOR EACH ROW EXECUTE FUNCTION vexlo_append_only();\n" +
           "CREATE TRIGGER " + pszTable + "_no_truncate BEFORE TRUNCATE ON " + pszTable +
           " FOR EACH STATEMENT EXECUTE FUNCTION vexlo_append_only();\n";
}

std::string PostgresSchema() {
    std::string strSql = PostgresSql(TablesSql());
    strSql +=
        std::string("CREATE FUNCTION vexlo_append_only() RETURNS trigger LANGUAGE plpgsql AS\n") +
        "    $$" + POSTGRES_GUARD_BODY + "$$;\n";
    for (const char* pszTable : TablesOf(ARCHIVE_SCHEMA_VERSION))
        strSql += PostgresTriggers(pszTable);
    return strSql + PostgresNextRowTriggers() + PostgresAnchorTable();
}

bool HasArchiveTable(CDatabase& db) {
    const char* pszSql =
        db.Engine() == CEngine::Sqlite
            ? "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'vexlo_archive'"
            : "SELECT count(*) FROM information_schema.tables WHERE table_name = 'vexlo_archive' "
              "AND table_schema = current_schema()";
    auto pStmt = db.Prepare(pszSql);
    return pStmt->Step() && pStmt->Int(0) > 0;
}

// The upgrade from schema 1, inside the caller's transaction, keeping every row and chain:
// schema 1 kept each record's SHA-256 unique, so a record whose row was found damaged could not
// be stored again. The version row is rewritten with its table's guard lifted inside the
// transaction.
void UpgradeFromSchema1(CDatabase& db) {
    if (db.Engine() == CEngine::Sqlite) {
        std::string strSql = SCHEMA_2_TABLES_SQL;
        const std::size_t nStart = strSql.find("CREATE TABLE record (");
        const std::size_t nEnd = strSql.find("CREATE TABLE download");
        std::string strRecord = Replaced(strSql.substr(nStart, nEnd - nStart),
                                         "CREATE TABLE record (", "CREATE TABLE record_copy (");
        strRecord = Replaced(strRecord, "CREATE INDEX record_by_sha256 ON record (sha256);\n", "");
        strSql = strRecord +
                 "INSERT INTO record_copy SELECT id, sha256, raw, serial, sampled_at, mode, "
                 "location, cycle, flag FROM record;\n"
                 "DROP TABLE record;\n"
                 "ALTER TABLE record_copy RENAME TO record;\n"
                 "CREATE INDEX record_by_sha256 ON record (sha256);\n"
                 "DROP TRIGGER vexlo_archive_no_UPDATE;\n"
                 "UPDATE vexlo_archive SET value = '2' WHERE name = 'schema';\n";
        for (const auto& [strName, strCreate] : SqliteTriggers(2))
            if (strName.rfind("record_", 0) == 0 || strName == "vexlo_archive_no_UPDATE")
                strSql += strCreate + ";\n";
        db.Execute(strSql);
    } else {
        db.Execute(
            "ALTER TABLE record DROP CONSTRAINT record_sha256_key; CREATE INDEX record_by_sha256 "
            "ON record (sha256); ALTER TABLE vexlo_archive DISABLE TRIGGER "
            "vexlo_archive_append_only; UPDATE vexlo_archive SET value = '2' WHERE name = "
            "'schema'; ALTER TABLE vexlo_archive ENABLE TRIGGER vexlo_archive_append_only");
    }
}

// PostgreSQL: the roles that may read or insert events (the workstations', an auditor's) get the
// same rights on a new table, so that an upgrade by the owner stops nobody's work.
std::string GrantsLikeEvents(const char* pszTable) {
    return std::string(
               "DO $$ DECLARE g record; BEGIN FOR g IN SELECT grantee, privilege_type FROM "
               "information_schema.role_table_grants WHERE table_schema = current_schema() AND "
               "table_name = 'event' AND privilege_type IN ('SELECT', 'INSERT') AND grantee <> "
               "current_user LOOP EXECUTE format('GRANT %s ON ") +
           pszTable +
           " TO %s', g.privilege_type, CASE WHEN g.grantee = 'PUBLIC' THEN 'PUBLIC' ELSE "
           "quote_ident(g.grantee) END); END LOOP; END $$;\n";
}

// The upgrade from schema nFrom that adds tables (made by pszSql) with their guards, inside the
// caller's transaction; every earlier row and chain stays as it was. From 2: the table of rooms,
// levels, assignments and acknowledgements; from 3: the assignments' records kept beside them; from
// 4: users and signatures, and the user of each event (empty for the events before); from 5: no
// table, the records' index by counter and time in place of the one by SHA-256; from 6: no
// table, the columns of the users' keys and of the signatures' Ed25519 signatures.
void UpgradeAddingTables(CDatabase& db, int nFrom, const std::vector<std::string>& tables,
                         const char* pszSql) {
    const std::string strTo = std::to_string(nFrom + 1);
    if (db.Engine() == CEngine::Sqlite) {
        std::string strSql = std::string(pszSql) +
                             "DROP TRIGGER vexlo_archive_no_UPDATE;\n"
                             "UPDATE vexlo_archive SET value = '" +
                             strTo + "' WHERE name = 'schema';\n";
        for (const auto& [strName, strCreate] : SqliteTriggers(nFrom + 1)) {
            bool bNew = strName == "vexlo_archive_no_UPDATE";
            for (const std::string& strTable : tables)
                bNew = bNew || strName.rfind(strTable + "_no_", 0) == 0;
            if (bNew)
                strSql += strCreate + ";\n";
        }
        db.Execute(strSql);
    } else {
        std::string strSql = PostgresSql(pszSql);
        for (const std::string& strTable : tables)
            strSql += PostgresTriggers(strTable.c_str()) + GrantsLikeEvents(strTable.c_str());
        db.Execute(strSql +
                   "ALTER TABLE vexlo_archive DISABLE TRIGGER vexlo_archive_append_only; UPDATE "
                   "vexlo_archive SET value = '" +
                   strTo +
                   "' WHERE name = 'schema'; ALTER TABLE vexlo_archive ENABLE TRIGGER "
                   "vexlo_archive_append_only");
    }
}

}  // namespace

void PrepareArchiveSchema(CDatabase& db, const std::string& strShownUri) {
    if (db.IsReadOnly() && !HasArchiveTable(db))
        throw CDatabaseError("it holds no archive, and none can be made: it is read-only here");
    if (!HasArchiveTable(db)) {
        CWriteTransaction transaction(db);
        if (!HasArchiveTable(db)) {  // another program may have made it meanwhile
            db.Execute(db.Engine() == CEngine::Sqlite ? SqliteSchema() : PostgresSchema());
            auto pInsert =
                db.Prepare("INSERT INTO vexlo_archive (name, value) VALUES ('schema', $1)");
            const std::string strVersion = std::to_string(ARCHIVE_SCHEMA_VERSION);
            pInsert->BindText(1, strVersion);
            pInsert->Step();
            AddArchiveId(db);
        }
        transaction.Commit();
    }
    const int nVersion = SchemaVersion(db);
    if (nVersion > ARCHIVE_SCHEMA_VERSION)
        throw CDatabaseError("the archive " + strShownUri +
                             " was written by a newer VexloSoft "
                             "(schema " +
                             std::to_string(nVersion) + "; this one knows schema " +
                             std::to_string(ARCHIVE_SCHEMA_VERSION) + "): it is left as it is");
    if (nVersion < 1)
        throw CDatabaseError("the archive " + strShownUri + " has no schema version");
    // One version after the other. On PostgreSQL only the tables' owner may; meanwhile the
    // archive serves as it is: at schema 1 a record found damaged stops the archiving of its
    // good bytes, with the reason; below schema 3 it keeps no rooms, and says so when asked;
    // below schema 4 a room's trend reads its records one by one; below schema 5 it keeps no
    // users, and so cannot be put under access control; below schema 6 it finds its records by
    // SHA-256, each download writing more as it grows; below schema 7 it keeps no signing keys,
    // and nobody logs in to it until it is upgraded.
    // Every step in one transaction: an upgrade interrupted (a kill, a full disk) leaves the
    // archive at the version it had, never part of the way.
    if (db.IsReadOnly() || nVersion == ARCHIVE_SCHEMA_VERSION)
        return;
    try {
        CWriteTransaction transaction(db);
        // Read again under the writers' lock: another program may have upgraded meanwhile.
        if (SchemaVersion(db) == 1)
            UpgradeFromSchema1(db);
        if (SchemaVersion(db) == 2)
            UpgradeAddingTables(db, 2, {"trend_entry"}, TREND_TABLE_SQL);
        if (SchemaVersion(db) == 3)
            UpgradeAddingTables(db, 3, {"trend_part"}, TREND_PART_TABLE_SQL);
        if (SchemaVersion(db) == 4)
            UpgradeAddingTables(db, 4, {"user_entry", "signature"}, USERS_TABLES_SQL);
        if (SchemaVersion(db) == 5)
            UpgradeAddingTables(db, 5, {}, SAMPLE_INDEX_SQL);
        if (SchemaVersion(db) == 6) {
            UpgradeAddingTables(db, 6, {}, KEYS_SQL);
            if (db.Engine() == CEngine::Postgres)
                db.Execute(PostgresNextRowTriggers() + PostgresAnchorTable());
            AddArchiveId(db);
        }
        transaction.Commit();
    } catch (const CDatabaseError&) {
        if (db.Engine() == CEngine::Sqlite)
            throw;
    }
}

int SchemaVersion(CDatabase& db) {
    auto pVersion = db.Prepare("SELECT value FROM vexlo_archive WHERE name = 'schema'");
    return pVersion->Step() ? std::atoi(pVersion->Text(0).c_str()) : 0;
}

namespace {

// Whether this connection may read (or insert into) the owner's table of anchors.
bool MayOwnersRows(CDatabase& db, const char* pszRight) {
    if (db.Engine() != CEngine::Postgres || SchemaVersion(db) < KEYS_SCHEMA_VERSION)
        return false;
    auto pMay = db.Prepare(
        std::string("SELECT has_table_privilege(current_schema() || '.vexlo_anchor', '") +
        pszRight + "')");
    return pMay->Step() && pMay->Int(0) != 0;
}

std::vector<std::string> OwnersRows(CDatabase& db, const char* pszKind) {
    std::vector<std::string> rows;
    // A role that may not read it (granted before the table was) compares nothing.
    if (!MayOwnersRows(db, "SELECT"))
        return rows;
    auto pRows = db.Prepare("SELECT anchor FROM vexlo_anchor WHERE kind = $1 ORDER BY kept_at");
    pRows->BindText(1, pszKind);
    while (pRows->Step())
        rows.push_back(pRows->Text(0));
    return rows;
}

}  // namespace

std::string OwnersAnchor(CDatabase& db) {
    const std::vector<std::string> anchors = OwnersRows(db, "anchor");
    return anchors.empty() ? std::string() : anchors.front();
}

bool MayKeepOwnersRows(CDatabase& db) {
    return MayOwnersRows(db, "INSERT");
}

bool KeepOwnersAnchor(CDatabase& db, const std::string& strAnchor, const std::string& strAt) {
    if (strAnchor.empty() || !MayKeepOwnersRows(db) || !OwnersAnchor(db).empty())
        return false;
    CWriteTransaction transaction(db);
    auto pInsert = db.Prepare(
        "INSERT INTO vexlo_anchor (anchor, kind, kept_at) SELECT $1, 'anchor', $2 WHERE NOT "
        "EXISTS (SELECT 1 FROM vexlo_anchor WHERE kind = 'anchor')");
    pInsert->BindText(1, strAnchor);
    pInsert->BindText(2, strAt);
    pInsert->Step();
    transaction.Commit();
    return true;
}

void KeepOwnersRecovery(CDatabase& db, const std::string& strHash, const std::string& strAt) {
    auto pInsert =
        db.Prepare("INSERT INTO vexlo_anchor (anchor, kind, kept_at) VALUES ($1, 'recovery', $2)");
    pInsert->BindText(1, strHash);
    pInsert->BindText(2, strAt);
    pInsert->Step();
}

CArchiveIdentity ReadArchiveIdentity(CDatabase& db) {
    CArchiveIdentity identity;
    auto pStmt = db.Prepare(
        "SELECT name, value FROM vexlo_archive WHERE name IN ('archive_id', 'keyless_user_entry', "
        "'keyless_signature', 'keyless_event')");
    identity.ownersRecoveries = OwnersRows(db, "recovery");
    while (pStmt->Step()) {
        const std::string strName = pStmt->Text(0);
        if (strName == "archive_id")
            identity.strArchiveId = pStmt->Text(1);
        else if (strName == "keyless_user_entry")
            identity.nKeylessUserEntries = std::atoll(pStmt->Text(1).c_str());
        else if (strName == "keyless_event")
            identity.nKeylessEvents = std::atoll(pStmt->Text(1).c_str());
        else
            identity.nKeylessSignatures = std::atoll(pStmt->Text(1).c_str());
    }
    return identity;
}

bool MayAppend(CDatabase& db) {
    if (db.Engine() == CEngine::Sqlite)
        return !db.IsReadOnly();
    auto pStmt = db.Prepare(
        "SELECT has_table_privilege(current_schema() || '.event', 'INSERT') AND "
        "has_table_privilege(current_schema() || '.download', 'INSERT') AND "
        "has_table_privilege(current_schema() || '.record', 'INSERT')");
    return pStmt->Step() && pStmt->Int(0) != 0;
}

std::string AppendOnlyBreach(CDatabase& db) {
    if (db.Engine() == CEngine::Sqlite) {
        std::map<std::string, std::string> found;
        auto pStmt = db.Prepare("SELECT name, sql FROM sqlite_master WHERE type = 'trigger'");
        while (pStmt->Step())
            found[pStmt->Text(0)] = pStmt->Text(1);
        for (const auto& [strName, strCreate] : SqliteTriggers(SchemaVersion(db))) {
            const auto it = found.find(strName);
            if (it == found.end())
                return "the append-only trigger " + strName + " is missing";
            if (it->second != strCreate)
                return "the append-only trigger " + strName + " was changed";
        }
        return std::string();
    }
    // PostgreSQL: both triggers of every table, enabled ('O', or 'A' for always), and the
    // function they call as the archive made it.
    std::map<std::string, std::string> found;
    auto pStmt = db.Prepare(
        "SELECT t.tgname, t.tgenabled::text FROM pg_trigger t JOIN pg_class c ON c.oid = "
        "t.tgrelid WHERE NOT t.tgisinternal AND c.relnamespace = current_schema()::regnamespace");
    while (pStmt->Step())
        found[pStmt->Text(0)] = pStmt->Text(1);
    for (const char* pszTable : TablesOf(SchemaVersion(db))) {
        for (const char* pszSuffix : {"_append_only", "_no_truncate"}) {
            const std::string strName = pszTable + std::string(pszSuffix);
            const auto it = found.find(strName);
            if (it == found.end())
                return "the append-only trigger " + strName + " is missing";
            if (it->second != "O" && it->second != "A")
                return "the append-only trigger " + strName + " is disabled";
        }
    }
    auto pBody = db.Prepare(
        "SELECT prosrc FROM pg_proc WHERE proname = 'vexlo_append_only' AND pronamespace = "
        "current_schema()::regnamespace");
    if (!pBody->Step() || pBody->Text(0) != POSTGRES_GUARD_BODY)
        return "the function of the append-only triggers, vexlo_append_only, was changed";
    if (SchemaVersion(db) < KEYS_SCHEMA_VERSION)
        return std::string();
    for (const auto& [pszTable, bDated] : NEXT_ROW_TABLES) {
        (void)bDated;
        const std::string strName = pszTable + std::string("_next_row");
        const auto it = found.find(strName);
        if (it == found.end())
            return "the trigger " + strName + " is missing";
        if (it->second != "O" && it->second != "A")
            return "the trigger " + strName + " is disabled";
    }
    for (const char* pszName : {"vexlo_anchor_append_only", "vexlo_anchor_no_truncate"}) {
        const auto it = found.find(pszName);
        if (it == found.end())
            return std::string("the append-only trigger ") + pszName + " is missing";
        if (it->second != "O" && it->second != "A")
            return std::string("the append-only trigger ") + pszName + " is disabled";
    }
    auto pNext = db.Prepare(
        "SELECT prosrc FROM pg_proc WHERE proname = 'vexlo_next_row' AND pronamespace = "
        "current_schema()::regnamespace");
    if (!pNext->Step() || pNext->Text(0) != POSTGRES_NEXT_ROW_BODY)
        return "the function of the next-row triggers, vexlo_next_row, was changed";
    return std::string();
}

std::string OwnerNote(CDatabase& db) {
    if (db.Engine() != CEngine::Postgres)
        return std::string();
    auto pStmt = db.Prepare(
        "SELECT current_user::text, count(*) FROM pg_tables WHERE schemaname = current_schema() "
        "AND tableowner = current_user AND tablename IN ('record', 'download', 'event', "
        "'vexlo_archive', 'trend_entry', 'trend_part', 'user_entry', 'signature') GROUP BY "
        "current_user");
    if (!pStmt->Step())
        return std::string();
    return "the role " + pStmt->Text(0) +
           " owns the archive's tables, so it could switch the append-only triggers off: let "
           "workstations connect as a role that may only read and insert (see the README)";
}
