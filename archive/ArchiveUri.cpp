// VexloSoft — where the archive lives.
#include "archive/ArchiveUri.h"

#include <cstdlib>

#include "archive/Identity.h"

namespace {

bool StartsWith(const std::string& strText, const char* pszPrefix) {
    return strText.rfind(pszPrefix, 0) == 0;
}

std::string Environment(const char* pszName) {
    const char* psz = std::getenv(pszName);
    return psz != nullptr ? psz : "";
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
    return strData.empty() ? std::string() : strData + "/VexloSoft/archive.sqlite";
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

bool IsArchivedDownloadUri(const std::string& strDeviceUri) {
    return StartsWith(strDeviceUri, "archive:");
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
