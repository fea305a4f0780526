// VexloSoft — USB access on Windows: the counter's interface must be bound to WinUSB.
#include "device/UsbAdvice.h"

const char* UsbAccessAdvice() {
    return "bind the WinUSB driver to the counter's interface 0 (for example with Zadig), then "
           "plug it in again";
}
