// VexloSoft tests — a fresh, empty archive on each engine: an SQLite file in a temporary folder,
// or a new database on the PostgreSQL server that libpq's environment names (PGHOST, PGPORT,
// PGUSER, ...; scripts/test.sh runs the tests under pg_virtualenv). Without a server the
// PostgreSQL cases are skipped, unless VEXLO_REQUIRE_POSTGRES is set.
#pragma once

#include <string>

// Where one test's archive lives, and a way around the program to change it as an intruder
// would (the append-only triggers switched off first).
class CTestArchive {
public:
    // strEngine: "sqlite" or "postgres". IsAvailable() is false when there is no server.
    explicit CTestArchive(const std::string& strEngine);
    ~CTestArchive();
    CTestArchive(const CTestArchive&) = delete;
    CTestArchive& operator=(const CTestArchive&) = delete;

    bool IsAvailable() const { return !m_strUri.empty(); }
    const std::string& WhyUnavailable() const { return m_strWhy; }
    const std::string& Uri() const { return m_strUri; }
    // The SQLite file (empty for PostgreSQL).
    const std::string& File() const { return m_strFile; }
    const std::string& Folder() const { return m_strFolder; }
    // Runs SQL directly, with the append-only triggers off when bAsIntruder; false (with the
    // engine's message) when the engine refuses it.
    bool Sql(const std::string& strSql, bool bAsIntruder, std::string* pError = nullptr);
    // PostgreSQL: SQL on the server's maintenance database (roles are the server's), and SQL on
    // this archive's database as a role; false (with the server's message) when refused.
    bool ServerSql(const std::string& strSql, std::string* pError = nullptr);
    bool SqlAs(const std::string& strRole, const std::string& strSql,
               std::string* pError = nullptr);
    // The database's name, and its URI for a role other than libpq's default.
    const std::string& Database() const { return m_strDatabase; }
    std::string UriAs(const std::string& strRole) const { return m_strUri + "?user=" + strRole; }
    // Flips one bit of byte nOffset of record nId's raw bytes, behind the program's back.
    bool FlipRecordByte(long long nId, int nOffset);

private:
    std::string m_strEngine, m_strUri, m_strWhy, m_strFile, m_strFolder, m_strDatabase;
};

// True when PostgreSQL tests must run (CI), so that a missing server fails instead of skipping.
bool PostgresRequired();
