// VexloSoft — the print preview and what its print button prints.
#include "report/qt/PrintPreview.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QPrintPreviewDialog>

#include "device/AtomicFile.h"
#include "gui/StartFolder.h"

namespace {

// The preview draws on the printer through a picture engine of its own; the print button, on
// the printer's engine.
bool DrawsThePreview(QPrinter& printer) {
    const QPaintEngine* pEngine = printer.paintEngine();
    return pEngine != nullptr && pEngine->type() == QPaintEngine::Picture;
}

// The PDF drawn in memory on the printer's page, then written whole over strTarget.
void WritePdf(const QPrinter& printer, const QString& strTarget,
              const std::function<void(QPagedPaintDevice&)>& paint, CPreviewPrint& outcome) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        writer.setTitle(printer.docName());
        writer.setCreator(printer.creator());
        paint(writer);
    }
    std::string strError;
    if (bytes.isEmpty()) {
        outcome.strError = QStringLiteral("the PDF document came out empty");
    } else if (!WriteFileAtomically(strTarget.toUtf8().toStdString(), bytes.toStdString(),
                                    strError)) {
        outcome.strError = QString::fromStdString(strError);
    } else {
        outcome.bPrinted = true;
        RememberFolder(CFileKind::Pdf, strTarget);
        outcome.strWhere = QStringLiteral("as PDF to ") +
                           QDir::toNativeSeparators(QFileInfo(strTarget).absoluteFilePath());
    }
}

}  // namespace

CPreviewPrint RunPrintPreview(QPrinter& printer, QWidget* pParent, const QString& strObjectName,
                              const QString& strTitle, const QString& strFileName,
                              const std::function<void(QPagedPaintDevice&)>& paint) {
    CPreviewPrint outcome;
    // The file that the print button proposes (Export to PDF, a printer that prints to a
    // file): in the folder of the last PDF, never the working folder (on Windows the
    // program's own). It stays proposed afterwards: an empty name would turn the printer to the
    // system's native format, which on a machine without a printer prints nowhere.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        printer.setOutputFileName(QDir(StartFolder(CFileKind::Pdf)).filePath(strFileName));
    QPrintPreviewDialog preview(&printer, pParent);
    preview.setObjectName(strObjectName);
    if (!strTitle.isEmpty())
        preview.setWindowTitle(strTitle);
    QObject::connect(
        &preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* pPrinter) {
            if (DrawsThePreview(*pPrinter)) {
                paint(*pPrinter);
                return;
            }
            const QString strTarget = pPrinter->outputFileName();
            if (pPrinter->outputFormat() == QPrinter::PdfFormat && !strTarget.isEmpty()) {
                WritePdf(*pPrinter, strTarget, paint, outcome);
                return;
            }
            paint(*pPrinter);
            outcome.bPrinted = true;
            outcome.strWhere = QStringLiteral("on the printer ") + pPrinter->printerName();
        });
    preview.exec();
    return outcome;
}
