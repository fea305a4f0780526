// VexloSoft — View > Audit Trail: the archive's events, filtered by user, kind, period and
// download; the reviews signed so far; Mark Reviewed... (a reviewer's signature on the events
// shown) and the events shown exported as CSV or PDF, each file written whole or not at all.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <vector>

#include "access/AuditFilter.h"
#include "access/Signatures.h"
#include "archive/Archive.h"

class CAuditTrailDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAuditTrailDlg(QWidget* pParent = nullptr);

    // The events and the reviews signed (the audit trail's signatures), as read now.
    void SetTrail(const std::vector<CEventRow>& events, const std::vector<CSignatureRow>& reviews);
    // The filter as the fields state it; false, with the reason, when a field is wrong.
    bool Filter(CEventFilter& filter, QString& strWhy) const;
    // The events that the filter shows.
    const std::vector<CEventRow>& Events() const { return m_events; }
    // Why the user may not mark the events reviewed, or export them (empty: may): told when the
    // button is pressed, before a password is asked or a file written.
    void SetRefusals(const QString& strReview, const QString& strExport) {
        m_strNoReview = strReview;
        m_strNoExport = strExport;
    }

signals:
    // Mark Reviewed... with a valid filter: the events shown are to be signed as Reviewed.
    void reviewRequested(const CEventFilter& filter);
    // A file written: what, for the audit trail ("the audit trail as CSV to PATH").
    void exported(const QString& strWhat);

private:
    QString m_strNoReview, m_strNoExport;
    void Refill();
    // Where to export the events that filter shows, asked of the user; empty, with why told,
    // when the user may not export or the filter is wrong, or when the user cancels.
    QString ExportPath(CEventFilter& filter, const QString& strName, const QString& strTypes);
    void ExportCsv();
    void ExportPdf();
    void Tell(const QString& strText, bool bProblem);

    std::vector<CEventRow> m_events;
    QLineEdit* m_pUser;
    QComboBox* m_pKind;
    QLineEdit* m_pSince;
    QLineEdit* m_pUntil;
    QLineEdit* m_pDownload;
    QTableWidget* m_pTable;
    QLabel* m_pReviews;
    QLabel* m_pStatus;
};
