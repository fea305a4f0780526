// VexloSoft — the audit trail on paper: a title and the filter on the first page, then the
// events as a table whose column headings start every page, each row kept on one page, and at
// every page's foot the print time with its zone and "Page x of y".
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QPagedPaintDevice;

struct CAuditTrailPrint {
    QString strTitle;     // "Audit trail of the archive ..."
    QString strPrinted;   // "2027-01-03 18:50:00 +01:00"
    QStringList header;   // the lines above the table (the filter, the reviews)
    QStringList columns;  // the headings
    std::vector<QStringList> rows;
};

// Paints print on device, page after page; the number of pages.
int PaintAuditTrail(QPagedPaintDevice& device, const CAuditTrailPrint& print);
