// Setup — the launcher's dialog: one picture and three picture buttons.
#include "SetupDlg.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QStyle>
#include <QSysInfo>
#include <QThread>
#include <QUrl>
#include <algorithm>

#include "BitmapButton.h"
#include "RunningProgram.h"

namespace {

// Dialog units of the template's font: x a quarter of the average character width, y an eighth
// of the character height.
QRect DialogUnits(const QFont& font, int x, int y, int cx, int cy) {
    const QFontMetrics metrics(font);
    const int nAverage = (metrics.horizontalAdvance(QStringLiteral(
                              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                              26 +
                          1) /
                         2;
    return QRect(x * nAverage / 4, y * metrics.height() / 8, cx * nAverage / 4,
                 cy * metrics.height() / 8);
}

}  // namespace

CSetupEnvironment CurrentSetupEnvironment() {
    CSetupEnvironment environment;
#if defined(Q_OS_WIN)
    const std::string strProgram =
        QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdString();
    environment.platform = CSetupPlatform::Windows;
    environment.strModuleFolder = GetModuleFolder(strProgram, '\\');
#else
    const std::string strProgram = QCoreApplication::applicationFilePath().toStdString();
    environment.platform = CSetupPlatform::Linux;
    environment.strModuleFolder = GetModuleFolder(strProgram, '/');
    environment.strMediumRoot = MediumRootOf(environment.strModuleFolder);
#endif
    // The operating system's word size, not the process's: a 64-bit launcher on 64-bit Windows
    // must start the 64-bit driver installer.
    environment.b64BitSystem = QSysInfo::currentCpuArchitecture().contains(QLatin1String("64"));
    environment.fnOpen = [](const QString& strPath) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(strPath));
    };
    environment.fnDataTransferRunning = [] { return ProgramRunning("VexloSoft"); };
    return environment;
}

CSetupDlg::CSetupDlg(CSetupEnvironment environment, QWidget* pParent)
    : QDialog(pParent), m_environment(std::move(environment)) {
    // The pictures live in this static library: registering them keeps the linker from
    // dropping them.
    Q_INIT_RESOURCE(setup);
    setObjectName(QStringLiteral("SetupDlg"));
    setWindowTitle(QStringLiteral("Pelkor Vexlo Software Installer"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    const QPixmap icon(QStringLiteral(":/setup/setupicon.png"));
    setWindowIcon(QIcon(icon));
    QFont dialogFont = font();
    dialogFont.setPointSize(9);
    setFont(dialogFont);
    // The dialog is its picture, whatever the font: the template's 343 x 227 dialog units are
    // mapped onto it, so that the buttons sit on the picture as drawn with any system font
    // (dialog units from Windows' wider font would leave a blank strip and cut the picture).
    const QPixmap background(QStringLiteral(":/setup/background.png"));
    const QSize units = DialogUnits(dialogFont, 0, 0, 343, 227).size();
    setFixedSize(background.size());
    const auto OnPicture = [&](int x, int y) {
        const QPoint at = DialogUnits(dialogFont, x, y, 0, 0).topLeft();
        return QPoint(at.x() * background.width() / std::max(1, units.width()),
                      at.y() * background.height() / std::max(1, units.height()));
    };

    auto* pBackground = new QLabel(this);
    pBackground->setPixmap(background);
    pBackground->setGeometry(QRect(QPoint(0, 0), background.size()));

    const auto MakeButton = [this, &OnPicture](int nId, int x, int y, const char* pszName,
                                               const char* pszFocused, const char* pszDisabled) {
        auto* pButton = new CBitmapButton(this);
        pButton->setObjectName(QStringLiteral("Button%1").arg(nId));
        const QString strBase = QStringLiteral(":/setup/%1_").arg(QLatin1String(pszName));
        pButton->LoadBitmaps(strBase + "normal.png", strBase + "pressed.png",
                             QStringLiteral(":/setup/%1.png").arg(QLatin1String(pszFocused)),
                             QStringLiteral(":/setup/%1.png").arg(QLatin1String(pszDisabled)));
        pButton->move(OnPicture(x, y));
        return pButton;
    };
    m_pSoftware = MakeButton(IDC_INSTALL_SOFTWARE, 120, 75, "software", "software_focused",
                             "software_disabled");
    m_pDriver =
        MakeButton(IDC_INSTALL_DRIVER, 166, 121, "driver", "driver_focused", "driver_disabled");
    // Exit's focused picture is its normal one, its disabled picture its pressed one.
    m_pExit = MakeButton(IDC_EXIT, 212, 167, "exit", "exit_normal", "exit_pressed");
    m_pSoftware->setToolTip(QStringLiteral("Install Pelkor Vexlo Software"));
    m_pDriver->setToolTip(QStringLiteral("Install Custom Usb Device"));
    m_pExit->setToolTip(QStringLiteral("Exit"));
    connect(m_pSoftware, &QAbstractButton::clicked, this, &CSetupDlg::OnInstallSoftware);
    connect(m_pDriver, &QAbstractButton::clicked, this, &CSetupDlg::OnInstallDriver);
    connect(m_pExit, &QAbstractButton::clicked, this, &QDialog::reject);
    m_pSoftware->setFocus();
}

CBitmapButton* CSetupDlg::Button(int nId) const {
    switch (nId) {
        case IDC_INSTALL_SOFTWARE:
            return m_pSoftware;
        case IDC_INSTALL_DRIVER:
            return m_pDriver;
        case IDC_EXIT:
            return m_pExit;
        default:
            return nullptr;
    }
}

void CSetupDlg::ReportRunning() {
    if (m_environment.fnDataTransferRunning && m_environment.fnDataTransferRunning())
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("Pelkor Vexlo Software\r\n Has been running"));
}

void CSetupDlg::Start(const QString& strPath, int nPauseMs) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_pSoftware->setEnabled(false);
    m_pDriver->setEnabled(false);
    // Linux's "open" says nothing about a missing file, so the launcher does.
    bool bStarted = false;
    if (m_environment.platform == CSetupPlatform::Linux && !QFileInfo::exists(strPath)) {
        QMessageBox::warning(
            this, windowTitle(),
            QStringLiteral("The installer %1 is not on this medium.").arg(strPath));
    } else {
        bStarted = m_environment.fnOpen(strPath);
        if (!bStarted && m_environment.platform == CSetupPlatform::Linux)
            QMessageBox::warning(
                this, windowTitle(),
                QStringLiteral("The installer %1 could not be started.").arg(strPath));
    }
    // The pause keeps a second click from starting the installer twice; with nothing started
    // there is nothing to protect, and the closed box must not stay painted over a frozen window.
    if (bStarted)
        m_environment.fnPause(nPauseMs);
    m_pSoftware->setEnabled(true);
    m_pDriver->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void CSetupDlg::OnInstallDriver() {
    std::string strPath =
        DriverInstallerPath(m_environment.platform, m_environment.strModuleFolder,
                            m_environment.strMediumRoot, m_environment.b64BitSystem);
    // A Windows medium may carry a driver installer of its own; ours binds the counter to WinUSB
    // by the steps of the folder's README, which the button then opens.
    if (m_environment.platform == CSetupPlatform::Windows &&
        !QFileInfo::exists(QString::fromStdString(strPath)))
        strPath = DriverInstructionsPath(m_environment.strModuleFolder);
    Start(QString::fromStdString(strPath), m_environment.nDriverPauseMs);
}

void CSetupDlg::OnInstallSoftware() {
    ReportRunning();
    const std::string strPath = SoftwarePackagePath(
        m_environment.platform, m_environment.strModuleFolder, m_environment.strMediumRoot);
    Start(QString::fromStdString(strPath), m_environment.nSoftwarePauseMs);
    m_pSoftware->setFocus();
}

void CSetupDlg::paintEvent(QPaintEvent* pEvent) {
    if (!isMinimized()) {
        QDialog::paintEvent(pEvent);
        return;
    }
    // Minimised: the icon centred in the client area.
    QPainter painter(this);
    const int nSize = style()->pixelMetric(QStyle::PM_LargeIconSize);
    const QPixmap icon = windowIcon().pixmap(nSize, nSize);
    painter.drawPixmap((width() - icon.width() + 1) / 2, (height() - icon.height() + 1) / 2, icon);
}
