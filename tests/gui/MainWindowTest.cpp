// VexloSoft GUI tests — the main window driven as a user drives it, on a simulated counter.
#include <QBuffer>
#include <QHeaderView>
#include <QMenuBar>
#include <QPdfWriter>
#include <QProgressBar>
#include <QScrollBar>
#include <QWheelEvent>
#include <functional>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <climits>
#include <functional>

#include "GuiHarness.h"
#include "GuiTestPlatform.h"
#include "app/CommandTable.h"
#include "archive/Archive.h"
#include "archive/qt/ArchiveOpenDlg.h"
#include "archive/qt/ArchiveSettingsDlg.h"
#include "document/RecordRangeCheck.h"
#include "document/qt/SaveDataDlg.h"
#include "gui/ElidedLabel.h"
#include "gui/GuiThread.h"
#include "gui/HelpWindow.h"
#include "gui/ShadeButton.h"
#include "link/DeviceUri.h"
#include "report/PrintPages.h"
#include "report/TextReport.h"
#include "report/qt/ReportPainter.h"
#include "report/qt/ReportPrinter.h"
#include "store/Sha256.h"
#include "trend/qt/TrendsPane.h"
#include "views/DragSelect.h"

#include "verdict/ChosenReport.h"
#include "views/RecordListText.h"
#include "views/qt/DataInfo.h"

namespace {

// The governed commands as a text, "R S s D P O" with "-" for a disabled one.
QString Availability(const CGuiHarness& h) {
    const std::pair<int, const char*> kCommands[] = {
        {ID_READ_DATA, "R"},       {ID_FILE_SAVE, "S"},  {ID_FILE_SAVE_AS, "s"},
        {ID_DELETE_ALL_DATA, "D"}, {ID_FILE_PRINT, "P"}, {ID_FILE_OPEN, "O"}};
    QStringList parts;
    for (const auto& [nId, pszName] : kCommands)
        parts << (h.Enabled(nId) ? pszName : "-");
    return parts.join(QLatin1Char(' '));
}

int FirstRowWithImage(const CRecordList& list, int nImage) {
    for (int nRow = 0; nRow < list.RowCount(); ++nRow)
        if (list.CellImage(nRow, 2) == nImage)
            return nRow;
    return -1;
}

// The text of Data Info's value with control id nId.
QString InfoValue(const CDataInfo* pInfo, int nId) {
    const auto* pLabel = pInfo->findChild<QLabel*>(QStringLiteral("Control%1").arg(nId));
    return pLabel != nullptr ? pLabel->text() : QStringLiteral("<no control %1>").arg(nId);
}

std::string ReportBanner(const CGuiHarness& h) {
    CPelkorVexloSoftwareView* pReport = h.Report();
    pReport->viewport()->repaint();
    const ReportLineTable& lines = pReport->Lines();
    return lines.LineCount() > 0 && !lines.Line(0).empty() ? lines.Line(0)[0].strText : "";
}

int LastRowWithImage(const CRecordList& list, int nImage) {
    for (int nRow = list.RowCount() - 1; nRow >= 0; --nRow)
        if (list.CellImage(nRow, 2) == nImage)
            return nRow;
    return -1;
}

// The last line of the report of record nSlot as `vexlo report` writes it.
QString TextReportLastLine(int nSlot) {
    const QStringList lines =
        QString::fromStdString(TextReport(nSlot)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

// The right edge of the widest line of the report as drawn.
int WidestLine(const CPelkorVexloSoftwareView& report) {
    const QFontMetrics metrics(ReportFont());
    int nWidest = 0;
    for (int nLine = 0; nLine < report.Lines().LineCount(); ++nLine)
        for (const CReportCell& cell : report.Lines().Line(nLine))
            nWidest = std::max(
                nWidest, cell.x + metrics.horizontalAdvance(QString::fromStdString(cell.strText)));
    return nWidest;
}
// Answers the save-as dialog with strPath, or cancels it when strPath is empty.
void AnswerFileDialog(const QString& strPath) {
    OnNextDialog<QFileDialog>([strPath](QFileDialog* pDialog) {
        if (strPath.isEmpty()) {
            pDialog->reject();
            return;
        }
        ChooseFile(pDialog, strPath);
    });
}

QByteArray ReadAll(const QString& strPath) {
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file at strPath holds what `vexlo read --device sim --csv` writes.
bool SameAsVexloCsv(const QTemporaryDir& dir, const QString& strPath) {
    const QString strCli = dir.filePath(QStringLiteral("cli.csv"));
    return RunVexloCsv(QStringLiteral(VEXLO_CLI_PATH), strCli) &&
           ReadAll(strPath) == ReadAll(strCli);
}

bool WaitForSave(const CGuiHarness& h) {
    const bool bEnded = QTest::qWaitFor([&h] { return !h.Doc()->IsSaving(); }, 10000);
    QCoreApplication::processEvents();
    return bEnded;
}
}  // namespace

// The tests that cannot run as a Windows program under wine, and why; the Linux run covers them.
const std::pair<const char*, const char*> kNotUnderWine[] = {
    // The print dialog on Windows is the system's own, not a widget a test can answer.
    {"printSetupReachesPrintAndPreview", "Windows' own print dialog cannot be answered by a test"},
    {"printOpensThePrintDialog", "Windows' own print dialog cannot be answered by a test"},
    {"printToAPdfFileNeverDestroysTheEarlierFile",
     "Windows' own print dialog cannot be answered by a test"},
    // A full disk is made with the file-size limit of a process, which Windows does not have.
    {"cancelledOrFailedSaves", "Windows has no file-size limit to stand for a full disk"},
};

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        if (!RunningUnderWine())
            return;
        for (const auto& [pszTest, pszReason] : kNotUnderWine)
            if (qstrcmp(QTest::currentTestFunction(), pszTest) == 0)
                QSKIP(pszReason);
    }

    // Dialogs keep their state in the user's settings; tests keep theirs apart.
    void initTestCase() { QVERIFY(SetUpWindowTests()); }

    void startsIdleWithItsMenusAndTitle() {
        CGuiHarness h;
        QVERIFY(h.bExposed);
        QCOMPARE(h.Frame()->windowTitle(), QStringLiteral("Pelkor Vexlo Software"));
        QCOMPARE(Availability(h), QStringLiteral("R - - D - O"));
        QVERIFY(!h.Enabled(ID_FILE_MRU_FILE1));
        QCOMPARE(h.List()->model()->rowCount(), 0);
        QCOMPARE(h.Report()->Lines().LineCount(), 0);
        QStringList menus;
        for (QAction* pMenu : h.Frame()->menuBar()->actions())
            menus << pMenu->text();
        QCOMPARE(menus, QStringList({"&File", "&Select", "&View", "&Help"}));
        QStringList file;
        for (QAction* pItem : h.Frame()->menuBar()->actions()[0]->menu()->actions())
            file << (pItem->isSeparator() ? QStringLiteral("-") : pItem->text());
        QCOMPARE(file, QStringList({"&Read Data\tCtrl+R",
                                    "&Save All\tCtrl+S",
                                    "Save Se&lect Data",
                                    "Export &Graph...",
                                    "&Delete All Data",
                                    "-",
                                    "&Open...\tCtrl+O",
                                    "&Archive Settings...",
                                    "-",
                                    "&Print...\tCtrl+P",
                                    "Print Pre&view",
                                    "Print Grap&h...",
                                    "Print Se&tup...",
                                    "-",
                                    "Us&ers...",
                                    "&Change Password...",
                                    "S&witch User...",
                                    "Log O&ut",
                                    "-",
                                    "Recent File",
                                    "-",
                                    "E&xit"}));
        QCOMPARE(h.ToolBar()->actions().size(), 12);  // the table's 10, then the report's choice
        QCOMPARE(h.Frame()->Action(ID_READ_DATA)->toolTip(), QStringLiteral("Read Records"));
        QCOMPARE(h.Frame()->Action(ID_READ_DATA)->statusTip(), QStringLiteral("Read Test Data"));
        QCOMPARE(h.List()->model()->headerData(7, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Ch1        "));
    }

    // Every item of a menu (and of the Report submenu) has a mnemonic that no other item of
    // that menu shares (the greyed recent-file placeholder aside), and Ctrl+R, which the menu
    // names, reads the counter.
    void everyMenuItemHasAMnemonicOfItsOwnAndCtrlRReads() {
        CGuiHarness h;
        QVERIFY(h.bExposed);
        std::function<void(QMenu*)> Check = [&](QMenu* pMenu) {
            QMap<QChar, QString> taken;
            for (QAction* pItem : pMenu->actions()) {
                if (pItem->isSeparator() || pItem->data().toInt() == ID_FILE_MRU_FILE1)
                    continue;
                const QString strText = pItem->text();
                const int nAmp = strText.indexOf(QLatin1Char('&'));
                QVERIFY2(nAmp >= 0 && nAmp + 1 < strText.size(),
                         qPrintable(pMenu->title() + QStringLiteral(": ") + strText));
                const QChar key = strText.at(nAmp + 1).toLower();
                QVERIFY2(!taken.contains(key),
                         qPrintable(pMenu->title() + QStringLiteral(": ") + strText +
                                    QStringLiteral(" and ") + taken.value(key)));
                taken.insert(key, strText);
                if (pItem->menu() != nullptr)
                    Check(pItem->menu());
            }
        };
        for (QAction* pMenu : h.Frame()->menuBar()->actions())
            Check(pMenu->menu());
        // The window's shortcut for Ctrl+R, as the key reaches it (the window need not be the
        // active one here, as under wine it may not be).
        QShortcut* pCtrlR = nullptr;
        for (QShortcut* pShortcut : h.Frame()->findChildren<QShortcut*>())
            if (pShortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_R))
                pCtrlR = pShortcut;
        QVERIFY(pCtrlR != nullptr);
        emit pCtrlR->activated();
        QTRY_COMPARE(h.List()->model()->rowCount(), static_cast<int>(DemoRecords().size()));
    }

    // A message box is a question: the program's icon, a title and a close button, never a
    // minimise or maximise button; its text a sentence.
    void aMessageBoxHasTheProgramsIconAndNoWindowButtons() {
        CGuiHarness h;
        Qt::WindowFlags flags;
        bool bIcon = false;
        OnNextDialog<QMessageBox>([&](QMessageBox* pBox) {
            flags = pBox->windowFlags();
            bIcon = !pBox->windowIcon().isNull() &&
                    pBox->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey();
            QTest::mouseClick(pBox->button(QMessageBox::Ok), Qt::LeftButton);
        });
        QCOMPARE(ShowMessageBox(QStringLiteral("A question."), MB_OKCANCEL_EXCLAMATION), IDOK);
        QVERIFY(bIcon);
        QVERIFY(flags & Qt::CustomizeWindowHint);  // the buttons asked for, and no others
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        // A reason passed up as it came begins the box's sentence with a capital.
        CBoxAnswerer boxes;
        ShowMessageBox(QStringLiteral("cannot write /tmp/x.csv: No space left on device"),
                       MB_OK_EXCLAMATION);
        QCOMPARE(boxes.texts,
                 QStringList{QStringLiteral("Cannot write /tmp/x.csv: No space left on device")});
    }

    void readDataFillsTheListAndEnablesTheExports() {
        CGuiHarness h;
        CBoxAnswerer boxes;
        QVERIFY(h.ReadData());
        QCOMPARE(boxes.texts, QStringList());
        QCOMPARE(h.List()->model()->rowCount(), static_cast<int>(DemoRecords().size()));
        QCOMPARE(h.List()->GetSelectionMark(), 0);
        QCOMPARE(h.CurrentRecord(), 0);
        QTRY_VERIFY(h.List()->isVisible());
        QVERIFY(!h.DownloadProgress()->isVisible());
        QTRY_COMPARE(Availability(h), QStringLiteral("R S s D P O"));
        QVERIFY(g_bPrintPreviewEnabled);
        QVERIFY(g_bDataUnsaved);
        QCOMPARE(h.DataInfo()->Record(), 0);
        QVERIFY(ReportBanner(h).find("AUTO: 11/02/2026") != std::string::npos);
    }

    void commandsAreUnavailableWhileDownloading() {
        CGuiHarness h(DemoRecords());
        h.pCounter->SetPacing(std::chrono::milliseconds(30));  // about a second for the demo
        h.Frame()->Action(ID_READ_DATA)->trigger();
        QTRY_VERIFY(h.DownloadProgress()->isVisible());
        QTRY_COMPARE(Availability(h), QStringLiteral("- - - - - -"));
        QVERIFY(!h.List()->isVisible());
        QVERIFY(!g_bPrintPreviewEnabled);
        QTRY_VERIFY(h.StatusBar()->m_wndProgress->isVisible());
        QVERIFY(QTest::qWaitFor([&] { return !h.Doc()->IsReading(); }, 10000));
        QTRY_COMPARE(Availability(h), QStringLiteral("R S s D P O"));
        QVERIFY(!h.StatusBar()->m_wndProgress->isVisible());
    }

    void eachReadFailureShowsItsBox_data() {
        QTest::addColumn<int>("nFault");
        QTest::addColumn<QString>("strBox");
        QTest::addColumn<bool>("bRowsStay");
        QTest::newRow("no counter") << 0 << "Failed to connect USB device!" << true;
        QTest::newRow("count refused") << 1 << "Failed to read records!" << true;
        QTest::newRow("empty counter") << 2 << "No data!" << false;
        QTest::newRow("record refused") << 3 << "Failed to read records!" << false;
    }
    // After an earlier download: its rows stay when the counter cannot be reached or counted;
    // an empty counter ("No data!") or a download that starts leaves none of them shown.
    void eachReadFailureShowsItsBox() {
        QFETCH(int, nFault);
        QFETCH(QString, strBox);
        QFETCH(bool, bRowsStay);
        CGuiHarness h;
        QVERIFY(h.ReadData());
        const int nRows = h.List()->model()->rowCount();
        QVERIFY(nRows > 0);
        CSimFaults faults;
        faults.bAbsent = nFault == 0;
        faults.bErrorOnCount = nFault == 1;
        faults.nCountOverride = nFault == 2 ? 0 : -1;
        faults.nErrorAtRecord = nFault == 3 ? 4 : -1;
        h.pCounter->SetFaults(faults);
        CBoxAnswerer boxes;
        QVERIFY(h.ReadData());
        QTRY_COMPARE(boxes.texts, QStringList({strBox}));
        QTRY_COMPARE(Availability(h), QStringLiteral("R - - D - O"));
        QCOMPARE(h.List()->model()->rowCount(), bRowsStay ? nRows : 0);
        QVERIFY(h.List()->isVisible());
        if (nFault == 2) {
            QCOMPARE(h.Report()->Lines().LineCount(), 0);
            QCOMPARE(h.Frame()->windowTitle(), QStringLiteral("Pelkor Vexlo Software"));
        }
    }

    // Without an archive, the window says first that no backup will be made, then asks the
    // three questions; a cancel at any of them erases nothing.
    void deleteAllDataAsksThreeTimes() {
        for (int nCancelAt = 0; nCancelAt < 4; ++nCancelAt) {
            CGuiHarness h;
            QList<QMessageBox::StandardButton> answers(nCancelAt, QMessageBox::Ok);
            answers << QMessageBox::Cancel;
            CBoxAnswerer boxes(answers);
            h.Frame()->Action(ID_DELETE_ALL_DATA)->trigger();
            QCOMPARE(boxes.texts.size(), nCancelAt + 1);
            QCOMPARE(h.pCounter->StoredRecords(), DemoRecords().size());
            const std::vector<std::string> commands = h.pCounter->ReceivedCommands();
            QVERIFY(std::find(commands.begin(), commands.end(), "@03C\r") == commands.end());
        }
        CGuiHarness h;
        QVERIFY(h.ReadData());
        auto boxes = std::make_unique<CBoxAnswerer>();
        h.Frame()->Action(ID_DELETE_ALL_DATA)->trigger();
        QCOMPARE(boxes->texts,
                 QStringList({"No backup will be made: no archive keeps the downloads (File > "
                              "Archive Settings), so the erased records are kept nowhere.\nErase "
                              "without a backup?",
                              "Do you want to delete all data records now?",
                              "Warning!\n\rIt will delete all the data from the device.\n\rDo you "
                              "want to continue?",
                              "Unrecoverable operation!\n\rAre you sure you want to proceed?",
                              "Records have been deleted successfully!"}));
        QCOMPARE(h.pCounter->StoredRecords(), std::size_t{0});
        QCOMPARE(h.List()->model()->rowCount(), 0);
        QCOMPARE(g_nRecordCount.load(), 0);
        QVERIFY(!g_bDataUnsaved);
        QCOMPARE(h.Report()->Lines().LineCount(), 0);
        QTRY_COMPARE(Availability(h), QStringLiteral("R - - D - O"));

        boxes.reset();
        CBoxAnswerer again;
        h.Frame()->Action(ID_DELETE_ALL_DATA)->trigger();
        QCOMPARE(again.texts, QStringList({"No data!"}));
    }

    // A window on an archived download refuses Delete All Data before it asks anything.
    void deleteAllDataRefusesAnArchivedDownloadUpFront() {
        QTemporaryDir dir;
        const std::string strArchive = "sqlite:" + dir.filePath("a.sqlite").toStdString();
        std::string strError;
        std::unique_ptr<CArchive> pArchive = CArchive::Open(strArchive, strError);
        QVERIFY2(pArchive, strError.c_str());
        CDownloadFacts facts;
        facts.strOutcome = OUTCOME_COMPLETE;
        std::int64_t nId = 0;
        QVERIFY(pArchive->StoreDownload(facts, DemoRecords(), nId, strError));
        std::unique_ptr<CUsbBackend> pBackend =
            ServeArchivedDownload("archive:1", *pArchive, strError);
        QVERIFY2(pBackend, strError.c_str());
        CGuiHarness h(std::move(pBackend));
        QVERIFY(h.ReadData());
        CBoxAnswerer boxes;
        h.Frame()->Action(ID_DELETE_ALL_DATA)->trigger();
        QCOMPARE(boxes.texts, QStringList({"An archived download cannot be erased: the archive "
                                           "keeps every download as it was received."}));
        QCOMPARE(h.List()->model()->rowCount(), static_cast<int>(DemoRecords().size()));
    }

    // With an archive, every download is kept, and Delete All Data erases only after every
    // record on the counter is archived and read back.
    void downloadsAreArchivedAndTheEraseWaitsForItsBackup() {
        QTemporaryDir dir;
        const std::string strArchive = "sqlite:" + dir.filePath("archive.sqlite").toStdString();
        CGuiHarness h;
        h.Doc()->SetArchiving(strArchive, true);
        QVERIFY(h.ReadData());
        QTRY_COMPARE(h.StatusBar()->currentMessage(), QStringLiteral("Archived as download 1 in ") +
                                                          QString::fromStdString(strArchive));
        {
            // The status bar names each step as it begins.
            QStringList steps;
            const QMetaObject::Connection watch =
                connect(h.StatusBar(), &QStatusBar::messageChanged, [&steps](const QString& str) {
                    if (!str.isEmpty() && (steps.isEmpty() || steps.last() != str))
                        steps << str;
                });
            CBoxAnswerer boxes;
            h.Frame()->Action(ID_DELETE_ALL_DATA)->trigger();
            QVERIFY(QTest::qWaitFor([&] { return !h.Doc()->IsReading(); }, 10000));
            QTRY_COMPARE(boxes.texts.size(), 4);
            QCOMPARE(boxes.texts.last(), QStringLiteral("Records have been deleted successfully!\n"
                                                        "Backed up as download 2, verified."));
            disconnect(watch);
            QCOMPARE(steps.mid(0, 3),
                     QStringList({"Backing up every record into the archive...",
                                  "Verifying the backup: reading it back from the archive and "
                                  "counting the counter again...",
                                  "Erasing the counter..."}));
        }
        QCOMPARE(h.pCounter->StoredRecords(), std::size_t{0});
        QTRY_COMPARE(h.List()->model()->rowCount(), 0);
        QTRY_COMPARE(Availability(h), QStringLiteral("R - - D - O"));
        std::string strError;
        std::unique_ptr<CArchive> pArchive = CArchive::Open(strArchive, strError);
        QVERIFY2(pArchive, strError.c_str());
        std::vector<CEventRow> events;
        QVERIFY(pArchive->Events(0, events, strError));
        QCOMPARE(events.size(), std::size_t{4});
        QCOMPARE(events[2].strKind, std::string("erase begun"));
        QCOMPARE(events[3].strKind, std::string("erase ended"));
        QCOMPARE(events[3].nDownloadId, std::int64_t{2});
        CDownloadRow row;
        std::vector<CRecordBlock> records;
        QVERIFY(pArchive->LoadDownload(2, row, records, strError));
        QVERIFY(records == DemoRecords());
        // File > Open marks the backup (newest first: download 2, then 1).
        QStringList outcomes;
        OnNextDialog<CArchiveOpenDlg>([&](CArchiveOpenDlg* pDialog) {
            auto* pTable = pDialog->findChild<QTableWidget*>("Downloads");
            for (int nRow = 0; nRow < pTable->rowCount(); ++nRow)
                outcomes << pTable->item(nRow, 4)->text();
            pDialog->reject();
        });
        h.Frame()->Action(ID_FILE_OPEN)->trigger();
        QCOMPARE(outcomes, QStringList({"complete, backup before an erase", "complete"}));
    }

#if !defined(_WIN32)
    // What an archive has to tell when it is chosen (here a file open to others, tightened; a
    // facility archive's connection that is not verified alike) is told at once, and once.
    void anArchiveNoticeIsToldWhenTheArchiveIsChosen() {
        QTemporaryDir dir;
        const QString strFile = dir.filePath("archive.sqlite");
        std::string strError;
        QVERIFY(CArchive::Open("sqlite:" + strFile.toStdString(), strError) != nullptr);
        QVERIFY(QFile::setPermissions(
            strFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        CGuiHarness h;
        {
            CBoxAnswerer boxes;
            h.Doc()->SetArchiving("sqlite:" + strFile.toStdString(), true);
            QTRY_COMPARE(boxes.texts.size(), 1);
            QVERIFY2(
                boxes.texts[0].startsWith("The archive sqlite:" + strFile + ":\nThe archive " +
                                          strFile + " was open to others (mode 0644): now 0600."),
                qPrintable(boxes.texts[0]));
        }
        CBoxAnswerer boxes;
        QVERIFY(h.ReadData());
        QTest::qWait(200);
        QCOMPARE(boxes.texts, QStringList());
    }
#endif

    // An archive that cannot be written: the user is told, the records stay in the window and
    // nothing is erased.
    void anArchiveThatFailsKeepsTheRecordsAndTheCounter() {
        QTemporaryDir dir;
        QFile plain(dir.filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        CGuiHarness h;
        h.Doc()->SetArchiving("sqlite:" + dir.filePath("plain/archive.sqlite").toStdString(), true);
        {
            CBoxAnswerer boxes;
            QVERIFY(h.ReadData());
            QTRY_COMPARE(boxes.texts.size(), 1);
            QVERIFY2(boxes.texts[0].startsWith("The download could not be archived"),
                     qPrintable(boxes.texts[0]));
        }
        QCOMPARE(h.List()->model()->rowCount() > 0, true);
        QTRY_COMPARE(Availability(h), QStringLiteral("R S s D P O"));
        CBoxAnswerer boxes;
        h.Frame()->Action(ID_DELETE_ALL_DATA)->trigger();
        // Refused before the three questions: the backup could never be made.
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts[0].startsWith("Nothing was deleted: the records cannot be backed up."),
                 qPrintable(boxes.texts[0]));
        QCOMPARE(h.pCounter->StoredRecords(), DemoRecords().size());
    }

    // File > Open lists the archived downloads and opens one as a download would arrive; the
    // title names it, and it is not archived again. A raw dump is imported from the same box.
    void openShowsTheArchiveAndOpensADownload() {
        QTemporaryDir dir;
        const std::string strArchive = "sqlite:" + dir.filePath("archive.sqlite").toStdString();
        CGuiHarness h;
        h.Doc()->SetArchiving(strArchive, true);
        QVERIFY(h.ReadData());
        const int nRows = h.List()->model()->rowCount();
        // A second counter's dump, imported from the box.
        std::vector<CRecordBlock> other = DemoRecords();
        other.resize(3);
        for (CRecordBlock& block : other)
            block[3] ^= 1;  // another serial number
        const QString strDump = dir.filePath("other.raw");
        {
            QFile dump(strDump);
            QVERIFY(dump.open(QIODevice::WriteOnly));
            for (const CRecordBlock& block : other)
                dump.write(reinterpret_cast<const char*>(block.data()), block.size());
        }
        QStringList listed;
        OnNextDialog<CArchiveOpenDlg>([&](CArchiveOpenDlg* pDialog) {
            OnNextDialog<QFileDialog>([&](QFileDialog* pFiles) { ChooseFile(pFiles, strDump); });
            QTest::mouseClick(pDialog->findChild<QPushButton*>("ImportDump"), Qt::LeftButton);
            auto* pTable = pDialog->findChild<QTableWidget*>("Downloads");
            for (int nRow = 0; nRow < pTable->rowCount(); ++nRow)
                listed << pTable->item(nRow, 0)->text() + " " + pTable->item(nRow, 3)->text() +
                              " " + pTable->item(nRow, 4)->text();
            if (!qgetenv("VEXLO_SCREENSHOT_DIR").isEmpty())
                pDialog->grab().save(QString::fromUtf8(qgetenv("VEXLO_SCREENSHOT_DIR")) +
                                     "/open-archived.png");
            // Only the first counter's downloads (its first digits, as shown or as a number),
            // then the first download; the columns still fill the table.
            auto* pCounter = pDialog->findChild<QLineEdit*>("CounterFilter");
            const std::pair<const char*, int> typed[] = {
                {"0508", 2}, {"50811", 2}, {"9", 0}, {"0508117", 1}, {"508117", 1}};
            for (const auto& [pszTyped, nRows] : typed) {
                pCounter->setText(QString::fromLatin1(pszTyped));
                QCOMPARE(pTable->rowCount(), nRows);
            }
            int nWidth = 0;
            for (int n = 0; n < pTable->columnCount(); ++n)
                nWidth += pTable->horizontalHeader()->sectionSize(n);
            QVERIFY2(nWidth >= pTable->viewport()->width(),
                     qPrintable(
                         QStringLiteral("%1 of %2").arg(nWidth).arg(pTable->viewport()->width())));
            pTable->selectRow(0);
            QTest::mouseClick(pDialog->findChild<QPushButton*>("OpenDownload"), Qt::LeftButton);
        });
        h.Frame()->Action(ID_FILE_OPEN)->trigger();
        QCOMPARE(listed,
                 QStringList({QStringLiteral("2 3 of 3 imported from other.raw"),
                              QStringLiteral("1 %1 of %1 complete").arg(DemoRecords().size())}));
        QVERIFY(QTest::qWaitFor([&] { return !h.Doc()->IsReading(); }, 10000));
        QTRY_VERIFY(h.Frame()->windowTitle().startsWith("Download 1 of counter 0508117, "));
        QTRY_COMPARE(h.List()->model()->rowCount(), nRows);
        std::string strError;
        std::unique_ptr<CArchive> pArchive = CArchive::Open(strArchive, strError);
        std::vector<CDownloadRow> rows;
        QVERIFY(pArchive && pArchive->ListDownloads({}, rows, strError));
        QCOMPARE(rows.size(), std::size_t{2});
        // Read Data reads the counter again, and the title says so.
        QVERIFY(h.ReadData());
        QTRY_COMPARE(h.Frame()->windowTitle(), QStringLiteral("Pelkor Vexlo Software"));
    }

    // A dump of random bytes is kept only when the user says so: Enter at the question keeps
    // nothing (a download can never be deleted), OK keeps it.
    void aDumpThatIsNoCountersIsKeptOnlyOnOk() {
        QTemporaryDir dir;
        const std::string strArchive = "sqlite:" + dir.filePath("archive.sqlite").toStdString();
        CGuiHarness h;
        h.Doc()->SetArchiving(strArchive, true);
        const QString strDump = dir.filePath("noise.raw");
        {
            QFile dump(strDump);
            QVERIFY(dump.open(QIODevice::WriteOnly));
            QByteArray noise(192 * 4, '\0');
            for (int n = 0; n < noise.size(); ++n)
                noise[n] = static_cast<char>((n * 151 + 7) % 251);
            dump.write(noise);
        }
        for (const bool bEnter : {true, false}) {
            QString strQuestion;
            OnNextDialog<CArchiveOpenDlg>([&](CArchiveOpenDlg* pDialog) {
                OnNextDialog<QFileDialog>(
                    [&](QFileDialog* pFiles) { ChooseFile(pFiles, strDump); });
                OnNextDialog<QMessageBox>([&](QMessageBox* pBox) {
                    strQuestion = pBox->text();
                    if (bEnter)
                        QTest::keyClick(pBox, Qt::Key_Return);
                    else
                        QTest::mouseClick(pBox->button(QMessageBox::Ok), Qt::LeftButton);
                });
                QTest::mouseClick(pDialog->findChild<QPushButton*>("ImportDump"), Qt::LeftButton);
                pDialog->reject();
            });
            h.Frame()->Action(ID_FILE_OPEN)->trigger();
            QVERIFY2(strQuestion.contains(QStringLiteral("Keep it in the archive anyway?")),
                     qPrintable(strQuestion));
            std::string strError;
            std::unique_ptr<CArchive> pArchive = CArchive::Open(strArchive, strError);
            std::vector<CDownloadRow> rows;
            QVERIFY(pArchive && pArchive->ListDownloads({}, rows, strError));
            QCOMPARE(rows.size(), std::size_t{bEnter ? 0u : 1u});
        }
    }

    // The title and a pane of the status bar name what is shown: the counter's download and
    // where it is kept, an archived download while it is shown, nothing once an erase has
    // emptied the list (never the download that is gone).
    void theTitleNamesNothingAfterAnErase() {
        QTemporaryDir dir;
        // A long path: the pane keeps its start and the file's name, cut in the middle.
        const QString strFolder = QStringLiteral("cleanroom-monitoring-archives-of-building-7");
        QVERIFY(QDir(dir.path()).mkpath(strFolder + QLatin1Char('/') + strFolder));
        CGuiHarness h;
        h.Doc()->SetArchiving(
            "sqlite:" + dir.filePath(strFolder + "/" + strFolder + "/a.sqlite").toStdString(),
            true);
        auto* pShownPane = h.StatusBar()->findChild<CElidedLabel*>(QStringLiteral("ShownDownload"));
        const auto Shown = [pShownPane] { return pShownPane->FullText(); };
        QCOMPARE(Shown(), QString());
        QVERIFY(!pShownPane->isVisible());
        QVERIFY(h.ReadData());
        QTRY_VERIFY2(Shown().startsWith("From the counter, archived as download 1 in sqlite:"),
                     qPrintable(Shown()));
        h.StatusBar()->clearMessage();
        QTRY_VERIFY(pShownPane->isVisible());
        QVERIFY2(pShownPane->text().startsWith(QStringLiteral("From the counter")) &&
                     pShownPane->text().endsWith(QStringLiteral("a.sqlite")) &&
                     pShownPane->text().contains(QChar(0x2026)),
                 qPrintable(pShownPane->text()));
        QCOMPARE(pShownPane->toolTip(), Shown());
        // A tip or a message in the status bar has the bar's width (never squeezed to "Downlo"):
        // the pane steps aside, and comes back as it was.
        h.StatusBar()->showMessage(QStringLiteral("Read Test Data"));
        QVERIFY(!pShownPane->isVisible());
        h.StatusBar()->clearMessage();
        QVERIFY(pShownPane->isVisible());
        QVERIFY(Shown().startsWith("From the counter, archived as download 1"));
        std::string strError;
        QVERIFY2(h.Doc()->OpenArchivedDownload(1, QStringLiteral("Download 1"), strError),
                 strError.c_str());
        QVERIFY(QTest::qWaitFor([&] { return !h.Doc()->IsReading(); }, 10000));
        QTRY_COMPARE(h.Frame()->windowTitle(),
                     QStringLiteral("Download 1 - Pelkor Vexlo Software"));
        QTRY_COMPARE(Shown(), QStringLiteral("Download 1, from the archive"));
        CBoxAnswerer boxes;
        h.Frame()->Action(ID_DELETE_ALL_DATA)->trigger();
        QVERIFY(QTest::qWaitFor([&] { return !h.Doc()->IsReading(); }, 10000));
        QTRY_VERIFY(!boxes.texts.isEmpty() &&
                    boxes.texts.last().startsWith("Records have been deleted successfully!"));
        QTRY_COMPARE(h.List()->model()->rowCount(), 0);
        QCOMPARE(h.Frame()->windowTitle(), QStringLiteral("Pelkor Vexlo Software"));
        QCOMPARE(Shown(), QString());
        QVERIFY(!pShownPane->isVisible());
    }

    // Dialogs have a title and a close box, no minimise or maximise box; a message box is as
    // wide as its title at least, which a window manager would otherwise cut short.
    void dialogsAndBoxesShowTheirTitleWithoutMinimiseOrMaximise() {
        CGuiHarness h(std::vector<CRecordBlock>{});  // an empty counter: a short box, "No data!"
        bool bChecked = false;
        OnNextDialog<CArchiveSettingsDlg>([&](CArchiveSettingsDlg* pDialog) {
            bChecked = (pDialog->windowFlags() &
                        (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) == 0 &&
                       (pDialog->windowFlags() & Qt::WindowCloseButtonHint) != 0;
            pDialog->reject();
        });
        h.Frame()->Action(ID_ARCHIVE_SETTINGS)->trigger();
        QVERIFY(bChecked);
        int nBoxWidth = 0, nTitleWidth = 0;
        QTimer::singleShot(50, [&] {
            for (QWidget* pWidget : QApplication::topLevelWidgets()) {
                if (auto* pBox = qobject_cast<QMessageBox*>(pWidget); pBox && pBox->isVisible()) {
                    nBoxWidth = pBox->width();
                    nTitleWidth = pBox->fontMetrics().horizontalAdvance(pBox->windowTitle());
                    pBox->reject();  // Cancel: nothing is erased
                }
            }
        });
        h.Frame()->Action(ID_DELETE_ALL_DATA)->trigger();  // "No data!"
        QVERIFY(nTitleWidth > 0);
        QVERIFY2(
            nBoxWidth > nTitleWidth + 100,
            qPrintable(QStringLiteral("%1 for a title of %2").arg(nBoxWidth).arg(nTitleWidth)));
    }

    // Archive Settings keeps the URI in the settings and refuses a password.
    void archiveSettingsKeepTheUriButNoPassword() {
        QTemporaryDir dir;
        CGuiHarness h;
        const QString strUri = "sqlite:" + dir.filePath("kept.sqlite");
        QString strRefusal, strUntested, strBrowsed;
        OnNextDialog<CArchiveSettingsDlg>([&](CArchiveSettingsDlg* pDialog) {
            auto* pUri = pDialog->findChild<QLineEdit*>("ArchiveUri");
            auto* pUse = pDialog->findChild<QPushButton*>("UseArchive");
            auto* pStatus = pDialog->findChild<QLabel*>("ArchiveSettingsStatus");
            pUri->setText("postgresql://ann:s3cret@db.lab/vexlo");
            QTest::mouseClick(pUse, Qt::LeftButton);
            strRefusal = pStatus->text();
            // Test opens what exists and makes nothing.
            pUri->setText(strUri);
            QTest::mouseClick(pDialog->findChild<QPushButton*>("TestArchive"), Qt::LeftButton);
            strUntested = pStatus->text();
            if (!qgetenv("VEXLO_SCREENSHOT_DIR").isEmpty())
                pDialog->grab().save(QString::fromUtf8(qgetenv("VEXLO_SCREENSHOT_DIR")) +
                                     "/archive-settings.png");
            // Browse... names a file by its absolute path.
            OnNextDialog<QFileDialog>(
                [&](QFileDialog* pFiles) { ChooseFile(pFiles, dir.filePath("browsed.sqlite")); });
            QTest::mouseClick(pDialog->findChild<QPushButton*>("BrowseArchive"), Qt::LeftButton);
            strBrowsed = pUri->text();
            pUri->setText(strUri);
            QTest::mouseClick(pUse, Qt::LeftButton);
        });
        h.Frame()->Action(ID_ARCHIVE_SETTINGS)->trigger();
        QVERIFY2(strRefusal.contains("password"), qPrintable(strRefusal));
        QVERIFY2(strUntested.startsWith("No archive there yet: " + dir.filePath("kept.sqlite")),
                 qPrintable(strUntested));
        QCOMPARE(strBrowsed,
                 "sqlite:" + QFileInfo(dir.filePath("browsed.sqlite")).absoluteFilePath());
        QVERIFY(!QFileInfo::exists(dir.filePath("browsed.sqlite")));
        QCOMPARE(QSettings().value("Archive/Uri").toString(), strUri);
        QCOMPARE(h.Doc()->ArchiveUri(), strUri.toStdString());
        QVERIFY(QFileInfo::exists(dir.filePath("kept.sqlite")));

        // A relative file is kept as the absolute one it names now: started from another folder,
        // the program still finds the same archive.
        const QString strBefore = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        QString strTested;
        OnNextDialog<CArchiveSettingsDlg>([&](CArchiveSettingsDlg* pDialog) {
            pDialog->findChild<QLineEdit*>("ArchiveUri")->setText(strUri);
            QTest::mouseClick(pDialog->findChild<QPushButton*>("TestArchive"), Qt::LeftButton);
            strTested = pDialog->findChild<QLabel*>("ArchiveSettingsStatus")->text();
            pDialog->findChild<QLineEdit*>("ArchiveUri")->setText("sqlite:rel/archive.sqlite");
            QTest::mouseClick(pDialog->findChild<QPushButton*>("UseArchive"), Qt::LeftButton);
        });
        h.Frame()->Action(ID_ARCHIVE_SETTINGS)->trigger();
        QDir::setCurrent(strBefore);
        // The change of the setting is the one event of the archive it names.
        QCOMPARE(strTested, "The archive " + strUri + " opens and holds 0 downloads and 1 event.");
        QCOMPARE(QSettings().value("Archive/Uri").toString(),
                 "sqlite:" + QDir(dir.path()).absoluteFilePath("rel/archive.sqlite"));
        QVERIFY(QFileInfo::exists(dir.filePath("rel/archive.sqlite")));
        QSettings().remove("Archive/Uri");
    }

    // A save dialog starts in the folder of the last file of its kind saved, else of the last
    // file of any kind; without one, never in the program's own folder (where a Start-menu
    // shortcut starts it, and a user may not write).
    void theFileDialogsStartWhereTheUserMayWrite() {
        QTemporaryDir dir;
        QTemporaryDir graphs;
        CGuiHarness h;
        QVERIFY(h.ReadData());
        const auto StartOfNextSave = [&h] {
            QString strStart;
            OnNextDialog<QFileDialog>([&strStart](QFileDialog* pDialog) {
                strStart = QDir(pDialog->directory()).canonicalPath();
                pDialog->reject();
            });
            h.Frame()->Action(ID_FILE_SAVE)->trigger();
            (void)WaitForSave(h);
            return strStart;
        };
        const auto StartOfNextGraph = [&h](const QString& strSaveAs) {
            QString strStart;
            OnNextDialog<QFileDialog>([&](QFileDialog* pDialog) {
                strStart = QDir(pDialog->directory()).canonicalPath();
                if (strSaveAs.isEmpty())
                    pDialog->reject();
                else
                    ChooseFile(pDialog, strSaveAs);
            });
            CBoxAnswerer boxes;
            h.Frame()->Action(ID_FILE_EXPORT_GRAPH)->trigger();
            return strStart;
        };
        QSettings().remove(QStringLiteral("Files/LastFolder"));
        const QString strBefore = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QCoreApplication::applicationDirPath()));
        const QString strFirst = StartOfNextSave();
        QDir::setCurrent(strBefore);
        QVERIFY(!strFirst.isEmpty());
        QVERIFY2(strFirst != QDir(QCoreApplication::applicationDirPath()).canonicalPath(),
                 qPrintable(strFirst));
        AnswerFileDialog(dir.filePath(QStringLiteral("first.csv")));
        h.Frame()->Action(ID_FILE_SAVE)->trigger();
        QVERIFY(WaitForSave(h));
        QCOMPARE(StartOfNextSave(), QDir(dir.path()).canonicalPath());
        // The graph, never exported yet, starts where the CSV went; exported elsewhere, each
        // kind keeps its own folder.
        QCOMPARE(StartOfNextGraph(graphs.filePath(QStringLiteral("day.png"))),
                 QDir(dir.path()).canonicalPath());
        QCOMPARE(StartOfNextSave(), QDir(dir.path()).canonicalPath());
        QCOMPARE(StartOfNextGraph(QString()), QDir(graphs.path()).canonicalPath());
        QSettings().remove(QStringLiteral("Files/LastFolder"));
    }

    // The counter's count may change after Read Data (erased on the device, another counter,
    // more samples): a Delete All Data that stops at "No data!" or is cancelled leaves the
    // records in the window, and Save All exports every one of them.
    void saveAllExportsTheListWhateverTheCounterNowHolds_data() {
        QTest::addColumn<int>("nCounterNow");
        QTest::addColumn<QString>("strFirstBox");
        QTest::newRow("erased") << 0 << QStringLiteral("No data!");
        QTest::newRow("fewer") << 10
                               << QStringLiteral("Do you want to delete all data records now?");
        QTest::newRow("more") << 40
                              << QStringLiteral("Do you want to delete all data records now?");
    }
    void saveAllExportsTheListWhateverTheCounterNowHolds() {
        QFETCH(int, nCounterNow);
        QFETCH(QString, strFirstBox);
        QTemporaryDir dir;
        CGuiHarness h;
        QVERIFY(h.ReadData());
        const int nRecords = g_nRecordCount;
        QCOMPARE(static_cast<std::size_t>(nRecords), DemoRecords().size());
        CSimFaults faults;
        faults.nCountOverride = nCounterNow;
        h.pCounter->SetFaults(faults);
        {
            CBoxAnswerer boxes({QMessageBox::Ok, QMessageBox::Cancel});
            h.Frame()->Action(ID_DELETE_ALL_DATA)->trigger();
            QCOMPARE(boxes.texts.last(), strFirstBox);
        }
        QCOMPARE(h.pCounter->StoredRecords(), DemoRecords().size());
        QVERIFY(g_bDataUnsaved);

        CBoxAnswerer boxes;
        AnswerFileDialog(dir.filePath(QStringLiteral("all.csv")));
        h.Frame()->Action(ID_FILE_SAVE)->trigger();
        QVERIFY(WaitForSave(h));
        QCOMPARE(boxes.texts, QStringList());
        QVERIFY(SameAsVexloCsv(dir, dir.filePath(QStringLiteral("all.csv"))));
        QVERIFY(!g_bDataUnsaved);
    }

    // A counter with more records than can be downloaded: the box says what is true and never
    // advises the erase that would lose the rest.
    void aCounterOverTheLimitIsToldWithoutAdvisingAnErase() {
        CGuiHarness h;
        CSimFaults faults;
        faults.nCountOverride = 10005;
        h.pCounter->SetFaults(faults);
        CBoxAnswerer boxes;
        QVERIFY(h.ReadData());
        QVERIFY(!boxes.texts.isEmpty());
        QCOMPARE(
            boxes.texts.first(),
            QStringLiteral("The counter holds 10005 records; only the first 9999 can be "
                           "downloaded. Erasing the counter would delete the other 6 unread."));
    }

    // The window and its frame start inside the screen's free area. gui.StartSizeAt200Percent
    // (and the wine run) start it at 200 % scaling on a screen smaller than the start size,
    // with VEXLO_TEST_SCALE naming the scaling they set up.
    void theStartSizeFitsTheScreen() {
        CGuiHarness h;
        const QScreen* pScreen = h.Frame()->screen();
        const QRect available = pScreen->availableGeometry();
        const QByteArray scale = qgetenv("VEXLO_TEST_SCALE");
        if (!scale.isEmpty()) {
            QCOMPARE(pScreen->devicePixelRatio(), scale.toDouble());
            QVERIFY2(available.height() < 680, "the screen has room for the start size");
        }
        QTRY_VERIFY2(available.contains(h.Frame()->frameGeometry()),
                     qPrintable(QStringLiteral("%1 x %2 on a screen of %3 x %4")
                                    .arg(h.Frame()->frameGeometry().width())
                                    .arg(h.Frame()->frameGeometry().height())
                                    .arg(available.width())
                                    .arg(available.height())));
        QVERIFY(h.Frame()->frameGeometry().width() >= std::min(1000, available.width()));
        // The status bar, the window's lowest line, is on the screen.
        const QRect status(h.StatusBar()->mapToGlobal(QPoint(0, 0)), h.StatusBar()->size());
        QVERIFY(available.contains(status));
    }

    // The toolbar hidden from its own right-click menu, which names it as the View menu does:
    // View > Toolbar follows, and its next click shows the toolbar again.
    void toolbarHiddenFromItsMenuIsUntickedInTheViewMenu() {
        CGuiHarness h;
        QAction* pViewToolbar = h.Frame()->Action(ID_VIEW_TOOLBAR);
        QVERIFY(pViewToolbar->isChecked());
        std::unique_ptr<QMenu> pContext(h.Frame()->createPopupMenu());
        QVERIFY(pContext != nullptr);
        const QList<QAction*> items = pContext->actions();
        const auto it = std::find_if(items.begin(), items.end(), [](QAction* p) {
            return p->text() == QLatin1String("Toolbar");
        });
        QVERIFY(it != items.end());
        (*it)->trigger();
        auto* pToolBar = h.Frame()->findChild<QToolBar*>(QStringLiteral("ToolBar"));
        QVERIFY(pToolBar->isHidden());
        QVERIFY(!pViewToolbar->isChecked());
        pViewToolbar->trigger();
        QVERIFY(!pToolBar->isHidden());
        QVERIFY(pViewToolbar->isChecked());
    }

    // Data Info closed by Esc or by its close box is unticked, and a print preview does not
    // bring it back.
    void dataInfoClosedByEscOrCloseBoxIsUnticked() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        QAction* pDataInfo = h.Frame()->Action(ID_VIEW_DATA_INFO);
        auto* pDialog = h.Frame()->findChild<CDataInfo*>();
        QVERIFY(pDialog != nullptr);
        for (int nWay = 0; nWay < 2; ++nWay) {
            pDataInfo->trigger();
            QTRY_VERIFY(pDialog->isVisible());
            QVERIFY(pDataInfo->isChecked());
            if (nWay == 0)
                QTest::keyClick(pDialog, Qt::Key_Escape);
            else
                pDialog->close();
            QTRY_VERIFY(!pDialog->isVisible());
            QVERIFY2(!pDataInfo->isChecked(), nWay == 0 ? "Esc" : "close box");
        }
        bool bShownDuringPreview = false;
        OnNextDialog<QPrintPreviewDialog>(
            [&](QPrintPreviewDialog* pPreview) { pPreview->reject(); });
        h.Frame()->Action(ID_FILE_PRINT_PREVIEW)->trigger();
        bShownDuringPreview = pDialog->isVisible();
        QVERIFY(!bShownDuringPreview);
    }

    // Data Info opens over the right half of the list, not over the menu and the toolbar, and
    // as far left as it must to stay on the screen.
    void dataInfoOpensOverTheRightHalfOfTheList() {
        CGuiHarness h;
        QWidget* pList = h.ListView();
        auto* pDialog = h.Frame()->findChild<CDataInfo*>();
        h.Frame()->Action(ID_VIEW_DATA_INFO)->trigger();
        QTRY_VERIFY(pDialog->isVisible());
        const QPoint listTopLeft = pList->mapToGlobal(QPoint(0, 0));
        const QRect available = h.Frame()->screen()->availableGeometry();
        const QRect frame = pDialog->frameGeometry();
        const int nLeft =
            std::min(listTopLeft.x() + pList->width() / 2, available.right() + 1 - frame.width());
        QVERIFY2(frame.left() >= nLeft - 8 && available.contains(frame),
                 qPrintable(QStringLiteral("left at %1 (%2 wide), the list's middle at %3, the "
                                           "screen %4 wide")
                                .arg(frame.left())
                                .arg(frame.width())
                                .arg(listTopLeft.x() + pList->width() / 2)
                                .arg(available.width())));
        QVERIFY(frame.top() >= listTopLeft.y());
    }

    // Landscape chosen in Print Setup reaches Print, Print Preview and the next Print Setup.
    void printSetupReachesPrintAndPreview() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        QTRY_VERIFY(h.Enabled(ID_FILE_PRINT));
        OnNextDialog<QPageSetupDialog>([](QPageSetupDialog* pSetup) {
            auto* pLandscape = pSetup->findChild<QRadioButton*>(QStringLiteral("landscape"));
            QVERIFY(pLandscape != nullptr);
            pLandscape->click();
            pSetup->accept();
        });
        h.Frame()->Action(ID_FILE_PRINT_SETUP)->trigger();

        // The orientation of the printer that the next dialog of type T works on.
        const auto OrientationIn = [&h](auto* pTypeTag, int nId) {
            using T = std::remove_pointer_t<decltype(pTypeTag)>;
            QPageLayout::Orientation orientation = QPageLayout::Portrait;
            OnNextDialog<T>([&](T* pDialog) {
                orientation = pDialog->printer()->pageLayout().orientation();
                pDialog->reject();
            });
            h.Frame()->Action(nId)->trigger();
            return orientation;
        };
        QCOMPARE(OrientationIn(static_cast<QPrintDialog*>(nullptr), ID_FILE_PRINT),
                 QPageLayout::Landscape);
        QCOMPARE(OrientationIn(static_cast<QPrintPreviewDialog*>(nullptr), ID_FILE_PRINT_PREVIEW),
                 QPageLayout::Landscape);

        bool bLandscapeChecked = false;
        OnNextDialog<QPageSetupDialog>([&](QPageSetupDialog* pSetup) {
            auto* pLandscape = pSetup->findChild<QRadioButton*>(QStringLiteral("landscape"));
            bLandscapeChecked = pLandscape != nullptr && pLandscape->isChecked();
            pSetup->reject();
        });
        h.Frame()->Action(ID_FILE_PRINT_SETUP)->trigger();
        QVERIFY(bLandscapeChecked);
    }

    // View > Split: the arrows move the bar, Enter keeps it there, Esc puts it back.
    void splitMovesTheBarByKeyboard() {
        CGuiHarness h;
        auto* pSplitter = h.Frame()->findChild<QSplitter*>(QStringLiteral("Splitter"));
        QVERIFY(pSplitter != nullptr);
        const QList<int> before = pSplitter->sizes();
        const auto Key = [](int nKey) {
            QWidget* pFocus = QApplication::focusWidget();
            QTest::keyClick(pFocus != nullptr ? pFocus : QApplication::activeWindow(),
                            static_cast<Qt::Key>(nKey));
        };
        h.Frame()->Action(ID_WINDOW_SPLIT)->trigger();
        for (int n = 0; n < 3; ++n)
            Key(Qt::Key_Down);
        QVERIFY2(pSplitter->sizes()[0] > before[0], "Down moves the bar down");
        Key(Qt::Key_Up);
        const QList<int> moved = pSplitter->sizes();
        QVERIFY(moved[0] > before[0]);
        Key(Qt::Key_Return);
        Key(Qt::Key_Down);  // the tracking has ended: the key goes to the list
        QCOMPARE(pSplitter->sizes(), moved);

        h.Frame()->Action(ID_WINDOW_SPLIT)->trigger();
        Key(Qt::Key_Up);
        Key(Qt::Key_Up);
        QVERIFY(pSplitter->sizes()[0] < moved[0]);
        Key(Qt::Key_Escape);
        QCOMPARE(pSplitter->sizes(), moved);
    }

    void closeGuardAsksAboutUnsavedData() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        {
            CBoxAnswerer boxes({QMessageBox::Cancel});
            QVERIFY(!h.Frame()->close());
            QCOMPARE(
                boxes.texts,
                QStringList({" Data are not saved yet! \n\r Are you sure you want to exit now?"}));
        }
        CBoxAnswerer boxes({QMessageBox::Ok});
        QVERIFY(h.Frame()->close());
        QCOMPARE(boxes.texts.size(), 1);
    }

    // Records kept in the archive are not lost when the window closes: it asks nothing.
    void closeAsksNothingWhenTheDownloadIsArchived() {
        QTemporaryDir dir;
        CGuiHarness h;
        h.Doc()->SetArchiving("sqlite:" + dir.filePath("a.sqlite").toStdString(), true);
        QVERIFY(h.ReadData());
        QVERIFY(g_bDataUnsaved);
        CBoxAnswerer boxes;
        QVERIFY(h.Frame()->close());
        QCOMPARE(boxes.texts, QStringList());
    }

    void closeAfterAReadFailureAsksNothing() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        CSimFaults faults;
        faults.nErrorAtRecord = 2;
        h.pCounter->SetFaults(faults);
        CBoxAnswerer boxes;
        QVERIFY(h.ReadData());
        QCOMPARE(g_nDeviceStatus.load(), DEVICE_READ_FAILED);
        QVERIFY(h.Frame()->close());
        QCOMPARE(boxes.texts, QStringList({"Failed to read records!"}));
    }

    void closingDuringADownloadEndsPromptly() {
        // A slow counter: each record just within the time a record may take (a slower one
        // fails the download), and enough of them for the boxes to be answered meanwhile,
        // however slowly the windows open (under wine, seconds).
        const std::vector<CRecordBlock> demo = DemoRecords();
        std::vector<CRecordBlock> records;
        for (int n = 0; n < 5; ++n)
            records.insert(records.end(), demo.begin(), demo.end());
        CGuiHarness h(records);
        h.pCounter->SetPacing(std::chrono::milliseconds(RECORD_READ_TIMEOUT_MS * 9 / 10));
        h.Frame()->Action(ID_READ_DATA)->trigger();
        QTRY_VERIFY(h.DownloadProgress()->isVisible());
        {
            CBoxAnswerer boxes({QMessageBox::Cancel});
            QVERIFY(!h.Frame()->close());
            QCOMPARE(boxes.texts, QStringList({" Data without reading completed!\n If forced to "
                                               "closed, must restart the instrument!"}));
            QVERIFY(h.Doc()->IsReading());
        }
        CBoxAnswerer boxes({QMessageBox::Ok});
        QVERIFY(h.Frame()->close());
        QVERIFY(!h.Doc()->IsReading());
        // It ended at the next record, not after the whole counter.
        QVERIFY2(h.pCounter->RecordsSent() < records.size(),
                 qPrintable(QString::number(h.pCounter->RecordsSent())));
        QVERIFY2(boxes.texts.size() == 1, qPrintable(boxes.texts.join(QStringLiteral(" | "))));
        QVERIFY(!g_hWritePipe && !g_hReadPipe);
    }

    void statusBarProgressFollowsThePercentage() {
        CGuiHarness h;
        CProgressInStsBar* pBar = h.StatusBar();
        const struct {
            int nPercent;
            bool bVisible;
            int nValue;
            const char* pszText;
        } kCases[] = {{37, true, 37, "37 %"},
                      {0, false, 0, " "},
                      {100, false, 0, "100 %"},
                      {-3, false, 0, "-3 %"}};
        for (const auto& c : kCases) {
            h.Frame()->OnProgressPercent(c.nPercent);
            QCOMPARE(pBar->m_wndProgress->isVisible(), c.bVisible);
            QCOMPARE(pBar->m_wndProgress->value(), c.nValue);
            QCOMPARE(pBar->Pane(3)->text(), QString::fromLatin1(c.pszText));
            QCOMPARE(pBar->m_wndProgress->parentWidget(), pBar->Pane(2));
        }
    }

    void clickFoldsAndUnfoldsStatistics() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        auto* pModel = static_cast<CRecordListModel*>(h.List()->model());
        const int nRows = pModel->rowCount();
        const int nRunEnd = FirstRowWithImage(pModel->List(), LIST_IMAGE_FOLDED);
        QVERIFY(nRunEnd > 0);
        ClickRow(h.List(), nRunEnd);
        QCOMPARE(pModel->rowCount(), nRows + 5);
        QCOMPARE(g_nLastRow, nRows + 4);
        QCOMPARE(QString::fromStdString(pModel->List().CellText(nRunEnd + 1, 6)),
                 QStringLiteral("MAX"));
        ClickRow(h.List(), nRunEnd + 3);  // a statistic row: current record only
        QCOMPARE(pModel->rowCount(), nRows + 5);
        QCOMPARE(h.CurrentRecord(), nRunEnd);
        ClickRow(h.List(), nRunEnd);
        QCOMPARE(pModel->rowCount(), nRows);
        QCOMPARE(g_nLastRow, nRows - 1);
        ClickRow(h.List(), 0);  // no statistics: nothing folds
        QCOMPARE(pModel->rowCount(), nRows);
    }

    void keysAndClicksMoveTheCurrentRecordAndTheReportFollows() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        CReportCtrl* pList = h.List();
        QVERIFY(ReportBanner(h).find("AUTO") != std::string::npos);
        QTest::keyClick(pList, Qt::Key_Up);  // row 0: stays
        QCOMPARE(h.CurrentRecord(), 0);
        QTest::keyClick(pList, Qt::Key_Down);
        QCOMPARE(h.CurrentRecord(), 1);
        QCOMPARE(h.DataInfo()->Record(), 1);
        const int nIsoRow = FirstRowWithImage(h.Rows(), LIST_IMAGE_FOLDED);
        ClickRow(h.List(), nIsoRow - 1);
        QCOMPARE(h.CurrentRecord(), nIsoRow - 1);
        QVERIFY(ReportBanner(h).find("ISO 14644-1") != std::string::npos);
        const int nLast = h.List()->model()->rowCount() - 1;
        ClickRow(h.List(), nLast);
        QTest::keyClick(pList, Qt::Key_Down);  // the last row: stays
        QCOMPARE(h.CurrentRecord(), nLast);

        // Every key that moves the highlight moves the report and Data Info with it: the record
        // highlighted is the record shown and printed.
        const auto Highlighted = [&] { return h.Rows().RecordOfRow(pList->GetSelectionMark()); };
        for (Qt::Key key : {Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp,
                            Qt::Key_End, Qt::Key_PageUp, Qt::Key_Home}) {
            QTest::keyClick(pList, key);
            QCOMPARE(h.CurrentRecord(), Highlighted());
            QCOMPARE(h.DataInfo()->Record(), Highlighted());
        }
        QCOMPARE(pList->GetSelectionMark(), 0);
        QTest::keyClick(pList, Qt::Key_PageDown);
        QVERIFY(pList->GetSelectionMark() > 1);
        QTest::keyClick(pList, Qt::Key_End);
        QCOMPARE(pList->GetSelectionMark(), h.List()->model()->rowCount() - 1);
        QCOMPARE(h.CurrentRecord(), g_nRecordCount - 1);
        QCOMPARE(pList->horizontalScrollBar()->value(), 0);  // End goes down, not sideways
    }

    void reportScrollExtentAndWheel() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        const int nIsoRow = FirstRowWithImage(h.Rows(), LIST_IMAGE_FOLDED);
        ClickRow(h.List(), nIsoRow);
        CPelkorVexloSoftwareView* pReport = h.Report();
        pReport->viewport()->repaint();
        const int nLines = pReport->Lines().LineCount();
        QVERIFY(nLines > 40);
        const QFontMetrics metrics(pReport->font());
        QScrollBar* pBar = pReport->verticalScrollBar();
        // Scrolled to its end, the report shows its last line whole (the 10 um statistics of a
        // run's record, the signature lines of a verdict), with at most a line of room below.
        const QFontMetrics reportMetrics(ReportFont());
        int nLowest = 0;
        for (int nLine = 0; nLine < nLines; ++nLine)
            for (const CReportCell& cell : pReport->Lines().Line(nLine))
                nLowest = std::max(nLowest, cell.y + reportMetrics.height());
        pBar->setValue(pBar->maximum());
        QVERIFY(nLowest - pBar->value() <= pReport->viewport()->height());
        QVERIFY(nLowest - pBar->value() >=
                pReport->viewport()->height() - 2 * reportMetrics.height());
        const QString strLastCell =
            QString::fromStdString(pReport->Lines().Line(nLines - 1).back().strText);
        QVERIFY2(TextReportLastLine(h.CurrentRecord()).contains(strLastCell.trimmed()),
                 qPrintable(strLastCell));
        if (!qgetenv("VEXLO_SCREENSHOT_DIR").isEmpty())
            h.Frame()->grab().save(QString::fromUtf8(qgetenv("VEXLO_SCREENSHOT_DIR")) +
                                   "/report-end.png");
        pBar->setValue(0);
        QCOMPARE(pReport->horizontalScrollBar()->maximum(),
                 std::max(std::max(61 * metrics.horizontalAdvance(QLatin1Char('X')),
                                   WidestLine(*pReport) +
                                       2 * QFontMetrics(ReportFont()).averageCharWidth()) -
                              pReport->viewport()->width(),
                          0));

        const auto Notch = [pReport](int nDelta) {
            const QPointF point = pReport->viewport()->rect().center();
            QWheelEvent wheel(point, pReport->viewport()->mapToGlobal(point), QPoint(),
                              QPoint(0, nDelta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(pReport->viewport(), &wheel);
        };
        Notch(-120);
        const int nAfterOne = pBar->value();
        QVERIFY(nAfterOne >= 10);
        Notch(120);
        QCOMPARE(pBar->value(), 0);
        pBar->setValue(pBar->maximum());
        Notch(-120);
        QCOMPARE(pBar->value(), pBar->maximum());
    }

    // Another record's report, or another report of the same record, opens at its top: never
    // where the last one was scrolled to (a blank pane, or the verdict's first lines hidden).
    void anotherReportOpensAtItsTop() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        const int nIsoRow = FirstRowWithImage(h.Rows(), LIST_IMAGE_FOLDED);
        ClickRow(h.List(), nIsoRow);
        CPelkorVexloSoftwareView* pReport = h.Report();
        QScrollBar* pBar = pReport->verticalScrollBar();
        QTRY_VERIFY(pBar->maximum() > 0);
        pBar->setValue(pBar->maximum());
        ClickRow(h.List(), 0);
        QTRY_COMPARE(pBar->value(), 0);
        ClickRow(h.List(), nIsoRow);
        QTRY_VERIFY(pBar->maximum() > 0);
        pBar->setValue(pBar->maximum());
        h.Frame()
            ->findChild<QMenu*>(QStringLiteral("ReportMenu"))
            ->findChild<QAction*>(QStringLiteral("ReportGmp"))
            ->trigger();
        QTRY_COMPARE(pBar->value(), 0);
        // The same record again (a repaint, a click on its row) keeps where the user scrolled.
        pBar->setValue(pBar->maximum());
        const int nScrolled = pBar->value();
        ClickRow(h.List(), nIsoRow);
        QCoreApplication::processEvents();
        QCOMPARE(pBar->value(), nScrolled);
    }

    // The report of the current record appears when the download ends, with no click; an
    // erase leaves no scroll bar of the report that is gone.
    void reportIsDrawnAfterReadDataAndGoneAfterDelete() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        CPelkorVexloSoftwareView* pReport = h.Report();
        QTRY_VERIFY(pReport->Lines().LineCount() > 0);
        const int nIsoRow = FirstRowWithImage(h.Rows(), LIST_IMAGE_FOLDED);
        ClickRow(h.List(), nIsoRow);
        QTRY_VERIFY(pReport->verticalScrollBar()->maximum() > 0);
        CBoxAnswerer boxes;
        h.Frame()->Action(ID_DELETE_ALL_DATA)->trigger();
        QCOMPARE(boxes.texts.last(), QStringLiteral("Records have been deleted successfully!"));
        QCOMPARE(pReport->verticalScrollBar()->maximum(), 0);
        QCOMPARE(pReport->horizontalScrollBar()->maximum(), 0);
    }

    // In a narrow window the horizontal scroll bar reaches the report's last column.
    void narrowWindowScrollsToTheWidestLine() {
        CGuiHarness h;
        h.Frame()->resize(420, 600);
        QVERIFY(h.ReadData());
        const int nIsoRow = FirstRowWithImage(h.Rows(), LIST_IMAGE_FOLDED);
        ClickRow(h.List(), nIsoRow);
        CPelkorVexloSoftwareView* pReport = h.Report();
        pReport->viewport()->repaint();
        const int nWidest = WidestLine(*pReport);
        QVERIFY(nWidest > pReport->viewport()->width());
        QVERIFY2(
            pReport->horizontalScrollBar()->maximum() + pReport->viewport()->width() >= nWidest,
            qPrintable(
                QStringLiteral("scrolls to %1 of %2")
                    .arg(pReport->horizontalScrollBar()->maximum() + pReport->viewport()->width())
                    .arg(nWidest)));
    }

    // Menus, toolbar and accelerators are what the command table says, and a command whose
    // guard says no does nothing, however it is chosen.
    void everyCommandIsItsTableRow() {
        CGuiHarness h;
        QStringList toolbarIds;
        QToolBar* pToolBar = h.Frame()->findChild<QToolBar*>(QStringLiteral("ToolBar"));
        for (QAction* pAction : pToolBar->actions()) {
            QWidget* pWidget = pToolBar->widgetForAction(pAction);
            toolbarIds << (pAction->isSeparator() ? QStringLiteral("-")
                           : qobject_cast<QComboBox*>(pWidget) != nullptr
                               ? pWidget->objectName()
                               : pAction->data().toString());
        }
        QStringList expectedToolbar;
        for (int nId : ToolBarLayout())
            expectedToolbar << (nId == 0                   ? QStringLiteral("-")
                                : nId == ID_REPORT_CHOOSER ? QStringLiteral("ReportChoice")
                                                           : QString::number(nId));
        QCOMPARE(toolbarIds, expectedToolbar);
        const QList<QShortcut*> shortcuts = h.Frame()->findChildren<QShortcut*>();
        for (const CCommandRow& row : CommandTable()) {
            QAction* pAction = h.Frame()->Action(row.nId);
            QVERIFY2(pAction != nullptr, row.pszMenuText);
            QCOMPARE(pAction->text(), QString::fromLatin1(row.pszMenuText));
            const QStringList prompt = QString::fromLatin1(row.pszPrompt).split('\n');
            QCOMPARE(pAction->statusTip(), prompt.value(0));
            if (prompt.size() > 1)
                QCOMPARE(pAction->toolTip(), prompt.value(1));
            QCOMPARE(!pAction->icon().isNull(), row.pszIcon != nullptr);
            if (row.nShortcut != 0)
                QVERIFY2(std::any_of(shortcuts.begin(), shortcuts.end(),
                                     [&row](QShortcut* p) {
                                         return p->key() == QKeySequence(row.nShortcut);
                                     }),
                         row.pszMenuText);
        }
        // Idle: the guards of Save All, Save Select, Print and Print Preview say no.
        bool bDialog = false;
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, [&] {
            if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                bDialog = true;
                pDialog->reject();
            }
        });
        watcher.start(10);
        for (int nId : {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
                        ID_FILE_MRU_FILE1}) {
            QVERIFY(!FindCommand(nId)->pfnAvailable());
            h.Frame()->Action(nId)->trigger();
            QTest::qWait(30);
        }
        for (int nKey : {Qt::Key_S, Qt::Key_P}) {
            QTest::keyClick(h.Frame(), static_cast<Qt::Key>(nKey), Qt::ControlModifier);
            QTest::qWait(30);
        }
        QVERIFY(!bDialog);
        QVERIFY(!h.Doc()->IsSaving());
    }

    void unavailableItemsDoNothing() {
        CGuiHarness h;
        QAction* pK207 = h.Frame()->Action(ID_SELECT_K207);
        QVERIFY(pK207->isEnabled());  // drawn normally
        pK207->trigger();
        QVERIFY(!pK207->isChecked());
        QVERIFY(h.Frame()->Action(ID_SELECT_K508)->isChecked());
        QVERIFY(h.Frame()->Action(ID_FILE_PRINT_PREVIEW)->isEnabled());
        QVERIFY(!g_bPrintPreviewEnabled);
        h.Frame()->Action(ID_VIEW_DATA_INFO)->trigger();
        QVERIFY(h.Frame()->Action(ID_VIEW_DATA_INFO)->isChecked());
        QCOMPARE(h.DataInfo()->Record(), -1);
        h.Frame()->Action(ID_VIEW_DATA_INFO)->trigger();
        QVERIFY(!h.Frame()->Action(ID_VIEW_DATA_INFO)->isChecked());
    }

    void dataInfoFollowsTheCurrentRecordAndItsCommand() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        CDataInfo* pInfo = h.DataInfo();
        QAction* pCommand = h.Frame()->Action(ID_VIEW_DATA_INFO);
        QVERIFY(!pInfo->isVisible());
        pCommand->trigger();
        QVERIFY(pInfo->isVisible());
        QVERIFY(pCommand->isChecked());
        QVERIFY(QTest::qWaitForWindowExposed(pInfo));
        pInfo->repaint();
        QCOMPARE(pInfo->windowTitle(),
                 QStringLiteral("Data Info. Record : 1/%1").arg(h.List()->model()->rowCount()));
        QCOMPARE(InfoValue(pInfo, 1007), QStringLiteral("K508"));
        QCOMPARE(InfoValue(pInfo, 1009), QStringLiteral("0508117"));
        QCOMPARE(InfoValue(pInfo, 1046), QString());  // AUTO has no room area

        const int nIsoRow = FirstRowWithImage(h.Rows(), LIST_IMAGE_FOLDED);
        ClickRow(h.List(), nIsoRow - 1);
        pInfo->repaint();
        QCOMPARE(pInfo->Record(), nIsoRow - 1);
        QCOMPARE(InfoValue(pInfo, 1046), QStringLiteral("30(m2)"));
        QCOMPARE(InfoValue(pInfo, 1040), QStringLiteral("ISO 7"));

        const QPoint where(140, 90);
        pInfo->move(where);
        QTest::mouseClick(pInfo->findChild<QPushButton*>(QStringLiteral("DataInfoClose")),
                          Qt::LeftButton);
        QVERIFY(!pInfo->isVisible());
        QVERIFY(!pCommand->isChecked());
        pCommand->trigger();
        QVERIFY(pInfo->isVisible());
        QCOMPARE(pInfo->pos(), where);
        pCommand->trigger();
        QVERIFY(!pInfo->isVisible());
        QVERIFY(!pCommand->isChecked());
    }

    void printPreviewShowsThePagesAndDataInfoComesBack() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        QCoreApplication::processEvents();
        QVERIFY(g_bPrintPreviewEnabled);
        const int nIsoRow = FirstRowWithImage(h.Rows(), LIST_IMAGE_FOLDED);
        ClickRow(h.List(), nIsoRow);
        h.Frame()->Action(ID_VIEW_DATA_INFO)->trigger();
        QVERIFY(h.DataInfo()->isVisible());
        int nPages = 0;
        bool bInfoHidden = false;
        const QByteArray dir = qgetenv("VEXLO_SCREENSHOT_DIR");
        OnNextDialog<QPrintPreviewDialog>([&](QPrintPreviewDialog* pPreview) {
            if (auto* pWidget = pPreview->findChild<QPrintPreviewWidget*>()) {
                (void)QTest::qWaitFor([pWidget] { return pWidget->pageCount() > 0; }, 5000);
                nPages = pWidget->pageCount();
            }
            bInfoHidden = !h.DataInfo()->isVisible();
            if (!dir.isEmpty()) {
                pPreview->resize(900, 760);
                QTest::qWait(200);
                pPreview->grab().save(QString::fromUtf8(dir) + "/print-preview.png");
            }
            pPreview->reject();
        });
        h.Frame()->Action(ID_FILE_PRINT_PREVIEW)->trigger();
        QVERIFY(nPages >= 2);
        QVERIFY(bInfoHidden);
        QVERIFY(h.DataInfo()->isVisible());
        // The preview counts the pages that vexlo's PDF of the same report has, whatever the
        // system's default paper.
        QTemporaryDir pdfDir;
        const QString strPdf = pdfDir.filePath(QStringLiteral("report.pdf"));
        QVERIFY(RunVexlo(QStringLiteral(VEXLO_CLI_PATH),
                         {QStringLiteral("report"), QStringLiteral("--device"),
                          QStringLiteral("sim"), QStringLiteral("--record"),
                          QString::number(nIsoRow + 1), QStringLiteral("--pdf"), strPdf}));
        const QString strPdfText = QString::fromLatin1(ReadAll(strPdf));
        QCOMPARE(strPdfText.count(QRegularExpression(QStringLiteral(R"(/Type\s*/Page\b)"))),
                 nPages);
    }

    void printOpensThePrintDialog() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        QTRY_VERIFY(h.Enabled(ID_FILE_PRINT));
        bool bDialog = false;
        OnNextDialog<QPrintDialog>([&](QPrintDialog* pDialog) {
            bDialog = true;
            pDialog->reject();
        });
        h.Frame()->Action(ID_FILE_PRINT)->trigger();
        QVERIFY(bDialog);
    }

    // Print to a PDF file is an export: written whole or not at all, its failure told; from
    // File > Print and from the print preview's own print button alike, each print told for
    // the audit trail.
    void printToAPdfFileNeverDestroysTheEarlierFile() {
        QTemporaryDir dir;
        const QString strPdf = dir.filePath(QStringLiteral("report.pdf"));
        CGuiHarness h;
        QVERIFY(h.ReadData());
        QTRY_VERIFY(h.Enabled(ID_FILE_PRINT));
        const auto PrintToFile = [&](bool bPreview) {
            const auto answer = [&](QPrintDialog* pDialog) {
                auto* pFile = pDialog->findChild<QLineEdit*>(QStringLiteral("filename"));
                QVERIFY(pFile != nullptr);
                pFile->setText(strPdf);
                pDialog->accept();
            };
            if (!bPreview) {
                OnNextDialog<QPrintDialog>(answer);
                h.Frame()->Action(ID_FILE_PRINT)->trigger();
                return;
            }
            OnNextDialog<QPrintPreviewDialog>([&](QPrintPreviewDialog* pPreview) {
                QAction* pPrint = nullptr;
                for (QAction* pAction : pPreview->findChildren<QAction*>())
                    if (pAction->text() == QStringLiteral("Print"))
                        pPrint = pAction;
                QVERIFY(pPrint != nullptr);
                OnNextDialog<QPrintDialog>(answer);
                pPrint->trigger();
            });
            h.Frame()->Action(ID_FILE_PRINT_PREVIEW)->trigger();
        };
        for (const bool bPreview : {false, true}) {
            QFile::remove(strPdf);
            QSignalSpy printed(h.Report(), &CPelkorVexloSoftwareView::printed);
            {
                CBoxAnswerer boxes;
                PrintToFile(bPreview);
                QCOMPARE(boxes.texts, QStringList());
            }
            const QByteArray earlier = ReadAll(strPdf);
            QVERIFY(earlier.startsWith("%PDF-"));
            QVERIFY(earlier.trimmed().endsWith("%%EOF"));
            QCOMPARE(printed.size(), 1);
            const QString strTold = printed.at(0).at(0).toString();
            QVERIFY2(strTold.endsWith(
                         QStringLiteral(" as PDF to ") + QDir::toNativeSeparators(strPdf) +
                         (bPreview ? QStringLiteral(", from the print preview") : QString())),
                     qPrintable(strTold));

            CBoxAnswerer boxes;
            {
                const CNoFileMayGrow full;
                QVERIFY(full.IsActive());
                PrintToFile(bPreview);
            }
            QTRY_COMPARE(boxes.texts, QStringList({QStringLiteral("The report could not be saved:\n"
                                                                  "cannot write %1: File too large")
                                                       .arg(strPdf)}));
            QCOMPARE(ReadAll(strPdf), earlier);
            QCOMPARE(printed.size(), 1);
            QCOMPARE(
                QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList({QStringLiteral("report.pdf")}));
        }
    }

    void saveAllWritesWhatVexloWrites() {
        QTemporaryDir dir;
        CGuiHarness h;
        QVERIFY(h.ReadData());
        QVERIFY(g_bDataUnsaved);
        QString strProposed;
        OnNextDialog<QFileDialog>([&](QFileDialog* pDialog) {
            strProposed = QFileInfo(pDialog->selectedFiles().value(0)).fileName();
            ChooseFile(pDialog, dir.filePath(QStringLiteral("all.csv")));
        });
        h.Frame()->Action(ID_FILE_SAVE)->trigger();
        QVERIFY(WaitForSave(h));
        QVERIFY(
            QRegularExpression(QStringLiteral("^\\d{14}(\\.csv)?$")).match(strProposed).hasMatch());
        QVERIFY(SameAsVexloCsv(dir, dir.filePath(QStringLiteral("all.csv"))));
        QVERIFY(!g_bDataUnsaved);
        QTRY_COMPARE(Availability(h), QStringLiteral("R S s D P O"));
        CBoxAnswerer boxes;
        QVERIFY(h.Frame()->close());
        QCOMPARE(boxes.texts, QStringList());  // nothing unsaved any more
    }

    void saveSelectProposesTheSelectedRecords() {
        QTemporaryDir dir;
        CGuiHarness h;
        QVERIFY(h.ReadData());
        CReportCtrl* pList = h.List();
        pList->selectionModel()->select(
            QItemSelection(pList->model()->index(2, 0), pList->model()->index(6, 0)),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QString strStart, strEnd;
        bool bOkFocused = false;
        int nWidth = 0, nTitle = 0;
        bool bControlsInside = true;
        OnNextDialog<CSaveDataDlg>([&](CSaveDataDlg* pDialog) {
            nWidth = pDialog->width();
            nTitle = QFontMetrics(QApplication::font()).horizontalAdvance(pDialog->windowTitle());
            for (QWidget* pChild : pDialog->findChildren<QWidget*>())
                bControlsInside = bControlsInside && pDialog->rect().contains(pChild->geometry());
            strStart = pDialog->StartEdit()->text();
            strEnd = pDialog->EndEdit()->text();
            bOkFocused =
                QTest::qWaitFor([pDialog] { return pDialog->OkButton()->hasFocus(); }, 5000);
            AnswerFileDialog(dir.filePath(QStringLiteral("part.csv")));
            QTest::keyClick(pDialog, Qt::Key_Return);  // Enter accepts the proposal
        });
        h.Frame()->Action(ID_FILE_SAVE_AS)->trigger();
        QVERIFY(WaitForSave(h));
        QCOMPARE(strStart, QStringLiteral("0003"));
        QCOMPARE(strEnd, QStringLiteral("0007"));
        QVERIFY(bOkFocused);
        // Its title whole, beside the title bar's buttons.
        QVERIFY2(nWidth >= nTitle + 100,
                 qPrintable(QStringLiteral("%1 for %2").arg(nWidth).arg(nTitle)));
        QVERIFY(bControlsInside);
        const QList<QByteArray> lines =
            ReadAll(dir.filePath(QStringLiteral("part.csv"))).split('\n');
        QCOMPARE(lines.size(), 6 + 5 + 1);
        QVERIFY(lines[6].startsWith("0003,"));
        QVERIFY(lines[10].startsWith("0007,"));
    }

    void rangeDialogChecksWhatIsTyped() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        const int nCount = h.List()->model()->rowCount();
        const QString strBounds =
            QStringLiteral("Records Range:00001------%1").arg(nCount, 5, 10, QLatin1Char('0'));
        const struct {
            const char *pszStart, *pszEnd;
            QString strBox;
            bool bStartFocus;
        } kCases[] = {
            {"", "5", QStringLiteral("The input data can't be null,Please input data!"), true},
            {"1 2", "5", QStringLiteral("Data format is error, \r\nPlease input digit data again!"),
             true},
            {"2", "-3", QStringLiteral("Data format is error, \r\nPlease input digit data again!"),
             false},
            {"0", "5", strBounds, true},
            {"99", "5", strBounds, true},
            {"8", "5",
             QStringLiteral(
                 "The number of start record can't be larger than the end record number!"),
             true},
        };
        for (const auto& c : kCases) {
            QStringList boxes;
            bool bStartHasFocus = false, bStillOpen = false;
            OnNextDialog<CSaveDataDlg>([&](CSaveDataDlg* pDialog) {
                pDialog->StartEdit()->setText(QString::fromLatin1(c.pszStart));
                pDialog->EndEdit()->setText(QString::fromLatin1(c.pszEnd));
                OnNextDialog<QMessageBox>([&](QMessageBox* pBox) {
                    boxes << pBox->text();
                    pBox->accept();
                });
                QTest::mouseClick(pDialog->OkButton(), Qt::LeftButton);
                bStartHasFocus = pDialog->focusWidget() == pDialog->StartEdit();
                bStillOpen = pDialog->isVisible();
                pDialog->reject();
            });
            h.Frame()->Action(ID_FILE_SAVE_AS)->trigger();
            QCOMPARE(boxes, QStringList({c.strBox}));
            QVERIFY(bStillOpen);
            QCOMPARE(bStartHasFocus, c.bStartFocus);
            QVERIFY(!h.Doc()->IsSaving());
        }
        // " 12 " passes; start equal to end exports one record; no selection: 0001 and the last
        // end.
        h.List()->clearSelection();
        QString strStart;
        OnNextDialog<CSaveDataDlg>([&](CSaveDataDlg* pDialog) {
            strStart = pDialog->StartEdit()->text();
            pDialog->StartEdit()->setText(QStringLiteral(" 12 "));
            pDialog->EndEdit()->setText(QStringLiteral("12"));
            AnswerFileDialog(QString());
            QTest::mouseClick(pDialog->OkButton(), Qt::LeftButton);
        });
        h.Frame()->Action(ID_FILE_SAVE_AS)->trigger();
        QVERIFY(WaitForSave(h));
        QCOMPARE(strStart, QStringLiteral("0001"));
        QCOMPARE(g_nStartRecord.load(), 12);
        QCOMPARE(g_nEndRecord.load(), 12);
    }

    void cancelledOrFailedSaves() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        QTRY_COMPARE(Availability(h), QStringLiteral("R S s D P O"));
        AnswerFileDialog(QString());
        h.Frame()->Action(ID_FILE_SAVE)->trigger();
        QVERIFY(WaitForSave(h));
        QVERIFY(g_bDataUnsaved);  // a cancelled dialog exports nothing
        QCOMPARE(Availability(h), QStringLiteral("R S s D P O"));

        // Closing while the save worker runs (here: its file dialog is open) is refused.
        QStringList closing;
        bool bClosed = true;
        OnNextDialog<QFileDialog>([&](QFileDialog* pDialog) {
            CBoxAnswerer answerer;
            bClosed = h.Frame()->close();
            closing = answerer.texts;
            pDialog->reject();
        });
        h.Frame()->Action(ID_FILE_SAVE)->trigger();
        QVERIFY(WaitForSave(h));
        QVERIFY(!bClosed);
        QCOMPARE(closing, QStringList({" Data without saving completed!"}));

        // A write that fails (no file may grow: EFBIG, even for root) keeps the earlier file.
        QTemporaryDir dir;
        const QString strEarlier = dir.filePath(QStringLiteral("earlier.csv"));
        {
            QFile file(strEarlier);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("earlier export");
        }
        CBoxAnswerer boxes;
        {
            const CNoFileMayGrow full;
            QVERIFY(full.IsActive());
            AnswerFileDialog(strEarlier);
            h.Frame()->Action(ID_FILE_SAVE)->trigger();
            QVERIFY(WaitForSave(h));
        }
        QTRY_COMPARE(boxes.texts.filter(QStringLiteral("Failed to save records!")).size(), 1);
        QCOMPARE(ReadAll(strEarlier), QByteArray("earlier export"));
        QVERIFY(g_bDataUnsaved);  // nothing was saved: closing still asks
        QTRY_COMPARE(Availability(h), QStringLiteral("R S s D P O"));
    }

    void dragSelectsARangeAndCtrlDiscardsClicks() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        CReportCtrl* pList = h.List();
        QWidget* pViewport = pList->viewport();
        const auto Centre = [pList](int nRow) {
            return pList->visualRect(pList->model()->index(nRow, 1)).center();
        };
        const auto Move = [pViewport](const QPoint& point) {
            QMouseEvent move(QEvent::MouseMove, point, pViewport->mapToGlobal(point), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(pViewport, &move);
        };
        QTest::mousePress(pViewport, Qt::LeftButton, {}, Centre(3));
        for (int nRow : {3, 4, 5, 6, 7, 6})
            Move(Centre(nRow) + QPoint(0, 1));
        QVERIFY(g_bDragSelect);
        QTest::mouseRelease(pViewport, Qt::LeftButton, {}, Centre(6));
        QVERIFY(!g_bDragSelect);
        QList<int> selected;
        for (const QModelIndex& index : pList->selectionModel()->selectedRows())
            selected << index.row();
        std::sort(selected.begin(), selected.end());
        QCOMPARE(selected, QList<int>({3, 4, 5, 6}));

        // With Ctrl held, a left click changes neither the selection nor the current record.
        const int nCurrent = h.CurrentRecord();
        QTest::keyPress(pList, Qt::Key_Control);
        QTest::mouseClick(pViewport, Qt::LeftButton, Qt::ControlModifier, Centre(10));
        QCOMPARE(h.CurrentRecord(), nCurrent);
        QCOMPARE(pList->selectionModel()->selectedRows().size(), 4);
        QTest::keyRelease(pList, Qt::Key_Control);
        QTest::mouseClick(pViewport, Qt::LeftButton, {}, Centre(10));
        QCOMPARE(h.CurrentRecord(), 10);

        // A quick drag whose moves land on every other row takes the rows between too.
        QTest::mousePress(pViewport, Qt::LeftButton, {}, Centre(1));
        for (int nRow : {1, 3, 5, 7})
            Move(Centre(nRow) + QPoint(0, 1));
        QTest::mouseRelease(pViewport, Qt::LeftButton, {}, Centre(7));
        selected.clear();
        for (const QModelIndex& index : pList->selectionModel()->selectedRows())
            selected << index.row();
        std::sort(selected.begin(), selected.end());
        QCOMPARE(selected, QList<int>({1, 2, 3, 4, 5, 6, 7}));
    }

    // Tab moves from the list to the report, on to the panes shown, and round to the list again;
    // Shift+Tab goes back.
    void tabMovesBetweenTheListTheReportAndThePanes() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        h.Frame()->Action(ID_VIEW_TRENDS)->trigger();
        h.Frame()->activateWindow();
        h.List()->setFocus();
        QTRY_VERIFY(h.List()->hasFocus());
        QStringList visited;
        for (int n = 0; n < 40 && (n == 0 || !h.List()->hasFocus()); ++n) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* pFocus = QApplication::focusWidget();
            visited << (pFocus == h.Report() ? QStringLiteral("report")
                        : pFocus == h.List() ? QStringLiteral("list")
                        : h.Frame()->findChild<CTrendsPane*>()->isAncestorOf(pFocus)
                            ? QStringLiteral("trends")
                            : pFocus->metaObject()->className());
        }
        QVERIFY2(visited.size() >= 3 && visited.front() == QStringLiteral("report") &&
                     visited.contains(QStringLiteral("trends")) &&
                     visited.back() == QStringLiteral("list"),
                 qPrintable(visited.join(' ')));
        QTest::keyClick(h.List(), Qt::Key_Backtab);
        QVERIFY(!h.List()->hasFocus());
    }

    // F1 opens the help at the section of what has the focus: the report's, and in a modal
    // dialog the dialog's; every section that a window names is a heading of the README.
    void f1OpensTheHelpAtTheSectionOfTheFocus() {
        QVERIFY2(!HelpFile().isEmpty(), "README.md is not beside the test program");
        for (const char* pszSection :
             {HELP_START, HELP_VERDICTS, HELP_GRAPH, HELP_TRENDS, HELP_ARCHIVE, HELP_USERS}) {
            const CHelpWindow help(HelpFile(), QString::fromUtf8(pszSection));
            QCOMPARE(help.ShownSection(), QString::fromUtf8(pszSection));
        }
        const auto OpenHelp = [] {
            for (QWidget* pWidget : QApplication::topLevelWidgets())
                if (auto* pHelp = qobject_cast<CHelpWindow*>(pWidget); pHelp && pHelp->isVisible())
                    return pHelp;
            return static_cast<CHelpWindow*>(nullptr);
        };
        CGuiHarness h;
        QVERIFY(h.ReadData());
        h.Frame()->activateWindow();
        h.Report()->setFocus();
        QTRY_VERIFY(h.Report()->hasFocus());
        QTest::keyClick(h.Report(), Qt::Key_F1);
        CHelpWindow* pHelp = OpenHelp();
        QVERIFY(pHelp != nullptr);
        QCOMPARE(pHelp->ShownSection(), QString::fromUtf8(HELP_VERDICTS));
        pHelp->close();
        QTRY_VERIFY(OpenHelp() == nullptr);

        QString strInDialog;
        OnNextDialog<CArchiveSettingsDlg>([&](CArchiveSettingsDlg* pDialog) {
            QTest::keyClick(Child<QLineEdit>(pDialog, "ArchiveUri"), Qt::Key_F1);
            if (CHelpWindow* pOver = OpenHelp()) {
                strInDialog = pOver->ShownSection();
                pOver->close();
            }
            pDialog->reject();
        });
        h.Frame()->Action(ID_ARCHIVE_SETTINGS)->trigger();
        QCOMPARE(strInDialog, QString::fromUtf8(HELP_ARCHIVE));
    }

    // After a drag, a plain click selects its one row: the list has left its drag state.
    void aClickAfterADragSelectsOneRow() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        CReportCtrl* pList = h.List();
        QWidget* pViewport = pList->viewport();
        const auto Centre = [pList](int nRow) {
            return pList->visualRect(pList->model()->index(nRow, 1)).center();
        };
        QTest::mousePress(pViewport, Qt::LeftButton, {}, Centre(3));
        for (int nRow : {3, 4, 5, 6, 7}) {
            QMouseEvent move(QEvent::MouseMove, Centre(nRow) + QPoint(0, 1),
                             pViewport->mapToGlobal(Centre(nRow)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(pViewport, &move);
        }
        QTest::mouseRelease(pViewport, Qt::LeftButton, {}, Centre(7));
        QTest::mouseClick(pViewport, Qt::LeftButton, {}, Centre(11));
        QList<int> selected;
        for (const QModelIndex& index : pList->selectionModel()->selectedRows())
            selected << index.row();
        QCOMPARE(selected, QList<int>({11}));
    }

    // Ctrl released while the save dialog had the focus: the list still takes the next click.
    void ctrlReleasedInADialogLeavesTheListClickable() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        CReportCtrl* pList = h.List();
        pList->setFocus();
        QTest::keyPress(pList, Qt::Key_Control);
        OnNextDialog<QFileDialog>([](QFileDialog* pDialog) {
            QTest::keyRelease(pDialog, Qt::Key_Control);
            pDialog->reject();
        });
        h.Frame()->Action(ID_FILE_SAVE)->trigger();
        QVERIFY(WaitForSave(h));
        ClickRow(h.List(), 10);
        QCOMPARE(h.CurrentRecord(), 10);
    }

    // Every text of the About box fits its label and the box, whatever the font size.
    void aboutBoxShowsItsTexts_data() {
        QTest::addColumn<int>("nPointSize");
        QTest::newRow("style's font") << 0;
        QTest::newRow("9 pt") << 9;
        QTest::newRow("14 pt") << 14;
        QTest::newRow("20 pt") << 20;
    }
    void aboutBoxShowsItsTexts() {
        QFETCH(int, nPointSize);
        const QFont previous = QApplication::font();
        if (nPointSize > 0) {
            QFont font = previous;
            font.setPointSize(nPointSize);
            QApplication::setFont(font);
        }
        CGuiHarness h;
        QStringList texts, cut;
        OnNextDialog<QDialog>([&](QDialog* pAbout) {
            QCOMPARE(pAbout->windowTitle(), QStringLiteral("About VexloSoft"));
            for (QLabel* pLabel : pAbout->findChildren<QLabel*>()) {
                if (pLabel->text().isEmpty())
                    continue;
                texts << pLabel->text();
                const QFontMetrics metrics(pLabel->font());
                if (pLabel->width() < metrics.horizontalAdvance(pLabel->text()) ||
                    pLabel->height() < metrics.height() ||
                    !pAbout->rect().contains(pLabel->geometry()))
                    cut << pLabel->text();
            }
            auto* pOk = pAbout->findChild<QAbstractButton*>(QStringLiteral("AboutOk"));
            QVERIFY(pOk != nullptr);
            QVERIFY(pAbout->rect().contains(pOk->geometry()));
            QTest::mouseClick(pOk, Qt::LeftButton);
        });
        h.Frame()->Action(ID_APP_ABOUT)->trigger();
        QApplication::setFont(previous);
        QCOMPARE(texts, QStringList({"VexloSoft, Version " VEXLO_VERSION,
                                     "K508 particle counter data transfer"}));
        QCOMPARE(cut, QStringList());
    }

    // The report pane shows the counter's report or a verdict after today's standard, chosen in
    // the View menu or on the toolbar; the choice is kept, and printed as shown.
    void theReportShowsTheChosenVerdict() {
        QSettings().remove(QStringLiteral("Report/Standard"));
        const QByteArray dir = qgetenv("VEXLO_SCREENSHOT_DIR");
        QTemporaryDir archive;
        const std::string strArchive = "sqlite:" + archive.filePath("archive.sqlite").toStdString();
        {
            CGuiHarness h;
            h.Doc()->SetArchiving(strArchive, true);
            QVERIFY(h.ReadData());
            QTRY_VERIFY(h.StatusBar()->currentMessage().startsWith("Archived as download 1"));
            // The last run of the demo counter: an ISO 7 room with one location too dirty.
            ClickRow(h.List(), LastRowWithImage(h.Rows(), LIST_IMAGE_FOLDED));
            QVERIFY2(ReportText(h).value(0).startsWith(
                         QStringLiteral("|=========+=========+++ ISO 14644-1: ")),
                     qPrintable(ReportText(h).join('\n')));

            auto* pMenu = h.Frame()->findChild<QMenu*>(QStringLiteral("ReportMenu"));
            auto* pCombo = h.Frame()->findChild<QComboBox*>(QStringLiteral("ReportChoice"));
            QVERIFY(pMenu != nullptr && pCombo != nullptr);
            QVERIFY(h.Frame()->menuBar()->actions().at(2)->menu()->actions().contains(
                pMenu->menuAction()));
            pMenu->findChild<QAction*>(QStringLiteral("ReportIso"))->trigger();
            QStringList text = ReportText(h);
            QVERIFY2(text.value(1).startsWith(QStringLiteral(
                         "RESULT : FAIL -- the room does not meet ISO Class 7; in operation")),
                     qPrintable(text.join('\n')));
            QVERIFY(text.contains(QStringLiteral("2 1 404942.0 352000 FAIL")));
            // The verdict stands out: a banner in the FAIL colour, drawn behind its line.
            h.Report()->verticalScrollBar()->setValue(0);
            const QImage shown = h.Report()->viewport()->grab().toImage();
            int nBanner = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    nBanner += shown.pixelColor(x, y) == QColor(0xb0, 0x00, 0x20);
            QVERIFY2(nBanner > 1000, qPrintable(QString::number(nBanner)));
            if (!qgetenv("VEXLO_SCREENSHOT_DIR").isEmpty())
                h.Frame()->grab().save(QString::fromUtf8(qgetenv("VEXLO_SCREENSHOT_DIR")) +
                                       "/verdict-banner.png");
            // The evidence: the archived download, and the digest of the run's records (39 to
            // 42) as the archive keeps them.
            std::string strError;
            std::unique_ptr<CArchive> pArchive = CArchive::Open(strArchive, strError);
            CDownloadRow row;
            std::vector<CRecordBlock> records;
            QVERIFY2(pArchive && pArchive->LoadDownload(1, row, records, strError),
                     strError.c_str());
            CSha256 run;
            for (int n = 38; n < 42; ++n)
                run.Update(records[n].data(), records[n].size());
            QVERIFY(text.contains(QStringLiteral("Archived download : 1")));
            QVERIFY(text.contains(QStringLiteral("SHA-256 of the run's records : ") +
                                  QString::fromStdString(HexOf(run.Final()))));

            // What is printed and exported of the download goes into the audit trail. (Under
            // wine the print dialog is Windows' own, which a test cannot answer: the export
            // alone is checked there.)
            const bool bPrintToPdf = !RunningUnderWine();
            const QString strPdf = archive.filePath(QStringLiteral("verdict.pdf"));
            if (bPrintToPdf) {
                OnNextDialog<QPrintDialog>([&](QPrintDialog* pDialog) {
                    pDialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(strPdf);
                    pDialog->accept();
                });
                h.Frame()->Action(ID_FILE_PRINT)->trigger();
            }
            const QString strCsv = archive.filePath(QStringLiteral("all.csv"));
            AnswerFileDialog(strCsv);
            h.Frame()->Action(ID_FILE_SAVE)->trigger();
            QVERIFY(WaitForSave(h));
            std::vector<CEventRow> events;
            QVERIFY(pArchive->Events(1, events, strError));
            QStringList kinds;
            for (const CEventRow& event : events)
                kinds << QString::fromStdString(event.strKind + ": " + event.strDetails);
            const QString strAll = kinds.join('\n');
            QVERIFY2(!bPrintToPdf ||
                         strAll.contains(QStringLiteral("print: the ISO 14644-1:2015 verdict "
                                                        "(FAIL) of record 42 as PDF to %1 by "
                                                        "VexloSoft ")
                                             .arg(strPdf)),
                     qPrintable(strAll));
            QVERIFY2(
                strAll.contains(QStringLiteral("export: records 1 to 42 as CSV to %1 by VexloSoft ")
                                    .arg(QDir::toNativeSeparators(strCsv))),
                qPrintable(strAll));
            QCOMPARE(pCombo->currentText(), QStringLiteral("ISO 14644-1:2015"));

            if (!dir.isEmpty()) {
                h.Frame()->resize(1180, 760);
                QTest::qWait(200);
                QVERIFY(h.Frame()->grab().save(QString::fromUtf8(dir) + "/verdict-fail.png"));
            }
            // The print preview lays out the verdict, not the counter's report.
            int nPages = 0;
            OnNextDialog<QPrintPreviewDialog>([&](QPrintPreviewDialog* pPreview) {
                if (auto* pWidget = pPreview->findChild<QPrintPreviewWidget*>()) {
                    (void)QTest::qWaitFor([pWidget] { return pWidget->pageCount() > 0; }, 5000);
                    nPages = pWidget->pageCount();
                }
                if (!dir.isEmpty()) {
                    pPreview->resize(900, 760);
                    QTest::qWait(200);
                    pPreview->grab().save(QString::fromUtf8(dir) + "/verdict-print-preview.png");
                }
                pPreview->reject();
            });
            h.Frame()->Action(ID_FILE_PRINT_PREVIEW)->trigger();
            QVERIFY(nPages >= 1);

            // On the toolbar, by the keyboard: Annex 1 does not judge an ISO run, and says so
            // above the counter's report.
            pCombo->setFocus();
            QTest::keyClick(pCombo, Qt::Key_Down);
            QCOMPARE(pCombo->currentIndex(), 3);
            QVERIFY(pMenu->findChild<QAction*>(QStringLiteral("ReportGmp"))->isChecked());
            // The reason wraps to the pane's width; the counter's report follows a blank line.
            text = ReportText(h);
            const int nIso = text.indexOf(QRegularExpression(
                QStringLiteral("^\\|=========\\+=========\\+\\+\\+ ISO 14644-1: .*")));
            QVERIFY2(nIso >= 2 && text.value(nIso - 1).isEmpty() &&
                         text.mid(0, nIso - 1)
                             .join(' ')
                             .startsWith(QStringLiteral("No EU GMP Annex 1 (2022) verdict: Record "
                                                        "42 closes an ISO run")),
                     qPrintable(text.join('\n')));
            for (int nLine = 0; nLine + 1 < nIso; ++nLine)
                QVERIFY(h.Report()->fontMetrics().horizontalAdvance(text[nLine]) <
                        h.Report()->viewport()->width());
            // A record that closes no run shows the counter's report, under the reason why no
            // verdict is shown.
            const int nNoRun = FirstRowWithImage(h.Rows(), LIST_IMAGE_NONE);
            ClickRow(h.List(), nNoRun);
            text = ReportText(h);
            QVERIFY2(
                text.value(0).startsWith(QStringLiteral("No EU GMP Annex 1 (2022) verdict: ")) &&
                    text.join(' ').contains(QStringLiteral("closes no ISO or EC GMP run")),
                qPrintable(text.join('\n')));
            // The reason, a blank line, the counter's two lines.
            QVERIFY(text.size() >= 4 && text[text.size() - 3].isEmpty());
            // The verdict after the run's own standard: ISO 14644-1 for this ISO run.
            ClickRow(h.List(), LastRowWithImage(h.Rows(), LIST_IMAGE_FOLDED));
            pMenu->findChild<QAction*>(QStringLiteral("ReportVerdict"))->trigger();
            QCOMPARE(pCombo->currentIndex(), 1);
            QVERIFY2(ReportText(h).value(0).startsWith(
                         QStringLiteral("|=========+=========+++ ISO 14644-1:2015 VERDICT")),
                     qPrintable(ReportText(h).join('\n')));
            pMenu->findChild<QAction*>(QStringLiteral("ReportGmp"))->trigger();
        }
        QCOMPARE(QSettings().value(QStringLiteral("Report/Standard")).toString(),
                 QStringLiteral("eu-gmp-annex1:2022"));
        CGuiHarness again;
        QCOMPARE(
            again.Frame()->findChild<QComboBox*>(QStringLiteral("ReportChoice"))->currentIndex(),
            3);
        QSettings().remove(QStringLiteral("Report/Standard"));
    }

    // On paper every report of the demo counter stays within the printable rectangle, under
    // either standard: long lines wrap, every page of a verdict has its header and number, and
    // a table broken by a page starts again with its header line.
    void printedReportsStayWithinTheirPages() {
        CGuiHarness h;
        QVERIFY(h.ReadData());
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        QVERIFY(writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                 QMarginsF(10, 10, 10, 10), QPageLayout::Point)));
        const QFont font = ReportFont();
        const int nHeight = QFontMetrics(font, &writer).height();
        int nVerdictPages = 0, nRepeated = 0;
        for (CReportChoice choice :
             {CReportChoice::Iso14644_1_2015, CReportChoice::EuGmpAnnex1_2022}) {
            for (int nSlot = 0; nSlot < g_nRecordCount; ++nSlot) {
                CReportSource source;
                source.nSlot = nSlot;
                const CReportBuild build = [&](const CReportTarget& target, ReportLineTable& table,
                                               std::string& strError) {
                    return BuildChosenReport(target, source, choice, {}, table, strError);
                };
                ReportLineTable table;
                PrintLayout layout;
                std::string strError;
                QVERIFY2(LayOutReportPages(writer, build, table, layout, strError),
                         strError.c_str());
                const int nPages = ReportPageCount(table, layout);
                if (!table.PageHeader().empty())
                    nVerdictPages = std::max(nVerdictPages, nPages);
                for (int nPage = 1; nPage <= nPages; ++nPage) {
                    const std::vector<CReportCell> cells = PageCells(table, layout, nPage);
                    if (!table.PageHeader().empty()) {
                        QVERIFY(!cells.empty());
                        QVERIFY2(
                            QString::fromStdString(cells.front().strText)
                                .endsWith(QStringLiteral("page %1 of %2").arg(nPage).arg(nPages)),
                            cells.front().strText.c_str());
                        nRepeated +=
                            nPage > 1 && cells.size() > 1 && cells[1].strText == "Location";
                    }
                    for (const CReportCell& cell : cells) {
                        const int nWidth = DrawnCellWidth(font, cell, &writer);
                        QVERIFY2(cell.x >= 0 && cell.y >= 0 && cell.x + nWidth <= writer.width() &&
                                     cell.y + nHeight <= writer.height(),
                                 qPrintable(QStringLiteral("record %1, page %2: \"%3\" at %4,%5 "
                                                           "wide %6 on %7 x %8")
                                                .arg(nSlot + 1)
                                                .arg(nPage)
                                                .arg(QString::fromStdString(cell.strText))
                                                .arg(cell.x)
                                                .arg(cell.y)
                                                .arg(nWidth)
                                                .arg(writer.width())
                                                .arg(writer.height())));
                    }
                }
            }
        }
        QVERIFY2(nVerdictPages >= 2, "no verdict of the demo counter takes two pages");
        QVERIFY(nRepeated > 0);
    }

    // For people: the window after a download, an ISO run's report and its statistics.
    void screenshotForTheReadme() {
        const QByteArray dir = qgetenv("VEXLO_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("VEXLO_SCREENSHOT_DIR not set");
        CGuiHarness h;
        QVERIFY(h.ReadData());
        const int nRunEnd = FirstRowWithImage(h.Rows(), LIST_IMAGE_FOLDED);
        ClickRow(h.List(), nRunEnd);
        h.Frame()->resize(1180, 760);
        QTest::qWait(200);
        QVERIFY(h.Frame()->grab().save(QString::fromUtf8(dir) + "/main-window.png"));
        ClickRow(h.List(), FirstRowWithImage(h.Rows(), LIST_IMAGE_NONE));
        h.Frame()->Action(ID_VIEW_DATA_INFO)->trigger();
        CDataInfo* pInfo = h.DataInfo();
        const int nBeepRow = [&] {
            const CRecordList& list = h.Rows();
            for (int nRow = 0; nRow < list.RowCount(); ++nRow)
                if (list.CellText(nRow, 2) == "BEEP" && list.CellImage(nRow, 7) == LIST_IMAGE_ALARM)
                    return nRow;
            return 0;
        }();
        ClickRow(h.List(), nBeepRow + 1);  // the BEEP record with the laser diode error
        QTest::qWait(100);
        QVERIFY(pInfo->grab().save(QString::fromUtf8(dir) + "/data-info.png"));
        h.Frame()->Action(ID_VIEW_DATA_INFO)->trigger();
        CReportCtrl* pList = h.List();
        pList->selectionModel()->select(
            QItemSelection(pList->model()->index(2, 0), pList->model()->index(6, 0)),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        bool bSaved = false;
        OnNextDialog<CSaveDataDlg>([&](CSaveDataDlg* pDialog) {
            QTest::qWait(100);
            bSaved = pDialog->grab().save(QString::fromUtf8(dir) + "/range-dialog.png");
            pDialog->reject();
        });
        h.Frame()->Action(ID_FILE_SAVE_AS)->trigger();
        QVERIFY(bSaved);
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
