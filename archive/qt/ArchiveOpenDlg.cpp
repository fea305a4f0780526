// VexloSoft — File > Open: the archived downloads.
#include "archive/qt/ArchiveOpenDlg.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <memory>
#include <set>
#include <vector>

#include "archive/Archive.h"
#include "archive/EraseEvents.h"
#include "gui/DialogUnits.h"
#include "gui/GuiThread.h"
#include "gui/HelpWindow.h"
#include "gui/ScreenFit.h"
#include "gui/StartFolder.h"
#include "session/ArchiveSession.h"
#include "session/DumpImport.h"
#include "store/ArchiveUri.h"

namespace {

// An archived UTC time in the local time zone.
QString LocalText(const std::string& strUtc) {
    // The trailing Z makes Qt read the text as UTC: "2024-05-01T10:00:00Z" shows as 12:00:00 where
    // local time is two hours ahead. A text that does not parse is shown as it stands.
    const QDateTime at = QDateTime::fromString(QString::fromStdString(strUtc), Qt::ISODate);
    return at.isValid() ? at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                        : QString::fromStdString(strUtc);
}

// Pads with zeros to seven digits, so 12345 becomes 0012345; a longer number is not cut.
QString Serial(std::int64_t nSerial) {
    return QStringLiteral("%1").arg(nSerial, 7, 10, QLatin1Char('0'));
}

// The outcome, with what the download is besides: the backup before an erase, or the dump that
// an import came from.
QString OutcomeText(const CDownloadRow& row, bool bBackup) {
    QString strText = QString::fromStdString(row.strOutcome);
    if (bBackup)
        strText += QStringLiteral(", backup before an erase");
    // Only the file's name is shown, not its folder: "file:/data/a.raw" adds " from a.raw". A URI
    // shorter than the prefix simply does not match.
    const std::string strFile = "file:";
    if (row.strDeviceUri.compare(0, strFile.size(), strFile) == 0)
        strText +=
            QStringLiteral(" from ") +
            QFileInfo(QString::fromStdString(row.strDeviceUri.substr(strFile.size()))).fileName();
    return strText;
}

}  // namespace

// Builds the widgets, connects them and fills the list once. From then on each filter change runs
// Refill, which reads the archive anew; OnOpen leaves the choice in m_nChosen and m_strChosenTitle
// and accepts the dialog; OnImport may add a download and then refills the list.
CArchiveOpenDlg::CArchiveOpenDlg(std::shared_ptr<CArchiveSession> pArchive, QWidget* pParent)
    : QDialog(pParent), m_pArchive(std::move(pArchive)) {
    setWindowFlags(DIALOG_FRAME | Qt::WindowMaximizeButtonHint);  // a list that may grow
    setObjectName(QStringLiteral("ArchiveOpen"));
    SetHelpSection(this, HELP_ARCHIVE);
    setWindowTitle(QStringLiteral("Open an Archived Download"));
    auto* pLayout = new QVBoxLayout(this);
    // An archive's URI may hold a database password, so it is masked before it is shown as
    // selectable text.
    auto* pWhere = new QLabel(
        QStringLiteral("Archive: ") + QString::fromStdString(MaskPasswords(m_pArchive->Uri())),
        this);
    pWhere->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pLayout->addWidget(pWhere);

    auto* pFilter = new QHBoxLayout;
    pFilter->addWidget(new QLabel(QStringLiteral("Counter:"), this));
    m_pCounter = new QLineEdit(this);
    m_pCounter->setObjectName(QStringLiteral("CounterFilter"));
    m_pCounter->setPlaceholderText(QStringLiteral("every counter (the first digits suffice)"));
    // Digits only, or nothing, because Refill compares the text with the beginning of the serial
    // number.
    m_pCounter->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,8}")), m_pCounter));
    m_pCounter->setMinimumWidth(
        m_pCounter->fontMetrics().horizontalAdvance(m_pCounter->placeholderText()) +
        m_pCounter->fontMetrics().averageCharWidth() * 4);
    pFilter->addWidget(m_pCounter);
    auto* pSinceOn = new QCheckBox(QStringLiteral("Downloaded since:"), this);
    pSinceOn->setObjectName(QStringLiteral("SinceFilterOn"));
    pFilter->addWidget(pSinceOn);
    m_pSince = new QDateEdit(QDate::currentDate().addMonths(-1), this);
    m_pSince->setObjectName(QStringLiteral("SinceFilter"));
    m_pSince->setCalendarPopup(true);
    m_pSince->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Whether the date counts is told by its enabled state, which Refill reads; the check box
    // starts off, so this must start disabled too.
    m_pSince->setEnabled(false);
    pFilter->addWidget(m_pSince);
    pFilter->addStretch(1);
    pLayout->addLayout(pFilter);

    m_pTable = new QTableWidget(0, 7, this);
    m_pTable->setObjectName(QStringLiteral("Downloads"));
    m_pTable->setHorizontalHeaderLabels({QStringLiteral("Download"), QStringLiteral("Downloaded"),
                                         QStringLiteral("Counter"), QStringLiteral("Records"),
                                         QStringLiteral("Outcome"), QStringLiteral("First Sample"),
                                         QStringLiteral("Last Sample")});
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->verticalHeader()->hide();
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    pLayout->addWidget(m_pTable, 1);
    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("ArchiveStatus"));
    m_pStatus->setWordWrap(true);
    pLayout->addWidget(m_pStatus);

    auto* pButtons = new QHBoxLayout;
    auto* pImport = new QPushButton(QStringLiteral("Import Raw Dump..."), this);
    pImport->setObjectName(QStringLiteral("ImportDump"));
    pButtons->addWidget(pImport);
    pButtons->addStretch(1);
    m_pOpen = new QPushButton(QStringLiteral("Open"), this);
    m_pOpen->setObjectName(QStringLiteral("OpenDownload"));
    m_pOpen->setDefault(true);
    auto* pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    pButtons->addWidget(m_pOpen);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);

    // Connected only now, after the starting values are set, so that no change made while building
    // runs Refill before the table, status and button exist.
    connect(m_pCounter, &QLineEdit::textChanged, this, &CArchiveOpenDlg::Refill);
    // The date must be enabled or disabled before Refill, which takes that state as the filter
    // being on or off.
    connect(pSinceOn, &QCheckBox::toggled, this, [this](bool bOn) {
        m_pSince->setEnabled(bOn);
        Refill();
    });
    connect(m_pSince, &QDateEdit::dateChanged, this, &CArchiveOpenDlg::Refill);
    connect(m_pTable, &QTableWidget::itemSelectionChanged, this,
            [this] { m_pOpen->setEnabled(!m_pTable->selectedItems().isEmpty()); });
    // OnOpen works from the selection, not from the cell clicked, so the button and the double
    // click share it.
    connect(m_pTable, &QTableWidget::cellDoubleClicked, this, &CArchiveOpenDlg::OnOpen);
    connect(m_pOpen, &QPushButton::clicked, this, &CArchiveOpenDlg::OnOpen);
    connect(pImport, &QPushButton::clicked, this, &CArchiveOpenDlg::OnImport);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(SizeWithinScreen(this, QSize(860, 420)));
    Refill();
}

// Empties the table and disables Open first, so that each early return leaves nothing to open and
// the reason in the status line. The date is filtered by the archive, the counter's digits here.
void CArchiveOpenDlg::Refill() {
    m_pTable->setRowCount(0);
    m_pOpen->setEnabled(false);
    std::string strError;
    std::unique_ptr<CArchive> pArchive = m_pArchive->Connection(strError);
    if (!pArchive) {
        // Without an archive in use the plain notice is shown; the connection's error is shown
        // only when there is an archive that failed to open.
        m_pStatus->setText(QString::fromStdString(
            m_pArchive->HasArchive() ? strError : "No archive is in use (none)."));
        return;
    }
    // The counter's first digits, as shown (with its leading zeros) or as a number.
    const QString strCounter = m_pCounter->text();
    CDownloadFilter filter;
    // The chosen day starts at local midnight, while the archive keeps UTC: 2024-05-01 in a zone
    // two hours ahead becomes "2024-04-30T22:00:00Z".
    if (m_pSince->isEnabled())
        filter.strSinceUtc = QDateTime(m_pSince->date(), QTime(0, 0))
                                 .toUTC()
                                 .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"))
                                 .toStdString();
    std::vector<CDownloadRow> listed;
    std::vector<CEventRow> events;
    if (!pArchive->ListDownloads(filter, listed, strError) ||
        !pArchive->Events(0, events, strError)) {
        m_pStatus->setText(QString::fromStdString(strError));
        return;
    }
    std::vector<CDownloadRow> rows;
    for (const CDownloadRow& row : listed) {
        // Serial 12345 is found by "0012" as well as by "123". An empty filter is the start of any
        // text, so it keeps every row.
        if (Serial(row.nCounterSerial).startsWith(strCounter) ||
            QString::number(row.nCounterSerial).startsWith(strCounter))
            rows.push_back(row);
    }
    // The backups that an erase was begun after.
    std::set<std::int64_t> backups;
    // Collected once as a set, so that each row below needs only a lookup by its download number.
    for (const CEventRow& event : events) {
        if (event.strKind == EVENT_ERASE_BEGUN && event.nDownloadId != 0)
            backups.insert(event.nDownloadId);
    }
    m_pTable->setRowCount(static_cast<int>(rows.size()));
    for (int nRow = 0; nRow < static_cast<int>(rows.size()); ++nRow) {
        const CDownloadRow& row = rows[static_cast<std::size_t>(nRow)];
        // In the order of the header labels. OnOpen reads the number, the time and the serial from
        // columns 0, 1 and 2, so moving a column means changing it there too.
        const QStringList cells = {
            QString::number(row.nId),
            LocalText(row.strStartedAt),
            Serial(row.nCounterSerial),
            QStringLiteral("%1 of %2").arg(row.nReceivedCount).arg(row.nReportedCount),
            OutcomeText(row, backups.count(row.nId) > 0),
            QString::fromStdString(row.strFirstSampledAt),
            QString::fromStdString(row.strLastSampledAt)};
        for (int nColumn = 0; nColumn < cells.size(); ++nColumn) {
            auto* pItem = new QTableWidgetItem(cells[nColumn]);
            // The number travels as data beside the text, so OnOpen need not parse what is
            // displayed.
            pItem->setData(Qt::UserRole, QVariant::fromValue<qint64>(row.nId));
            // The table takes ownership of the item, and setRowCount(0) in the next Refill deletes
            // it.
            m_pTable->setItem(nRow, nColumn, pItem);
        }
    }
    FitColumns();
    m_pStatus->setText(rows.empty() ? QStringLiteral("No download matches.")
                                    : QStringLiteral("%1 downloads.").arg(rows.size()));
    // Selecting a row also enables Open again, through itemSelectionChanged.
    if (!rows.empty())
        m_pTable->selectRow(0);
}

void CArchiveOpenDlg::FitColumns() {
    // As wide as their texts, and together as wide as the table: what is left over is shared.
    m_pTable->resizeColumnsToContents();
    QHeaderView* pHeader = m_pTable->horizontalHeader();
    const int nColumns = pHeader->count();
    int nWidth = 0;
    for (int n = 0; n < nColumns; ++n)
        nWidth += pHeader->sectionSize(n);
    // When the texts need the whole width or more, the columns stay as wide as their texts and the
    // table scrolls.
    const int nSpare = m_pTable->viewport()->width() - nWidth;
    if (nSpare <= 0 || nColumns == 0)
        return;
    // The last column is left out because it stretches by itself and takes its share with the
    // rounding. With 75 pixels spare and 7 columns, the first six gain 10 each and the last gets
    // the other 15.
    for (int n = 0; n < nColumns - 1; ++n)
        pHeader->resizeSection(n, pHeader->sectionSize(n) + nSpare / nColumns);
}

// FitColumns starts from the texts' widths each time, so repeated resizing does not add up; widths
// the user dragged are lost with it.
void CArchiveOpenDlg::resizeEvent(QResizeEvent* pEvent) {
    QDialog::resizeEvent(pEvent);
    FitColumns();
}

void CArchiveOpenDlg::OnOpen() {
    const QList<QTableWidgetItem*> selected = m_pTable->selectedItems();
    if (selected.isEmpty())
        return;
    // Whole rows are selected, one at a time, so any selected cell gives the row.
    const int nRow = selected.front()->row();
    m_nChosen = m_pTable->item(nRow, 0)->data(Qt::UserRole).toLongLong();
    // Reads, for example, "Download 12 of counter 0012345, 2024-05-01 12:00:00", with the time
    // already local as in the table.
    m_strChosenTitle = QStringLiteral("Download %1 of counter %2, %3")
                           .arg(m_nChosen)
                           .arg(m_pTable->item(nRow, 2)->text(), m_pTable->item(nRow, 1)->text());
    accept();
}

void CArchiveOpenDlg::OnImport() {
    QFileDialog dialog(this, QStringLiteral("Import a Raw Dump"), StartFolder(CFileKind::Dump),
                       QStringLiteral("Raw dumps (*.raw);;All files (*)"));
    dialog.setObjectName(QStringLiteral("ImportFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const std::string strPath = dialog.selectedFiles().front().toStdString();
    // Remembered as soon as a file is chosen, whether or not the import then succeeds.
    RememberFolder(CFileKind::Dump, dialog.selectedFiles().front());
    std::string strError;
    std::unique_ptr<CArchive> pArchive = m_pArchive->Connection(strError);
    if (!pArchive) {
        m_pStatus->setText(QStringLiteral("The dump was not imported: ") +
                           QString::fromStdString(strError));
        return;
    }
    // A dump that cannot be a counter's is kept only when the user says so after seeing what
    // was found: a download is never deleted, so Enter keeps nothing.
    const CImportOutcome imported = ImportRawDump(
        *pArchive, strPath, strPath, std::string("VexloSoft ") + VEXLO_VERSION,
        [](const std::string& strFound) {
            return ShowMessageBox(QStringLiteral("This dump does not look like a counter's: ") +
                                      QString::fromStdString(strFound) +
                                      QStringLiteral(".\nKeep it in the archive anyway?"),
                                  MB_OKCANCEL_EXCLAMATION | MB_DEFBUTTON2) != IDCANCEL;
        });
    // Must come before the texts below: Refill writes its own count or error into the status line
    // and would overwrite the import's result.
    Refill();
    switch (imported.result) {
        case CImportResult::Imported:
            m_pStatus->setText(QStringLiteral("Imported %1 records as download %2.")
                                   .arg(imported.nRecords)
                                   .arg(imported.nDownloadId));
            // Shown once the download is kept and listed, so the notice informs and offers no
            // choice.
            if (!imported.strNotice.empty())
                ShowMessageBox(QString::fromStdString(imported.strNotice) + QStringLiteral("."),
                               MB_OK_EXCLAMATION);
            break;
        // Told apart from a failure, so that the status says the import was cancelled and still
        // gives the text that came with it.
        case CImportResult::NotKept:
            m_pStatus->setText(QStringLiteral("The dump was not imported: cancelled: ") +
                               QString::fromStdString(imported.strText));
            break;
        default:
            m_pStatus->setText(QStringLiteral("The dump was not imported: ") +
                               QString::fromStdString(imported.strText));
            break;
    }
}
