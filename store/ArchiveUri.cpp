// VexloSoft — where the archive lives.
#include "store/ArchiveUri.h"

#include <cctype>
#include <cstdlib>

#include "store/Identity.h"

namespace {

bool StartsWith(const std::string& strText, const char* pszPrefix) {
    return strText.rfind(pszPrefix, 0) == 0;
}

std::string Environment(const char* pszName) {
    const char* psz = std::getenv(pszName);
    return psz != nullptr ? psz : "";
}

// "%XX" decoded; a malformed escape is kept as it stands.
std::string PercentDecoded(const std::string& strText) {
    std::string strOut;
    for (std::size_t n = 0; n < strText.size(); ++n) {
        if (strText[n] == '%' && n + 2 < strText.size() &&
            std::isxdigit(static_cast<unsigned char>(strText[n + 1])) &&
            std::isxdigit(static_cast<unsigned char>(strText[n + 2]))) {
            strOut += static_cast<char>(std::stoi(strText.substr(n + 1, 2), nullptr, 16));
            n += 2;
        } else {
            strOut += strText[n];
        }
    }
    return strOut;
}

// Whether a postgresql:// URI may carry a password: a ':' anywhere before its first '@' (the
// user's password, however the rest is written: libpq and a masking pattern read unencoded
// '/', '?', '#' or '@' each their own way), or a "password" parameter in its query.
bool MayCarryPassword(const std::string& strUri) {
    const std::size_t nStart = strUri.find("://") + 3;
    const std::size_t nAt = strUri.find('@', nStart);
    if (nAt != std::string::npos && strUri.find(':', nStart) < nAt)
        return true;
    const std::size_t nQuery = strUri.find('?', nStart);
    for (std::size_t nKey = nQuery; nKey != std::string::npos; nKey = strUri.find('&', nKey + 1)) {
        std::string strKey = PercentDecoded(
            strUri.substr(nKey + 1, strUri.find_first_of("=&", nKey + 1) - nKey - 1));
        for (char& ch : strKey)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (strKey.find("password") != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

bool ParseArchiveUri(const std::string& strUri, CArchiveLocation& location, std::string& strError) {
    location = CArchiveLocation{};
    if (strUri == "none")
        return true;
    if (strUri == "sqlite:") {
        strError =
            "sqlite: names no file (the default archive needs an absolute XDG_DATA_HOME or "
            "HOME, or LOCALAPPDATA on Windows): name the archive with --archive or "
            "VEXLO_ARCHIVE";
        return false;
    }
    if (StartsWith(strUri, "sqlite:")) {
        location.kind = CArchiveKind::Sqlite;
        location.strTarget = strUri.substr(7);
        return true;
    }
    if (StartsWith(strUri, "postgresql://") || StartsWith(strUri, "postgres://")) {
        // Refused without repeating the URI: no message may show a password.
        if (MayCarryPassword(strUri)) {
            strError =
                "the archive's URI may carry a password (a \":\" before an \"@\", or a "
                "password parameter): leave it out, and give it to libpq through "
                "PGPASSWORD, " VEXLO_PGPASS_SHOWN
                " or a service file; a \"@\" or \":\" that belongs "
                "elsewhere in the URI is written %40 or %3A";
            return false;
        }
        location.kind = CArchiveKind::Postgres;
        location.strTarget = strUri;
        return true;
    }
    strError = "unknown archive \"" + MaskPasswords(strUri) +
               "\": use sqlite:PATH, postgresql://... or none";
    return false;
}

std::string DefaultArchivePath() {
    const std::string strData = UserDataFolder();
    // In the platform's own separators: a Windows path reads as one, in the URI and the events.
#if defined(_WIN32)
    constexpr const char* TAIL = "\\VexloSoft\\archive.sqlite";
#else
    constexpr const char* TAIL = "/VexloSoft/archive.sqlite";
#endif
    return strData.empty() ? std::string() : strData + TAIL;
}

std::string DefaultArchiveUri() {
    return "sqlite:" + DefaultArchivePath();
}

std::string ChooseArchiveUri(const std::string& strOption, bool& bNamed) {
    bNamed = true;
    if (!strOption.empty())
        return strOption;
    const std::string strEnvironment = Environment("VEXLO_ARCHIVE");
    if (!strEnvironment.empty())
        return strEnvironment;
    bNamed = false;
    return DefaultArchiveUri();
}

bool ParseDownloadId(const std::string& strText, std::int64_t& nId) {
    if (strText.empty() || strText.size() > 18 ||
        strText.find_first_not_of("0123456789") != std::string::npos)
        return false;
    nId = std::stoll(strText);
    return nId > 0;
}

bool ParseCounterSerial(const std::string& strText, std::int64_t& nSerial) {
    if (strText.empty() || strText.size() > 10 ||
        strText.find_first_not_of("0123456789") != std::string::npos)
        return false;
    nSerial = std::stoll(strText);
    return nSerial > 0 && nSerial <= 0xFFFFFFFFLL;  // the record keeps it in 32 bits
}

std::string MaskPasswords(const std::string& strText) {
    std::string strOut = strText;
    // "scheme://user:password@host": the part between the user's colon and the '@'.
    for (std::size_t nScheme = strOut.find("://"); nScheme != std::string::npos;
         nScheme = strOut.find("://", nScheme + 3)) {
        const std::size_t nStart = nScheme + 3;
        const std::size_t nEnd = strOut.find_first_of("/?# \t\n", nStart);
        const std::size_t nAt = strOut.rfind('@', nEnd == std::string::npos ? strOut.size() : nEnd);
        if (nAt == std::string::npos || nAt < nStart)
            continue;
        const std::size_t nColon = strOut.find(':', nStart);
        if (nColon != std::string::npos && nColon < nAt)
            strOut.replace(nColon + 1, nAt - nColon - 1, "***");
    }
    // "password=..." in a query string or a key-value connection string.
    for (std::size_t nKey = strOut.find("password="); nKey != std::string::npos;
         nKey = strOut.find("password=", nKey + 9)) {
        const std::size_t nStart = nKey + 9;
        std::size_t nEnd = strOut.find_first_of("& \t\n", nStart);
        if (nEnd == std::string::npos)
            nEnd = strOut.size();
        strOut.replace(nStart, nEnd - nStart, "***");
    }
    return strOut;
}
