// VexloSoft tests — the libusb backend against counters on emulated USB ports.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "UsbTestbed.h"

// Where umockdev cannot run (no preload library, a sandbox without Unix sockets) the whole
// suite is skipped with the code CTest reads as "skipped", and says why.
constexpr int SKIP_EXIT_CODE = 77;

// The testbed's device sockets lie 42 characters below TMPDIR, and a Unix socket's path holds
// at most 107: a build folder deeper than that falls back to /tmp.
constexpr std::size_t MAX_TMPDIR_LENGTH = 107 - 42;

int main(int argc, char** argv) {
    const char* pszTmp = std::getenv("TMPDIR");
    if (pszTmp != nullptr && std::strlen(pszTmp) > MAX_TMPDIR_LENGTH) {
        std::printf("TMPDIR is too long for the testbed's sockets; using /tmp\n");
        setenv("TMPDIR", "/tmp", 1);
    }
    const std::string strWhy = CUsbTestbed::WhyUnavailable();
    if (!strWhy.empty()) {
        std::printf("Skipped: %s\n", strWhy.c_str());
        return SKIP_EXIT_CODE;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
