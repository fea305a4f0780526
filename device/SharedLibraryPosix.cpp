// VexloSoft — libraries loaded at run time through the dynamic loader.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "device/SharedLibrary.h"

// Wraps the dynamic loader and finds the program's folder through the /proc/self/exe link.
void* LoadSharedLibrary(const std::string& strPath, std::string& strError) {
    // RTLD_NOW resolves undefined functions here, so a missing one fails the load and not a later
    // call.
    void* pLibrary = ::dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (pLibrary == nullptr) {
        const char* pszError = ::dlerror();
        strError = pszError != nullptr ? pszError : strPath + ": not found";
    }
    return pLibrary;
}

void* FindSharedSymbol(void* pLibrary, const char* pszName) {
    return ::dlsym(pLibrary, pszName);
}

std::string ProgramFolder() {
    char szSelf[PATH_MAX];
    const ssize_t nLength = ::readlink("/proc/self/exe", szSelf, sizeof szSelf - 1);
    if (nLength <= 0)
        return std::string();
    // readlink writes no terminator, so the string is built from the returned length.
    const std::string strSelf(szSelf, static_cast<std::size_t>(nLength));
    return strSelf.substr(0, strSelf.rfind('/') + 1);
}
