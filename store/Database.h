// VexloSoft — the little the archive asks of a database engine: prepared statements with
// bound parameters ($1, $2, ... in the text on both engines), rows, and write transactions
// that exclude every other writer. SqliteDatabase.cpp and PostgresDatabase.cpp provide it.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// What an engine reports when a statement fails: the engine's own words, never a password.
class CDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class CEngine { Sqlite, Postgres };

class CStatement {
public:
    virtual ~CStatement() = default;
    // Values for $n (from 1); they stay bound until Reset. Bound text and bytes are not copied:
    // they must stay as they are until the statement has run.
    virtual void BindInt(int n, std::int64_t nValue) = 0;
    virtual void BindText(int n, const std::string& strValue) = 0;
    virtual void BindBlob(int n, const void* pData, std::size_t nLength) = 0;
    virtual void BindNull(int n) = 0;
    // Runs the statement at the first call and moves to the next row: false past the last.
    virtual bool Step() = 0;
    // The current row's columns (from 0).
    virtual bool IsNull(int nColumn) const = 0;
    virtual std::int64_t Int(int nColumn) const = 0;
    virtual std::string Text(int nColumn) const = 0;
    std::string Blob(int nColumn) const { return std::string(BlobView(nColumn)); }
    // The bytes themselves, valid until the next Step or Reset.
    virtual std::string_view BlobView(int nColumn) const = 0;
    // Ready for new values and a new run.
    virtual void Reset() = 0;
};

class CDatabase {
public:
    virtual ~CDatabase() = default;
    virtual CEngine Engine() const = 0;
    // True when this connection can only read (SQLite: a file or folder that this user may not
    // write, or a full disk); PostgreSQL tells a role's rights by its refusals.
    virtual bool IsReadOnly() const { return false; }
    virtual std::unique_ptr<CStatement> Prepare(const std::string& strSql) = 0;
    // Statements without parameters, one or several separated by ";".
    virtual void Execute(const std::string& strSql) = 0;
    // A transaction that writes: no other writer, in this or another process, runs meanwhile.
    virtual void BeginWrite() = 0;
    // A transaction that only reads, all of it as of one moment: what other connections commit
    // meanwhile stays unseen until it ends (Commit or Rollback).
    virtual void BeginRead() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() noexcept = 0;
};

// Opens the SQLite file at strPath (created, with its folder, when absent: folder 0700, file
// 0600 from the start), in WAL mode with synchronous=FULL and foreign keys on. An existing file
// that this user may not write (or whose folder it may not write, or on a full disk) is opened
// read-only; what is loose about its permissions is tightened when owned, and told in
// *pNotices.
std::unique_ptr<CDatabase> OpenSqliteDatabase(const std::string& strPath,
                                              std::vector<std::string>* pNotices = nullptr);
// Connects with libpq's connection URI; the password comes from libpq's usual places. Where the
// URI does not say how the connection is secured, it is chosen (store/PostgresTls.h), and a
// connection that is encrypted but not verified adds its warning to *pNotices.
std::unique_ptr<CDatabase> OpenPostgresDatabase(const std::string& strUri,
                                                std::vector<std::string>* pNotices = nullptr);

// One snapshot for everything read while it lives.
class CReadTransaction {
public:
    explicit CReadTransaction(CDatabase& db) : m_db(db) { m_db.BeginRead(); }
    ~CReadTransaction() { m_db.Rollback(); }
    CReadTransaction(const CReadTransaction&) = delete;
    CReadTransaction& operator=(const CReadTransaction&) = delete;

private:
    CDatabase& m_db;
};

// Rolls back unless committed.
class CWriteTransaction {
public:
    explicit CWriteTransaction(CDatabase& db) : m_db(db) { m_db.BeginWrite(); }
    ~CWriteTransaction() {
        if (!m_bDone)
            m_db.Rollback();
    }
    CWriteTransaction(const CWriteTransaction&) = delete;
    CWriteTransaction& operator=(const CWriteTransaction&) = delete;
    void Commit() {
        m_db.Commit();
        m_bDone = true;
    }

private:
    CDatabase& m_db;
    bool m_bDone = false;
};
