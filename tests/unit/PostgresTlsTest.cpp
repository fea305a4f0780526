// How a facility archive's connection is secured when its URI does not say.
#include <gtest/gtest.h>

#include "store/PostgresTls.h"

namespace {

// Two functions are checked by tables of text, with the facts about the environment passed in
// rather than read from the machine. ChooseTls takes a URI and a CTlsFacts, and returns the URI to
// connect with, perhaps with an sslmode added, and perhaps a warning. TlsAdvice takes the message
// of a failed connection and returns what the user can do about it, or nothing when the failure
// has another cause.
struct CTlsCase {
    const char* pszWhat;
    // The parameters that the URI sets, already decoded: %2Frun%2Fpostgresql appears here as
    // /run/postgresql, and [::1] as ::1. Keep them in step with pszUri by hand, since the test
    // does not parse it.
    std::map<std::string, std::string> given;
    CTlsFacts environment;  // its given is ignored
    const char* pszUri;
    // The whole URI, equal to pszUri where nothing may be added.
    const char* pszExpected;
    // Only the presence of a warning is checked, not its words. In the table it goes with each
    // case that gets sslmode=require, where the server's certificate cannot be verified.
    bool bWarning;
};

// An empty string stands for a variable that is not set; bDefaultRootCert says whether a root
// certificate is in its default place.
CTlsFacts Env(const char* pszSslMode, const char* pszRootCert, const char* pszHost,
              bool bDefaultRootCert, const char* pszService = "") {
    CTlsFacts facts;
    facts.strEnvSslMode = pszSslMode;
    facts.strEnvRootCert = pszRootCert;
    facts.strEnvHost = pszHost;
    facts.strEnvService = pszService;
    facts.bDefaultRootCert = bDefaultRootCert;
    return facts;
}

const CTlsFacts NONE = Env("", "", "", false);

// An sslmode in the URI or in PGSSLMODE is left as it is, even "disable". Otherwise a server
// elsewhere gets verify-full if a root certificate is known, and require if not. One host
// elsewhere in a list is enough, and a service counts as elsewhere because its server is not
// known. Sockets, localhost and loopback addresses gain nothing.
TEST(PostgresTls, ChoosesVerifiedTlsForAServerElsewhereAndWarnsWithoutARootCertificate) {
    // The addition must fit the URI's end: "/qa" gains "?sslmode=", "/qa?" gains "sslmode=" and
    // "?service=qa" gains "&sslmode=".
    const CTlsCase cases[] = {
        {"a server elsewhere, no root certificate",
         {{"host", "db.plant"}},
         NONE,
         "postgresql://db.plant/qa",
         "postgresql://db.plant/qa?sslmode=require",
         true},
        {"the default root certificate",
         {{"host", "db.plant"}},
         Env("", "", "", true),
         "postgresql://db.plant/qa",
         "postgresql://db.plant/qa?sslmode=verify-full",
         false},
        {"sslrootcert in the URI, after other parameters",
         {{"host", "db.plant"}, {"sslrootcert", "/etc/ca.crt"}},
         NONE,
         "postgresql://db.plant/qa?sslrootcert=/etc/ca.crt",
         "postgresql://db.plant/qa?sslrootcert=/etc/ca.crt&sslmode=verify-full",
         false},
        {"PGSSLROOTCERT, a URI ending in ?",
         {{"host", "db.plant"}},
         Env("", "/etc/ca.crt", "", false),
         "postgresql://db.plant/qa?",
         "postgresql://db.plant/qa?sslmode=verify-full",
         false},
        {"sslmode=disable written out",
         {{"host", "db.plant"}, {"sslmode", "disable"}},
         NONE,
         "postgresql://db.plant/qa?sslmode=disable",
         "postgresql://db.plant/qa?sslmode=disable",
         false},
        {"PGSSLMODE",
         {{"host", "db.plant"}},
         Env("prefer", "", "", false),
         "postgresql://db.plant/qa",
         "postgresql://db.plant/qa",
         false},
        {"the host from PGHOST",
         {},
         Env("", "", "db.plant", false),
         "postgresql:///qa",
         "postgresql:///qa?sslmode=require",
         true},
        {"a list with one host elsewhere",
         {{"host", "localhost,db.plant"}},
         NONE,
         "postgresql://localhost,db.plant/qa",
         "postgresql://localhost,db.plant/qa?sslmode=require",
         true},
        {"a service file, which may name any server",
         {{"service", "qa"}},
         Env("", "", "", true),
         "postgresql://?service=qa",
         "postgresql://?service=qa&sslmode=verify-full",
         false},
        {"PGSERVICE",
         {},
         Env("", "", "", false, "qa"),
         "postgresql://",
         "postgresql://?sslmode=require",
         true},
        {"libpq's default: this machine's socket",
         {},
         NONE,
         "postgresql://",
         "postgresql://",
         false},
        {"a socket folder",
         {{"host", "/run/postgresql"}},
         NONE,
         "postgresql://%2Frun%2Fpostgresql/qa",
         "postgresql://%2Frun%2Fpostgresql/qa",
         false},
        {"localhost, any case",
         {{"host", "LocalHost"}},
         NONE,
         "postgresql://LocalHost/qa",
         "postgresql://LocalHost/qa",
         false},
        {"loopback addresses",
         {{"host", "127.0.0.1,::1"}},
         NONE,
         "postgresql://127.0.0.1,[::1]/qa",
         "postgresql://127.0.0.1,[::1]/qa",
         false},
        {"a name that begins like a loopback address",
         {{"host", "127.0.0.1.example.org"}},
         NONE,
         "postgresql://127.0.0.1.example.org/qa",
         "postgresql://127.0.0.1.example.org/qa?sslmode=require",
         true},
        {"hostaddr elsewhere",
         {{"hostaddr", "10.1.2.3"}},
         NONE,
         "postgresql://?hostaddr=10.1.2.3",
         "postgresql://?hostaddr=10.1.2.3&sslmode=require",
         true},
    };
    for (const CTlsCase& test : cases) {
        CTlsFacts facts = test.environment;
        // The case's parameters go into a copy, so the shared NONE stays empty for the next case.
        facts.given = test.given;
        const CTlsChoice choice = ChooseTls(test.pszUri, facts);
        EXPECT_EQ(choice.strUri, test.pszExpected) << test.pszWhat;
        EXPECT_EQ(!choice.strWarning.empty(), test.bWarning) << test.pszWhat;
    }
}

TEST(PostgresTls, TellsWhatToDoAfterEachTlsRefusal) {
    // The first message also speaks of certificate verification, yet it must lead to the advice on
    // the missing file, not to that of the second case.
    const struct {
        const char* pszLibpq;
        const char* pszAdvice;  // a part of it; nullptr: none
    } cases[] = {
        {"connection to server at \"db\" failed: root certificate file \"/root/.postgresql/"
         "root.crt\" does not exist\nEither provide the file or change sslmode to disable "
         "server certificate verification.",
         "Ask IT for the facility's root certificate"},
        {"SSL error: certificate verify failed", "not signed by the root certificate"},
        {"server certificate for \"db.plant\" does not match host name \"10.1.2.3\"",
         "made out to another name"},
        {"server does not support SSL, but SSL was required", "write sslmode=disable"},
        {"FATAL:  password authentication failed for user \"qa\"", nullptr},
    };
    for (const auto& test : cases) {
        const std::string strAdvice = TlsAdvice(test.pszLibpq);
        // A null pszAdvice cannot be passed to find, so these cases are split off. They demand
        // exactly empty advice: a wrong password must not send the user to the TLS settings.
        if (test.pszAdvice == nullptr)
            EXPECT_EQ(strAdvice, "") << test.pszLibpq;
        else
            EXPECT_NE(strAdvice.find(test.pszAdvice), std::string::npos) << strAdvice;
    }
}

}  // namespace
