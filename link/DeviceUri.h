// VexloSoft — choosing how to reach the counter from a device URI.
#pragma once

#include <memory>
#include <string>

#include "device/UsbBackend.h"

// "usb" (the default), "usb:VVVV:PPPP", "sim" (the demo counter) or "sim:PATH" (a raw dump).
// Null, with a message for the user, for a URI that names nothing.
std::unique_ptr<CUsbBackend> CreateUsbBackend(const std::string& strUri, std::string& strError);

// The URI given on the command line, else VEXLO_DEVICE, else "usb".
std::string ChooseDeviceUri(const std::string& strOption);
