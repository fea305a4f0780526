// VexloSoft — libpq through the dynamic loader.
#include <dlfcn.h>

#include <string>

#include "archive/Database.h"
#include "archive/Libpq.h"

namespace {

// Opens libpq with dlopen and fills a table of function pointers by name through dlsym. Load
// builds the table and an error text together, and Libpq hands the table out only while that text
// is empty. A failed load is kept too: later calls throw the same reason without trying again.
struct CLoaded {
    CLibpq functions{};
    std::string strError;  // empty when every function was found
};

// F is deduced from the field, so the pointer gets the type that libpq-fe.h declares. Only the
// first missing name is reported; a later one still leaves its field null.
template <typename F>
void Find(void* pLibrary, const char* pszName, F& function, std::string& strError) {
    function = reinterpret_cast<F>(::dlsym(pLibrary, pszName));
    if (function == nullptr && strError.empty())
        strError = std::string("it lacks ") + pszName;
}

CLoaded Load() {
    CLoaded loaded;
    // Kept for the life of the process: libpq's connections may outlive any one archive.
    void* pLibrary = ::dlopen(VEXLO_LIBPQ_NAME, RTLD_NOW | RTLD_LOCAL);
    if (pLibrary == nullptr) {
        // Fetched once into a variable, because dlerror clears its message when read and a second
        // call would return null.
        const char* pszError = ::dlerror();
        loaded.strError = pszError != nullptr ? pszError : "not found";
        return loaded;
    }
    CLibpq& f = loaded.functions;
    std::string& e = loaded.strError;
    // Name and field must agree: the cast in Find would accept another function's address without
    // complaint.
    Find(pLibrary, "PQconnectdb", f.PQconnectdb, e);
    Find(pLibrary, "PQstatus", f.PQstatus, e);
    Find(pLibrary, "PQerrorMessage", f.PQerrorMessage, e);
    Find(pLibrary, "PQfinish", f.PQfinish, e);
    Find(pLibrary, "PQexec", f.PQexec, e);
    Find(pLibrary, "PQprepare", f.PQprepare, e);
    Find(pLibrary, "PQdescribePrepared", f.PQdescribePrepared, e);
    Find(pLibrary, "PQnparams", f.PQnparams, e);
    Find(pLibrary, "PQexecPrepared", f.PQexecPrepared, e);
    Find(pLibrary, "PQresultStatus", f.PQresultStatus, e);
    Find(pLibrary, "PQresultErrorMessage", f.PQresultErrorMessage, e);
    Find(pLibrary, "PQntuples", f.PQntuples, e);
    Find(pLibrary, "PQgetisnull", f.PQgetisnull, e);
    Find(pLibrary, "PQgetvalue", f.PQgetvalue, e);
    Find(pLibrary, "PQgetlength", f.PQgetlength, e);
    Find(pLibrary, "PQclear", f.PQclear, e);
    Find(pLibrary, "PQtransactionStatus", f.PQtransactionStatus, e);
    return loaded;
}

}  // namespace

const CLibpq& Libpq() {
    static const CLoaded s_loaded = Load();  // thread-safe, once
    if (!s_loaded.strError.empty())
        throw CDatabaseError("PostgreSQL's client library (" + std::string(VEXLO_LIBPQ_NAME) +
                             ", Debian's libpq5) cannot be loaded: " + s_loaded.strError);
    return s_loaded.functions;
}
