// VexloSoft — where the OpenSSL that libpq loads on Windows reads its configuration, providers
// and engines: the program's own folder, never one that OpenSSL compiled in (a folder a standard
// user might create, where a planted openssl.cnf would weaken every connection).
#pragma once

#include <string>

// Points OPENSSL_CONF at strFolder's openssl.cnf, and OPENSSL_MODULES and OPENSSL_ENGINES at
// folders inside strFolder (UTF-8, with its trailing separator), for the whole process. Called
// before libpq, and with it OpenSSL, is loaded.
void KeepOpensslInFolder(const std::string& strFolder);
