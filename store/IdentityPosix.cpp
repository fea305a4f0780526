// VexloSoft — who and where, on POSIX systems.
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>

#include "store/Identity.h"

std::string LocalUser() {
    struct passwd entry {};
    struct passwd* pResult = nullptr;
    char szBuffer[1024];
    if (getpwuid_r(geteuid(), &entry, szBuffer, sizeof szBuffer, &pResult) == 0 &&
        pResult != nullptr && pResult->pw_name != nullptr)
        return pResult->pw_name;
    return "uid " + std::to_string(geteuid());
}

std::string UserDataFolder() {
    const auto Absolute = [](const char* pszName) {
        const char* psz = std::getenv(pszName);
        return psz != nullptr && psz[0] == '/' ? std::string(psz) : std::string();
    };
    const std::string strData = Absolute("XDG_DATA_HOME");
    if (!strData.empty())
        return strData;
    const std::string strHome = Absolute("HOME");
    return strHome.empty() ? std::string() : strHome + "/.local/share";
}

std::string LocalHost() {
    struct utsname names {};
    return uname(&names) == 0 ? names.nodename : "?";
}
