// VexloSoft — choosing how to reach the counter from a device URI.
#pragma once

#include <memory>
#include <string>

#include "archive/Archive.h"
#include "device/UsbBackend.h"

// "usb" (the default), "usb:VVVV:PPPP", "sim" (the demo counter) or "sim:PATH" (a raw dump).
// Null, with a message for the user, for a URI that names nothing. An archived download
// ("archive:ID", "archive:latest") is served from an archive already open, the session's
// (ServeArchivedDownload): the link never opens an archive of its own.
std::unique_ptr<CUsbBackend> CreateUsbBackend(const std::string& strUri, std::string& strError);

// The built-in demo counter.
constexpr const char* DEMO_DEVICE_URI = "sim";

// Whether a download is archived, and where.
struct CArchiveChoice {
    bool bArchive = false;
    std::string strUri;
};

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
