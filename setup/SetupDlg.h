// Setup — the launcher's dialog: one picture and three picture buttons.
#pragma once

#include <QDialog>
#include <QThread>
#include <functional>
#include <string>

#include "MediumPaths.h"

class CBitmapButton;

constexpr int IDC_INSTALL_DRIVER = 1002;
constexpr int IDC_EXIT = 1003;
constexpr int IDC_INSTALL_SOFTWARE = 1006;

// Where the launcher is and how it starts a file; tests replace the opener and the folders.
struct CSetupEnvironment {
    CSetupPlatform platform = CSetupPlatform::Linux;
    std::string strModuleFolder;  // the launcher's folder
    std::string strMediumRoot;    // the root of the medium that holds it
    bool b64BitSystem = true;
    // Starts a file as the desktop's "open" does; false when it could not.
    std::function<bool(const QString&)> fnOpen;
    // Whether VexloSoft is running already.
    std::function<bool()> fnDataTransferRunning;
    int nDriverPauseMs = 2000;
    int nSoftwarePauseMs = 5000;
    // Waits after an installer was started (the window frozen, as the original froze it).
    std::function<void(int nMs)> fnPause = [](int nMs) {
        QThread::msleep(static_cast<unsigned long>(nMs));
    };
};

// The environment of the running launcher: its own folder and medium, the desktop's "open", the
// operating system's word size.
CSetupEnvironment CurrentSetupEnvironment();

class CSetupDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSetupDlg(CSetupEnvironment environment, QWidget* pParent = nullptr);

    CBitmapButton* Button(int nId) const;
    void OnInstallDriver();
    void OnInstallSoftware();
    // Tells the user when the data-transfer program is running already.
    void ReportRunning();

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void Start(const QString& strPath, int nPauseMs);

    CSetupEnvironment m_environment;
    CBitmapButton* m_pSoftware;
    CBitmapButton* m_pDriver;
    CBitmapButton* m_pExit;
};
