// Setup tests — the installers' paths on a medium, and the dialog with its "open" recorded.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "BitmapButton.h"
#include "MediumPaths.h"
#include "SetupDlg.h"

// Checks how installer paths are built for Windows and Linux media, then drives the real dialog
// with mouse and keyboard. The path tests pass plain strings to free functions and touch no disk.
// The dialog tests fill a CSetupEnvironment whose callbacks stand in for pausing, for detecting a
// running program and for opening a file, so nothing is installed and no time is spent waiting.
// What those callbacks record is compared after each click. Each test builds its own environment
// and dialog, so the order of the tests does not matter.
class SetupTest : public QObject {
    Q_OBJECT
private slots:
    void windowsPathsFollowTheMediumLayout() {
        struct Case {
            const char* pszProgram;
            bool b64;
            const char *pszFolder, *pszSoftware, *pszDriver;
        } const kCases[] = {
            {"E:\\Setup.exe", true, "E:", "E:..\\Pelkor Vexlo Software\\Setup.msi",
             "E:\\Custom USB Device\\dpinst64.exe"},
            {"E:\\Setup.exe", false, "E:", "E:..\\Pelkor Vexlo Software\\Setup.msi",
             "E:\\Custom USB Device\\dpinst.exe"},
            {"E:\\Tools\\Setup.exe", true, "E:\\Tools", "E:..\\Pelkor Vexlo Software\\Setup.msi",
             "E:\\Custom USB Device\\dpinst64.exe"},
            {"Setup.exe", false, "", "..\\Pelkor Vexlo Software\\Setup.msi",
             "\\Custom USB Device\\dpinst.exe"},
        };
        for (const Case& c : kCases) {
            // The folder is whatever precedes the last separator, so "E:\Setup.exe" gives "E:"
            // without a backslash, and a bare "Setup.exe" gives an empty folder.
            const std::string strFolder = GetModuleFolder(c.pszProgram, '\\');
            QCOMPARE(QString::fromStdString(strFolder), QString::fromLatin1(c.pszFolder));
            QCOMPARE(
                QString::fromStdString(SoftwarePackagePath(CSetupPlatform::Windows, strFolder, "")),
                QString::fromLatin1(c.pszSoftware));
            // The 64-bit flag picks only the file name, dpinst64.exe or dpinst.exe. The folder
            // hangs off the drive, so "E:\Tools" and "E:" lead to the same place.
            QCOMPARE(QString::fromStdString(
                         DriverInstallerPath(CSetupPlatform::Windows, strFolder, "", c.b64)),
                     QString::fromLatin1(c.pszDriver));
            // Without a driver installer on the medium, the README of the driver's folder.
            QCOMPARE(QString::fromStdString(DriverInstructionsPath(strFolder)),
                     QString::fromLatin1(c.pszDriver).section('\\', 0, -2) + "\\README.txt");
        }
    }

    void linuxPathsFromTheRootAndFromASubfolder() {
        QCOMPARE(QString::fromStdString(GetModuleFolder("/media/usb/Setup", '/')),
                 QStringLiteral("/media/usb"));
        // A doubled separator must not leave a slash at the end of the folder.
        QCOMPARE(QString::fromStdString(GetModuleFolder("/media/usb//Setup", '/')),
                 QStringLiteral("/media/usb"));
        // Started from the root itself, the package is sought right there, not in the parent,
        // which would lie outside the medium.
        QCOMPARE(QString::fromStdString(
                     SoftwarePackagePath(CSetupPlatform::Linux, "/media/usb", "/media/usb")),
                 QStringLiteral("/media/usb/Pelkor Vexlo Software/vexlosoft.deb"));
        QCOMPARE(QString::fromStdString(
                     SoftwarePackagePath(CSetupPlatform::Linux, "/media/usb/tools", "/media/usb")),
                 QStringLiteral("/media/usb/Pelkor Vexlo Software/vexlosoft.deb"));
        // Only one level is climbed: from a/b the package is expected under a, not under the root.
        QCOMPARE(QString::fromStdString(
                     SoftwarePackagePath(CSetupPlatform::Linux, "/media/usb/a/b", "/media/usb")),
                 QStringLiteral("/media/usb/a/Pelkor Vexlo Software/vexlosoft.deb"));
        // The driver differs from the software: it is taken from the medium's root however deep
        // the program lies.
        QCOMPARE(QString::fromStdString(DriverInstallerPath(CSetupPlatform::Linux, "/media/usb/a/b",
                                                            "/media/usb", true)),
                 QStringLiteral("/media/usb/Custom USB Device/vexlo-udev.deb"));
        QCOMPARE(QString::fromStdString(MediumRootOf("/")), QStringLiteral("/"));
    }

    void buttonsRestAfterTheirPauseAndOpenTheInstaller() {
        QTemporaryDir medium;
        QVERIFY(medium.isValid());
        QDir(medium.path()).mkpath(QStringLiteral("setup"));
        QDir(medium.path()).mkpath(QStringLiteral("Pelkor Vexlo Software"));
        QDir(medium.path()).mkpath(QStringLiteral("Custom USB Device"));
        // Opening for writing creates an empty file, and the temporary QFile closes it at the end
        // of the statement. Empty is enough, because the recorded "open" never reads it.
        QFile(medium.path() + "/Pelkor Vexlo Software/vexlosoft.deb").open(QIODevice::WriteOnly);
        QFile(medium.path() + "/Custom USB Device/vexlo-udev.deb").open(QIODevice::WriteOnly);

        CSetupEnvironment environment;
        environment.strModuleFolder = (medium.path() + "/setup").toStdString();
        environment.strMediumRoot = medium.path().toStdString();
        environment.nDriverPauseMs = 2000;
        environment.nSoftwarePauseMs = 5000;
        QList<int> pauses;
        environment.fnPause = [&](int nMs) { pauses << nMs; };
        environment.fnDataTransferRunning = [] { return false; };
        QStringList opened;
        // Declared ahead of the callback that captures it by reference, and set once the dialog
        // exists. The callback first runs on a click, when the pointer is valid.
        CSetupDlg* pDialog = nullptr;
        bool bDisabledWhileStarting = false;
        // Runs in the middle of the click's handling, the one moment when the disabled install
        // buttons can be observed; by the time mouseClick returns they are enabled again.
        environment.fnOpen = [&](const QString& strPath) {
            opened << strPath;
            bDisabledWhileStarting = !pDialog->Button(IDC_INSTALL_SOFTWARE)->isEnabled() &&
                                     !pDialog->Button(IDC_INSTALL_DRIVER)->isEnabled() &&
                                     pDialog->Button(IDC_EXIT)->isEnabled();
            return true;
        };
        CSetupDlg dialog(environment);
        pDialog = &dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Pelkor Vexlo Software Installer"));

        QTest::mouseClick(dialog.Button(IDC_INSTALL_DRIVER), Qt::LeftButton);
        QCOMPARE(opened, QStringList({medium.path() + "/Custom USB Device/vexlo-udev.deb"}));
        QVERIFY(bDisabledWhileStarting);
        QVERIFY(dialog.Button(IDC_INSTALL_SOFTWARE)->isEnabled());
        QVERIFY(dialog.Button(IDC_INSTALL_DRIVER)->isEnabled());

        QTest::mouseClick(dialog.Button(IDC_INSTALL_SOFTWARE), Qt::LeftButton);
        QCOMPARE(opened.last(), medium.path() + "/Pelkor Vexlo Software/vexlosoft.deb");
        QVERIFY(bDisabledWhileStarting);
        QVERIFY(dialog.Button(IDC_INSTALL_DRIVER)->isEnabled());
        // Focus may arrive only after further events, so this polls instead of checking once.
        QTRY_VERIFY(dialog.Button(IDC_INSTALL_SOFTWARE)->hasFocus());
        // One pause per click in click order: 2000 for the driver, then 5000 for the software.
        QCOMPARE(pauses, QList<int>({2000, 5000}));
    }

    void missingInstallerAndRunningProgramAreReported() {
        QTemporaryDir medium;
        CSetupEnvironment environment;
        environment.strModuleFolder = medium.path().toStdString();
        environment.strMediumRoot = medium.path().toStdString();
        QList<int> pauses;
        environment.fnPause = [&](int nMs) { pauses << nMs; };
        environment.fnDataTransferRunning = [] { return true; };
        int nOpened = 0;
        environment.fnOpen = [&](const QString&) { return ++nOpened > 0; };
        CSetupDlg dialog(environment);
        dialog.show();
        QStringList texts;
        QTimer answerer;
        // A message box blocks the click in its own event loop, so the test cannot answer it in
        // line. The timer still fires inside that loop, notes the text and accepts the box.
        connect(&answerer, &QTimer::timeout, [&] {
            auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (pBox == nullptr)
                return;
            texts << pBox->text();
            pBox->accept();
        });
        // Must be running before the click, or the first box would wait forever. It repeats, so
        // the second box is answered too.
        answerer.start(10);
        QTest::mouseClick(dialog.Button(IDC_INSTALL_SOFTWARE), Qt::LeftButton);
        QCOMPARE(nOpened, 0);
        // The running program is reported first, yet the attempt goes on and then reports the
        // missing package by its path.
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts[0], QStringLiteral("Pelkor Vexlo Software\r\n Has been running"));
        QVERIFY(texts[1].contains(QStringLiteral("Pelkor Vexlo Software/vexlosoft.deb")));
        QCOMPARE(pauses, QList<int>());  // nothing was started: no pause after the box
    }

    void escapeAndExitClose() {
        CSetupEnvironment environment;
        environment.fnDataTransferRunning = [] { return false; };
        environment.fnOpen = [](const QString&) { return true; };
        {
            CSetupDlg dialog(environment);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
            // Escape must end the dialog as a rejection, not merely hide it.
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        CSetupDlg dialog(environment);
        dialog.show();
        QTest::mouseClick(dialog.Button(IDC_EXIT), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.Button(IDC_EXIT)->size(), QSize(207, 41));
        QCOMPARE(dialog.Button(IDC_INSTALL_SOFTWARE)->size(), QSize(207, 42));
    }
};

QTEST_MAIN(SetupTest)
#include "SetupTest.moc"
