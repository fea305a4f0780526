// VexloSoft — View > Review Queue...: what awaits the user logged in, oldest first: each
// download, signed verdict and stretch of the audit trail, where it stands and what it needs,
// and why it stands below what its signatures claim. Filtered by room and period; opening an
// entry opens its download at its record (a verdict at the run's last record), or the audit
// trail.
#pragma once

#include <QDialog>
#include <vector>

#include "access/ReviewQueue.h"

class QLabel;
class QLineEdit;
class QTreeWidget;

class CReviewQueueDlg : public QDialog {
    Q_OBJECT
public:
    explicit CReviewQueueDlg(QWidget* pParent = nullptr);

    // The queue as read, and whose it is ("ann (reviewer)").
    void SetQueue(const std::vector<CReviewItem>& queue, const QString& strWhose);
    // The filter as the fields state it; false, with the reason, when a date is wrong.
    bool Filter(CReviewFilter& filter, QString& strWhy) const;
    const std::vector<CReviewItem>& Queue() const { return m_queue; }

signals:
    // Show: the queue to be read again with the fields' filter.
    void readRequested();
    // An entry opened: its download at record nSlot (from 0), or the audit trail (nDownloadId 0).
    void openRequested(qint64 nDownloadId, int nSlot);
    // Batch Record...: the record of the batch named to be previewed, printed or saved as PDF.
    void batchRecordRequested(const QString& strBatch);

private:
    void OpenCurrent();

    std::vector<CReviewItem> m_queue;
    QLineEdit* m_pRoom;
    QLineEdit* m_pSince;
    QLineEdit* m_pUntil;
    QLineEdit* m_pBatch;
    QLabel* m_pWhose;
    QTreeWidget* m_pItems;
};
