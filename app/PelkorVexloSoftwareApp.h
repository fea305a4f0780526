// VexloSoft — the application object: settings, the one document, the main window.
#pragma once

#include <memory>
#include <string>

#include "device/UsbBackend.h"

class CAccessLock;
class CCounterSession;
class CMainFrame;
class CPelkorVexloSoftwareDoc;

class CPelkorVexloSoftwareApp {
public:
    CPelkorVexloSoftwareApp();
    ~CPelkorVexloSoftwareApp();

    // Creates the document for the counter at strDeviceUri and the main window, runs the
    // views' initial updates and shows the window. False, with strError, when it cannot.
    bool InitInstance(const std::string& strDeviceUri, std::string& strError);
    // The same with the way to the counter already chosen (tests pass a simulated one); it
    // archives nothing until the document's SetArchiving names an archive.
    void InitInstance(std::unique_ptr<CUsbBackend> pBackend);

    // The archive of the downloads: the one chosen in Archive Settings, else VEXLO_ARCHIVE, else
    // the default one; *pNamed tells whether the user named it.
    static std::string ArchiveUri(bool* pNamed = nullptr);

    // The smoke run: Read Data at once, then quit with 0 when records arrived and were drawn,
    // 1 when the download failed or had not ended within nTimeoutMs (a box left open included).
    void DownloadAndQuit(int nTimeoutMs);

    // When the archive is under access control: the log-in, before anything is shown of it.
    // False when the user quit instead.
    bool LogInAtStart();

    CMainFrame* MainWindow() const { return m_pMainWnd.get(); }
    CPelkorVexloSoftwareDoc* Document() const { return m_pDoc.get(); }

private:
    static void SetIdentity();
    // What the archive just opened has to tell (a file open to others, a connection that is
    // encrypted but not verified), in a box before anything else is asked, the log-in above all.
    void TellArchiveNotices();
    // The window and its frame within the screen's free area.
    void FitIntoScreen();
    static std::string ProgramName();
    void InitInstance(std::unique_ptr<CCounterSession> pSession);

    std::unique_ptr<CPelkorVexloSoftwareDoc> m_pDoc;
    std::unique_ptr<CMainFrame> m_pMainWnd;
    CAccessLock* m_pAccess = nullptr;  // a child of the main window
};

// The framework's recent-file list: at most four entries, kept in the settings store.
constexpr int RECENT_FILE_COUNT = 4;
