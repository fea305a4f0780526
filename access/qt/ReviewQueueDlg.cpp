// VexloSoft — View > Review Queue...
#include "access/qt/ReviewQueueDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "access/AuditFilter.h"
#include "device/TextFormat.h"
#include "device/UtcTime.h"
#include "gui/HelpWindow.h"
#include "gui/ScreenFit.h"

namespace {

// The columns from left to right; the header labels and each row's texts are listed in this same
// order. QUEUE_COLUMNS comes last and so equals their number, 5.
enum CQueueColumn { SINCE, WHAT, ROOMS, STAGE, NEEDS, QUEUE_COLUMNS };
// The data role under which a row keeps its entry's index in m_queue.
constexpr int INDEX_ROLE = Qt::UserRole;

// The length is passed along, so the conversion does not depend on a terminating zero.
QString FromUtf8(const std::string& strText) {
    return QString::fromUtf8(strText.data(), static_cast<int>(strText.size()));
}

}  // namespace

// The dialog does not read the queue itself. It emits readRequested, its owner can fetch the
// fields with Filter(), and SetQueue() brings in the result.
CReviewQueueDlg::CReviewQueueDlg(QWidget* pParent) : QDialog(pParent) {
    setObjectName(QStringLiteral("ReviewQueueDialog"));
    SetHelpSection(this, HELP_USERS);
    setWindowTitle(tr("Review Queue"));
    m_pRoom = new QLineEdit(this);
    m_pRoom->setObjectName(QStringLiteral("QueueRoom"));
    m_pRoom->setPlaceholderText(tr("every room"));
    m_pSince = new QLineEdit(this);
    m_pSince->setObjectName(QStringLiteral("QueueSince"));
    m_pSince->setPlaceholderText(tr("YYYY-MM-DD"));
    m_pUntil = new QLineEdit(this);
    m_pUntil->setObjectName(QStringLiteral("QueueUntil"));
    m_pUntil->setPlaceholderText(tr("YYYY-MM-DD"));
    // The width is measured from a sample date in the dialog's font, with four extra characters
    // for the frame and cursor, so it follows the font size.
    for (QLineEdit* pEdit : {m_pSince, m_pUntil})
        pEdit->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00____")));
    auto* pShow = new QPushButton(tr("S&how"), this);
    pShow->setObjectName(QStringLiteral("QueueShow"));
    m_pWhose = new QLabel(this);
    m_pWhose->setObjectName(QStringLiteral("QueueWhose"));
    m_pWhose->setWordWrap(true);
    m_pItems = new QTreeWidget(this);
    m_pItems->setObjectName(QStringLiteral("QueueItems"));
    m_pItems->setRootIsDecorated(false);
    m_pItems->setColumnCount(QUEUE_COLUMNS);
    m_pItems->setHeaderLabels(
        {tr("Waiting since"), tr("What"), tr("Rooms"), tr("Stage"), tr("Needs")});
    // Without this the last column would take a share of the spare width, which is meant for WHAT
    // alone.
    m_pItems->header()->setStretchLastSection(false);
    m_pItems->header()->setSectionResizeMode(WHAT, QHeaderView::Stretch);
    auto* pOpen = new QPushButton(tr("&Open"), this);
    pOpen->setObjectName(QStringLiteral("QueueOpen"));
    m_pBatch = new QLineEdit(this);
    m_pBatch->setObjectName(QStringLiteral("QueueBatchName"));
    m_pBatch->setPlaceholderText(tr("batch, lot or media fill"));
    auto* pBatch = new QPushButton(tr("Batch &Record..."), this);
    pBatch->setObjectName(QStringLiteral("QueueBatch"));
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Close, this);

    auto* pFilter = new QHBoxLayout;
    pFilter->addWidget(new QLabel(tr("Room:"), this));
    pFilter->addWidget(m_pRoom, 1);
    pFilter->addWidget(new QLabel(tr("ended from"), this));
    pFilter->addWidget(m_pSince);
    pFilter->addWidget(new QLabel(tr("to"), this));
    pFilter->addWidget(m_pUntil);
    pFilter->addWidget(pShow);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(pOpen);
    pRow->addSpacing(20);
    pRow->addWidget(m_pBatch, 1);
    pRow->addWidget(pBatch);
    pRow->addStretch(1);
    pRow->addWidget(pButtons);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pFilter);
    pLayout->addWidget(m_pWhose);
    pLayout->addWidget(m_pItems, 1);
    pLayout->addLayout(pRow);
    resize(SizeWithinScreen(this, QSize(900, 480)));

    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pShow, &QPushButton::clicked, this, &CReviewQueueDlg::readRequested);
    for (QLineEdit* pEdit : {m_pRoom, m_pSince, m_pUntil})
        connect(pEdit, &QLineEdit::returnPressed, this, &CReviewQueueDlg::readRequested);
    connect(pOpen, &QPushButton::clicked, this, &CReviewQueueDlg::OpenCurrent);
    // Shared by the button and by Enter in the batch field. A blank name emits nothing and moves
    // the cursor to the field instead.
    const auto AskBatch = [this] {
        const QString strBatch = m_pBatch->text().trimmed();
        if (strBatch.isEmpty()) {
            m_pBatch->setFocus();
            return;
        }
        emit batchRecordRequested(strBatch);
    };
    connect(pBatch, &QPushButton::clicked, this, AskBatch);
    connect(m_pBatch, &QLineEdit::returnPressed, this, AskBatch);
    // The activated row is not used directly: OpenCurrent() works from the current row, as the
    // Open button does.
    connect(m_pItems, &QTreeWidget::itemActivated, this, [this] { OpenCurrent(); });
}

// The entries are shown in the order given. Nothing is sorted here, so the "oldest first" in the
// text holds only if the caller passes them that way.
void CReviewQueueDlg::SetQueue(const std::vector<CReviewItem>& queue, const QString& strWhose) {
    // The rows below hold indexes into this copy, so the copy and the tree have to be replaced
    // together.
    m_queue = queue;
    m_pWhose->setText(
        queue.empty() ? tr("Nothing awaits %1.").arg(strWhose)
                      : tr("Awaiting %1, oldest first: %2.")
                            .arg(strWhose, FromUtf8(CountText(static_cast<long long>(queue.size()),
                                                              "item", "items"))));
    m_pItems->clear();
    for (std::size_t n = 0; n < queue.size(); ++n) {
        const CReviewItem& item = queue[n];
        // An entry of the audit trail gets an empty stage cell; the other kinds show the text of
        // their stage.
        auto* pItem =
            new QTreeWidgetItem(m_pItems, {FromUtf8(LocalText(item.strSince)),
                                           FromUtf8(item.strWhat), FromUtf8(item.strRooms),
                                           item.kind == CReviewKind::AuditTrail
                                               ? QString()
                                               : QString::fromLatin1(ReviewStageText(item.stage)),
                                           FromUtf8(item.strNeeds)});
        pItem->setData(WHAT, INDEX_ROLE, static_cast<qulonglong>(n));
        // Why it stands below what its signatures claim: under the entry, and as its tip.
        QString strWhy;
        // Each reason becomes a row of its own at the top level, not a child, so a row's number is
        // not its entry's index. If entry 0 has two reasons, it fills rows 0 to 2, all carrying
        // index 0, and entry 1 starts at row 3. Opening a reason therefore opens the entry above
        // it.
        for (const std::string& strLine : item.why) {
            strWhy += (strWhy.isEmpty() ? QString() : QStringLiteral("\n")) + FromUtf8(strLine);
            auto* pWhy = new QTreeWidgetItem(m_pItems, {QString(), FromUtf8(strLine)});
            pWhy->setData(WHAT, INDEX_ROLE, static_cast<qulonglong>(n));
            pWhy->setForeground(WHAT, QColor(0xB0, 0x40, 0x00));
        }
        // With no reasons strWhy is empty, the loop does not run and the row gets no tip.
        for (int nColumn = 0; nColumn < QUEUE_COLUMNS && !strWhy.isEmpty(); ++nColumn)
            pItem->setToolTip(nColumn, strWhy);
    }
    // Done after the rows are in, since the widths come from their contents. WHAT is left out
    // because it stretches.
    for (int nColumn : {SINCE, ROOMS, STAGE, NEEDS})
        m_pItems->resizeColumnToContents(nColumn);
    // The first row is made current so that Open has something to act on at once.
    if (m_pItems->topLevelItemCount() > 0)
        m_pItems->setCurrentItem(m_pItems->topLevelItem(0));
}

bool CReviewQueueDlg::Filter(CReviewFilter& filter, QString& strWhy) const {
    // The caller's filter is reset first and then filled step by step, so after a false return it
    // may be half filled and is not to be used. On success strWhy is left untouched.
    filter = CReviewFilter();
    filter.strRoom = m_pRoom->text().trimmed().toStdString();
    const std::string strSince = m_pSince->text().trimmed().toStdString();
    const std::string strUntil = m_pUntil->text().trimmed().toStdString();
    // A blank date skips its conversion and leaves its bound empty, which also keeps it out of the
    // comparison below. A date that fails to convert ends the call.
    if ((!strSince.empty() && !LocalDayUtc(strSince, filter.strSinceUtc)) ||
        (!strUntil.empty() && !LocalDayUtc(strUntil, filter.strBeforeUtc, 1))) {
        strWhy = tr("The period wants dates, for example from 2026-11-01 to 2026-11-30.");
        return false;
    }
    // The bounds are compared as text, which gives the order in time only while both have the same
    // fixed layout, from year down to second. Equal bounds are refused too, as no time lies
    // between them.
    if (!filter.strSinceUtc.empty() && !filter.strBeforeUtc.empty() &&
        filter.strBeforeUtc <= filter.strSinceUtc) {
        strWhy = tr("The period ends before it begins.");
        return false;
    }
    return true;
}

void CReviewQueueDlg::OpenCurrent() {
    const QTreeWidgetItem* pItem = m_pItems->currentItem();
    // An empty list has no current row, and opening then does nothing.
    if (pItem == nullptr)
        return;
    const auto n = pItem->data(WHAT, INDEX_ROLE).value<qulonglong>();
    // Keeps an index that does not fit the present queue from reading past its end.
    if (n >= m_queue.size())
        return;
    const CReviewItem& item = m_queue[n];
    // An audit trail entry gives (0, 0). For download 12, a verdict whose nLast is 99 gives (12,
    // 99), and any other kind gives (12, 0). The values are passed as copies and item is not used
    // afterwards, so a slot may call SetQueue() while it handles the signal.
    emit openRequested(item.kind == CReviewKind::AuditTrail ? 0 : item.nDownloadId,
                       item.kind == CReviewKind::Verdict ? item.nLast : 0);
}
