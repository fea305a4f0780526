// VexloSoft — `vexlo report --pdf`: the printed pages of a report as a PDF file.
#include "cli/PdfReport.h"

#include <unistd.h>

#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>
#include <cstdio>
#include <cstdlib>

#include "report/ReportPrinter.h"

bool WriteReportPdf(int nSlot, const std::string& strPath, const std::string& strPageSize,
                    std::string& strError, int* pnPageCount) {
    // Fonts and a paint device need a GUI application, but no screen: without a display the
    // offscreen platform serves.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int s_argc = 1;
    static char s_name[] = "vexlo";
    static char* s_argv[] = {s_name, nullptr};
    QGuiApplication application(s_argc, s_argv);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(strPageSize == "Letter" ? QPageSize::Letter : QPageSize::A4));
    const std::string strTemp = strPath + ".part-" + std::to_string(::getpid());
    printer.setOutputFileName(QString::fromLocal8Bit(strTemp.c_str()));
    CReportSource source;
    source.nSlot = nSlot;
    if (!PrintReportPages(printer, source, 0, 0, strError, pnPageCount)) {
        std::remove(strTemp.c_str());
        return false;
    }
    if (std::rename(strTemp.c_str(), strPath.c_str()) != 0) {
        strError = "cannot write " + strPath;
        std::remove(strTemp.c_str());
        return false;
    }
    return true;
}
