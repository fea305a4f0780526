// VexloSoft — the archive's embedded engine: one SQLite file.
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "store/Database.h"
#include "store/PrivateFile.h"

namespace {

namespace fs = std::filesystem;

class CSqliteStatement : public CStatement {
public:
    CSqliteStatement(sqlite3* pDb, const std::string& strSql) : m_pDb(pDb) {
        if (sqlite3_prepare_v2(pDb, strSql.c_str(), static_cast<int>(strSql.size()), &m_pStmt,
                               nullptr) != SQLITE_OK)
            throw CDatabaseError(sqlite3_errmsg(pDb));
        // "$n" is a named parameter to SQLite: each index is read once from its name.
        const int nCount = sqlite3_bind_parameter_count(m_pStmt);
        m_indices.assign(static_cast<std::size_t>(nCount) + 1, 0);
        for (int nIndex = 1; nIndex <= nCount; ++nIndex) {
            const char* pszName = sqlite3_bind_parameter_name(m_pStmt, nIndex);
            const long nNumber =
                pszName != nullptr && pszName[0] == '$' ? std::strtol(pszName + 1, nullptr, 10) : 0;
            if (nNumber >= 1 && nNumber <= nCount)
                m_indices[static_cast<std::size_t>(nNumber)] = nIndex;
        }
    }
    ~CSqliteStatement() override { sqlite3_finalize(m_pStmt); }

    void BindInt(int n, std::int64_t nValue) override {
        Check(sqlite3_bind_int64(m_pStmt, Index(n), nValue));
    }
    void BindText(int n, const std::string& strValue) override {
        Check(sqlite3_bind_text(m_pStmt, Index(n), strValue.data(),
                                static_cast<int>(strValue.size()), SQLITE_STATIC));
    }
    void BindBlob(int n, const void* pData, std::size_t nLength) override {
        Check(
            sqlite3_bind_blob(m_pStmt, Index(n), pData, static_cast<int>(nLength), SQLITE_STATIC));
    }
    void BindNull(int n) override { Check(sqlite3_bind_null(m_pStmt, Index(n))); }
    bool Step() override {
        const int nResult = sqlite3_step(m_pStmt);
        if (nResult == SQLITE_ROW)
            return true;
        if (nResult == SQLITE_DONE)
            return false;
        throw CDatabaseError(sqlite3_errmsg(m_pDb));
    }
    bool IsNull(int nColumn) const override {
        return sqlite3_column_type(m_pStmt, nColumn) == SQLITE_NULL;
    }
    std::int64_t Int(int nColumn) const override { return sqlite3_column_int64(m_pStmt, nColumn); }
    std::string Text(int nColumn) const override {
        const auto* p = sqlite3_column_text(m_pStmt, nColumn);
        return p != nullptr
                   ? std::string(reinterpret_cast<const char*>(p),
                                 static_cast<std::size_t>(sqlite3_column_bytes(m_pStmt, nColumn)))
                   : std::string();
    }
    std::string_view BlobView(int nColumn) const override {
        const void* p = sqlite3_column_blob(m_pStmt, nColumn);
        return p != nullptr ? std::string_view(
                                  static_cast<const char*>(p),
                                  static_cast<std::size_t>(sqlite3_column_bytes(m_pStmt, nColumn)))
                            : std::string_view();
    }
    void Reset() override {
        sqlite3_reset(m_pStmt);
        sqlite3_clear_bindings(m_pStmt);
    }

private:
    int Index(int n) const {
        if (n < 1 || static_cast<std::size_t>(n) >= m_indices.size() ||
            m_indices[static_cast<std::size_t>(n)] == 0)
            throw CDatabaseError("no parameter $" + std::to_string(n) + " in the statement");
        return m_indices[static_cast<std::size_t>(n)];
    }
    void Check(int nResult) const {
        if (nResult != SQLITE_OK)
            throw CDatabaseError(sqlite3_errmsg(m_pDb));
    }

    sqlite3* m_pDb;
    sqlite3_stmt* m_pStmt = nullptr;
    std::vector<int> m_indices;  // the index of $n at [n]
};

// The refusal of a database that would not outlive the process.
std::string KeepsNothing(const std::string& strPath) {
    return "\"" + strPath +
           "\" is no archive: SQLite's in-memory databases keep nothing once the program ends, "
           "and its URI file names may name one; name the archive's file, sqlite:PATH";
}

// A URI file name for a path: SQLite's URI parameters (immutable=1) need one.
std::string FileUri(std::string strPath) {
    std::string strUri = "file:";
    for (char& ch : strPath)
        if (ch == '\\')
            ch = '/';
    if (strPath.size() > 1 && strPath[1] == ':')
        strUri += "/";  // C:/... on Windows
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned char ch : strPath) {
        if (ch == '?' || ch == '#' || ch == '%' || ch < 0x20) {
            strUri += '%';
            strUri += kHex[ch >> 4];
            strUri += kHex[ch & 15];
        } else {
            strUri += static_cast<char>(ch);
        }
    }
    return strUri;
}

class CSqliteDatabase : public CDatabase {
public:
    CSqliteDatabase(const std::string& strPath, bool bReadOnly) : m_bReadOnly(bReadOnly) {
        if (!bReadOnly) {
            Open(strPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            // The first statement reads the file: a file that is no database fails here. A new
            // archive gets 16 KiB pages (a quarter fewer page writes than 4 KiB for the same
            // bytes a record); an existing one keeps its own.
            try {
                Execute(
                    "PRAGMA foreign_keys = ON; PRAGMA page_size = 16384; PRAGMA journal_mode = "
                    "WAL; PRAGMA synchronous = FULL; PRAGMA cache_size = -16384; PRAGMA "
                    "temp_store = MEMORY; SELECT count(*) FROM sqlite_master");
                return;
            } catch (const CDatabaseError&) {
                // A full disk lets nothing be written, not even the journal's index: read only.
                if (!IsDiskFull())
                    throw Closed();
                Close();
                m_bReadOnly = true;
            }
        }
        // Read-only: SQLite's journal index (-shm) is made beside the file when it may be; in a
        // folder that cannot take it, the file is read as it stands (immutable).
        Open(strPath, SQLITE_OPEN_READONLY);
        try {
            Execute(READ_ONLY_PRAGMAS);
        } catch (const CDatabaseError&) {
            Close();
            Open(FileUri(strPath) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
            try {
                Execute(READ_ONLY_PRAGMAS);
            } catch (const CDatabaseError&) {
                throw Closed();
            }
        }
    }
    ~CSqliteDatabase() override { sqlite3_close_v2(m_pDb); }

    CEngine Engine() const override { return CEngine::Sqlite; }
    std::unique_ptr<CStatement> Prepare(const std::string& strSql) override {
        return std::make_unique<CSqliteStatement>(m_pDb, strSql);
    }
    void Execute(const std::string& strSql) override {
        char* pszError = nullptr;
        if (sqlite3_exec(m_pDb, strSql.c_str(), nullptr, nullptr, &pszError) != SQLITE_OK) {
            const std::string strReason = pszError != nullptr ? pszError : sqlite3_errmsg(m_pDb);
            sqlite3_free(pszError);
            throw CDatabaseError(strReason);
        }
    }
    void BeginWrite() override { Execute("BEGIN IMMEDIATE"); }
    // In WAL mode the snapshot is taken at the first read, and kept until the end.
    void BeginRead() override { Execute("BEGIN DEFERRED"); }
    void Commit() override {
        // A statement that still holds a row (an INSERT ... RETURNING read once) would keep the
        // transaction open: each is finished first.
        for (sqlite3_stmt* p = sqlite3_next_stmt(m_pDb, nullptr); p != nullptr;
             p = sqlite3_next_stmt(m_pDb, p))
            if (sqlite3_stmt_busy(p))
                sqlite3_reset(p);
        Execute("COMMIT");
    }
    void Rollback() noexcept override {
        if (!sqlite3_get_autocommit(m_pDb))
            sqlite3_exec(m_pDb, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    bool IsReadOnly() const override { return m_bReadOnly; }

private:
    static constexpr const char* READ_ONLY_PRAGMAS =
        "PRAGMA foreign_keys = ON; PRAGMA cache_size = -16384; PRAGMA temp_store = MEMORY; "
        "SELECT count(*) FROM sqlite_master";

    void Open(const std::string& strName, int nFlags) {
        const int nOpen = sqlite3_open_v2(strName.c_str(), &m_pDb, nFlags, nullptr);
        if (nOpen != SQLITE_OK) {
            const std::string strReason =
                m_pDb != nullptr ? sqlite3_errmsg(m_pDb) : sqlite3_errstr(nOpen);
            Close();
            throw CDatabaseError(strReason);
        }
        // An archive keeps what it is given: a database that SQLite holds in memory (or in a
        // temporary file it deletes) has no file name, and is refused.
        const char* pszFile = sqlite3_db_filename(m_pDb, "main");
        if (pszFile == nullptr || *pszFile == '\0') {
            Close();
            throw CDatabaseError(KeepsNothing(strName));
        }
        sqlite3_busy_timeout(m_pDb, 10000);  // another process's write ends first
        sqlite3_extended_result_codes(m_pDb, 1);
    }
    bool IsDiskFull() const {
        const int nCode = sqlite3_extended_errcode(m_pDb);
        return nCode == SQLITE_FULL || nCode == SQLITE_IOERR_SHMSIZE ||
               nCode == SQLITE_IOERR_WRITE || nCode == SQLITE_IOERR_TRUNCATE ||
               nCode == SQLITE_IOERR_FSYNC;
    }
    // The connection closed, as no destructor will after a throwing constructor; the error.
    CDatabaseError Closed() {
        const CDatabaseError error(m_pDb != nullptr ? sqlite3_errmsg(m_pDb) : "cannot be opened");
        Close();
        return error;
    }
    void Close() {
        sqlite3_close_v2(m_pDb);
        m_pDb = nullptr;
    }

    sqlite3* m_pDb = nullptr;
    bool m_bReadOnly;
};

}  // namespace

std::unique_ptr<CDatabase> OpenSqliteDatabase(const std::string& strPath,
                                              std::vector<std::string>* pNotices) {
    // SQLite's in-memory databases and URI file names (mode=memory, vfs=memdb) are refused
    // before anything is made on disk: an archive is a file, named by its path.
    if (strPath.empty() || strPath == ":memory:" || strPath.rfind("file:", 0) == 0)
        throw CDatabaseError(KeepsNothing(strPath));
    const fs::path path = fs::u8path(strPath);
    const std::string strFolder = path.parent_path().u8string();
    std::error_code ec;
    std::string strError;
    if (!fs::exists(path, ec)) {
        // A new archive: its folder and the file itself are the user's alone from the start.
        if (!MakePrivateFolder(strFolder, strError) || !CreatePrivateFile(strPath, strError))
            throw CDatabaseError(strError);
        return std::make_unique<CSqliteDatabase>(strPath, false);
    }
    std::vector<std::string> notices = TightenArchivePermissions(strPath);
    if (pNotices != nullptr)
        pNotices->insert(pNotices->end(), notices.begin(), notices.end());
    return std::make_unique<CSqliteDatabase>(strPath,
                                             !MayWriteFile(strPath) || !MayWriteFolder(strFolder));
}
