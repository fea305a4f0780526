// VexloSoft — View > Audit Trail.
#include "access/qt/AuditTrailDlg.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMap>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QVBoxLayout>
#include <set>

#include "access/qt/AuditTrailPdf.h"
#include "device/UtcTime.h"
#include "gui/HelpWindow.h"
#include "gui/ScreenFit.h"
#include "gui/StartFolder.h"

namespace {

// Shows the archive's events through a filter, has them marked reviewed and exports them. SetTrail
// keeps a copy of the events and fills the list of kinds; from then on each change of a filter
// field runs Refill, which reads the fields through Filter and rebuilds the table. Review and both
// exports check the refusal text first and then call Filter again, so none of them starts from
// fields that are wrong. The signing itself is left to whoever receives reviewRequested. This text
// is the kind list's first entry, and Filter compares against it to mean no condition on the kind.
const char* const ANY_KIND = "(any)";

// What a review covered, from the text it signed: "events 1 to 7 (5 events; kind user)".
QString ReviewedWhat(const std::string& strContent) {
    QMap<QString, QString> fields;
    // Each line is read as "prefix:key=value": "4:kind=user" gives the key "kind" and the value
    // "user". Only the first colon and the first equals sign split, so a time such as 10:15:00 or
    // a value with "=" in it stays whole. A key that comes twice keeps its last value.
    for (const QString& strLine : QString::fromStdString(strContent).split(QLatin1Char('\n'))) {
        const QString strField = strLine.section(QLatin1Char(':'), 1);
        fields.insert(strField.section(QLatin1Char('='), 0, 0),
                      strField.section(QLatin1Char('='), 1));
    }
    // Only conditions that were set are named; an empty user, kind, since or before, or download
    // 0, stands for no condition.
    QStringList conditions;
    if (!fields.value(QStringLiteral("user")).isEmpty())
        conditions << QStringLiteral("user ") + fields.value(QStringLiteral("user"));
    if (!fields.value(QStringLiteral("kind")).isEmpty())
        conditions << QStringLiteral("kind ") + fields.value(QStringLiteral("kind"));
    if (!fields.value(QStringLiteral("since")).isEmpty())
        conditions << QStringLiteral("from ") +
                          QString::fromStdString(
                              LocalText(fields.value(QStringLiteral("since")).toStdString()));
    if (!fields.value(QStringLiteral("before")).isEmpty())
        conditions << QStringLiteral("before ") +
                          QString::fromStdString(
                              LocalText(fields.value(QStringLiteral("before")).toStdString()));
    if (fields.value(QStringLiteral("download")) != QLatin1String("0"))
        conditions << QStringLiteral("download ") + fields.value(QStringLiteral("download"));
    // All four values go in by one call of arg, which replaces the markers in a single pass;
    // chained calls would take a "%1" inside a user's name for a marker.
    return QStringLiteral("events %1 to %2 (%3 events%4)")
        .arg(fields.value(QStringLiteral("first")), fields.value(QStringLiteral("last")),
             fields.value(QStringLiteral("events")),
             conditions.isEmpty() ? QString() : QStringLiteral("; ") + conditions.join(", "));
}

}  // namespace

// The widgets are children of the dialog, which deletes them. The signals are connected last, so
// setting the fields up doesn't run Refill; the table stays empty until SetTrail.
CAuditTrailDlg::CAuditTrailDlg(QWidget* pParent)
    : QDialog(pParent),
      m_pUser(new QLineEdit(this)),
      m_pKind(new QComboBox(this)),
      m_pSince(new QLineEdit(this)),
      m_pUntil(new QLineEdit(this)),
      m_pDownload(new QLineEdit(this)),
      m_pTable(new QTableWidget(this)),
      m_pReviews(new QLabel(this)),
      m_pStatus(new QLabel(this)) {
    setObjectName(QStringLiteral("AuditTrailDlg"));
    SetHelpSection(this, HELP_USERS);
    setWindowTitle(QStringLiteral("Audit Trail"));
    m_pUser->setObjectName(QStringLiteral("FilterUser"));
    m_pKind->setObjectName(QStringLiteral("FilterKind"));
    m_pSince->setObjectName(QStringLiteral("FilterSince"));
    m_pUntil->setObjectName(QStringLiteral("FilterUntil"));
    m_pDownload->setObjectName(QStringLiteral("FilterDownload"));
    m_pTable->setObjectName(QStringLiteral("Events"));
    m_pReviews->setObjectName(QStringLiteral("Reviews"));
    m_pStatus->setObjectName(QStringLiteral("Status"));
    m_pUser->setPlaceholderText(QStringLiteral("any user"));
    m_pSince->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    m_pUntil->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    m_pDownload->setPlaceholderText(QStringLiteral("any download"));
    m_pReviews->setWordWrap(true);
    m_pReviews->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_pStatus->setWordWrap(true);

    auto* pFilters = new QHBoxLayout;
    // The pair's second type is spelled out as QWidget* so that line edits and the combo box fit
    // in one list. The buddy makes the label's & shortcut put the focus in its field.
    for (const auto& [pszLabel, pField] : {std::pair<const char*, QWidget*>{"&User:", m_pUser},
                                           {"&Kind:", m_pKind},
                                           {"&From:", m_pSince},
                                           {"&To:", m_pUntil},
                                           {"&Download:", m_pDownload}}) {
        auto* pLabel = new QLabel(QString::fromUtf8(pszLabel), this);
        pLabel->setBuddy(pField);
        pFilters->addWidget(pLabel);
        pFilters->addWidget(pField, 1);
    }
    m_pTable->setColumnCount(6);
    m_pTable->setHorizontalHeaderLabels({QStringLiteral("Event"), QStringLiteral("Time"),
                                         QStringLiteral("User"), QStringLiteral("Kind"),
                                         QStringLiteral("Download"), QStringLiteral("Details")});
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    m_pTable->verticalHeader()->hide();
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* pReview = new QPushButton(QStringLiteral("Mark &Reviewed..."), this);
    pReview->setObjectName(QStringLiteral("MarkReviewed"));
    pReview->setToolTip(QStringLiteral("Sign the events shown as Reviewed"));
    auto* pCsv = new QPushButton(QStringLiteral("Export &CSV..."), this);
    pCsv->setObjectName(QStringLiteral("ExportCsv"));
    auto* pPdf = new QPushButton(QStringLiteral("Export &PDF..."), this);
    pPdf->setObjectName(QStringLiteral("ExportPdf"));
    auto* pClose = new QPushButton(QStringLiteral("Close"), this);
    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(pReview);
    pButtons->addWidget(pCsv);
    pButtons->addWidget(pPdf);
    pButtons->addStretch(1);
    pButtons->addWidget(pClose);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pFilters);
    pLayout->addWidget(m_pTable, 1);
    pLayout->addWidget(m_pReviews);
    pLayout->addWidget(m_pStatus);
    pLayout->addLayout(pButtons);
    resize(SizeWithinScreen(this, QSize(980, 560)));

    // Refill runs at each keystroke, so the table and the status line follow the fields without an
    // Apply button.
    for (QLineEdit* pField : {m_pUser, m_pSince, m_pUntil, m_pDownload})
        connect(pField, &QLineEdit::textChanged, this, &CAuditTrailDlg::Refill);
    connect(m_pKind, &QComboBox::currentTextChanged, this, &CAuditTrailDlg::Refill);
    connect(pReview, &QPushButton::clicked, this, [this] {
        // The refusal comes before the filter is looked at: a user who may not review is told so,
        // whatever the fields hold.
        if (!m_strNoReview.isEmpty())
            return Tell(m_strNoReview, true);
        CEventFilter filter;
        QString strWhy;
        if (!Filter(filter, strWhy))
            return Tell(strWhy, true);
        // Carries the filter, not the rows; the receiver has to apply it to the events itself.
        emit reviewRequested(filter);
    });
    connect(pCsv, &QPushButton::clicked, this, &CAuditTrailDlg::ExportCsv);
    connect(pPdf, &QPushButton::clicked, this, &CAuditTrailDlg::ExportPdf);
    connect(pClose, &QPushButton::clicked, this, &QDialog::accept);
}

// May be called again with a newer trail: the filter fields keep their texts, and the kind chosen
// is restored if it still occurs.
void CAuditTrailDlg::SetTrail(const std::vector<CEventRow>& events,
                              const std::vector<CSignatureRow>& reviews) {
    m_events = events;
    const QString strKind = m_pKind->currentText();
    // A set, so each kind is listed once and in sorted order.
    std::set<std::string> kinds;
    for (const CEventRow& event : events)
        kinds.insert(event.strKind);
    // Clearing and refilling the list would emit currentTextChanged and run Refill on a half-built
    // list. The blocker holds until the method returns, which is why Refill is called by hand at
    // the end.
    const QSignalBlocker blocker(m_pKind);
    m_pKind->clear();
    m_pKind->addItem(QString::fromLatin1(ANY_KIND));
    for (const std::string& strOne : kinds)
        m_pKind->addItem(QString::fromStdString(strOne));
    // findText gives -1 for a kind that the new events no longer have; max turns that into 0, the
    // "(any)" entry.
    m_pKind->setCurrentIndex(std::max(0, m_pKind->findText(strKind)));
    QString strReviews;
    // Signatures on other subjects are passed over. One with strForged set shows only the user id
    // it claims and the reason, never a name, a meaning or the events covered, so it can't be read
    // as a valid review. Each entry begins with its own line break, which puts the first one below
    // "Reviews:".
    for (const CSignatureRow& review : reviews)
        if (review.strSubject == SIGNED_AUDIT_TRAIL && !review.strForged.empty())
            strReviews += QStringLiteral(
                              "\nFORGED: a review that claims the user id %1, and is "
                              "none: %2")
                              .arg(QString::fromStdString(review.strUserId),
                                   QString::fromStdString(review.strForged));
        else if (review.strSubject == SIGNED_AUDIT_TRAIL)
            strReviews += QStringLiteral("\n%1 by %2 (%3), %4: %5")
                              .arg(QString::fromStdString(review.strMeaning),
                                   QString::fromStdString(review.strFullName),
                                   QString::fromStdString(review.strUserId),
                                   QString::fromStdString(LocalTextWithZone(review.strAt)),
                                   ReviewedWhat(review.strContent));
    m_pReviews->setText(strReviews.isEmpty() ? QStringLiteral("Reviews: none yet.")
                                             : QStringLiteral("Reviews:") + strReviews);
    Refill();
}

// Stops at the first wrong field. When it returns false, filter may be partly filled and must not
// be used; strWhy is set only then.
bool CAuditTrailDlg::Filter(CEventFilter& filter, QString& strWhy) const {
    // Starts afresh, so that a condition left in the caller's filter can't survive a field that is
    // now empty.
    filter = CEventFilter{};
    filter.strUser = m_pUser->text().trimmed().toStdString();
    if (m_pKind->currentText() != QLatin1String(ANY_KIND))
        filter.strKind = m_pKind->currentText().toStdString();
    const std::string strSince = m_pSince->text().trimmed().toStdString();
    const std::string strUntil = m_pUntil->text().trimmed().toStdString();
    if (!strSince.empty() && !LocalDayUtc(strSince, filter.strSinceUtc)) {
        strWhy = QStringLiteral("From wants a date such as 2026-11-30.");
        return false;
    }
    // The 1 moves the bound on by a day: the filter's end is exclusive, while the To field
    // includes its day. From and To both 2026-11-30 therefore cover that one day.
    if (!strUntil.empty() && !LocalDayUtc(strUntil, filter.strBeforeUtc, 1)) {
        strWhy = QStringLiteral("To wants a date such as 2026-12-31.");
        return false;
    }
    // Checked only when both ends are given, as an empty one leaves that side open. The bounds are
    // compared as text, which works as long as both have the same format with the largest unit
    // first.
    if (!filter.strSinceUtc.empty() && !filter.strBeforeUtc.empty() &&
        filter.strBeforeUtc <= filter.strSinceUtc) {
        strWhy = QStringLiteral("To is before From.");
        return false;
    }
    const QString strDownload = m_pDownload->text().trimmed();
    // Starts as true because an empty field never reaches toLongLong. "12a" sets it to false; "-3"
    // parses and is caught by the sign check. An empty field gives 0, which means any download,
    // and so does a typed 0.
    bool bNumber = true;
    filter.nDownloadId = strDownload.isEmpty() ? 0 : strDownload.toLongLong(&bNumber);
    if (!bNumber || filter.nDownloadId < 0) {
        strWhy = QStringLiteral("Download wants a download's number.");
        return false;
    }
    return true;
}

// Rebuilds the table from m_events rather than hiding rows, so the table holds exactly the rows
// shown; ExportPdf depends on that.
void CAuditTrailDlg::Refill() {
    CEventFilter filter;
    QString strWhy;
    const bool bValid = Filter(filter, strWhy);
    // Emptied before the filter's result is looked at: a wrong field then leaves no rows, instead
    // of rows from an earlier filter under an error message.
    m_pTable->setRowCount(0);
    if (!bValid)
        return Tell(strWhy, true);
    int nRow = 0;
    for (const CEventRow& event : m_events) {
        if (!EventMatches(filter, event))
            continue;
        m_pTable->insertRow(nRow);
        // With a user id the cell reads "id (user@host)"; an event recorded without one shows
        // "user@host" alone.
        const QString strUser = QString::fromStdString(
            event.strUserId.empty()
                ? event.strUser + "@" + event.strHost
                : event.strUserId + " (" + event.strUser + "@" + event.strHost + ")");
        const QStringList cells = {
            QString::number(event.nId),
            QString::fromStdString(LocalText(event.strAt)),
            strUser,
            QString::fromStdString(event.strKind),
            event.nDownloadId != 0 ? QString::number(event.nDownloadId) : QStringLiteral("-"),
            QString::fromStdString(event.strDetails)};
        // Every cell gets an item, even an empty one, and the table owns it. ExportPdf reads the
        // items without testing for null.
        for (int nColumn = 0; nColumn < cells.size(); ++nColumn)
            m_pTable->setItem(nRow, nColumn, new QTableWidgetItem(cells[nColumn]));
        ++nRow;
    }
    m_pTable->resizeColumnsToContents();
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    Tell(QStringLiteral("%1 of %2 events shown.").arg(nRow).arg(m_events.size()), false);
}

// An empty style sheet takes the red of an earlier problem away again.
void CAuditTrailDlg::Tell(const QString& strText, bool bProblem) {
    m_pStatus->setText(strText);
    m_pStatus->setStyleSheet(bProblem ? QStringLiteral("color: #a00000") : QString());
}

QString CAuditTrailDlg::ExportPath(CEventFilter& filter, const QString& strName,
                                   const QString& strTypes) {
    // Starts as the refusal: if there is one, Filter isn't run and the refusal is what gets told.
    // Otherwise Filter fills in the reason when a field is wrong. A cancelled file dialog returns
    // an empty path with nothing told, so callers just stop on an empty path.
    QString strWhy = m_strNoExport;
    if (strWhy.isEmpty() && Filter(filter, strWhy)) {
        const QString strPath = QDir::toNativeSeparators(QFileDialog::getSaveFileName(
            this, QStringLiteral("Export the Audit Trail"),
            QDir(StartFolder(CFileKind::AuditTrail)).filePath(strName), strTypes));
        RememberFolder(CFileKind::AuditTrail, strPath);
        return strPath;
    }
    Tell(strWhy, true);
    return QString();
}

void CAuditTrailDlg::ExportCsv() {
    CEventFilter filter;
    const QString strPath =
        ExportPath(filter, QStringLiteral("audit-trail.csv"), QStringLiteral("CSV files (*.csv)"));
    if (strPath.isEmpty())
        return;
    // Made from the events and the filter, not from the table's cells as the PDF is.
    const std::string strCsv = EventsCsv(filter, m_events);
    QSaveFile file(strPath);  // written whole, or the earlier file stays
    // The order matters: open, write, then commit, which puts the new file in place of the old. A
    // short write counts as a failure, and leaving without a commit discards what was written.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(strCsv.data(), static_cast<qint64>(strCsv.size())) !=
            static_cast<qint64>(strCsv.size()) ||
        !file.commit())
        return Tell(QStringLiteral("Failed to save the audit trail! %1").arg(file.errorString()),
                    true);
    Tell(QStringLiteral("Saved the events shown to %1.").arg(strPath), false);
    // Emitted only after the commit, so a failed or cancelled export is never reported as made.
    emit exported(QStringLiteral("the audit trail as CSV to ") + strPath);
}

// Prints the table as it stands on the screen. The filter is fetched only because ExportPath
// checks it; the rows come from the table, which Refill keeps in step with the fields.
void CAuditTrailDlg::ExportPdf() {
    CEventFilter filter;
    const QString strPath =
        ExportPath(filter, QStringLiteral("audit-trail.pdf"), QStringLiteral("PDF files (*.pdf)"));
    if (strPath.isEmpty())
        return;
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
        return Tell(QStringLiteral("Failed to save the audit trail! %1").arg(file.errorString()),
                    true);
    {
        // The writer lives in a block of its own so that it is finished and gone before the file
        // is committed.
        QPdfWriter pdf(&file);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
        // Set with the page size and margins before painting, as the painting code measures in the
        // device's dots: A4 landscape less 12 mm a side is 273 by 186 mm, about 3224 by 2197 dots
        // at 300 dpi.
        pdf.setResolution(300);
        pdf.setTitle(QStringLiteral("Audit trail"));
        CAuditTrailPrint print;
        print.strTitle = QStringLiteral("Audit trail of the archive");
        print.strPrinted = QString::fromStdString(LocalTextWithZone(UtcNow()));
        // The fields are printed as typed, with words for the empty ones, so the paper states
        // which events it covers. section(' ', 2) drops the first two words of the time, and what
        // follows them is printed as the zone.
        print.header
            << QStringLiteral("Filter: user %1, kind %2, from %3, to %4, download %5")
                   .arg(m_pUser->text().isEmpty() ? QStringLiteral("any") : m_pUser->text(),
                        m_pKind->currentText(),
                        m_pSince->text().isEmpty() ? QStringLiteral("the start") : m_pSince->text(),
                        m_pUntil->text().isEmpty() ? QStringLiteral("today") : m_pUntil->text(),
                        m_pDownload->text().isEmpty() ? QStringLiteral("any") : m_pDownload->text())
            << QStringLiteral("Times are local (%1).")
                   .arg(QString::fromStdString(LocalTextWithZone(UtcNow())).section(' ', 2))
            << m_pReviews->text();
        for (int nColumn = 0; nColumn < m_pTable->columnCount(); ++nColumn)
            print.columns << m_pTable->horizontalHeaderItem(nColumn)->text();
        for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow) {
            QStringList cells;
            for (int nColumn = 0; nColumn < m_pTable->columnCount(); ++nColumn)
                cells << m_pTable->item(nRow, nColumn)->text();
            print.rows.push_back(cells);
        }
        PaintAuditTrail(pdf, print);
    }
    // QSaveFile remembers a write that failed while the PDF was being painted, and commit then
    // returns false, so this one check covers the painting too.
    if (!file.commit())
        return Tell(QStringLiteral("Failed to save the audit trail! %1").arg(file.errorString()),
                    true);
    Tell(QStringLiteral("Saved the events shown to %1.").arg(strPath), false);
    emit exported(QStringLiteral("the audit trail as PDF to ") + strPath);
}
