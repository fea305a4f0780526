// VexloSoft — who and where, on POSIX systems.
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "archive/Identity.h"

// Asks the system for the effective user's name and the machine's node name; a user without a
// readable password entry is given as "uid " and the number.
std::string LocalUser() {
    struct passwd entry {};
    struct passwd* pResult = nullptr;
    char szBuffer[1024];
    if (getpwuid_r(geteuid(), &entry, szBuffer, sizeof szBuffer, &pResult) == 0 &&
        pResult != nullptr && pResult->pw_name != nullptr)
        return pResult->pw_name;
    return "uid " + std::to_string(geteuid());
}

std::string LocalHost() {
    struct utsname names {};
    return uname(&names) == 0 ? names.nodename : "?";
}
