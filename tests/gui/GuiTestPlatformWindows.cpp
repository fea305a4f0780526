// VexloSoft GUI tests — Windows has no file-size limit of a process; wine tells itself by an
// export of its ntdll.
#include <windows.h>

#include <QProcess>

#include "GuiTestPlatform.h"

#include "report/qt/ReportPainter.h"

namespace {

// The window's fonts as VexloSoft.exe has them, chosen before QTEST_MAIN makes the application.
[[maybe_unused]] const bool g_bFontEngine = (ChooseFontEngine(), true);

}  // namespace

struct CNoFileMayGrow::CPrevious {};

CNoFileMayGrow::CNoFileMayGrow() = default;
CNoFileMayGrow::~CNoFileMayGrow() = default;

bool RunningUnderWine() {
    const HMODULE hNtdll = GetModuleHandleW(L"ntdll.dll");
    return hNtdll != nullptr && GetProcAddress(hNtdll, "wine_get_version") != nullptr;
}

bool RunVexloCsv(const QString& strVexlo, const QString& strCsv) {
    return RunVexlo(strVexlo, {QStringLiteral("read"), QStringLiteral("--device"),
                               QStringLiteral("sim"), QStringLiteral("--csv"), strCsv});
}

bool RunVexlo(const QString& strVexlo, const QStringList& arguments) {
    QProcess vexlo;
    vexlo.setStandardOutputFile(QProcess::nullDevice());
    vexlo.start(strVexlo, arguments);
    return vexlo.waitForFinished(60000) && vexlo.exitStatus() == QProcess::NormalExit &&
           vexlo.exitCode() == 0;
}
