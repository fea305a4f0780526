// VexloSoft tests — choosing the counter from a device URI, and a machine without USB.
#include <cstdlib>

#include "TestSupport.h"
#include "device/LibusbBackend.h"
#include "link/DeviceUri.h"

TEST(DeviceUri, NamesABackendOrSaysWhyNot) {
    struct Case {
        const char* pszUri;
        bool bValid;
    } const kCases[] = {
        {"usb", true},        {"usb:04D8:000C", true},  {"usb:04d8:abcd", true},
        {"usb:04D8", false},  {"usb:04D8:000G", false}, {"usb:4D8:00C", false},
        {"sim", true},        {"sim:", false},          {"sim:/no/such/dump", false},
        {"", false},          {"serial", false},        {"USB", false},
        {"archive:1", false},
    };
    for (const Case& c : kCases) {
        std::string strError;
        const bool bMade = CreateUsbBackend(c.pszUri, strError) != nullptr;
        EXPECT_EQ(bMade, c.bValid) << c.pszUri;
        EXPECT_EQ(strError.empty(), c.bValid) << c.pszUri << ": " << strError;
    }
}

// Sets (or, for an empty value, removes) an environment variable.
void SetEnvironment(const char* pszName, const char* pszValue) {
#ifdef _WIN32
    _putenv_s(pszName, pszValue);
#else
    if (*pszValue == '\0')
        ::unsetenv(pszName);
    else
        ::setenv(pszName, pszValue, 1);
#endif
}

TEST(DeviceUri, OptionWinsOverEnvironmentOverDefault) {
    SetEnvironment("VEXLO_DEVICE", "");
    EXPECT_EQ(ChooseDeviceUri(""), "usb");
    SetEnvironment("VEXLO_DEVICE", "sim");
    EXPECT_EQ(ChooseDeviceUri(""), "sim");
    EXPECT_EQ(ChooseDeviceUri("usb:1234:5678"), "usb:1234:5678");
    SetEnvironment("VEXLO_DEVICE", "");
}

// Whatever this machine offers (no USB at all, or no counter), the real backend ends in the
// ordinary failure path with a reason.
using LibusbWithoutCounter = CStoreTest;
TEST_F(LibusbWithoutCounter, ConnectFailsWithADetail) {
    CUsbIF usb(std::make_unique<CLibusbBackend>(0x04D8, 0xFFFE));
    EXPECT_FALSE(CCommFuntion::Connect(usb));
    EXPECT_FALSE(g_hWritePipe || g_hReadPipe);
    EXPECT_FALSE(usb.LastError().empty());
    EXPECT_TRUE(usb.Backend().ListDevices().empty());
    EXPECT_FALSE(CCommFuntion::ReadRecordCount(usb));
    EXPECT_EQ(g_nDeviceStatus, DEVICE_WRITE_FAILED);
}
