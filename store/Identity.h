// VexloSoft — who and where an archived download or event was made. One file per platform:
// IdentityPosix.cpp, IdentityWindows.cpp.
#pragma once

#include <string>

// The operating-system user's login name, "?" when unknown.
std::string LocalUser();
// The machine's name, "?" when unknown.
std::string LocalHost();
// The folder of the user's program data, from the environment: an absolute XDG_DATA_HOME, else
// an absolute HOME's .local/share (a relative one is ignored, as the XDG base directories say);
// on Windows an absolute LOCALAPPDATA. Empty when none is usable: never the working folder.
std::string UserDataFolder();
