// VexloSoft — the desktop companion of the K508 particle counter.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <string>

#include "app/PelkorVexloSoftwareApp.h"
#include "link/DeviceUri.h"
#include "report/qt/ReportPainter.h"

namespace {

const char* const USAGE =
    "Usage: VexloSoft [--device URI]\n"
    "The desktop companion of the K508 particle counter.\n"
    "  --device URI  the counter: usb (the default), usb:VVVV:PPPP, sim (the demo counter),\n"
    "                sim:PATH (a raw dump) or archive:ID; VEXLO_DEVICE when absent\n"
    "  --smoke       download the counter, then quit (0 when records arrived)\n"
    "  --help        print this and quit\n"
    "  --version     print the version and quit\n"
    "The archive of every download: VEXLO_ARCHIVE, else File > Archive Settings.\n";

}  // namespace

int main(int argc, char** argv) {
    // Asked for help or the version, the program answers and opens no window.
    for (int n = 1; n < argc; ++n) {
        const std::string strArg = argv[n];
        if (strArg == "--help" || strArg == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (strArg == "--version") {
            std::puts("VexloSoft " VEXLO_VERSION);
            return 0;
        }
    }
    ChooseFontEngine();
    QApplication application(argc, argv);
    // --device URI chooses the counter; --smoke downloads it and quits (0 when records arrived),
    // for the test of a build or an installation. The other switches of the original's framework
    // (a file to open or print) are taken and ignored: the program opens no files.
    std::string strDevice;
    bool bSmoke = false;
    const QStringList arguments = QCoreApplication::arguments();
    for (int n = 1; n < arguments.size(); ++n) {
        const QString& strArg = arguments[n];
        if (strArg == QLatin1String("--device") && n + 1 < arguments.size())
            strDevice = arguments[++n].toStdString();
        else if (strArg.startsWith(QLatin1String("--device=")))
            strDevice = strArg.mid(9).toStdString();
        else if (strArg == QLatin1String("--smoke"))
            bSmoke = true;
    }
    if (!LoadBundledFonts(QCoreApplication::applicationDirPath()))
        std::fprintf(stderr, "VexloSoft: a font beside the program cannot be loaded\n");
    CPelkorVexloSoftwareApp app;
    std::string strError;
    if (!app.InitInstance(ChooseDeviceUri(strDevice), strError)) {
        // A desktop start shows no standard error: the box says it too.
        std::fprintf(stderr, "VexloSoft: %s\n", strError.c_str());
        if (!bSmoke)
            QMessageBox::critical(nullptr, QStringLiteral("Pelkor Vexlo Software"),
                                  QString::fromStdString(strError));
        return 2;
    }
    if (!app.LogInAtStart())
        return 0;  // the user quit at the log-in
    if (bSmoke)
        app.DownloadAndQuit(120000);
    return QApplication::exec();
}
