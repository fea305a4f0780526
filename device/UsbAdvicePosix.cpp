// VexloSoft — USB access on Linux: udev grants it.
#include "device/UsbAdvice.h"

const char* UsbAccessAdvice() {
    return "install the counter's udev rule, then plug it in again";
}
