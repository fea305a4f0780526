// VexloSoft — libraries loaded at run time (the PDF module, libpq), one file per platform:
// SharedLibraryPosix.cpp, SharedLibraryWindows.cpp. A library once loaded stays for the life of
// the process.
#pragma once

#include <string>

// Loads the library at strPath (UTF-8; a bare name is searched where the system searches);
// nullptr, with the system's reason in strError, when it cannot.
void* LoadSharedLibrary(const std::string& strPath, std::string& strError);
// The address of the function pszName exports, or nullptr.
void* FindSharedSymbol(void* pLibrary, const char* pszName);
// The folder of the running program, with its trailing separator; empty when unknown.
std::string ProgramFolder();

// The function pszName as type F, or nullptr.
template <typename F>
F FindSharedFunction(void* pLibrary, const char* pszName) {
    return reinterpret_cast<F>(FindSharedSymbol(pLibrary, pszName));
}
