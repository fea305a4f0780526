// VexloSoft — libpq loaded at run time (libpq.so.5 on Linux, libpq.dll beside the program on
// Windows).
#include <string>

#include "device/SharedLibrary.h"
#include "store/Database.h"
#include "store/Libpq.h"
#include "store/OpensslFolders.h"

namespace {

struct CLoaded {
    CLibpq functions{};
    std::string strError;  // empty when every function was found
};

template <typename F>
void Find(void* pLibrary, const char* pszName, F& function, std::string& strError) {
    function = FindSharedFunction<F>(pLibrary, pszName);
    if (function == nullptr && strError.empty())
        strError = std::string("it lacks ") + pszName;
}

CLoaded Load() {
    CLoaded loaded;
    // Kept for the life of the process: libpq's connections may outlive any one archive.
    // On Windows the one shipped beside the program, never one that the search path finds.
    const std::string strPath =
        VEXLO_LIBPQ_BESIDE_PROGRAM ? ProgramFolder() + VEXLO_LIBPQ_NAME : VEXLO_LIBPQ_NAME;
#if defined(_WIN32)
    // The OpenSSL shipped beside it reads nothing from a folder that it compiled in.
    KeepOpensslInFolder(ProgramFolder());
#endif
    void* pLibrary = LoadSharedLibrary(strPath, loaded.strError);
    if (pLibrary == nullptr) {
        if (loaded.strError.empty())
            loaded.strError = "not found";
        return loaded;
    }
    CLibpq& f = loaded.functions;
    std::string& e = loaded.strError;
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
    Find(pLibrary, "PQconninfoParse", f.PQconninfoParse, e);
    Find(pLibrary, "PQconninfoFree", f.PQconninfoFree, e);
    Find(pLibrary, "PQfreemem", f.PQfreemem, e);
    return loaded;
}

}  // namespace

const CLibpq& Libpq() {
    static const CLoaded s_loaded = Load();  // thread-safe, once
    if (!s_loaded.strError.empty())
        throw CDatabaseError("PostgreSQL's client library (" + std::string(VEXLO_LIBPQ_WHAT) +
                             ") cannot be loaded: " + s_loaded.strError);
    return s_loaded.functions;
}
