// VexloSoft — OpenSSL's folders on Windows: the process's environment, in wide characters (the
// folder may have any name), and OpenSSL told to read it so.
#include <windows.h>

#include <cstdlib>

#include "device/PlatformFile.h"
#include "store/OpensslFolders.h"

namespace {

void SetVariable(const wchar_t* pszName, const std::wstring& strValue) {
    // Both the process's block (GetEnvironmentVariableW, which OpenSSL reads with
    // OPENSSL_WIN32_UTF8 set) and the C runtime's copy (getenv, its fallback).
    SetEnvironmentVariableW(pszName, strValue.c_str());
    _wputenv_s(pszName, strValue.c_str());
}

}  // namespace

void KeepOpensslInFolder(const std::string& strFolder) {
    const std::wstring strWide = WideFromUtf8(strFolder);
    SetVariable(L"OPENSSL_WIN32_UTF8", L"1");
    SetVariable(L"OPENSSL_CONF", strWide + L"openssl.cnf");
    SetVariable(L"OPENSSL_MODULES", strWide + L"ossl-modules");
    SetVariable(L"OPENSSL_ENGINES", strWide + L"engines-3");
}
