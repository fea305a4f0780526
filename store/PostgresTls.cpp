// VexloSoft — the TLS of a connection to a facility's PostgreSQL archive.
#include "store/PostgresTls.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// An unset variable and one set to nothing both come back empty, so the callers need only test
// empty().
std::string Environment(const char* pszName) {
    const char* psz = std::getenv(pszName);
    return psz != nullptr ? psz : "";
}

// An option that is absent and one written without a value ("sslmode=") both read as empty, that
// is, as not given.
std::string Given(const CTlsFacts& facts, const char* pszKey) {
    const auto it = facts.given.find(pszKey);
    return it != facts.given.end() ? it->second : std::string();
}

std::vector<std::string> Split(const std::string& strList) {
    std::vector<std::string> items;
    std::size_t nStart = 0;
    for (;;) {
        const std::size_t nComma = strList.find(',', nStart);
        // For the last item nComma is npos, and substr cuts the oversized length down to what is
        // left. "a,,b" gives "a", "" and "b"; an empty list gives one empty item, so the result
        // always has at least one.
        items.push_back(strList.substr(nStart, nComma - nStart));
        if (nComma == std::string::npos)
            return items;
        nStart = nComma + 1;
    }
}

// A host that is this machine: a socket folder (or Linux's abstract socket), localhost, or a
// loopback address.
bool IsThisMachine(const std::string& strHost) {
    // An empty item in a host list counts as this machine, since libpq falls back to its default
    // host there.
    if (strHost.empty() || strHost[0] == '/' || strHost[0] == '@' || strHost == "::1" ||
        strHost == "[::1]")
        return true;
    std::string strLower;
    // Only A to Z are lowered, by hand, so the result does not hang on the process's locale.
    for (char ch : strHost)
        strLower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    if (strLower == "localhost" || strLower == "localhost.")
        return true;
    return strLower.rfind("127.", 0) == 0 &&
           strLower.find_first_not_of("0123456789.") == std::string::npos;
}

// The hosts the connection goes to; empty when only a service file knows them.
bool ReachesOnlyThisMachine(const CTlsFacts& facts) {
    std::string strHosts = Given(facts, "host");
    if (strHosts.empty())
        strHosts = Given(facts, "hostaddr");
    if (strHosts.empty())
        strHosts = facts.strEnvHost;
    if (strHosts.empty()) {
        // A service file may name any server; without one, libpq's default is this machine.
        return Given(facts, "service").empty() && facts.strEnvService.empty();
    }
    // One remote host settles it: libpq may end up on any host of the list, and a single sslmode
    // covers them all, so "localhost,db1" is treated as remote.
    for (const std::string& strHost : Split(strHosts))
        if (!IsThisMachine(strHost))
            return false;
    return true;
}

std::string WithParameter(const std::string& strUri, const std::string& strParameter) {
    const std::size_t nQuery = strUri.find('?');
    if (nQuery == std::string::npos)
        return strUri + "?" + strParameter;
    // The '?' was found, so the URI is not empty and back() is defined. "...?a=b" gains "&" before
    // the parameter; "...?" and "...?a=b&" gain no second separator.
    const char chLast = strUri.back();
    return strUri + (chLast == '?' || chLast == '&' ? "" : "&") + strParameter;
}

bool Contains(const std::string& strText, const char* pszPart) {
    return strText.find(pszPart) != std::string::npos;
}

}  // namespace

// The cases run from the strongest claim to the weakest: a mode somebody wrote out, a server on
// this machine, a configured root certificate, and last encryption alone. Only that last case
// fills strWarning.
CTlsChoice ChooseTls(const std::string& strUri, const CTlsFacts& facts) {
    CTlsChoice choice{strUri, ""};
    // A mode that is written out wins even when it is weaker, such as sslmode=disable; the URI
    // then goes back unchanged and without a warning.
    if (!Given(facts, "sslmode").empty() || !facts.strEnvSslMode.empty() ||
        ReachesOnlyThisMachine(facts))
        return choice;
    // A root certificate that is named is not looked for here. If the file is missing, verify-full
    // makes libpq refuse the connection, and TlsAdvice puts that refusal into words.
    if (!Given(facts, "sslrootcert").empty() || !facts.strEnvRootCert.empty() ||
        facts.bDefaultRootCert) {
        choice.strUri = WithParameter(strUri, "sslmode=verify-full");
        return choice;
    }
    // The mode must be written out: libpq's default, prefer, would go on unencrypted with a server
    // that offers no TLS.
    choice.strUri = WithParameter(strUri, "sslmode=require");
    choice.strWarning =
        "the connection to the archive server is encrypted, but the server is not verified: no "
        "root certificate is configured (sslrootcert in the archive's URI, "
        "or " VEXLO_ROOT_CERT_SHOWN
        "), so another server could pose as the archive; ask IT for the facility's root "
        "certificate";
    return choice;
}

// Everything ChooseTls weighs is gathered here, so the choice itself reads neither the environment
// nor the disk.
CTlsFacts TlsFactsHere(std::map<std::string, std::string> given) {
    CTlsFacts facts;
    facts.given = std::move(given);
    facts.strEnvSslMode = Environment("PGSSLMODE");
    facts.strEnvRootCert = Environment("PGSSLROOTCERT");
    facts.strEnvHost = Environment("PGHOST");
    if (facts.strEnvHost.empty())
        facts.strEnvHost = Environment("PGHOSTADDR");
    facts.strEnvService = Environment("PGSERVICE");
#if defined(_WIN32)
    const std::string strBase = Environment("APPDATA");
    const char* pszTail = "\\postgresql\\root.crt";
#else
    const std::string strBase = Environment("HOME");
    const char* pszTail = "/.postgresql/root.crt";
#endif
    std::error_code error;
    // The base is tested first: with HOME unset, the tail alone would name a file under the root
    // folder. The error_code overload does not throw, so a path that cannot be examined counts as
    // no certificate.
    facts.bDefaultRootCert =
        !strBase.empty() &&
        std::filesystem::is_regular_file(std::filesystem::u8path(strBase + pszTail), error);
    return facts;
}

// The cases are told apart by pieces of libpq's English messages, and the first match wins. The
// pieces must stay as libpq words them; any other text falls through to the empty string.
std::string TlsAdvice(const std::string& strLibpqError) {
    // Two pieces are sought because libpq puts the file's path between them.
    if (Contains(strLibpqError, "root certificate file") &&
        Contains(strLibpqError, "does not exist"))
        return "The archive server's certificate cannot be checked: no root certificate is "
               "configured on this computer. Ask IT for the facility's root certificate and save "
               "it as " VEXLO_ROOT_CERT_SHOWN
               ", or name it with sslrootcert=PATH in the "
               "archive's URI.";
    if (Contains(strLibpqError, "certificate verify failed"))
        return "The archive server's certificate is not signed by the root certificate "
               "configured on this computer, so the server may not be the archive: ask IT "
               "whether the root certificate is the facility's current one. The connection was "
               "refused before any user id or password was sent.";
    if (Contains(strLibpqError, "does not match host name"))
        return "The archive server's certificate is made out to another name than the one in "
               "the archive's URI: use the server's name as IT gives it, the one in its "
               "certificate. The connection was refused before any user id or password was "
               "sent.";
    if (Contains(strLibpqError, "server does not support SSL"))
        return "The archive server does not offer an encrypted connection: ask IT to turn on TLS "
               "on the server, or write sslmode=disable in the archive's URI to connect "
               "unencrypted.";
    if (Contains(strLibpqError, "SSL support is not compiled in"))
        return "This copy of the program cannot encrypt the connection: install it again from "
               "the medium.";
    return "";
}
