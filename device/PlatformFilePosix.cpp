// VexloSoft — files on POSIX systems: paths are bytes, UTF-8 by custom.
#include "device/PlatformFile.h"

std::FILE* OpenFile(const std::string& strPath, const char* pszMode) {
    return std::fopen(strPath.c_str(), pszMode);
}
