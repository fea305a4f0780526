// VexloSoft — the archive's tables, made on first use and checked at every opening.
//
// record          each record once: its raw bytes, their SHA-256, and a few decoded columns
//                 for searching (counter serial, sampling time, mode, location, cycle, flag)
// download        each download: when, where, who, the counts, the outcome, the SHA-256 of
//                 its raw records in order, their ids in that order (8-byte big-endian each),
//                 and its chain hash
// event           the audit trail: download, import, erase, export, print, verify, settings
// vexlo_archive   the schema version
//
// A chain hash is SHA-256(previous row's chain hash || the row's canonical text); the first
// row follows 32 zero bytes. Nothing is ever updated or deleted: triggers refuse it.
#include "archive/ArchiveSchema.h"

#include <cstdlib>

#include "archive/Database.h"

namespace {

const char* const kTables[] = {"record", "download", "event", "vexlo_archive"};

// The tables in SQLite's words; PostgreSQL's differ only in the names of two types.
const char* const TABLES_SQL = R"(
CREATE TABLE vexlo_archive (name TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE record (
    id INTEGER PRIMARY KEY,
    sha256 BLOB NOT NULL UNIQUE,
    raw BLOB NOT NULL,
    serial INTEGER NOT NULL,
    sampled_at TEXT NOT NULL,
    mode TEXT NOT NULL,
    location INTEGER NOT NULL,
    cycle INTEGER NOT NULL,
    flag INTEGER NOT NULL);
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

std::string Replaced(std::string strText, const std::string& strFrom, const std::string& strTo) {
    for (std::size_t n = strText.find(strFrom); n != std::string::npos;
         n = strText.find(strFrom, n + strTo.size()))
        strText.replace(n, strFrom.size(), strTo);
    return strText;
}

std::string SqliteSchema() {
    std::string strSql = TABLES_SQL;
    for (const char* pszTable : kTables) {
        for (const char* pszAction : {"UPDATE", "DELETE"}) {
            strSql += std::string("CREATE TRIGGER ") + pszTable + "_no_" + pszAction + " BEFORE " +
                      pszAction + " ON " + pszTable +
                      " BEGIN SELECT RAISE(ABORT, 'the archive is append-only'); END;\n";
        }
    }
    return strSql;
}

std::string PostgresSchema() {
    // 64-bit integers throughout, so that every integer column reads back alike.
    std::string strSql = Replaced(Replaced(TABLES_SQL, " INTEGER", " BIGINT"), " BLOB", " BYTEA");
    strSql +=
        "CREATE FUNCTION vexlo_append_only() RETURNS trigger LANGUAGE plpgsql AS\n"
        "    $$ BEGIN RAISE EXCEPTION 'the archive is append-only'; END $$;\n";
    for (const char* pszTable : kTables) {
        strSql += std::string("CREATE TRIGGER ") + pszTable + "_append_only BEFORE UPDATE OR " +
                  "DELETE ON " + pszTable +
                  " FOR EACH ROW EXECUTE FUNCTION vexlo_append_only();\n" + "CREATE TRIGGER " +
                  pszTable + "_no_truncate BEFORE TRUNCATE ON " + pszTable +
                  " FOR EACH STATEMENT EXECUTE FUNCTION vexlo_append_only();\n";
    }
    return strSql;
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

}  // namespace

void PrepareArchiveSchema(CDatabase& db, const std::string& strShownUri) {
    if (!HasArchiveTable(db)) {
        CWriteTransaction transaction(db);
        if (!HasArchiveTable(db)) {  // another program may have made it meanwhile
            db.Execute(db.Engine() == CEngine::Sqlite ? SqliteSchema() : PostgresSchema());
            auto pInsert =
                db.Prepare("INSERT INTO vexlo_archive (name, value) VALUES ('schema', $1)");
            const std::string strVersion = std::to_string(ARCHIVE_SCHEMA_VERSION);
            pInsert->BindText(1, strVersion);
            pInsert->Step();
        }
        transaction.Commit();
    }
    auto pVersion = db.Prepare("SELECT value FROM vexlo_archive WHERE name = 'schema'");
    const int nVersion = pVersion->Step() ? std::atoi(pVersion->Text(0).c_str()) : 0;
    if (nVersion > ARCHIVE_SCHEMA_VERSION)
        throw CDatabaseError("the archive " + strShownUri +
                             " was written by a newer VexloSoft "
                             "(schema " +
                             std::to_string(nVersion) + "; this one knows schema " +
                             std::to_string(ARCHIVE_SCHEMA_VERSION) + "): it is left as it is");
    if (nVersion < 1)
        throw CDatabaseError("the archive " + strShownUri + " has no schema version");
}
