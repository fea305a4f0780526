// VexloSoft — choosing how to reach the counter from a device URI.
#pragma once

#include <memory>
#include <string>

#include "device/UsbBackend.h"

// "usb" (the default), "usb:VVVV:PPPP", "sim" (the demo counter), "sim:PATH" (a raw dump), or
// "archive:ID" / "archive:latest" (an archived download of the archive at strArchiveUri, empty
// for VEXLO_ARCHIVE or the default one, served by a counter that refuses to erase). Null, with
// a message for the user, for a URI that names nothing.
std::unique_ptr<CUsbBackend> CreateUsbBackend(const std::string& strUri, std::string& strError,
                                              const std::string& strArchiveUri = std::string());

// The URI given on the command line, else VEXLO_DEVICE, else "usb".
std::string ChooseDeviceUri(const std::string& strOption);
