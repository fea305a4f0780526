// Setup — the installation medium's launcher: installs VexloSoft and the counter's USB access.
#include <QApplication>

#include "SetupDlg.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CSetupDlg dialog(CurrentSetupEnvironment());
    dialog.ReportRunning();
    dialog.exec();
    return 0;
}
