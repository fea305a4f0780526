// VexloSoft — the application object: settings, the one document, the main window.
#include "app/PelkorVexloSoftwareApp.h"

#include <QCoreApplication>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <cstdio>

#include "app/AccessLock.h"
#include "app/MainFrame.h"
#include "device/RecordStore.h"
#include "document/qt/PelkorVexloSoftwareDoc.h"
#include "gui/GuiThread.h"
#include "gui/HelpWindow.h"
#include "link/DeviceUri.h"
#include "session/CounterSession.h"
#include "store/ArchiveUri.h"

CPelkorVexloSoftwareApp::CPelkorVexloSoftwareApp() = default;

std::string CPelkorVexloSoftwareApp::ArchiveUri(bool* pNamed) {
    // The archive chosen in Archive Settings, else VEXLO_ARCHIVE, else the default one.
    QSettings settings(QStringLiteral("Local AppWizard-Generated Applications"),
                       QStringLiteral("Pelkor Vexlo Software"));
    const std::string strSetting =
        settings.value(QStringLiteral("Archive/Uri")).toString().toStdString();
    bool bNamed = false;
    const std::string strUri = ChooseArchiveUri(strSetting, bNamed);
    if (pNamed != nullptr)
        *pNamed = bNamed;
    return strUri;
}

CPelkorVexloSoftwareApp::~CPelkorVexloSoftwareApp() {
    // A worker still running talks to the window: it is stopped and waited for while the
    // window exists (a normal close has done so already).
    if (m_pDoc) {
        m_pDoc->RequestStop();
        m_pDoc->WaitForReadWorker();
        m_pDoc->WaitForSaveWorker();
    }
    m_pMainWnd.reset();
    m_pDoc.reset();
}

void CPelkorVexloSoftwareApp::DownloadAndQuit(int nTimeoutMs) {
    QObject::connect(m_pDoc.get(), &CPelkorVexloSoftwareDoc::downloadEnded, m_pMainWnd.get(),
                     [](bool bFilled) {
                         const bool bRecords = bFilled && g_nRecordCount > 0;
                         std::fprintf(stderr, "VexloSoft: %d records downloaded\n",
                                      bRecords ? g_nRecordCount.load() : 0);
                         QCoreApplication::exit(bRecords ? 0 : 1);
                     });
    QTimer::singleShot(nTimeoutMs, m_pMainWnd.get(), [] {
        std::fprintf(stderr, "VexloSoft: the download did not end in time\n");
        QCoreApplication::exit(1);
    });
    QTimer::singleShot(0, m_pDoc.get(), [this] { m_pDoc->OnReadData(); });
}

bool CPelkorVexloSoftwareApp::InitInstance(const std::string& strDeviceUri, std::string& strError) {
    SetIdentity();  // before the settings that name the archive are read
    bool bNamed = false;
    const std::string strArchive = ArchiveUri(&bNamed);
    std::unique_ptr<CCounterSession> pSession =
        CCounterSession::Open(strDeviceUri, strArchive, bNamed, ProgramName(), strError);
    if (!pSession)
        return false;
    InitInstance(std::move(pSession));
    return true;
}

void CPelkorVexloSoftwareApp::InitInstance(std::unique_ptr<CUsbBackend> pBackend) {
    SetIdentity();
    InitInstance(CCounterSession::Attach(std::move(pBackend), DEMO_DEVICE_URI, ProgramName()));
}

std::string CPelkorVexloSoftwareApp::ProgramName() {
    return std::string("VexloSoft ") + VEXLO_VERSION;
}

void CPelkorVexloSoftwareApp::SetIdentity() {
    // The pictures live in this static library; registering them keeps the linker from
    // dropping them.
    Q_INIT_RESOURCE(vexlosoft);
    QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QCoreApplication::setApplicationName(QStringLiteral("Pelkor Vexlo Software"));
}

void CPelkorVexloSoftwareApp::InitInstance(std::unique_ptr<CCounterSession> pSession) {
    // The standard settings: only the recent-file list, which nothing adds to.
    QSettings settings;
    settings.beginGroup(QStringLiteral("Recent File List"));
    for (int n = 1; n <= RECENT_FILE_COUNT; ++n)
        settings.value(QStringLiteral("File%1").arg(n));
    settings.endGroup();

    m_pDoc = std::make_unique<CPelkorVexloSoftwareDoc>(std::move(pSession));
    m_pDoc->OnNewDocument();
    m_pMainWnd = std::make_unique<CMainFrame>(m_pDoc.get());
    InstallHelpKey();
    // The document's title is always empty, so the caption is " - " and the application title.
    m_pMainWnd->OnTitleChanged(QString());
    // 1000 x 680 where the screen has room (at 200 % scaling a 1280 x 900 screen has not).
    const QRect available = m_pMainWnd->screen()->availableGeometry();
    m_pMainWnd->resize(std::min(1000, available.width()), std::min(680, available.height()));
    m_pMainWnd->OnInitialUpdate();
    // Under access control: a log-in whenever the archive changes to one that has users, the
    // idle lock, and the signatures.
    m_pAccess = new CAccessLock(m_pDoc.get(), m_pMainWnd.get());
    QObject::connect(m_pMainWnd.get(), &CMainFrame::signVerdictRequested, m_pAccess,
                     &CAccessLock::SignVerdict);
    QObject::connect(m_pMainWnd.get(), &CMainFrame::auditTrailRequested, m_pAccess,
                     &CAccessLock::ShowAuditTrail);
    QObject::connect(m_pMainWnd.get(), &CMainFrame::reviewQueueRequested, m_pAccess,
                     &CAccessLock::ShowReviewQueue);
    QObject::connect(m_pAccess, &CAccessLock::archivedRecordChosen, m_pMainWnd.get(),
                     &CMainFrame::OnArchivedRecordChosen);
    QObject::connect(m_pMainWnd.get(), &CMainFrame::signDownloadRequested, m_pAccess,
                     &CAccessLock::SignDownload);
    QObject::connect(m_pMainWnd.get(), &CMainFrame::usersRequested, m_pAccess,
                     &CAccessLock::ShowUsers);
    QObject::connect(m_pMainWnd.get(), &CMainFrame::changePasswordRequested, m_pAccess,
                     &CAccessLock::ChangePassword);
    QObject::connect(m_pMainWnd.get(), &CMainFrame::switchUserRequested, m_pAccess,
                     &CAccessLock::SwitchUser);
    QObject::connect(m_pMainWnd.get(), &CMainFrame::logOutRequested, m_pAccess,
                     &CAccessLock::LogOut);
    QObject::connect(m_pAccess, &CAccessLock::userChanged, m_pMainWnd.get(),
                     &CMainFrame::OnUserChanged);
    QObject::connect(m_pDoc.get(), &CPelkorVexloSoftwareDoc::archiveChanged, m_pAccess,
                     [this](const QString&) {
                         TellArchiveNotices();
                         if (!m_pAccess->LogInIfControlled())
                             m_pMainWnd->close();
                     });
    m_pMainWnd->show();
    // The frame's own size is known only once the window is shown, and under an X11 window
    // manager only once the manager has framed it: the frame is kept inside now and again then.
    FitIntoScreen();
    // Unless the window was resized meanwhile: a size chosen after the start is left as it is.
    const QSize started = m_pMainWnd->size();
    QTimer::singleShot(500, m_pMainWnd.get(), [this, started] {
        if (m_pMainWnd->size() == started)
            FitIntoScreen();
    });
}

bool CPelkorVexloSoftwareApp::LogInAtStart() {
    TellArchiveNotices();
    return m_pAccess->LogInIfControlled();
}

void CPelkorVexloSoftwareApp::TellArchiveNotices() {
    const std::vector<std::string> notices = m_pDoc->TakeArchiveNotices();
    if (notices.empty())
        return;
    QString strText = QStringLiteral("The archive %1:")
                          .arg(QString::fromStdString(MaskPasswords(m_pDoc->ArchiveUri())));
    for (const std::string& strNotice : notices) {
        QString strLine = QString::fromStdString(strNotice);
        strLine[0] = strLine[0].toUpper();
        strText += QLatin1Char('\n') + strLine + QLatin1Char('.');
    }
    ShowMessageBox(strText, MB_OK_EXCLAMATION);
}

void CPelkorVexloSoftwareApp::FitIntoScreen() {
    const QRect available = m_pMainWnd->screen()->availableGeometry();
    if (available.contains(m_pMainWnd->frameGeometry()))
        return;
    const QSize frame = m_pMainWnd->frameGeometry().size() - m_pMainWnd->size();
    m_pMainWnd->resize(std::min(m_pMainWnd->width(), available.width() - frame.width()),
                       std::min(m_pMainWnd->height(), available.height() - frame.height()));
    m_pMainWnd->move(available.topLeft());
}
