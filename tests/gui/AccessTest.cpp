// VexloSoft GUI tests — the window on an archive under access control, driven as a user drives
// it: the log-in when the archive changes to one with users (a wrong password told, the right
// one taken), the lock after the idle time with the panes hidden until the password unlocks
// it, and Sign... on the verdict shown, whose report then prints the signature; a role that may
// not approve is told so and nothing is signed. Every pane and dialog that writes does so as the
// user logged in: the rooms, levels, assignments, acknowledgements, the trend report's print
// event and the import of a raw dump, each kept for a role that may and refused, with the
// reason, for one that may not.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdlib>

#include "GuiHarness.h"
#include "access/AccessControl.h"
#include "access/qt/AuditTrailDlg.h"
#include "access/qt/LogInDlg.h"
#include "access/qt/ReviewQueueDlg.h"
#include "access/qt/UserChangeDlg.h"
#include "access/qt/UsersDlg.h"
#include "app/MainFrame.h"
#include "archive/Archive.h"
#include "archive/qt/ArchiveOpenDlg.h"
#include "device/RecordStore.h"
#include "gui/ElidedLabel.h"
#include "gui/HelpWindow.h"
#include "session/BatchRecord.h"
#include "session/RoomTrends.h"
#include "session/Signing.h"
#include "trend/qt/AcknowledgeDlg.h"
#include "trend/qt/AssignRoomDlg.h"
#include "trend/qt/LevelsDlg.h"
#include "trend/qt/RoomsDlg.h"
#include "trend/qt/TrendsPane.h"
#include "views/RecordListText.h"

namespace {

// An archive with its administrator, an operator and a reviewer, each with a password of their
// own; false when it could not be made.
bool MakeUsers(const std::string& strUri) {
    std::string strError, strText;
    const std::unique_ptr<CArchive> pArchive = CArchive::Open(strUri, strError);
    if (!pArchive)
        return false;
    CUserEntryRow admin;
    admin.strKind = USER_ADDED;
    admin.strUserId = "admin";
    admin.strFullName = "Ada Admin";
    admin.strRole = "administrator";
    admin.strReason = "QA SOP-12";
    if (!ChangeUsers(*pArchive, admin, "admin-pass-1", strError) ||
        LogIn(*pArchive, "admin", "admin-pass-1", strText) != CLogIn::LoggedIn)
        return false;
    for (const auto& [pszId, pszName, pszRole] : {std::tuple{"op", "Oskar Operator", "operator"},
                                                  std::tuple{"rev", "Rita Reviewer", "reviewer"}}) {
        CUserEntryRow user = admin;
        user.strUserId = pszId;
        user.strFullName = pszName;
        user.strRole = pszRole;
        const std::string strId = pszId;
        std::unique_ptr<CArchive> pOwn = CArchive::Open(strUri, strError);
        if (!ChangeUsers(*pArchive, user, "first-" + strId + "-pass", strError) || !pOwn ||
            !ChangeOwnPassword(*pOwn, strId, "first-" + strId + "-pass",
                               "own-" + strId + "-password", strError))
            return false;
    }
    return true;
}

// Types into the dialog's fields and presses its default button.
void Answer(CLogInDlg* pDialog, const QString& strUserId, const QString& strPassword) {
    auto* pUser = pDialog->findChild<QLineEdit*>(QStringLiteral("UserId"));
    if (!pUser->isReadOnly())
        pUser->setText(strUserId);
    pDialog->findChild<QLineEdit*>(QStringLiteral("Password"))->setText(strPassword);
    pDialog->accept();
}

// The window logged in on the archive at strUri as strId.
bool LogInAs(CGuiHarness& h, const std::string& strUri, const QString& strId,
             const QString& strPassword) {
    OnNextDialog<CLogInDlg>([=](CLogInDlg* pDialog) { Answer(pDialog, strId, strPassword); });
    h.Doc()->SetArchiving(strUri, true);
    return h.Doc()->LoggedInUser() == strId.toStdString();
}

// Rooms...: the filling room that the demo counter's Grade B run matches, kept.
void KeepFillingRoom(CGuiHarness& h) {
    OnNextDialog<CRoomsDlg>([](CRoomsDlg* pDialog) {
        Child<QLineEdit>(pDialog, "RoomName")->setText(QStringLiteral("Filling room"));
        Child<QComboBox>(pDialog, "RoomClass")->setCurrentText(QStringLiteral("Grade B"));
        Child<QDoubleSpinBox>(pDialog, "RoomArea")->setValue(24);
        Child<QSpinBox>(pDialog, "RoomLocations")->setValue(2);
        QTest::mouseClick(Child<QPushButton>(pDialog, "RoomKeep"), Qt::LeftButton);
        pDialog->accept();
    });
    h.Frame()->Action(ID_ROOMS)->trigger();
}

// Levels...: an alert level at 0.5 µm for the filling room, kept from strFrom (2026-01-01, say).
void KeepLevels(CGuiHarness& h, const QString& strAlert, const QString& strFrom,
                const QString& strReason) {
    OnNextDialog<CLevelsDlg>([=](CLevelsDlg* pDialog) {
        Child<QComboBox>(pDialog, "LevelsRoom")->setCurrentText(QStringLiteral("Filling room"));
        Child<QLineEdit>(pDialog, "LevelsAlert")->setText(strAlert);
        Child<QLineEdit>(pDialog, "LevelsFrom")->setText(strFrom);
        Child<QLineEdit>(pDialog, "LevelsReason")->setText(strReason);
        QTest::mouseClick(Child<QPushButton>(pDialog, "LevelsKeep"), Qt::LeftButton);
        pDialog->accept();
    });
    h.Frame()->Action(ID_LEVELS)->trigger();
}

// Assign to Room...: the Grade B run that record 25 closes, confirmed (as of strBatch, when
// given).
void AssignTheRun(CGuiHarness& h, const QString& strBatch = QString()) {
    ClickRow(h.List(), 24);  // the last record of the Grade B run
    OnNextDialog<CAssignRoomDlg>([strBatch](CAssignRoomDlg* pDialog) {
        Child<QLineEdit>(pDialog, "AssignBatch")->setText(strBatch);
        QTest::mouseClick(Child<QPushButton>(pDialog, "AssignConfirm"), Qt::LeftButton);
        pDialog->reject();  // if the confirmation was refused, the dialog is still open
    });
    h.Frame()->Action(ID_ROOM_ASSIGN)->trigger();
}

// Opens File > Open and imports the dump at strPath; the dialog's status after it.
QString ImportDump(CGuiHarness& h, const QString& strPath) {
    QString strStatus;
    OnNextDialog<CArchiveOpenDlg>([&](CArchiveOpenDlg* pDialog) {
        OnNextDialog<QFileDialog>([&](QFileDialog* pFiles) { ChooseFile(pFiles, strPath); });
        QTest::mouseClick(Child<QPushButton>(pDialog, "ImportDump"), Qt::LeftButton);
        strStatus = Child<QLabel>(pDialog, "ArchiveStatus")->text();
        pDialog->reject();
    });
    h.Frame()->Action(ID_FILE_OPEN)->trigger();
    return strStatus;
}

// The demo counter's records as a raw dump at strPath.
bool WriteDemoDump(const QString& strPath) {
    QFile dump(strPath);
    if (!dump.open(QIODevice::WriteOnly))
        return false;
    for (const CRecordBlock& block : DemoRecords())
        dump.write(reinterpret_cast<const char*>(block.data()), block.size());
    return dump.flush();
}

// The archive's events of kind strKind, each as "user: details".
QStringList EventsOf(const std::string& strUri, const std::string& strKind) {
    std::string strError;
    QStringList found;
    const std::unique_ptr<CArchive> pArchive = CArchive::Open(strUri, strError);
    std::vector<CEventRow> events;
    if (pArchive && pArchive->Events(0, events, strError))
        for (const CEventRow& event : events)
            if (event.strKind == strKind)
                found << QString::fromStdString(event.strUserId + ": " + event.strDetails);
    return found;
}

// Makes the last run of the list current and shows its ISO 14644-1 verdict.
void ShowLastRunsIsoVerdict(CGuiHarness& h) {
    const CRecordList& rows = h.Rows();
    int nRun = -1;
    for (int nRow = rows.RowCount() - 1; nRow >= 0 && nRun < 0; --nRow)
        if (rows.CellImage(nRow, 2) == LIST_IMAGE_FOLDED)
            nRun = nRow;
    ClickRow(h.List(), nRun);
    h.Frame()
        ->findChild<QMenu*>(QStringLiteral("ReportMenu"))
        ->findChild<QAction*>(QStringLiteral("ReportIso"))
        ->trigger();
}

// Opens archived download 1 in the window, as File > Open does; whether its records arrived.
bool OpenDownloadOne(CGuiHarness& h) {
    std::string strError;
    if (!h.Doc()->OpenArchivedDownload(1, QStringLiteral("Download 1"), strError))
        return false;
    const bool bEnded = QTest::qWaitFor([&h] { return !h.Doc()->IsReading(); }, 10000);
    QCoreApplication::processEvents();
    return bEnded && h.Rows().RowCount() > 0;
}

QString Message(CLogInDlg* pDialog) {
    return pDialog->findChild<QLabel*>(QStringLiteral("Message"))->text();
}

// With VEXLO_SCREENSHOT_DIR set, pWidget saved there as strName.png (strName-200.png at 200 %).
void Screenshot(QWidget* pWidget, const QString& strName) {
    const QByteArray dir = qgetenv("VEXLO_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QTest::qWait(100);  // the layout takes in the last change
    const QString strScale = pWidget->devicePixelRatioF() >= 2 ? QStringLiteral("-200") : QString();
    QVERIFY(pWidget->grab().save(QString::fromUtf8(dir) + QLatin1Char('/') + strName + strScale +
                                 QStringLiteral(".png")));
}

// Where window pWindow does not fit its screen: "Title: 820 x 520 at (0, 0), on 640 x 450";
// empty when its frame is inside the screen's free area.
QString Misfit(QWidget* pWindow) {
    QTest::qWait(50);  // laid out and placed
    const QRect available = pWindow->screen()->availableGeometry();
    const QRect frame = pWindow->frameGeometry();
    if (available.contains(frame))
        return QString();
    return QStringLiteral("%1: %2 x %3 at (%4, %5) (at least %8 x %9), on %6 x %7")
        .arg(pWindow->windowTitle())
        .arg(frame.width())
        .arg(frame.height())
        .arg(frame.x())
        .arg(frame.y())
        .arg(available.width())
        .arg(available.height())
        .arg(pWindow->minimumSizeHint().width())
        .arg(pWindow->minimumSizeHint().height());
}

// The misfit of the modal dialog that trigger opens (then closed), and of those that inner
// opens from it; "Title: nothing opened" when none came.
QStringList MisfitsOf(const std::function<void()>& trigger, const QString& strWhat,
                      const std::function<void(QDialog*, QStringList&)>& inner = nullptr) {
    QStringList misfits;
    bool bOpened = false;
    OnNextDialog<QDialog>([&](QDialog* pDialog) {
        bOpened = true;
        misfits << Misfit(pDialog);
        if (inner)
            inner(pDialog, misfits);
        pDialog->reject();
    });
    trigger();
    if (!bOpened)
        misfits << strWhat + QStringLiteral(": nothing opened");
    misfits.removeAll(QString());
    return misfits;
}

// In File > Users...: Add..., its fields typed, and Add.
void AddUser(CUsersDlg* pUsers, const QString& strId, const QString& strName,
             const QString& strRole, const QString& strPassword) {
    OnNextDialog<CUserChangeDlg>([=](CUserChangeDlg* pDialog) {
        Child<QLineEdit>(pDialog, "NewUserId")->setText(strId);
        Child<QLineEdit>(pDialog, "FullName")->setText(strName);
        Child<QComboBox>(pDialog, "Role")->setCurrentText(strRole);
        Child<QLineEdit>(pDialog, "NewPassword")->setText(strPassword);
        Child<QLineEdit>(pDialog, "RepeatPassword")->setText(strPassword);
        Child<QLineEdit>(pDialog, "Reason")->setText(QStringLiteral("QA SOP-12 training record"));
        pDialog->accept();
    });
    QTest::mouseClick(Child<QPushButton>(pUsers, "UserAdd"), Qt::LeftButton);
}

// A first log-in with the password an administrator gave: the dialog asks for a new one in
// place, typed twice; the rules it showed are kept in strRules.
void LogInChangingPassword(CLogInDlg* pDialog, const QString& strId, const QString& strGiven,
                           const QString& strOwn, QString* pRules = nullptr) {
    OnNextDialog<CLogInDlg>([=](CLogInDlg* pAgain) {
        QVERIFY(pAgain->AsksForNewPassword());
        Child<QLineEdit>(pAgain, "Password")->setText(strGiven);
        Child<QLineEdit>(pAgain, "NewPassword")->setText(strOwn);
        Child<QLineEdit>(pAgain, "RepeatPassword")->setText(strOwn);
        if (pRules != nullptr) {
            *pRules = Child<QLabel>(pAgain, "Rules")->text();
            Screenshot(pAgain, QStringLiteral("password-change"));
        }
        pAgain->accept();
    });
    Answer(pDialog, strId, strGiven);
}

// The audit trail as View > Audit Trail lists it: "user kind" of each event (its user id alone,
// without the account and host that the column adds), oldest first.
QStringList AuditTrailRows(CGuiHarness& h) {
    QStringList rows;
    OnNextDialog<CAuditTrailDlg>([&rows](CAuditTrailDlg* pDialog) {
        auto* pTable = pDialog->findChild<QTableWidget*>(QStringLiteral("Events"));
        for (int nRow = 0; nRow < pTable->rowCount(); ++nRow)
            rows << pTable->item(nRow, 2)->text().section(QLatin1Char(' '), 0, 0) +
                        QLatin1Char(' ') + pTable->item(nRow, 3)->text();
        pDialog->accept();
    });
    h.Frame()->Action(ID_VIEW_AUDIT_TRAIL)->trigger();
    return rows;
}

QString UserPane(CGuiHarness& h) {
    auto* pPane = h.StatusBar()->findChild<CElidedLabel*>(QStringLiteral("UserPane"));
    return pPane->isVisible() ? pPane->FullText() : QString();
}

}  // namespace

class AccessTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(SetUpWindowTests()); }
    // The report chosen is kept in the settings that the window tests share: each test starts,
    // and leaves, with the counter's report.
    void init() { QSettings().remove(QStringLiteral("Report/Standard")); }
    void cleanup() { QSettings().remove(QStringLiteral("Report/Standard")); }

    void logInIdleLockAndSignAVerdict() {
        QTemporaryDir dir;
        const std::string strUri = "sqlite:" + dir.filePath("archive.sqlite").toStdString();
        QVERIFY(MakeUsers(strUri));
        qputenv("VEXLO_IDLE_LOCK_SECONDS", "2");
        CGuiHarness h;
        QVERIFY(h.bExposed);

        // The archive chosen has users: the log-in, a wrong password first.
        QString strRefused;
        OnNextDialog<CLogInDlg>([&strRefused](CLogInDlg* pDialog) {
            QCOMPARE(pDialog->windowTitle(), QStringLiteral("Log In"));
            OnNextDialog<CLogInDlg>([&strRefused](CLogInDlg* pAgain) {
                strRefused = Message(pAgain);
                Answer(pAgain, QStringLiteral("op"), QStringLiteral("own-op-password"));
            });
            Answer(pDialog, QStringLiteral("op"), QStringLiteral("not-my-password"));
        });
        h.Doc()->SetArchiving(strUri, true);
        QCOMPARE(strRefused, QStringLiteral("The user id or the password is wrong."));
        QCOMPARE(h.Doc()->LoggedInUser(), std::string("op"));

        // Two seconds without input: the window locks, its panes hidden; the password unlocks.
        bool bHiddenWhileLocked = false;
        QString strLockedUser;
        OnNextDialog<CLogInDlg>([&](CLogInDlg* pDialog) {
            bHiddenWhileLocked = !h.Frame()->centralWidget()->isVisible();
            strLockedUser = pDialog->findChild<QLineEdit*>(QStringLiteral("UserId"))->text();
            QCOMPARE(pDialog->windowTitle(), QStringLiteral("Locked"));
            qputenv("VEXLO_IDLE_LOCK_SECONDS", "600");  // no second lock in this test
            Answer(pDialog, QString(), QStringLiteral("own-op-password"));
        });
        QTRY_VERIFY_WITH_TIMEOUT(bHiddenWhileLocked, 10000);
        QCOMPARE(strLockedUser, QStringLiteral("op"));
        QTRY_VERIFY(h.Frame()->centralWidget()->isVisible());

        // A download kept as download 1, the run's ISO verdict shown, signed as Performed.
        QVERIFY(h.ReadData());
        QTRY_VERIFY(h.StatusBar()->currentMessage().startsWith("Archived as download 1"));
        ShowLastRunsIsoVerdict(h);
        QVERIFY(ReportText(h).contains(QStringLiteral("Signatures : none yet")));
        bool bAskedForId = false;
        OnNextDialog<CLogInDlg>([&bAskedForId](CLogInDlg* pDialog) {
            bAskedForId = !pDialog->findChild<QLineEdit*>(QStringLiteral("UserId"))->isReadOnly();
            pDialog->findChild<QComboBox*>(QStringLiteral("Meaning"))->setCurrentIndex(0);
            Answer(pDialog, QStringLiteral("op"), QStringLiteral("own-op-password"));
        });
        QVERIFY(h.Enabled(ID_SIGN_VERDICT));
        h.Frame()->Action(ID_SIGN_VERDICT)->trigger();
        QVERIFY(bAskedForId);
        const QStringList text = ReportText(h);
        QVERIFY2(
            text.filter(QStringLiteral("Signatures : Performed by Oskar Operator (op), ")).size() ==
                1,
            qPrintable(text.join('\n')));

        // The second signature of the session asks for the password alone; an operator may not
        // approve, and is told so in the dialog as soon as Approved is chosen, and at Sign,
        // before the password is checked: no attempt is counted.
        const int nAttempts = EventsOf(strUri, "password attempt").size();
        QString strUserShown, strChosen, strApproval;
        bool bStays = false;
        OnNextDialog<CLogInDlg>([&](CLogInDlg* pDialog) {
            auto* pUser = pDialog->findChild<QLineEdit*>(QStringLiteral("UserId"));
            strUserShown = pUser->isReadOnly() ? pUser->text() : QString();
            pDialog->findChild<QComboBox*>(QStringLiteral("Meaning"))->setCurrentIndex(2);
            strChosen = Message(pDialog);
            Answer(pDialog, QString(), QStringLiteral("own-op-password"));
            bStays = pDialog->isVisible();
            strApproval = Message(pDialog);
            pDialog->reject();
        });
        h.Frame()->Action(ID_SIGN_VERDICT)->trigger();
        QCOMPARE(strUserShown, QStringLiteral("op"));
        QVERIFY(bStays);
        QCOMPARE(strChosen, strApproval);
        QVERIFY2(strApproval.contains(QStringLiteral("may not sign as Approved")),
                 qPrintable(strApproval));
        QCOMPARE(EventsOf(strUri, "password attempt").size(), nAttempts);
        std::string strError;
        std::vector<CSignatureRow> signatures;
        QVERIFY(ReadSignatures(*CArchive::Open(strUri, strError), 1, signatures, strError));
        QCOMPARE(signatures.size(), std::size_t{1});

        const QByteArray screenshots = qgetenv("VEXLO_SCREENSHOT_DIR");
        if (!screenshots.isEmpty()) {
            h.Frame()->resize(1400, 1000);
            QTest::qWait(200);
            QVERIFY(h.Frame()->grab().save(QString::fromUtf8(screenshots) + "/signed-verdict.png"));
        }
    }

    // A whole controlled day in the window alone: the first administrator put in in File >
    // Users, who adds an operator and a reviewer; the operator's first log-in changes the
    // password in place; a download, signed Performed; Switch User; the reviewer's first log-in,
    // and Approved; the audit trail names each step's user, and the status bar and the title the
    // user logged in.
    void aControlledDayInTheWindowAlone() {
        QTemporaryDir dir;
        const std::string strUri = "sqlite:" + dir.filePath("archive.sqlite").toStdString();
        qputenv("VEXLO_IDLE_LOCK_SECONDS", "600");
        CGuiHarness h;
        QVERIFY(h.bExposed);
        h.Doc()->SetArchiving(strUri, true);  // no users yet: no log-in
        QCOMPARE(UserPane(h), QString());

        // The archive's first administrator, then the anchor told and the log-in.
        QString strAnchorBox, strFirstStatus;
        bool bOthersGreyed = false;
        OnNextDialog<CUsersDlg>([&](CUsersDlg* pUsers) {
            bOthersGreyed = !Child<QPushButton>(pUsers, "UserRole")->isEnabled();
            AddUser(pUsers, QStringLiteral("admin"), QStringLiteral("Ada Admin"),
                    QStringLiteral("administrator"), QStringLiteral("ada-first-pass-7"));
            strFirstStatus = Child<QLabel>(pUsers, "UsersStatus")->text();
            OnNextDialog<QMessageBox>([&](QMessageBox* pBox) {
                strAnchorBox = pBox->text();
                OnNextDialog<CLogInDlg>([](CLogInDlg* pLogIn) {
                    Answer(pLogIn, QStringLiteral("admin"), QStringLiteral("ada-first-pass-7"));
                });
                pBox->accept();
            });
            pUsers->reject();
        });
        h.Frame()->Action(ID_USERS)->trigger();
        QVERIFY(bOthersGreyed);
        QCOMPARE(strFirstStatus, QStringLiteral("Added admin (Ada Admin, administrator)."));
        QVERIFY2(strAnchorBox.contains(QStringLiteral("Anchor of its users' ledger: ")),
                 qPrintable(strAnchorBox));
        QCOMPARE(h.Doc()->LoggedInUser(), std::string("admin"));
        QCOMPARE(UserPane(h), QStringLiteral("User: admin (Ada Admin)"));
        QVERIFY2(h.Frame()->windowTitle().endsWith(QStringLiteral(" - admin")),
                 qPrintable(h.Frame()->windowTitle()));

        // The administrator adds the operator and the reviewer; a mistyped repetition is told
        // in the dialog, which stays.
        QStringList listed;
        QString strMismatch;
        OnNextDialog<CUsersDlg>([&](CUsersDlg* pUsers) {
            OnNextDialog<CUserChangeDlg>([&](CUserChangeDlg* pDialog) {
                Child<QLineEdit>(pDialog, "NewUserId")->setText(QStringLiteral("op"));
                Child<QLineEdit>(pDialog, "FullName")->setText(QStringLiteral("Oskar Operator"));
                Child<QLineEdit>(pDialog, "NewPassword")
                    ->setText(QStringLiteral("op-given-pass-1"));
                Child<QLineEdit>(pDialog, "RepeatPassword")
                    ->setText(QStringLiteral("op-given-pass"));
                Child<QLineEdit>(pDialog, "Reason")->setText(QStringLiteral("QA SOP-12"));
                pDialog->accept();
                strMismatch = Child<QLabel>(pDialog, "Message")->text();
                pDialog->reject();
            });
            QTest::mouseClick(Child<QPushButton>(pUsers, "UserAdd"), Qt::LeftButton);
            AddUser(pUsers, QStringLiteral("op"), QStringLiteral("Oskar Operator"),
                    QStringLiteral("operator"), QStringLiteral("op-given-pass-1"));
            AddUser(pUsers, QStringLiteral("rev"), QStringLiteral("Rita Reviewer"),
                    QStringLiteral("reviewer"), QStringLiteral("rev-given-pass-1"));
            auto* pList = Child<QTreeWidget>(pUsers, "UserList");
            Screenshot(pUsers, QStringLiteral("users-dialog"));
            for (int n = 0; n < pList->topLevelItemCount(); ++n)
                listed << pList->topLevelItem(n)->text(0) + QLatin1Char(' ') +
                              pList->topLevelItem(n)->text(2) + QLatin1Char(' ') +
                              pList->topLevelItem(n)->text(3);
            pUsers->reject();
        });
        h.Frame()->Action(ID_USERS)->trigger();
        QCOMPARE(strMismatch,
                 QStringLiteral("The password and its repetition differ: type it again."));
        QCOMPARE(listed,
                 QStringList({"admin administrator active", "op operator active, new password due",
                              "rev reviewer active, new password due"}));

        // Switch User: the operator's first log-in chooses their own password in place.
        QString strRules;
        OnNextDialog<CLogInDlg>([&strRules](CLogInDlg* pDialog) {
            LogInChangingPassword(pDialog, QStringLiteral("op"), QStringLiteral("op-given-pass-1"),
                                  QStringLiteral("oskar-own-pass-1"), &strRules);
        });
        h.Frame()->Action(ID_SWITCH_USER)->trigger();
        QCOMPARE(h.Doc()->LoggedInUser(), std::string("op"));
        QVERIFY2(strRules.startsWith(QStringLiteral("Passwords: at least 12 characters")),
                 qPrintable(strRules));
        QCOMPARE(UserPane(h), QStringLiteral("User: op (Oskar Operator)"));
        QVERIFY(h.Frame()->centralWidget()->isVisible());

        // A download, signed Performed by the operator.
        QVERIFY(h.ReadData());
        QTRY_VERIFY(h.StatusBar()->currentMessage().startsWith("Archived as download 1"));
        h.StatusBar()->clearMessage();
        // The user stays named whole beside the download shown, which gives way first.
        auto* pUserPane = h.StatusBar()->findChild<CElidedLabel*>(QStringLiteral("UserPane"));
        QTRY_COMPARE(pUserPane->text(), pUserPane->FullText());
        QCOMPARE(pUserPane->toolTip(), QStringLiteral("Logged in: op (Oskar Operator), operator"));
        Screenshot(h.Frame(), QStringLiteral("status-bar-user"));
        OnNextDialog<CLogInDlg>([](CLogInDlg* pDialog) {
            QCOMPARE(Child<QComboBox>(pDialog, "Meaning")->currentText(),
                     QStringLiteral("Performed"));
            Answer(pDialog, QStringLiteral("op"), QStringLiteral("oskar-own-pass-1"));
        });
        h.Frame()->Action(ID_SIGN_DOWNLOAD)->trigger();
        QVERIFY2(h.StatusBar()->currentMessage().startsWith(
                     QStringLiteral("Signed: Performed by Oskar Operator (op), ")),
                 qPrintable(h.StatusBar()->currentMessage()));

        // Switch User: the reviewer, at a first log-in too, approves the download.
        bool bHiddenBetween = false;
        OnNextDialog<CLogInDlg>([&](CLogInDlg* pDialog) {
            bHiddenBetween = !h.Frame()->centralWidget()->isVisible() && UserPane(h).isEmpty();
            LogInChangingPassword(pDialog, QStringLiteral("rev"),
                                  QStringLiteral("rev-given-pass-1"),
                                  QStringLiteral("rita-own-pass-1"));
        });
        h.Frame()->Action(ID_SWITCH_USER)->trigger();
        QVERIFY(bHiddenBetween);
        QCOMPARE(h.Doc()->LoggedInUser(), std::string("rev"));
        // The reviewer is offered what the role gives next: Reviewed, then Approved.
        QStringList offered;
        for (const char* pszPassword : {"rita-own-pass-1", "rita-own-pass-1"}) {
            OnNextDialog<CLogInDlg>([&offered, pszPassword](CLogInDlg* pDialog) {
                offered << Child<QComboBox>(pDialog, "Meaning")->currentText();
                Answer(pDialog, QStringLiteral("rev"), QString::fromLatin1(pszPassword));
            });
            h.Frame()->Action(ID_SIGN_DOWNLOAD)->trigger();
        }
        QCOMPARE(offered, QStringList({"Reviewed", "Approved"}));
        QVERIFY2(h.StatusBar()->currentMessage().startsWith(
                     QStringLiteral("Signed: Approved by Rita Reviewer (rev), ")),
                 qPrintable(h.StatusBar()->currentMessage()));

        // The signatures hold, and the audit trail names each step's user.
        std::string strError;
        std::vector<CSignatureRow> signatures;
        QVERIFY(ReadSignatures(*CArchive::Open(strUri, strError), 1, signatures, strError));
        QCOMPARE(signatures.size(), std::size_t{3});
        QCOMPARE(signatures[0].strMeaning + " " + signatures[0].strUserId,
                 std::string("Performed op"));
        QCOMPARE(signatures[1].strMeaning + " " + signatures[1].strUserId,
                 std::string("Reviewed rev"));
        QCOMPARE(signatures[2].strMeaning + " " + signatures[2].strUserId,
                 std::string("Approved rev"));
        QCOMPARE(SignatureText(signatures[2], true).rfind("Approved by Rita Reviewer (rev), ", 0),
                 std::size_t{0});
        const QStringList trail = AuditTrailRows(h);
        QStringList steps;
        for (const QString& strRow : trail)
            if (!strRow.contains(QStringLiteral("attempt")) &&
                !strRow.contains(QStringLiteral("expired")))
                steps << strRow;
        const QStringList expected = {"admin user",   "admin login", "admin user", "admin user",
                                      "admin logout", "op user",     "op login",   "op download",
                                      "op signed",    "op logout",   "rev user",   "rev login",
                                      "rev signed",   "rev signed"};
        QStringList found;
        for (const QString& strStep : steps)
            if (expected.contains(strStep))
                found << strStep;
        QVERIFY2(found == expected, qPrintable(trail.join('\n')));
    }

    // File > Change Password...: a wrong old password and a mistyped repetition are told in the
    // dialog, which stays; the new one then logs in. File > Users... tells an operator up front
    // that an administrator keeps the users, and an administrator that a user who is not locked
    // out has nothing to unlock, before any dialog asks.
    void passwordsAndUsersAsTheRolesAllow() {
        QTemporaryDir dir;
        const std::string strUri = "sqlite:" + dir.filePath("archive.sqlite").toStdString();
        QVERIFY(MakeUsers(strUri));
        qputenv("VEXLO_IDLE_LOCK_SECONDS", "600");
        {
            CGuiHarness h;
            QVERIFY(LogInAs(h, strUri, QStringLiteral("op"), QStringLiteral("own-op-password")));
            QStringList told;
            OnNextDialog<CLogInDlg>([&told](CLogInDlg* pDialog) {
                QCOMPARE(pDialog->windowTitle(), QStringLiteral("Change Password"));
                const auto Type = [pDialog](const char* pszOld, const char* pszNew,
                                            const char* pszRepeat) {
                    Child<QLineEdit>(pDialog, "Password")->setText(QString::fromLatin1(pszOld));
                    Child<QLineEdit>(pDialog, "NewPassword")->setText(QString::fromLatin1(pszNew));
                    Child<QLineEdit>(pDialog, "RepeatPassword")
                        ->setText(QString::fromLatin1(pszRepeat));
                };
                OnNextDialog<CLogInDlg>([&told, Type](CLogInDlg* pAgain) {
                    told << Message(pAgain);
                    Type("own-op-password", "oskar-second-pass", "oskar-second-pas");
                    pAgain->accept();
                    told << Message(pAgain);
                    Type("own-op-password", "oskar-second-pass", "oskar-second-pass");
                    pAgain->accept();
                });
                Type("not-my-password", "oskar-second-pass", "oskar-second-pass");
                pDialog->accept();
            });
            h.Frame()->Action(ID_CHANGE_PASSWORD)->trigger();
            QCOMPARE(told.size(), 2);
            QVERIFY2(told[0].contains(QStringLiteral("wrong")), qPrintable(told[0]));
            QCOMPARE(told[1],
                     QStringLiteral("The new password and its repetition differ: type it again."));
            QCOMPARE(h.StatusBar()->currentMessage(),
                     QStringLiteral("The password of op is changed."));

            // An operator is told before the users' dialog opens.
            CBoxAnswerer boxes;
            h.Frame()->Action(ID_USERS)->trigger();
            QCOMPARE(boxes.texts,
                     QStringList({"The users are kept by an administrator: the user op is an "
                                  "operator, who may not manage users."}));
        }
        std::string strError, strText;
        const std::unique_ptr<CArchive> pArchive = CArchive::Open(strUri, strError);
        QCOMPARE(LogIn(*pArchive, "op", "oskar-second-pass", strText), CLogIn::LoggedIn);

        CGuiHarness h;
        QVERIFY(LogInAs(h, strUri, QStringLiteral("admin"), QStringLiteral("admin-pass-1")));
        QString strUnlock, strSelf;
        OnNextDialog<CUsersDlg>([&](CUsersDlg* pUsers) {
            auto* pList = Child<QTreeWidget>(pUsers, "UserList");
            for (const auto& [pszUser, pszButton, pQString] :
                 {std::tuple{"op", "UserUnlock", &strUnlock},
                  std::tuple{"admin", "UserDisable", &strSelf}}) {
                pList->setCurrentItem(
                    pList->findItems(QString::fromLatin1(pszUser), Qt::MatchExactly).value(0));
                QTest::mouseClick(Child<QPushButton>(pUsers, pszButton), Qt::LeftButton);
                *pQString = Child<QLabel>(pUsers, "UsersStatus")->text();
            }
            pUsers->reject();
        });
        h.Frame()->Action(ID_USERS)->trigger();
        QCOMPARE(strUnlock, QStringLiteral("op is not locked out: there is nothing to unlock."));
        QVERIFY2(strSelf.startsWith(QStringLiteral("Your own user is changed by another")),
                 qPrintable(strSelf));
    }

    // Log Out hides the panes and the docks (View > Trends' too) and waits for the next log-in;
    // Quit there ends the program, and the log-out is in the audit trail.
    void logOutHidesEveryPaneUntilTheNextLogIn() {
        QTemporaryDir dir;
        const std::string strUri = "sqlite:" + dir.filePath("archive.sqlite").toStdString();
        QVERIFY(MakeUsers(strUri));
        qputenv("VEXLO_IDLE_LOCK_SECONDS", "600");
        CGuiHarness h;
        QVERIFY(LogInAs(h, strUri, QStringLiteral("op"), QStringLiteral("own-op-password")));
        h.Frame()->Action(ID_VIEW_TRENDS)->trigger();
        auto* pTrends = h.Frame()->findChild<CTrendsPane*>();
        QTRY_VERIFY(pTrends->isVisible());
        bool bHidden = false;
        QString strIntro;
        OnNextDialog<CLogInDlg>([&](CLogInDlg* pDialog) {
            bHidden = !pTrends->isVisible() && !h.Frame()->centralWidget()->isVisible();
            strIntro = Child<QLabel>(pDialog, "Intro")->text();
            pDialog->reject();  // Quit
        });
        h.Frame()->Action(ID_LOG_OUT)->trigger();
        QVERIFY(bHidden);
        QVERIFY2(strIntro.startsWith(QStringLiteral("op is logged out.")), qPrintable(strIntro));
        QTRY_VERIFY(!h.Frame()->isVisible());
        QCOMPARE(EventsOf(strUri, "logout"), QStringList{QStringLiteral("op: logged out")});
    }

    // Every dialog, opened as a user opens it, fits the screen with its frame: the test runs
    // on the default screen, at 200 % on a 1280 x 900 screen and at 100 % on 1024 x 768.
    void everyDialogFitsTheScreen() {
        QTemporaryDir dir;
        const std::string strUri = "sqlite:" + dir.filePath("archive.sqlite").toStdString();
        QVERIFY(MakeUsers(strUri));
        qputenv("VEXLO_IDLE_LOCK_SECONDS", "600");
        CGuiHarness h;
        QStringList misfits;
        OnNextDialog<CLogInDlg>([&misfits](CLogInDlg* pDialog) {
            misfits << Misfit(pDialog);
            Answer(pDialog, QStringLiteral("rev"), QStringLiteral("own-rev-password"));
        });
        h.Doc()->SetArchiving(strUri, true);
        QCOMPARE(h.Doc()->LoggedInUser(), std::string("rev"));
        QVERIFY(h.ReadData());
        const auto Menu = [&h](int nId) {
            return [&h, nId] { h.Frame()->Action(nId)->trigger(); };
        };
        for (const auto& [nId, pszWhat] : {std::pair{ID_ARCHIVE_SETTINGS, "Archive Settings"},
                                           {ID_FILE_OPEN, "Open"},
                                           {ID_ROOMS, "Rooms"},
                                           {ID_LEVELS, "Levels"},
                                           {ID_SAMPLING_PLAN, "Sampling Plan"},
                                           {ID_VIEW_REVIEW_QUEUE, "Review Queue"},
                                           {ID_ROOM_ASSIGN, "Assign to Room"},
                                           {ID_FILE_SAVE_AS, "Save Select Data"},
                                           {ID_APP_ABOUT, "About"},
                                           {ID_CHANGE_PASSWORD, "Change Password"},
                                           {ID_SIGN_DOWNLOAD, "Sign Download"},
                                           {ID_FILE_PRINT_PREVIEW, "Print Preview"},
                                           {ID_FILE_PRINT_GRAPH, "Print Graph"},
                                           {ID_FILE_EXPORT_GRAPH, "Export Graph"}})
            misfits << MisfitsOf(Menu(nId), QString::fromLatin1(pszWhat));
        // (Print Setup is the system's own page set-up, placed by the system, or none at all
        // without a printer; Save All's file dialog is Export Graph's, opened by its worker.)
        misfits << MisfitsOf(
            Menu(ID_VIEW_AUDIT_TRAIL), QStringLiteral("Audit Trail"),
            [](QDialog* pDialog, QStringList& inner) {
                inner << MisfitsOf(
                    [pDialog] { Child<QPushButton>(pDialog, "MarkReviewed")->click(); },
                    QStringLiteral("Mark Reviewed"));
            });
        // The windows that stay beside the main window: Data Info, the help, the panes' docks.
        h.Frame()->Action(ID_VIEW_DATA_INFO)->trigger();
        misfits << Misfit(h.DataInfo());
        h.DataInfo()->close();
        h.Frame()->Action(ID_HELP_TOPICS)->trigger();
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (qobject_cast<CHelpWindow*>(pWidget) != nullptr && pWidget->isVisible()) {
                misfits << Misfit(pWidget);
                pWidget->close();
            }
        misfits << Misfit(h.Frame());

        // An administrator's: the users and each change, and a message box.
        OnNextDialog<CLogInDlg>([](CLogInDlg* pDialog) {
            Answer(pDialog, QStringLiteral("admin"), QStringLiteral("admin-pass-1"));
        });
        h.Frame()->Action(ID_SWITCH_USER)->trigger();
        QCOMPARE(h.Doc()->LoggedInUser(), std::string("admin"));
        misfits << MisfitsOf(
            Menu(ID_USERS), QStringLiteral("Users"), [](QDialog* pUsers, QStringList& inner) {
                auto* pList = Child<QTreeWidget>(pUsers, "UserList");
                pList->setCurrentItem(
                    pList->findItems(QStringLiteral("op"), Qt::MatchExactly).value(0));
                for (const char* pszButton :
                     {"UserAdd", "UserRole", "UserReset", "UserDisable", "UserRulesChange"})
                    inner << MisfitsOf(
                        [pUsers, pszButton] { Child<QPushButton>(pUsers, pszButton)->click(); },
                        QString::fromLatin1(pszButton));
            });
        misfits << MisfitsOf(Menu(ID_SIGN_DOWNLOAD), QStringLiteral("Nothing can be signed"));
        misfits.removeAll(QString());
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join('\n')));
    }

    // At the idle lock Esc does nothing; Quit asks (Cancel, the default, keeps the lock), and
    // once answered OK logs the user out with its event and ends the program.
    void theIdleLockIgnoresEscAndQuitAsksFirst() {
        QTemporaryDir dir;
        const std::string strUri = "sqlite:" + dir.filePath("archive.sqlite").toStdString();
        QVERIFY(MakeUsers(strUri));
        qputenv("VEXLO_IDLE_LOCK_SECONDS", "1");
        CGuiHarness h;
        QVERIFY(h.bExposed);
        QVERIFY(LogInAs(h, strUri, QStringLiteral("op"), QStringLiteral("own-op-password")));
        bool bOpenAfterEsc = false, bOpenAfterCancel = false;
        QStringList questions;
        OnNextDialog<CLogInDlg>([&](CLogInDlg* pDialog) {
            qputenv("VEXLO_IDLE_LOCK_SECONDS", "600");
            QTest::keyClick(pDialog, Qt::Key_Escape);
            bOpenAfterEsc = pDialog->isVisible();
            auto* pQuit = pDialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
            {
                CBoxAnswerer cancel({QMessageBox::Cancel});
                QTest::mouseClick(pQuit, Qt::LeftButton);
                bOpenAfterCancel = pDialog->isVisible();
                questions << cancel.texts;
            }
            CBoxAnswerer ok({QMessageBox::Ok});
            QTest::mouseClick(pQuit, Qt::LeftButton);
            questions << ok.texts;
        });
        QTRY_VERIFY_WITH_TIMEOUT(!h.Frame()->isVisible(), 10000);
        QVERIFY(bOpenAfterEsc);
        QVERIFY(bOpenAfterCancel);
        QCOMPARE(questions.size(), 2);
        QVERIFY2(questions.front().startsWith(QStringLiteral("Quit Pelkor Vexlo Software?")),
                 qPrintable(questions.front()));
        QCOMPARE(EventsOf(strUri, "logout"),
                 QStringList{QStringLiteral("op: quit at the idle lock")});
        QVERIFY(h.Doc()->LoggedInUser().empty());
    }

    // Sign... offers first the meaning that the role gives: Performed to an operator, Reviewed to
    // a reviewer; an administrator, who signs nothing, is told so before anything is asked.
    void signOffersTheMeaningTheRoleGives() {
        QTemporaryDir dir;
        const std::string strUri = "sqlite:" + dir.filePath("archive.sqlite").toStdString();
        QVERIFY(MakeUsers(strUri));
        for (const auto& [pszUser, pszPassword, pszOffered] :
             {std::tuple{"op", "own-op-password", "Performed"},
              std::tuple{"rev", "own-rev-password", "Reviewed"},
              std::tuple{"admin", "admin-pass-1", ""}}) {
            CGuiHarness h;
            QVERIFY(h.bExposed);
            QVERIFY(
                LogInAs(h, strUri, QString::fromLatin1(pszUser), QString::fromLatin1(pszPassword)));
            // The demo counter's download, read by the operator once: the others open it.
            if (std::string(pszUser) == "op")
                QVERIFY(h.ReadData());
            else
                QVERIFY(OpenDownloadOne(h));
            ShowLastRunsIsoVerdict(h);
            QString strOffered;
            CBoxAnswerer boxes;
            // Only where a dialog comes: a handler left waiting would answer the next test's.
            if (*pszOffered != '\0')
                OnNextDialog<CLogInDlg>([&](CLogInDlg* pDialog) {
                    strOffered =
                        pDialog->findChild<QComboBox*>(QStringLiteral("Meaning"))->currentText();
                    pDialog->reject();
                });
            h.Frame()->Action(ID_SIGN_VERDICT)->trigger();
            if (*pszOffered != '\0') {
                QCOMPARE(strOffered, QString::fromLatin1(pszOffered));
                QCOMPARE(boxes.texts, QStringList());
            } else {
                QCOMPARE(strOffered, QString());
                QCOMPARE(boxes.texts.size(), 1);
                QVERIFY2(boxes.texts.front().startsWith(QStringLiteral("Nothing can be signed: ")),
                         qPrintable(boxes.texts.front()));
            }
        }
    }

    // View > Review Queue...: the operator's download awaits their Performed, then the
    // reviewer's review; opening the entry opens the download.
    void theReviewQueueShowsWhatAwaitsAndOpensIt() {
        QTemporaryDir dir;
        const std::string strUri = "sqlite:" + dir.filePath("archive.sqlite").toStdString();
        QVERIFY(MakeUsers(strUri));
        qputenv("VEXLO_IDLE_LOCK_SECONDS", "600");
        // The queue's entries as shown: what, stage, needs.
        const auto Entries = [](CReviewQueueDlg* pDialog) {
            QStringList entries;
            auto* pItems = Child<QTreeWidget>(pDialog, "QueueItems");
            for (int n = 0; n < pItems->topLevelItemCount(); ++n)
                entries << pItems->topLevelItem(n)->text(1) + QStringLiteral(" | ") +
                               pItems->topLevelItem(n)->text(3) + QStringLiteral(" | ") +
                               pItems->topLevelItem(n)->text(4);
            return entries;
        };
        {
            CGuiHarness h;
            QVERIFY(LogInAs(h, strUri, QStringLiteral("op"), QStringLiteral("own-op-password")));
            QVERIFY(h.ReadData());
            QStringList before, after;
            QString strAfter;
            OnNextDialog<CReviewQueueDlg>([&](CReviewQueueDlg* pDialog) {
                before = Entries(pDialog);
                pDialog->reject();
            });
            h.Frame()->Action(ID_VIEW_REVIEW_QUEUE)->trigger();
            QCOMPARE(before,
                     QStringList{QStringLiteral("download 1 | recorded | a Performed signature")});
            OnNextDialog<CLogInDlg>([](CLogInDlg* pDialog) {
                Answer(pDialog, QStringLiteral("op"), QStringLiteral("own-op-password"));
            });
            h.Frame()->Action(ID_SIGN_DOWNLOAD)->trigger();
            OnNextDialog<CReviewQueueDlg>([&](CReviewQueueDlg* pDialog) {
                after = Entries(pDialog);
                strAfter = Child<QLabel>(pDialog, "QueueWhose")->text();
                pDialog->reject();
            });
            h.Frame()->Action(ID_VIEW_REVIEW_QUEUE)->trigger();
            QVERIFY2(after.isEmpty(), qPrintable(after.join(QLatin1Char('\n'))));
            QCOMPARE(strAfter, QStringLiteral("Nothing awaits op (operator)."));
        }
        CGuiHarness h;
        QVERIFY(LogInAs(h, strUri, QStringLiteral("rev"), QStringLiteral("own-rev-password")));
        QCOMPARE(h.Doc()->ShownArchivedDownload(), std::int64_t{0});
        QStringList entries;
        OnNextDialog<CReviewQueueDlg>([&](CReviewQueueDlg* pDialog) {
            entries = Entries(pDialog);
            Screenshot(pDialog, QStringLiteral("review-queue"));
            auto* pItems = Child<QTreeWidget>(pDialog, "QueueItems");
            const QList<QTreeWidgetItem*> found =
                pItems->findItems(QStringLiteral("download 1"), Qt::MatchExactly, 1);
            QVERIFY(!found.isEmpty());
            pItems->setCurrentItem(found.front());
            QTest::mouseClick(Child<QPushButton>(pDialog, "QueueOpen"), Qt::LeftButton);
        });
        h.Frame()->Action(ID_VIEW_REVIEW_QUEUE)->trigger();
        QVERIFY2(entries.contains(QStringLiteral("download 1 | performed | a review")),
                 qPrintable(entries.join(QLatin1Char('\n'))));
        QVERIFY2(entries.filter(QStringLiteral("the audit trail: ")).size() == 1,
                 qPrintable(entries.join(QLatin1Char('\n'))));
        QTRY_COMPARE(h.Doc()->ShownArchivedDownload(), std::int64_t{1});
    }

    // A whole review in the window alone: the operator's download and Performed; the reviewer's
    // queue, review, a refused approval while excursions have no disposition, the dispositions
    // in the Trends pane, the approval, and the batch's page.
    void aWholeReviewCycleInTheWindow() {
        QTemporaryDir dir;
        const std::string strUri = "sqlite:" + dir.filePath("archive.sqlite").toStdString();
        QVERIFY(MakeUsers(strUri));
        qputenv("VEXLO_IDLE_LOCK_SECONDS", "600");
        {
            CGuiHarness h;
            QVERIFY(LogInAs(h, strUri, QStringLiteral("op"), QStringLiteral("own-op-password")));
            QVERIFY(h.ReadData());
            OnNextDialog<CLogInDlg>([](CLogInDlg* pDialog) {
                Answer(pDialog, QStringLiteral("op"), QStringLiteral("own-op-password"));
            });
            h.Frame()->Action(ID_SIGN_DOWNLOAD)->trigger();
        }
        CGuiHarness h;
        QVERIFY(LogInAs(h, strUri, QStringLiteral("rev"), QStringLiteral("own-rev-password")));
        QVERIFY(OpenDownloadOne(h));
        KeepFillingRoom(h);
        AssignTheRun(h, QStringLiteral("MF-2026-11"));
        KeepLevels(h, QStringLiteral("1000"), QStringLiteral("2026-01-01"),
                   QStringLiteral("from last year's monitoring"));
        // What the queue shows for download 1.
        const auto Needs = [&h] {
            QString strNeeds;
            OnNextDialog<CReviewQueueDlg>([&strNeeds](CReviewQueueDlg* pDialog) {
                auto* pItems = Child<QTreeWidget>(pDialog, "QueueItems");
                for (int n = 0; n < pItems->topLevelItemCount(); ++n)
                    if (pItems->topLevelItem(n)->text(1) == QStringLiteral("download 1"))
                        strNeeds = pItems->topLevelItem(n)->text(3) + QStringLiteral(": ") +
                                   pItems->topLevelItem(n)->text(4);
                pDialog->reject();
            });
            h.Frame()->Action(ID_VIEW_REVIEW_QUEUE)->trigger();
            return strNeeds;
        };
        const auto Sign = [&h](const char* pszMeaning) {
            OnNextDialog<CLogInDlg>([pszMeaning](CLogInDlg* pDialog) {
                Child<QComboBox>(pDialog, "Meaning")
                    ->setCurrentText(QString::fromLatin1(pszMeaning));
                Answer(pDialog, QStringLiteral("rev"), QStringLiteral("own-rev-password"));
            });
            h.Frame()->Action(ID_SIGN_DOWNLOAD)->trigger();
        };
        QCOMPARE(Needs(), QStringLiteral("performed: a review"));
        Sign("Reviewed");
        QCOMPARE(Needs(), QStringLiteral("reviewed: a disposition of 6 excursions"));
        // The approval refused: the dialog stays, saying why.
        QString strRefused;
        OnNextDialog<CLogInDlg>([&strRefused](CLogInDlg* pDialog) {
            OnNextDialog<CLogInDlg>([&strRefused](CLogInDlg* pAgain) {
                strRefused = Message(pAgain);
                pAgain->reject();
            });
            Child<QComboBox>(pDialog, "Meaning")->setCurrentText(QStringLiteral("Approved"));
            Answer(pDialog, QStringLiteral("rev"), QStringLiteral("own-rev-password"));
        });
        h.Frame()->Action(ID_SIGN_DOWNLOAD)->trigger();
        QVERIFY2(strRefused.contains(
                     QStringLiteral("6 excursions of these records have no disposition yet")),
                 qPrintable(strRefused));
        // View > Trends: each excursion given its disposition.
        h.Frame()->Action(ID_VIEW_TRENDS)->trigger();
        auto* pTrends = h.Frame()->findChild<CTrendsPane*>();
        QTRY_VERIFY(!pTrends->IsLoading());
        auto* pRoom = Child<QComboBox>(pTrends, "TrendRoom");
        pRoom->setCurrentIndex(pRoom->findText(QStringLiteral("Filling room")));
        emit pRoom->activated(pRoom->currentIndex());
        QTRY_VERIFY(!pTrends->IsLoading());
        auto* pEvents = Child<QTreeWidget>(pTrends, "TrendEvents");
        for (int nDone = 0; nDone < 6; ++nDone) {
            QTreeWidgetItem* pOpen = nullptr;
            for (int n = 0; n < pEvents->topLevelItemCount() && pOpen == nullptr; ++n)
                if (pEvents->topLevelItem(n)->text(0) != QStringLiteral("dispositioned") &&
                    pEvents->topLevelItem(n)->text(1).startsWith(QStringLiteral("Above the")))
                    pOpen = pEvents->topLevelItem(n);
            QVERIFY(pOpen != nullptr);
            pEvents->setCurrentItem(pOpen);
            OnNextDialog<CAcknowledgeDlg>([](CAcknowledgeDlg* pDialog) {
                auto* pOutcome = Child<QComboBox>(pDialog, "AckOutcome");
                pOutcome->setCurrentIndex(pOutcome->findText(QStringLiteral("No impact")));
                Child<QLineEdit>(pDialog, "AckComment")
                    ->setText(QStringLiteral("within the room's history"));
                pDialog->accept();
            });
            QTest::mouseClick(Child<QPushButton>(pTrends, "TrendAcknowledge"), Qt::LeftButton);
            QTRY_VERIFY(!pTrends->IsLoading());
        }
        QCOMPARE(Needs(), QStringLiteral("reviewed: an approval"));
        Sign("Approved");
        QVERIFY2(h.StatusBar()->currentMessage().startsWith(
                     QStringLiteral("Signed: Approved by Rita Reviewer (rev), ")),
                 qPrintable(h.StatusBar()->currentMessage()));
        QCOMPARE(Needs(), QString());
        // The batch's page: the download approved, every excursion dispositioned.
        std::string strError;
        CBatchRecord record;
        const std::unique_ptr<CArchive> pArchive = CArchive::Open(strUri, strError);
        QVERIFY(pArchive && ReadBatchRecord(*pArchive, "MF-2026-11", record, strError));
        QCOMPARE(record.parts.size(), std::size_t{1});
        QCOMPARE(record.parts[0].state.stage, CReviewStage::Approved);
        QCOMPARE(record.Undisposed(), 0);
    }

    // A batch named when the run is assigned; its record previewed from the review queue.
    void theBatchRecordIsPreviewedFromTheReviewQueue() {
        QTemporaryDir dir;
        const std::string strUri = "sqlite:" + dir.filePath("archive.sqlite").toStdString();
        QVERIFY(MakeUsers(strUri));
        qputenv("VEXLO_IDLE_LOCK_SECONDS", "600");
        CGuiHarness h;
        QVERIFY(LogInAs(h, strUri, QStringLiteral("rev"), QStringLiteral("own-rev-password")));
        QVERIFY(h.ReadData());
        KeepFillingRoom(h);
        AssignTheRun(h, QStringLiteral("MF-2026-11"));
        const CLedgerState state = Ledger(strUri);
        QCOMPARE(state.assignments.size(), std::size_t{1});
        QCOMPARE(state.assignments.front().strBatch, std::string("MF-2026-11"));
        int nPages = 0;
        QString strTitle;
        OnNextDialog<CReviewQueueDlg>([&](CReviewQueueDlg* pDialog) {
            OnNextDialog<QPrintPreviewDialog>([&](QPrintPreviewDialog* pPreview) {
                strTitle = pPreview->windowTitle();
                if (auto* pWidget = pPreview->findChild<QPrintPreviewWidget*>()) {
                    (void)QTest::qWaitFor([pWidget] { return pWidget->pageCount() > 0; }, 5000);
                    nPages = pWidget->pageCount();
                }
                pPreview->reject();
            });
            Child<QLineEdit>(pDialog, "QueueBatchName")->setText(QStringLiteral("MF-2026-11"));
            QTest::mouseClick(Child<QPushButton>(pDialog, "QueueBatch"), Qt::LeftButton);
            pDialog->reject();
        });
        h.Frame()->Action(ID_VIEW_REVIEW_QUEUE)->trigger();
        QCOMPARE(strTitle, QStringLiteral("Batch record MF-2026-11"));
        QCOMPARE(nPages, 1);
        // Only a print is in the trail: closing the preview printed nothing.
        QVERIFY(EventsOf(strUri, "print").filter(QStringLiteral("batch")).isEmpty());
    }

    // View > Audit Trail: the events filtered, a period marked reviewed by a reviewer's
    // signature on exactly the events shown, and the review listed.
    void theAuditTrailIsFilteredAndMarkedReviewed() {
        QTemporaryDir dir;
        const std::string strUri = "sqlite:" + dir.filePath("archive.sqlite").toStdString();
        QVERIFY(MakeUsers(strUri));
        qputenv("VEXLO_IDLE_LOCK_SECONDS", "600");
        CGuiHarness h;
        QVERIFY(h.bExposed);
        OnNextDialog<CLogInDlg>([](CLogInDlg* pDialog) {
            Answer(pDialog, QStringLiteral("rev"), QStringLiteral("own-rev-password"));
        });
        h.Doc()->SetArchiving(strUri, true);
        QCOMPARE(h.Doc()->LoggedInUser(), std::string("rev"));

        int nShown = -1, nAll = -1;
        QString strReviews, strSaved;
        const QByteArray screenshots = qgetenv("VEXLO_SCREENSHOT_DIR");
        OnNextDialog<CAuditTrailDlg>([&](CAuditTrailDlg* pDialog) {
            auto* pTable = pDialog->findChild<QTableWidget*>(QStringLiteral("Events"));
            nAll = pTable->rowCount();
            auto* pKind = pDialog->findChild<QComboBox*>(QStringLiteral("FilterKind"));
            pKind->setCurrentIndex(pKind->findText(QStringLiteral("user")));
            nShown = pTable->rowCount();
            OnNextDialog<CLogInDlg>([](CLogInDlg* pSign) {
                Answer(pSign, QStringLiteral("rev"), QStringLiteral("own-rev-password"));
            });
            pDialog->findChild<QPushButton*>(QStringLiteral("MarkReviewed"))->click();
            strReviews = pDialog->findChild<QLabel*>(QStringLiteral("Reviews"))->text();
            QTest::qWait(100);  // the layout takes in the review's line
            if (!screenshots.isEmpty())
                pDialog->grab().save(QString::fromUtf8(screenshots) + "/audit-trail-review.png");
            // A wrong date is told, and shows nothing.
            pDialog->findChild<QLineEdit*>(QStringLiteral("FilterSince"))
                ->setText(QStringLiteral("2026-02-30"));
            strSaved = pDialog->findChild<QLabel*>(QStringLiteral("Status"))->text();
            QCOMPARE(pTable->rowCount(), 0);
            pDialog->accept();
        });
        h.Frame()->Action(ID_VIEW_AUDIT_TRAIL)->trigger();
        QVERIFY2(nAll > nShown && nShown == 5, qPrintable(QString::number(nShown)));
        QVERIFY2(strReviews.contains(QStringLiteral("Reviewed by Rita Reviewer (rev), ")),
                 qPrintable(strReviews));
        QVERIFY2(strReviews.contains(QStringLiteral("events 1 to 10 (5 events; kind user)")),
                 qPrintable(strReviews));
        QCOMPARE(strSaved, QStringLiteral("From wants a date such as 2026-11-30."));
        std::string strError;
        std::vector<CSignatureRow> signatures;
        QVERIFY(ReadSignatures(*CArchive::Open(strUri, strError), 0, signatures, strError));
        QCOMPARE(signatures.size(), std::size_t{1});
        QCOMPARE(signatures[0].strSubject, std::string(SIGNED_AUDIT_TRAIL));
    }

    // The audit trail as PDF: column headings on every page, "Page x of y" at every foot, the
    // print time with its zone; every event shown is there.
    void theAuditTrailPdfHasHeadingsAndPageNumbers() {
        const QString strPdfToText = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (strPdfToText.isEmpty())
            QSKIP("pdftotext is not installed here");
        QTemporaryDir dir;
        const std::string strUri = "sqlite:" + dir.filePath("archive.sqlite").toStdString();
        QVERIFY(MakeUsers(strUri));
        {
            std::string strError, strText;
            const std::unique_ptr<CArchive> pArchive = CArchive::Open(strUri, strError);
            QVERIFY(pArchive);
            QCOMPARE(LogIn(*pArchive, "rev", "own-rev-password", strText), CLogIn::LoggedIn);
            for (int n = 1; n <= 70; ++n)
                QCOMPARE(LogEvent(*pArchive, "print", 0, "report " + std::to_string(n)).result,
                         CLogResult::Logged);
        }
        qputenv("VEXLO_IDLE_LOCK_SECONDS", "600");
        CGuiHarness h;
        QVERIFY(LogInAs(h, strUri, QStringLiteral("rev"), QStringLiteral("own-rev-password")));
        const QString strPdf = dir.filePath(QStringLiteral("trail.pdf"));
        int nRows = 0;
        OnNextDialog<CAuditTrailDlg>([&](CAuditTrailDlg* pDialog) {
            nRows = Child<QTableWidget>(pDialog, "Events")->rowCount();
            OnNextDialog<QFileDialog>([&](QFileDialog* pFiles) { ChooseFile(pFiles, strPdf); });
            QTest::mouseClick(Child<QPushButton>(pDialog, "ExportPdf"), Qt::LeftButton);
            pDialog->accept();
        });
        h.Frame()->Action(ID_VIEW_AUDIT_TRAIL)->trigger();
        QVERIFY(nRows > 70);
        // Through the shell (posix_spawn): ThreadSanitizer refuses a fork of a process with
        // threads, which QProcess would make.
        const QString strText = dir.filePath(QStringLiteral("trail.txt"));
        QCOMPARE(std::system(QStringLiteral("'%1' -layout '%2' '%3'")
                                 .arg(strPdfToText, strPdf, strText)
                                 .toLocal8Bit()
                                 .constData()),
                 0);
        QFile textFile(strText);
        QVERIFY(textFile.open(QIODevice::ReadOnly));
        const QStringList pages =
            QString::fromUtf8(textFile.readAll()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
        const QRegularExpression printed(
            QStringLiteral(R"(printed \d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d\d:\d\d)"));
        for (int n = 0; n < pages.size(); ++n) {
            const QString& strPage = pages[n];
            QVERIFY2(strPage.contains(QRegularExpression(
                         QStringLiteral(R"(Event\s+Time\s+User\s+Kind\s+Download\s+Details)"))),
                     qPrintable(strPage.left(400)));
            QVERIFY2(strPage.contains(QStringLiteral("Page %1 of %2").arg(n + 1).arg(pages.size())),
                     qPrintable(strPage.right(300)));
            QVERIFY(strPage.contains(printed));
        }
        for (const char* pszDetails : {"report 1", "report 35", "report 70"})
            QVERIFY2(pages.join(QString()).contains(QString::fromLatin1(pszDetails)), pszDetails);
    }

    // A reviewer keeps a room, its levels, a run assigned to it and an acknowledgement, saves
    // the trend report and imports a dump, all in the window: each kept as the reviewer.
    void thePanesAndDialogsWriteAsTheUserLoggedIn() {
        QTemporaryDir dir;
        const std::string strUri = "sqlite:" + dir.filePath("archive.sqlite").toStdString();
        QVERIFY(MakeUsers(strUri));
        CGuiHarness h;
        QVERIFY(LogInAs(h, strUri, QStringLiteral("rev"), QStringLiteral("own-rev-password")));
        QVERIFY(h.ReadData());
        QTRY_VERIFY(h.StatusBar()->currentMessage().startsWith("Archived as download 1"));
        CBoxAnswerer boxes;

        KeepFillingRoom(h);
        KeepLevels(h, QStringLiteral("1000"), QStringLiteral("2026-01-01"),
                   QStringLiteral("first levels"));
        AssignTheRun(h);
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('\n')));

        // View > Trends: the run's samples over the alert level raise a flag, acknowledged.
        h.Frame()->resize(1200, 900);
        h.Frame()->Action(ID_VIEW_TRENDS)->trigger();
        auto* pTrends = h.Frame()->findChild<CTrendsPane*>();
        QTRY_VERIFY(!pTrends->IsLoading());
        auto* pRoom = Child<QComboBox>(pTrends, "TrendRoom");
        pRoom->setCurrentIndex(pRoom->findText(QStringLiteral("Filling room")));
        emit pRoom->activated(pRoom->currentIndex());
        QTRY_VERIFY(!pTrends->IsLoading());
        QVERIFY(pTrends->Trend().OpenFlags() > 0);
        auto* pEvents = Child<QTreeWidget>(pTrends, "TrendEvents");
        for (int n = 0; n < pEvents->topLevelItemCount(); ++n)
            if (pEvents->topLevelItem(n)->text(0) == QStringLiteral("OPEN"))
                pEvents->setCurrentItem(pEvents->topLevelItem(n));
        OnNextDialog<CAcknowledgeDlg>([](CAcknowledgeDlg* pDialog) {
            Child<QLineEdit>(pDialog, "AckComment")->setText(QStringLiteral("filter changed"));
            pDialog->accept();
        });
        QTest::mouseClick(Child<QPushButton>(pTrends, "TrendAcknowledge"), Qt::LeftButton);
        QTRY_VERIFY(!pTrends->IsLoading());
        const QString strPdf = dir.filePath(QStringLiteral("trend.pdf"));
        OnNextDialog<QFileDialog>([&](QFileDialog* pDialog) { ChooseFile(pDialog, strPdf); });
        QTest::mouseClick(Child<QPushButton>(pTrends, "TrendSavePdf"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !pTrends->IsSaving(); }, 60000));

        const QString strDump = dir.filePath(QStringLiteral("other.raw"));
        QVERIFY(WriteDemoDump(strDump));
        const QString strImported = ImportDump(h, strDump);
        QVERIFY2(strImported.startsWith(QStringLiteral("Imported ")) &&
                     strImported.endsWith(QStringLiteral(" as download 2.")),
                 qPrintable(strImported));
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('\n')));

        const CLedgerState state = Ledger(strUri);
        QCOMPARE(state.rooms.size(), std::size_t{1});
        QCOMPARE(state.levels.at("Filling room").size(), std::size_t{1});
        QCOMPARE(state.assignments.size(), std::size_t{1});
        QCOMPARE(state.acknowledgements.size(), std::size_t{1});
        for (const char* pszKind :
             {"room", "levels", "assignment", "acknowledgement", "print", "import"}) {
            const QStringList events = EventsOf(strUri, pszKind);
            QVERIFY2(events.size() == 1 && events.front().startsWith(QStringLiteral("rev: ")),
                     qPrintable(QString::fromLatin1(pszKind) + ": " + events.join('\n')));
        }
    }

    // A role that may not is told why, and nothing is kept: an operator's room, an
    // administrator's import.
    void aRoleThatMayNotIsRefusedInTheDialogs() {
        QTemporaryDir dir;
        const std::string strUri = "sqlite:" + dir.filePath("archive.sqlite").toStdString();
        QVERIFY(MakeUsers(strUri));
        const QString strDump = dir.filePath(QStringLiteral("other.raw"));
        QVERIFY(WriteDemoDump(strDump));
        {
            CGuiHarness h;
            QVERIFY(LogInAs(h, strUri, QStringLiteral("op"), QStringLiteral("own-op-password")));
            CBoxAnswerer boxes;
            KeepFillingRoom(h);
            QVERIFY2(boxes.texts.size() == 1 && boxes.texts.front().contains(QStringLiteral(
                                                    "who may not keep rooms and levels")),
                     qPrintable(boxes.texts.join('\n')));
            QVERIFY(Ledger(strUri).rooms.empty());
        }
        CGuiHarness h;
        QVERIFY(LogInAs(h, strUri, QStringLiteral("admin"), QStringLiteral("admin-pass-1")));
        // An administrator does no GMP work: Read Data is refused before the counter is read,
        // and nothing reaches the list or the archive.
        {
            CBoxAnswerer boxes;
            h.Frame()->Action(ID_READ_DATA)->trigger();
            QTRY_COMPARE(boxes.texts.size(), 1);
            QVERIFY2(boxes.texts.front().startsWith(QStringLiteral("Nothing was read: ")) &&
                         boxes.texts.front().contains(QStringLiteral("who may not download")),
                     qPrintable(boxes.texts.front()));
            QVERIFY(!h.Doc()->IsReading());
            QCOMPARE(g_nRecordCount.load(), 0);
            QVERIFY(EventsOf(strUri, "download").isEmpty());
        }
        const QString strRefused = ImportDump(h, strDump);
        QVERIFY2(strRefused.startsWith(QStringLiteral("The dump was not imported: ")) &&
                     strRefused.contains(QStringLiteral("who may not download")),
                 qPrintable(strRefused));
        QVERIFY(EventsOf(strUri, "import").isEmpty());
    }

    // What a role may not do in View > Trends and View > Audit Trail is refused at the button,
    // before a comment or a password is asked or a file written: an operator's acknowledgement
    // and review, an administrator's trend report and audit-trail export.
    void theTrendsAndTheAuditTrailRefuseUpFront() {
        QTemporaryDir dir;
        const std::string strUri = "sqlite:" + dir.filePath("archive.sqlite").toStdString();
        QVERIFY(MakeUsers(strUri));
        {
            // A reviewer's room, levels and the run assigned: a flag to acknowledge.
            CGuiHarness h;
            QVERIFY(LogInAs(h, strUri, QStringLiteral("rev"), QStringLiteral("own-rev-password")));
            QVERIFY(h.ReadData());
            CBoxAnswerer boxes;
            KeepFillingRoom(h);
            KeepLevels(h, QStringLiteral("1000"), QStringLiteral("2026-01-01"),
                       QStringLiteral("first"));
            AssignTheRun(h);
            QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('\n')));
        }
        const auto OpenTrends = [](CGuiHarness& h) {
            h.Frame()->resize(1200, 900);
            h.Frame()->Action(ID_VIEW_TRENDS)->trigger();
            auto* pTrends = h.Frame()->findChild<CTrendsPane*>();
            return QTest::qWaitFor([pTrends] { return !pTrends->IsLoading(); }, 20000) &&
                           pTrends->Trend().OpenFlags() > 0
                       ? pTrends
                       : nullptr;
        };
        const auto AuditStatus = [](CGuiHarness& h, const char* pszButton) {
            QString strStatus;
            OnNextDialog<CAuditTrailDlg>([&](CAuditTrailDlg* pDialog) {
                QTest::mouseClick(Child<QPushButton>(pDialog, pszButton), Qt::LeftButton);
                strStatus = Child<QLabel>(pDialog, "Status")->text();
                pDialog->accept();
            });
            h.Frame()->Action(ID_VIEW_AUDIT_TRAIL)->trigger();
            return strStatus;
        };
        {
            CGuiHarness h;
            QVERIFY(LogInAs(h, strUri, QStringLiteral("op"), QStringLiteral("own-op-password")));
            CTrendsPane* pTrends = OpenTrends(h);
            QVERIFY(pTrends != nullptr);
            auto* pEvents = Child<QTreeWidget>(pTrends, "TrendEvents");
            for (int n = 0; n < pEvents->topLevelItemCount(); ++n)
                if (pEvents->topLevelItem(n)->text(0) == QStringLiteral("OPEN"))
                    pEvents->setCurrentItem(pEvents->topLevelItem(n));
            CBoxAnswerer boxes;  // a comment box asked for would fail the test: none is answered
            QTest::mouseClick(Child<QPushButton>(pTrends, "TrendAcknowledge"), Qt::LeftButton);
            QTRY_COMPARE(boxes.texts.size(), 1);
            QVERIFY2(boxes.texts.front().startsWith(QStringLiteral("Nothing was acknowledged: ")) &&
                         boxes.texts.front().contains(QStringLiteral("who may not assign")),
                     qPrintable(boxes.texts.front()));
            // Levels and an assignment: refused at Keep and Confirm, nothing kept.
            boxes.texts.clear();
            KeepLevels(h, QStringLiteral("900"), QStringLiteral("2026-02-01"),
                       QStringLiteral("tighter"));
            QTRY_COMPARE(boxes.texts.size(), 1);
            QVERIFY2(boxes.texts.front().contains(QStringLiteral("who may not keep rooms")),
                     qPrintable(boxes.texts.front()));
            QVERIFY(h.ReadData());
            boxes.texts.clear();
            AssignTheRun(h);
            QTRY_COMPARE(boxes.texts.size(), 1);
            QVERIFY2(boxes.texts.front().contains(QStringLiteral("who may not assign")),
                     qPrintable(boxes.texts.front()));
            const CLedgerState ledger = Ledger(strUri);
            QCOMPARE(ledger.levels.at("Filling room").size(), std::size_t{1});
            QCOMPARE(ledger.assignments.size(), std::size_t{1});
            const QString strReview = AuditStatus(h, "MarkReviewed");
            QVERIFY2(strReview.startsWith(QStringLiteral("Nothing was signed: ")) &&
                         strReview.contains(QStringLiteral("who may not review the audit trail")),
                     qPrintable(strReview));
        }
        CGuiHarness h;
        QVERIFY(LogInAs(h, strUri, QStringLiteral("admin"), QStringLiteral("admin-pass-1")));
        CTrendsPane* pTrends = OpenTrends(h);
        QVERIFY(pTrends != nullptr);
        {
            CBoxAnswerer boxes;  // a file dialog opened would hang the test: none is answered
            QTest::mouseClick(Child<QPushButton>(pTrends, "TrendSavePdf"), Qt::LeftButton);
            QTRY_COMPARE(boxes.texts.size(), 1);
            QVERIFY2(boxes.texts.front().startsWith(QStringLiteral("Nothing was saved: ")) &&
                         boxes.texts.front().contains(QStringLiteral("who may not export")),
                     qPrintable(boxes.texts.front()));
        }
        const QString strExport = AuditStatus(h, "ExportCsv");
        QVERIFY2(strExport.startsWith(QStringLiteral("Nothing was saved: ")),
                 qPrintable(strExport));
        QVERIFY(Ledger(strUri).acknowledgements.empty());
        QVERIFY(EventsOf(strUri, "print").isEmpty());
        QVERIFY(EventsOf(strUri, "export").isEmpty());
    }

    // Delete All Data: an administrator, who may not erase, is refused before anything is asked
    // and the counter keeps its records; an operator erases after the verified backup, both
    // witnessing events in the operator's name.
    void deleteAllDataAsTheRoleAllows() {
        QTemporaryDir dir;
        const std::string strUri = "sqlite:" + dir.filePath("archive.sqlite").toStdString();
        QVERIFY(MakeUsers(strUri));
        {
            CGuiHarness h;
            QVERIFY(LogInAs(h, strUri, QStringLiteral("admin"), QStringLiteral("admin-pass-1")));
            CBoxAnswerer boxes;
            h.Frame()->Action(ID_DELETE_ALL_DATA)->trigger();
            QTRY_COMPARE(boxes.texts.size(), 1);
            QVERIFY2(boxes.texts.front().startsWith(QStringLiteral("Nothing was deleted: ")) &&
                         boxes.texts.front().contains(QStringLiteral("who may not erase")),
                     qPrintable(boxes.texts.front()));
            QCOMPARE(h.pCounter->StoredRecords(), DemoRecords().size());
            QVERIFY(EventsOf(strUri, "erase begun").isEmpty());
        }
        CGuiHarness h;
        QVERIFY(LogInAs(h, strUri, QStringLiteral("op"), QStringLiteral("own-op-password")));
        CBoxAnswerer boxes;
        h.Frame()->Action(ID_DELETE_ALL_DATA)->trigger();
        QVERIFY(QTest::qWaitFor([&] { return !h.Doc()->IsReading(); }, 10000));
        QTRY_VERIFY(!boxes.texts.isEmpty() && boxes.texts.last().startsWith(QStringLiteral(
                                                  "Records have been deleted successfully!")));
        QCOMPARE(h.pCounter->StoredRecords(), std::size_t{0});
        for (const char* pszKind : {"erase begun", "erase ended"}) {
            const QStringList events = EventsOf(strUri, pszKind);
            QVERIFY2(events.size() == 1 && events.front().startsWith(QStringLiteral("op: ")),
                     qPrintable(events.join('\n')));
        }
    }
};

QTEST_MAIN(AccessTest)
#include "AccessTest.moc"
