// VexloSoft tests — a fresh, empty archive on each engine.
#include "ArchiveEngines.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Gives each test an empty archive place of its own, a temporary folder for SQLite or a new
// database for PostgreSQL, and removes it afterwards. The constructor either fills in the URI or
// records why the engine is unavailable, and the destructor cleans up only what was set up. The
// remaining methods reach the stored data directly, past the archive's own code, so that tests can
// tamper with it. SQLite work opens the file anew for each call, and PostgreSQL work goes through
// PgRun with a connection per call.
std::atomic<int> g_nNext{0};

// Runs SQL on the server's maintenance connection or on one database; false with the message.
bool PgRun(const std::string& strConnection, const std::string& strSql, std::string* pError) {
    PGconn* pConn = PQconnectdb(strConnection.c_str());
    bool bOk = PQstatus(pConn) == CONNECTION_OK;
    if (bOk) {
        // Statements sent in one PQexec call run as a single transaction unless they manage it
        // themselves. CREATE DATABASE and DROP DATABASE cannot run inside one, so they are sent
        // alone.
        PGresult* pResult = PQexec(pConn, strSql.c_str());
        const ExecStatusType status = PQresultStatus(pResult);
        bOk = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        // The message belongs to the result, so it is copied before PQclear frees it.
        if (!bOk && pError != nullptr)
            *pError = PQresultErrorMessage(pResult);
        PQclear(pResult);
    } else if (pError != nullptr) {
        *pError = PQerrorMessage(pConn);
    }
    PQfinish(pConn);
    return bOk;
}

}  // namespace

// Unset, empty and "0" mean no; any other value means yes, even "false".
bool PostgresRequired() {
    const char* psz = std::getenv("VEXLO_REQUIRE_POSTGRES");
    return psz != nullptr && *psz != '\0' && std::string(psz) != "0";
}

CTestArchive::CTestArchive(const std::string& strEngine) : m_strEngine(strEngine) {
    const std::string strTag =
        std::to_string(::getpid()) + "_" + std::to_string(g_nNext.fetch_add(1));
    if (strEngine == "sqlite") {
        m_strFolder = (fs::temp_directory_path() / ("vexlo-archive-" + strTag)).string();
        // Process ids are reused, so a folder left by an earlier run could bear the same name.
        fs::remove_all(m_strFolder);
        m_strFile = m_strFolder + "/archive.sqlite";
        m_strUri = "sqlite:" + m_strFile;
        return;
    }
    if (std::getenv("PGHOST") == nullptr && std::getenv("PGSERVICE") == nullptr) {
        m_strWhy = "no PostgreSQL server: libpq's environment names none (PGHOST)";
        return;
    }
    m_strDatabase = "vexlo_test_" + strTag;
    std::string strError;
    if (!PgRun("dbname=postgres", "CREATE DATABASE " + m_strDatabase, &strError)) {
        m_strWhy = "cannot create a database: " + strError;
        return;
    }
    // Set only once the database exists. The destructor looks at this as well as the name, so it
    // does not try to drop a database that could not be created.
    m_strUri = "postgresql:///" + m_strDatabase;
}

CTestArchive::~CTestArchive() {
    if (!m_strFolder.empty()) {
        std::error_code ec;
        // Owner rights are put back first, as a folder without write permission could not be
        // emptied. The error_code forms keep a failed clean-up from throwing out of the
        // destructor.
        fs::permissions(m_strFolder, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_strFolder, ec);
    }
    if (!m_strDatabase.empty() && !m_strUri.empty())
        PgRun("dbname=postgres", "DROP DATABASE IF EXISTS " + m_strDatabase + " WITH (FORCE)",
              nullptr);
}

namespace {

bool TableExists(sqlite3* pDb, const char* pszTable) {
    sqlite3_stmt* pStmt = nullptr;
    bool bExists = false;
    if (sqlite3_prepare_v2(pDb, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1,
                           &pStmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(pStmt, 1, pszTable, -1, SQLITE_STATIC);
        bExists = sqlite3_step(pStmt) == SQLITE_ROW;
    }
    sqlite3_finalize(pStmt);
    return bExists;
}

}  // namespace

bool CTestArchive::Sql(const std::string& strSql, bool bAsIntruder, std::string* pError) {
    if (m_strEngine == "sqlite") {
        sqlite3* pDb = nullptr;
        if (sqlite3_open(m_strFile.c_str(), &pDb) != SQLITE_OK) {
            sqlite3_close(pDb);
            return false;
        }
        const auto Run = [pDb, pError](const std::string& strScript) {
            char* pszError = nullptr;
            const bool bOk =
                sqlite3_exec(pDb, strScript.c_str(), nullptr, nullptr, &pszError) == SQLITE_OK;
            if (!bOk && pError != nullptr && pszError != nullptr)
                *pError = pszError;
            sqlite3_free(pszError);
            return bOk;
        };
        // As an intruder: the triggers dropped, and made again as they were once the change is
        // done, on the tables there are then, so that the tracks are covered.
        const char* const kTables[] = {"record",      "download",   "event",      "vexlo_archive",
                                       "trend_entry", "trend_part", "user_entry", "signature"};
        const auto Triggers = [&](bool bMake) {
            std::string strScript;
            for (const char* pszTable : kTables)
                for (const char* pszAction : {"UPDATE", "DELETE"}) {
                    const std::string strName = std::string(pszTable) + "_no_" + pszAction;
                    if (!bMake)
                        strScript += "DROP TRIGGER IF EXISTS " + strName + ";";
                    else if (TableExists(pDb, pszTable))
                        strScript += "CREATE TRIGGER " + strName + " BEFORE " + pszAction + " ON " +
                                     pszTable +
                                     " BEGIN SELECT RAISE(ABORT, 'the archive is append-only'); "
                                     "END;";
                }
            return strScript;
        };
        const bool bOk =
            bAsIntruder ? Run(Triggers(false)) && Run(strSql) && Run(Triggers(true)) : Run(strSql);
        sqlite3_close(pDb);
        return bOk;
    }
    std::string strScript = strSql;
    if (bAsIntruder)
        strScript = "SET session_replication_role = replica; " + strScript;
    return PgRun("dbname=" + m_strDatabase, strScript, pError);
}

bool CTestArchive::ServerSql(const std::string& strSql, std::string* pError) {
    return PgRun("dbname=postgres", strSql, pError);
}

// For PostgreSQL only, as the database name is empty on SQLite. No password is passed, so the
// server or libpq's environment has to let the role in.
bool CTestArchive::SqlAs(const std::string& strRole, const std::string& strSql,
                         std::string* pError) {
    return PgRun("dbname=" + m_strDatabase + " user=" + strRole, strSql, pError);
}

bool CTestArchive::FlipRecordByte(long long nId, int nOffset) {
    if (m_strEngine != "sqlite")
        return Sql("UPDATE record SET raw = set_byte(raw, " + std::to_string(nOffset) +
                       ", get_byte(raw, " + std::to_string(nOffset) +
                       ") # 1) WHERE id = " + std::to_string(nId),
                   true);
    // Incremental blob I/O writes the byte in place, as a disk editor would.
    sqlite3* pDb = nullptr;
    sqlite3_blob* pBlob = nullptr;
    bool bOk = sqlite3_open(m_strFile.c_str(), &pDb) == SQLITE_OK &&
               sqlite3_blob_open(pDb, "main", "record", "raw", nId, 1, &pBlob) == SQLITE_OK;
    unsigned char byte = 0;
    bOk = bOk && sqlite3_blob_read(pBlob, &byte, 1, nOffset) == SQLITE_OK;
    byte ^= 1;
    bOk = bOk && sqlite3_blob_write(pBlob, &byte, 1, nOffset) == SQLITE_OK;
    sqlite3_blob_close(pBlob);
    sqlite3_close(pDb);
    return bOk;
}
