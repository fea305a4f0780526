// VexloSoft GUI tests — the window on an archive under access control, driven as a user drives
// it: the log-in when the archive changes to one with users (a wrong password told, the right
// one taken), the lock after the idle time with the panes hidden until the password unlocks
// it, and Sign... on the verdict shown, whose report then prints the signature; a role that may
// not approve is told so and nothing is signed.
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

#include "GuiHarness.h"
#include "app/MainFrame.h"
#include "archive/Archive.h"
#include "archive/qt/AuditTrailDlg.h"
#include "users/qt/LogInDlg.h"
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
    if (!pArchive->ChangeUsers(admin, "admin-pass-1", strError) ||
        pArchive->LogIn("admin", "admin-pass-1", strText) != CArchive::CLogIn::LoggedIn)
        return false;
    for (const auto& [pszId, pszName, pszRole] : {std::tuple{"op", "Oskar Operator", "operator"},
                                                  std::tuple{"rev", "Rita Reviewer", "reviewer"}}) {
        CUserEntryRow user = admin;
        user.strUserId = pszId;
        user.strFullName = pszName;
        user.strRole = pszRole;
        const std::string strId = pszId;
        std::unique_ptr<CArchive> pOwn = CArchive::Open(strUri, strError);
        if (!pArchive->ChangeUsers(user, "first-" + strId + "-pass", strError) || !pOwn ||
            !pOwn->ChangeOwnPassword(strId, "first-" + strId + "-pass", "own-" + strId + "-pass",
                                     strError))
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

QString Message(CLogInDlg* pDialog) {
    return pDialog->findChild<QLabel*>(QStringLiteral("Message"))->text();
}

// Every line of the report as drawn, its cells one after the other.
QStringList ReportText(const CGuiHarness& h) {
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
                Answer(pAgain, QStringLiteral("op"), QStringLiteral("own-op-pass"));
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
            Answer(pDialog, QString(), QStringLiteral("own-op-pass"));
        });
        QTRY_VERIFY_WITH_TIMEOUT(bHiddenWhileLocked, 10000);
        QCOMPARE(strLockedUser, QStringLiteral("op"));
        QTRY_VERIFY(h.Frame()->centralWidget()->isVisible());

        // A download kept as download 1, the run's ISO verdict shown, signed as Performed.
        QVERIFY(h.ReadData());
        QTRY_VERIFY(h.StatusBar()->currentMessage().startsWith("Archived as download 1"));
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
        QVERIFY(ReportText(h).contains(QStringLiteral("Signatures : none yet")));
        bool bAskedForId = false;
        OnNextDialog<CLogInDlg>([&bAskedForId](CLogInDlg* pDialog) {
            bAskedForId = !pDialog->findChild<QLineEdit*>(QStringLiteral("UserId"))->isReadOnly();
            pDialog->findChild<QComboBox*>(QStringLiteral("Meaning"))->setCurrentIndex(0);
            Answer(pDialog, QStringLiteral("op"), QStringLiteral("own-op-pass"));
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
        // approve, and is told so in the dialog.
        QString strUserShown, strApproval;
        OnNextDialog<CLogInDlg>([&](CLogInDlg* pDialog) {
            auto* pUser = pDialog->findChild<QLineEdit*>(QStringLiteral("UserId"));
            strUserShown = pUser->isReadOnly() ? pUser->text() : QString();
            pDialog->findChild<QComboBox*>(QStringLiteral("Meaning"))->setCurrentIndex(2);
            OnNextDialog<CLogInDlg>([&strApproval](CLogInDlg* pAgain) {
                strApproval = Message(pAgain);
                pAgain->reject();
            });
            Answer(pDialog, QString(), QStringLiteral("own-op-pass"));
        });
        h.Frame()->Action(ID_SIGN_VERDICT)->trigger();
        QCOMPARE(strUserShown, QStringLiteral("op"));
        QVERIFY2(strApproval.contains(QStringLiteral("may not sign as Approved")),
                 qPrintable(strApproval));
        std::string strError;
        std::vector<CSignatureRow> signatures;
        QVERIFY(CArchive::Open(strUri, strError)->Signatures(1, signatures, strError));
        QCOMPARE(signatures.size(), std::size_t{1});

        const QByteArray screenshots = qgetenv("VEXLO_SCREENSHOT_DIR");
        if (!screenshots.isEmpty()) {
            h.Frame()->resize(1400, 1000);
            QTest::qWait(200);
            QVERIFY(h.Frame()->grab().save(QString::fromUtf8(screenshots) + "/signed-verdict.png"));
        }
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
            Answer(pDialog, QStringLiteral("rev"), QStringLiteral("own-rev-pass"));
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
                Answer(pSign, QStringLiteral("rev"), QStringLiteral("own-rev-pass"));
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
        QVERIFY2(strReviews.contains(QStringLiteral("events 1 to 7 (5 events; kind user)")),
                 qPrintable(strReviews));
        QCOMPARE(strSaved, QStringLiteral("From wants a date such as 2026-11-30."));
        std::string strError;
        std::vector<CSignatureRow> signatures;
        QVERIFY(CArchive::Open(strUri, strError)->Signatures(0, signatures, strError));
        QCOMPARE(signatures.size(), std::size_t{1});
        QCOMPARE(signatures[0].strSubject, std::string(SIGNED_AUDIT_TRAIL));
    }
};

QTEST_MAIN(AccessTest)
#include "AccessTest.moc"
