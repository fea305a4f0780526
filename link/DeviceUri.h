// VexloSoft — choosing how to reach the counter from a device URI.
#pragma once

#include <memory>
#include <string>

#include "archive/DownloadArchiving.h"
#include "device/UsbBackend.h"

// "usb" (the default), "usb:VVVV:PPPP", "sim" (the demo counter), "sim:PATH" (a raw dump), or
// "archive:ID" / "archive:latest" (an archived download of the archive at strArchiveUri, empty
// for VEXLO_ARCHIVE or the default one, served by a counter that refuses to erase). Null, with
// a message for the user, for a URI that names nothing.
std::unique_ptr<CUsbBackend> CreateUsbBackend(const std::string& strUri, std::string& strError,
                                              const std::string& strArchiveUri = std::string());

// The built-in demo counter.
constexpr const char* DEMO_DEVICE_URI = "sim";

// Whether a download from strDeviceUri is archived, and where: never with the archive "none",
// nor from an archived download; from the demo counter only when the user named an archive
// (bArchiveNamed).
CArchiveChoice ChooseArchiveFor(const std::string& strDeviceUri, const std::string& strArchiveUri,
                                bool bArchiveNamed);

// Whether strUri names an archived download ("archive:ID", "archive:latest"), which needs an
// archive to be served.
bool NamesArchivedDownload(const std::string& strUri);
// An archived download of an open archive ("archive:latest" resolved now, once), served by a
// counter that refuses to erase. Null, with a message for the user, when it cannot.
class CArchive;
std::unique_ptr<CUsbBackend> ServeArchivedDownload(const std::string& strUri, CArchive& archive,
                                                   std::string& strError);

// The URI given on the command line, else VEXLO_DEVICE, else "usb".
std::string ChooseDeviceUri(const std::string& strOption);
