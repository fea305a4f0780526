// VexloSoft — how a connection to a facility's PostgreSQL archive is secured when its URI does
// not say: verified TLS (sslmode=verify-full) where a root certificate is configured, else
// encrypted with a warning that the server is not verified; never unencrypted unless written
// out. A server on this machine (a socket folder, localhost, a loopback address) is reached as
// libpq reaches it by default: nothing crosses a network.
#pragma once

#include <map>
#include <string>

// Where libpq looks for the root certificate when the URI names none, as the platform's users
// write it.
#if defined(_WIN32)
#define VEXLO_ROOT_CERT_SHOWN "%APPDATA%\\postgresql\\root.crt"
#else
#define VEXLO_ROOT_CERT_SHOWN "~/.postgresql/root.crt"
#endif

// What decides: the options the URI gives (libpq's own parse, keyword -> value) and libpq's
// environment.
struct CTlsFacts {
    std::map<std::string, std::string> given;
    std::string strEnvSslMode;      // PGSSLMODE
    std::string strEnvRootCert;     // PGSSLROOTCERT
    std::string strEnvHost;         // PGHOST, else PGHOSTADDR
    std::string strEnvService;      // PGSERVICE
    bool bDefaultRootCert = false;  // VEXLO_ROOT_CERT_SHOWN exists
};

struct CTlsChoice {
    std::string strUri;      // what libpq is given
    std::string strWarning;  // not empty: encrypted, but the server is not verified
};

CTlsChoice ChooseTls(const std::string& strUri, const CTlsFacts& facts);

// libpq's environment and the default root certificate of this machine, with the URI's options.
CTlsFacts TlsFactsHere(std::map<std::string, std::string> given);

// A sentence for the user after libpq's refusal of a secured connection, in words of what to do
// (empty when the refusal is not about TLS).
std::string TlsAdvice(const std::string& strLibpqError);
