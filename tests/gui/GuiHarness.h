// VexloSoft GUI tests — the real main window on a simulated counter, and an answerer for the
// modal boxes it shows.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <memory>

#include "ProcessState.h"
#include "app/MainFrame.h"
#include "app/PelkorVexloSoftwareApp.h"
#include "app/ProgressInStsBar.h"
#include "archive/Archive.h"
#include "device/DeviceStatus.h"
#include "device/RecordStore.h"
#include "document/qt/PelkorVexloSoftwareDoc.h"
#include "gui/UiState.h"
#include "report/qt/ReportPainter.h"
#include "report/qt/ReportView.h"
#include "session/RoomTrends.h"
#include "sim/DemoRecords.h"
#include "sim/SimBackend.h"
#include "views/RecordList.h"
#include "views/qt/DataInfo.h"
#include "views/qt/RecordListModel.h"
#include "views/qt/RecordListView.h"
#include "views/qt/ReportStyleList.h"

// Answers each modal message box as it appears, in order (OK when the list runs out), and
// keeps the texts it saw.
class CBoxAnswerer : public QObject {
public:
    explicit CBoxAnswerer(QList<QMessageBox::StandardButton> answers = {})
        : m_answers(std::move(answers)) {
        connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
        m_timer.start(15);
    }
    QStringList texts;

private:
    void Poll() {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (pBox == nullptr || !pBox->isVisible())
            return;
        texts << pBox->text();
        const QMessageBox::StandardButton answer =
            m_answers.isEmpty() ? QMessageBox::Ok : m_answers.takeFirst();
        // A file dialog's overwrite question says Yes / No where our boxes say OK / Cancel.
        QAbstractButton* pButton = pBox->button(answer);
        if (pButton == nullptr)
            pButton =
                pBox->button(answer == QMessageBox::Cancel ? QMessageBox::No : QMessageBox::Yes);
        if (pButton == nullptr)
            pButton = pBox->button(QMessageBox::Ok);
        if (pButton != nullptr)
            QTest::mouseClick(pButton, Qt::LeftButton);
    }
    QList<QMessageBox::StandardButton> m_answers;
    QTimer m_timer;
};

// The GUI's values back to the program's start, with the core's: the views not yet set up,
// nothing unsaved, every command-availability flag as before the first state code.
inline void ResetGuiState() {
    ResetCoreState();
    g_bViewsReady = false;
    g_bDataUnsaved = false;
    for (std::atomic<bool>* pFlag :
         {&g_bReadDisabled, &g_bSaveAllDisabled, &g_bSaveSelectDisabled, &g_bDeleteDisabled,
          &g_bPrintDisabled, &g_bOpenDisabled, &g_bPrintPreviewEnabled})
        *pFlag = false;
}

// Once per test program: the dialogs' settings kept apart from the user's, under the program's
// own names, and the fonts that the Windows installation ships. False when a font failed.
// The settings live in a folder of this process's own, removed when it ends: test programs that
// ctest runs side by side would otherwise share one settings file, and one program's window
// state (a dock closed, a standard chosen) would turn up in another's window now and then.
// (On Windows the settings are the registry's, which a path does not move.)
inline bool SetUpWindowTests() {
    QStandardPaths::setTestModeEnabled(true);
    static QTemporaryDir s_settings;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, s_settings.path());
    QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QCoreApplication::setApplicationName(QStringLiteral("Pelkor Vexlo Software"));
    // The file dialogs start in a folder of this process's own: none remembered by an earlier
    // test program (Windows keeps the settings between processes), where a file of the same
    // name may lie, and not the user's documents (under wine, Qt's dialog gathers the icons of
    // its shell folders on a worker thread, and fails there now and then).
    static QTemporaryDir s_files;
    QSettings().remove(QStringLiteral("Files"));
    QSettings().setValue(QStringLiteral("Files/LastFolder"), s_files.path());
    return LoadBundledFonts(QCoreApplication::applicationDirPath());
}

// A fresh program-start state and the window on a simulated counter.
class CGuiHarness {
public:
    explicit CGuiHarness(std::vector<CRecordBlock> records = DemoRecords())
        : pCounter(std::make_shared<CSimCounter>(std::move(records))) {
        ResetGuiState();
        app.InitInstance(std::make_unique<CSimBackend>(pCounter));
        bExposed = QTest::qWaitForWindowExposed(Frame());
    }
    // The window on another link (an archived download, say).
    explicit CGuiHarness(std::unique_ptr<CUsbBackend> pBackend) {
        ResetGuiState();
        app.InitInstance(std::move(pBackend));
        bExposed = QTest::qWaitForWindowExposed(Frame());
    }
    CMainFrame* Frame() const { return app.MainWindow(); }
    CPelkorVexloSoftwareDoc* Doc() const { return app.Document(); }
    // The window's parts as a user sees them, found by their types and names.
    CPelkorVexloSoftwareFormView* ListView() const {
        return Frame()->findChild<CPelkorVexloSoftwareFormView*>();
    }
    CReportCtrl* List() const { return Frame()->findChild<CReportCtrl*>(); }
    const CRecordList& Rows() const {
        return static_cast<CRecordListModel*>(List()->model())->List();
    }
    CPelkorVexloSoftwareView* Report() const {
        return Frame()->findChild<CPelkorVexloSoftwareView*>();
    }
    // The record whose report the lower pane draws.
    int CurrentRecord() const { return Report()->CurrentRecord(); }
    CDataInfo* DataInfo() const { return Frame()->findChild<CDataInfo*>(); }
    QProgressBar* DownloadProgress() const {
        return Frame()->findChild<QProgressBar*>(QStringLiteral("DownloadProgress"));
    }
    CProgressInStsBar* StatusBar() const {
        return static_cast<CProgressInStsBar*>(Frame()->statusBar());
    }
    QToolBar* ToolBar() const { return Frame()->findChild<QToolBar*>(QStringLiteral("ToolBar")); }
    bool Enabled(int nId) const { return Frame()->Action(nId)->isEnabled(); }
    // Read Data as the user starts it, then waits for the worker to end and for the window
    // to take in what the worker queued for it.
    bool ReadData(int nTimeoutMs = 10000) {
        if (!Frame()->Action(ID_READ_DATA)->isEnabled())
            return false;
        Frame()->Action(ID_READ_DATA)->trigger();
        const bool bEnded = QTest::qWaitFor([this] { return !Doc()->IsReading(); }, nTimeoutMs);
        QCoreApplication::processEvents();
        return bEnded;
    }

    std::shared_ptr<CSimCounter> pCounter;
    CPelkorVexloSoftwareApp app;
    bool bExposed = false;
};

// Clicks row nRow of the list (its second column), as a user does.
inline void ClickRow(CReportCtrl* pList, int nRow, Qt::KeyboardModifiers modifiers = {}) {
    const QModelIndex index = pList->model()->index(nRow, 1);
    pList->scrollTo(index);
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, modifiers,
                      pList->visualRect(index).center());
}

// Every line of the report as drawn, its cells one after the other.
inline QStringList ReportText(const CGuiHarness& h) {
    h.Report()->viewport()->repaint();
    QStringList lines;
    for (int nLine = 0; nLine < h.Report()->Lines().LineCount(); ++nLine) {
        QString strLine;
        for (const CReportCell& cell : h.Report()->Lines().Line(nLine))
            strLine += QString::fromStdString(cell.strText) + QLatin1Char(' ');
        lines << strLine.simplified();
    }
    return lines;
}

// The child of pParent named pszName.
template <typename T>
T* Child(QWidget* pParent, const char* pszName) {
    return pParent->findChild<T*>(QString::fromLatin1(pszName));
}

// The rooms' ledger of the archive at strUri, read on a connection of its own (empty when it
// cannot be read).
inline CLedgerState Ledger(const std::string& strUri) {
    std::string strError;
    CLedgerState state;
    const std::unique_ptr<CArchive> pArchive = CArchive::Open(strUri, strError);
    if (pArchive)
        ReadRoomLedger(*pArchive, state, strError);
    return state;
}

// Runs fn on the next modal dialog of type T that appears (within half a minute).
template <typename T>
void OnNextDialog(std::function<void(T*)> fn) {
    auto* pTimer = new QTimer;
    auto nTries = std::make_shared<int>(0);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, fn, nTries] {
        auto* pDialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (pDialog == nullptr && ++*nTries < 3000)
            return;
        pTimer->stop();
        pTimer->deleteLater();
        if (pDialog == nullptr)
            return;
        const QPointer<T> guard(pDialog);
        fn(pDialog);
        // A check that failed in fn returned before closing the dialog: it is closed all the
        // same, so that the test fails instead of waiting for it forever.
        if (guard && guard->isVisible())
            guard->reject();
    });
    pTimer->start(10);
}

// Names strPath in a file dialog as a user does, typed whole into its file-name field, and
// accepts it. (QFileDialog::selectFile leaves that field as it was once the field has the focus,
// and whether it has it yet depends on how soon the dialog was activated: under load, the file
// was saved under the name the program proposed.)
inline void ChooseFile(QFileDialog* pDialog, const QString& strPath) {
    auto* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(pName != nullptr);
    pName->setText(QDir::toNativeSeparators(strPath));
    static_cast<QDialog*>(pDialog)->accept();
}
