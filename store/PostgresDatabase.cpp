// VexloSoft — a facility's shared archive: one PostgreSQL database, through libpq. Integers and
// texts travel as text, blobs and every result in binary.
#include <map>
#include <vector>

#include "store/ArchiveUri.h"
#include "store/Database.h"
#include "store/Libpq.h"
#include "store/PostgresTls.h"

namespace {

// The advisory lock that every writing transaction holds: the chains grow one writer at a time.
constexpr const char* WRITER_LOCK = "SELECT pg_advisory_xact_lock(5080508)";

std::string ErrorOf(PGconn* pConn) {
    std::string strText = Libpq().PQerrorMessage(pConn);
    while (!strText.empty() && (strText.back() == '\n' || strText.back() == ' '))
        strText.pop_back();
    return MaskPasswords(strText);
}

// The options the URI itself gives, as libpq reads it (none when it cannot: the connection
// then says why).
std::map<std::string, std::string> GivenOptions(const std::string& strUri) {
    std::map<std::string, std::string> given;
    char* pszError = nullptr;
    PQconninfoOption* pOptions = Libpq().PQconninfoParse(strUri.c_str(), &pszError);
    if (pOptions == nullptr) {
        Libpq().PQfreemem(pszError);
        return given;
    }
    for (const PQconninfoOption* p = pOptions; p->keyword != nullptr; ++p)
        if (p->val != nullptr && p->val[0] != '\0')
            given[p->keyword] = p->val;
    Libpq().PQconninfoFree(pOptions);
    return given;
}

class CPgResult {
public:
    explicit CPgResult(PGresult* p = nullptr) : m_p(p) {}
    ~CPgResult() { Libpq().PQclear(m_p); }
    CPgResult(const CPgResult&) = delete;
    CPgResult& operator=(const CPgResult&) = delete;
    void Reset(PGresult* p) {
        Libpq().PQclear(m_p);
        m_p = p;
    }
    PGresult* Get() const { return m_p; }

private:
    PGresult* m_p;
};

void CheckResult(PGconn* pConn, const CPgResult& result) {
    const ExecStatusType status = Libpq().PQresultStatus(result.Get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const char* pszError = Libpq().PQresultErrorMessage(result.Get());
        std::string strText = pszError != nullptr && *pszError != '\0' ? pszError : "";
        while (!strText.empty() && (strText.back() == '\n' || strText.back() == ' '))
            strText.pop_back();
        throw CDatabaseError(strText.empty() ? ErrorOf(pConn) : MaskPasswords(strText));
    }
}

// A statement prepared on the server, by its name, and how many parameters it takes.
struct CPrepared {
    std::string strName;
    int nParams = 0;
};

// Prepares strSql on the server as strName.
CPrepared PrepareOnServer(PGconn* pConn, const std::string& strName, const std::string& strSql) {
    CPgResult result(Libpq().PQprepare(pConn, strName.c_str(), strSql.c_str(), 0, nullptr));
    CheckResult(pConn, result);
    CPgResult described(Libpq().PQdescribePrepared(pConn, strName.c_str()));
    CheckResult(pConn, described);
    return {strName, Libpq().PQnparams(described.Get())};
}

class CPgStatement : public CStatement {
public:
    // A run of a statement prepared on the server, which stays prepared for the connection.
    CPgStatement(PGconn* pConn, const CPrepared& prepared)
        : m_pConn(pConn), m_strName(prepared.strName) {
        m_values.resize(static_cast<std::size_t>(prepared.nParams));
        m_null.assign(static_cast<std::size_t>(prepared.nParams), true);
        m_formats.assign(static_cast<std::size_t>(prepared.nParams), 0);
    }

    void BindInt(int n, std::int64_t nValue) override { Set(n, std::to_string(nValue), 0); }
    void BindText(int n, const std::string& strValue) override { Set(n, strValue, 0); }
    void BindBlob(int n, const void* pData, std::size_t nLength) override {
        Set(n, std::string(static_cast<const char*>(pData), nLength), 1);
    }
    void BindNull(int n) override { m_null.at(static_cast<std::size_t>(n - 1)) = true; }

    bool Step() override {
        if (!m_bRun) {
            m_bRun = true;
            std::vector<const char*> values(m_values.size());
            std::vector<int> lengths(m_values.size());
            for (std::size_t n = 0; n < m_values.size(); ++n) {
                values[n] = m_null[n] ? nullptr : m_values[n].data();
                lengths[n] = static_cast<int>(m_values[n].size());
            }
            m_result.Reset(Libpq().PQexecPrepared(m_pConn, m_strName.c_str(),
                                                  static_cast<int>(values.size()), values.data(),
                                                  lengths.data(), m_formats.data(), 1));
            CheckResult(m_pConn, m_result);
            m_nRow = -1;
        }
        return ++m_nRow < Libpq().PQntuples(m_result.Get());
    }
    bool IsNull(int nColumn) const override {
        return Libpq().PQgetisnull(m_result.Get(), m_nRow, nColumn) != 0;
    }
    std::int64_t Int(int nColumn) const override {
        const auto* p = reinterpret_cast<const unsigned char*>(
            Libpq().PQgetvalue(m_result.Get(), m_nRow, nColumn));
        const int nLength = Libpq().PQgetlength(m_result.Get(), m_nRow, nColumn);
        std::uint64_t v = 0;
        for (int n = 0; n < nLength; ++n)
            v = (v << 8) | p[n];
        // A 2- or 4-byte integer is sign-extended.
        if (nLength > 0 && nLength < 8 && (p[0] & 0x80) != 0)
            v |= ~std::uint64_t{0} << (8 * nLength);
        return static_cast<std::int64_t>(v);
    }
    std::string Text(int nColumn) const override { return Blob(nColumn); }
    std::string_view BlobView(int nColumn) const override {
        return std::string_view(
            Libpq().PQgetvalue(m_result.Get(), m_nRow, nColumn),
            static_cast<std::size_t>(Libpq().PQgetlength(m_result.Get(), m_nRow, nColumn)));
    }
    void Reset() override {
        m_bRun = false;
        m_result.Reset(nullptr);
        m_null.assign(m_null.size(), true);
    }

private:
    void Set(int n, std::string strValue, int nFormat) {
        const std::size_t i = static_cast<std::size_t>(n - 1);
        if (i >= m_values.size())
            throw CDatabaseError("no parameter $" + std::to_string(n) + " in the statement");
        m_values[i] = std::move(strValue);
        m_null[i] = false;
        m_formats[i] = nFormat;
    }

    PGconn* m_pConn;
    std::string m_strName;
    std::vector<std::string> m_values;
    std::vector<bool> m_null;
    std::vector<int> m_formats;
    CPgResult m_result;
    bool m_bRun = false;
    int m_nRow = -1;
};

class CPostgresDatabase : public CDatabase {
public:
    CPostgresDatabase(const std::string& strUri, std::vector<std::string>* pNotices) {
        const CTlsChoice tls = ChooseTls(strUri, TlsFactsHere(GivenOptions(strUri)));
        m_pConn = Libpq().PQconnectdb(tls.strUri.c_str());
        if (Libpq().PQstatus(m_pConn) != CONNECTION_OK) {
            std::string strReason = ErrorOf(m_pConn);
            Libpq().PQfinish(m_pConn);
            m_pConn = nullptr;
            const std::string strAdvice = TlsAdvice(strReason);
            if (!strAdvice.empty())
                strReason += "\n" + strAdvice;
            throw CDatabaseError(strReason);
        }
        if (pNotices != nullptr && !tls.strWarning.empty())
            pNotices->push_back(tls.strWarning);
        // The archive's statements are short lookups: compiling one for the JIT (which the
        // planner asks for when a batch of ranges looks large) costs more than it runs.
        Execute("SET client_min_messages = warning; SET jit = off");
    }
    ~CPostgresDatabase() override { Libpq().PQfinish(m_pConn); }

    CEngine Engine() const override { return CEngine::Postgres; }
    // Each statement's text is prepared on the server once a connection: a statement made
    // again (a download's part for each assignment, say) costs one round trip, not four. The
    // texts are the program's own, a bounded set (values are always parameters).
    std::unique_ptr<CStatement> Prepare(const std::string& strSql) override {
        auto it = m_prepared.find(strSql);
        if (it == m_prepared.end())
            it = m_prepared
                     .emplace(strSql,
                              PrepareOnServer(m_pConn, "vexlo_" + std::to_string(++m_nStatements),
                                              strSql))
                     .first;
        return std::make_unique<CPgStatement>(m_pConn, it->second);
    }
    void Execute(const std::string& strSql) override {
        CPgResult result(Libpq().PQexec(m_pConn, strSql.c_str()));
        CheckResult(m_pConn, result);
    }
    void BeginWrite() override {
        Execute("BEGIN");
        try {
            Execute(WRITER_LOCK);
        } catch (...) {
            Rollback();
            throw;
        }
    }
    void BeginRead() override { Execute("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"); }
    void Commit() override { Execute("COMMIT"); }
    void Rollback() noexcept override {
        if (Libpq().PQtransactionStatus(m_pConn) != PQTRANS_IDLE)
            Libpq().PQclear(Libpq().PQexec(m_pConn, "ROLLBACK"));
    }

private:
    PGconn* m_pConn = nullptr;
    unsigned m_nStatements = 0;
    std::map<std::string, CPrepared> m_prepared;  // by text
};

}  // namespace

std::unique_ptr<CDatabase> OpenPostgresDatabase(const std::string& strUri,
                                                std::vector<std::string>* pNotices) {
    return std::make_unique<CPostgresDatabase>(strUri, pNotices);
}
