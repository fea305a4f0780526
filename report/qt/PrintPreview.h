// VexloSoft — the print preview of every window (the report, the Data Graph, the trend report).
// Its own print button prints as File > Print does; a PDF it writes (Export to PDF where there
// is no printer, or a printer that prints to a file) is drawn in memory on the printer's page
// and written whole by the safe writer, never by Qt's writer straight over an earlier file.
#pragma once

#include <QPrinter>
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QWidget;

struct CPreviewPrint {
    bool bPrinted = false;  // the print button printed, or wrote its PDF whole
    QString strWhere;       // "on the printer NAME" or "as PDF to PATH"
    QString strError;       // the PDF that could not be written (nothing was put in place)
};

// Shows the preview of what paint draws on a page device (the printer, or the PDF in memory),
// with strObjectName (and strTitle, when given), until the user closes it or prints from it. A
// PDF is proposed as strFileName in the folder where the last PDF went (StartFolder).
CPreviewPrint RunPrintPreview(QPrinter& printer, QWidget* pParent, const QString& strObjectName,
                              const QString& strTitle, const QString& strFileName,
                              const std::function<void(QPagedPaintDevice&)>& paint);
