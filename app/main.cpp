// VexloSoft — the desktop companion of the K508 particle counter.
#include <QApplication>
#include <cstdio>
#include <string>

#include "app/PelkorVexloSoftwareApp.h"
#include "link/DeviceUri.h"
#include "report/qt/ReportPainter.h"

int main(int argc, char** argv) {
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
        std::fprintf(stderr, "VexloSoft: %s\n", strError.c_str());
        return 2;
    }
    if (bSmoke)
        app.DownloadAndQuit(120000);
    return QApplication::exec();
}
