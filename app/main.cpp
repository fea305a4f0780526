// VexloSoft — the desktop companion of the K508 particle counter.
#include <QApplication>
#include <cstdio>
#include <string>

#include "app/PelkorVexloSoftwareApp.h"
#include "link/DeviceUri.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // --device URI chooses the counter; the other switches of the original's framework (a file
    // to open or print) are taken and ignored: the program opens no files.
    std::string strDevice;
    const QStringList arguments = QCoreApplication::arguments();
    for (int n = 1; n < arguments.size(); ++n) {
        const QString& strArg = arguments[n];
        if (strArg == QLatin1String("--device") && n + 1 < arguments.size())
            strDevice = arguments[++n].toStdString();
        else if (strArg.startsWith(QLatin1String("--device=")))
            strDevice = strArg.mid(9).toStdString();
    }
    CPelkorVexloSoftwareApp app;
    std::string strError;
    if (!app.InitInstance(ChooseDeviceUri(strDevice), strError)) {
        std::fprintf(stderr, "VexloSoft: %s\n", strError.c_str());
        return 2;
    }
    return QApplication::exec();
}
