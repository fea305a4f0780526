// VexloSoft — what the user must do when the system keeps the counter from us, one file per
// platform: UsbAdvicePosix.cpp, UsbAdviceWindows.cpp.
#pragma once

// Follows "no permission to open the counter on ... (LIBUSB_ERROR_...): ".
const char* UsbAccessAdvice();
