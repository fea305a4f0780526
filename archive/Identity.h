// VexloSoft — who and where an archived download or event was made. One file per platform:
// IdentityPosix.cpp, IdentityWindows.cpp.
#pragma once

#include <string>

// The operating-system user's login name, "?" when unknown.
std::string LocalUser();
// The machine's name, "?" when unknown.
std::string LocalHost();
