// VexloSoft tests — the libusb backend against counters on emulated USB ports.
#include <gtest/gtest.h>

#include <cstdio>

#include "UsbTestbed.h"

// Where umockdev cannot run (no preload library, a sandbox without Unix sockets) the whole
// suite is skipped with the code CTest reads as "skipped", and says why.
constexpr int SKIP_EXIT_CODE = 77;

int main(int argc, char** argv) {
    const std::string strWhy = CUsbTestbed::WhyUnavailable();
    if (!strWhy.empty()) {
        std::printf("Skipped: %s\n", strWhy.c_str());
        return SKIP_EXIT_CODE;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
