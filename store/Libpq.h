// VexloSoft — PostgreSQL's client library, loaded on first use: only a postgresql:// archive
// needs it, and its Kerberos, LDAP and TLS libraries would slow every start of every program.
#pragma once

#include <libpq-fe.h>

// libpq's functions that the archive calls, under their own names.
struct CLibpq {
    decltype(&::PQconnectdb) PQconnectdb;
    decltype(&::PQstatus) PQstatus;
    decltype(&::PQerrorMessage) PQerrorMessage;
    decltype(&::PQfinish) PQfinish;
    decltype(&::PQexec) PQexec;
    decltype(&::PQprepare) PQprepare;
    decltype(&::PQdescribePrepared) PQdescribePrepared;
    decltype(&::PQnparams) PQnparams;
    decltype(&::PQexecPrepared) PQexecPrepared;
    decltype(&::PQresultStatus) PQresultStatus;
    decltype(&::PQresultErrorMessage) PQresultErrorMessage;
    decltype(&::PQntuples) PQntuples;
    decltype(&::PQgetisnull) PQgetisnull;
    decltype(&::PQgetvalue) PQgetvalue;
    decltype(&::PQgetlength) PQgetlength;
    decltype(&::PQclear) PQclear;
    decltype(&::PQtransactionStatus) PQtransactionStatus;
    decltype(&::PQconninfoParse) PQconninfoParse;
    decltype(&::PQconninfoFree) PQconninfoFree;
    decltype(&::PQfreemem) PQfreemem;
};

// The library, loaded once; throws CDatabaseError, saying why, when it cannot be loaded.
const CLibpq& Libpq();
