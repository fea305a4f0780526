// VexloSoft GUI tests — the full disk through the file-size limit.
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include "GuiTestPlatform.h"

struct CNoFileMayGrow::CPrevious {
    struct rlimit limit {};
};

CNoFileMayGrow::CNoFileMayGrow() : m_pPrevious(std::make_unique<CPrevious>()) {
    ::getrlimit(RLIMIT_FSIZE, &m_pPrevious->limit);
    struct rlimit none = m_pPrevious->limit;
    none.rlim_cur = 0;
    std::signal(SIGXFSZ, SIG_IGN);
    m_bActive = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
}

CNoFileMayGrow::~CNoFileMayGrow() {
    ::setrlimit(RLIMIT_FSIZE, &m_pPrevious->limit);
}

bool RunningUnderWine() {
    return false;
}

bool RunVexloCsv(const QString& strVexlo, const QString& strCsv) {
    return RunVexlo(strVexlo, {QStringLiteral("read"), QStringLiteral("--device"),
                               QStringLiteral("sim"), QStringLiteral("--csv"), strCsv});
}

bool RunVexlo(const QString& strVexlo, const QStringList& arguments) {
    QString strCommand = QLatin1Char('\'') + strVexlo + QLatin1Char('\'');
    for (const QString& strArgument : arguments)
        strCommand += QStringLiteral(" '") + strArgument + QLatin1Char('\'');
    return std::system((strCommand + QStringLiteral(" > /dev/null")).toLocal8Bit().constData()) ==
           0;
}
