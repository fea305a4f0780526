// VexloSoft — standard output as a file that can fail.
#include "cli/StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
int g_nStdoutError = 0;  // the first errno of a failed write; the CLI has one thread
}

void PrintOut(const std::string& strText) {
    if (g_nStdoutError != 0 || strText.empty())
        return;
    errno = 0;
    if (std::fwrite(strText.data(), 1, strText.size(), stdout) != strText.size())
        g_nStdoutError = errno != 0 ? errno : EIO;
}

std::string StandardOutputFailure() {
    if (g_nStdoutError == 0) {
        errno = 0;
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            g_nStdoutError = errno != 0 ? errno : EIO;
    }
    return g_nStdoutError != 0 ? std::strerror(g_nStdoutError) : std::string();
}
