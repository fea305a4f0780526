// VexloSoft — the lower pane: the classification report of the current record, rebuilt and
// drawn at every paint.
#include "report/qt/ReportView.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>

#include "gui/GuiThread.h"
#include "report/PrintPages.h"
#include "report/ReportContent.h"
#include "report/ReportTarget.h"
#include "report/qt/PrintPreview.h"
#include "report/qt/ReportPainter.h"
#include "report/qt/ReportPrinter.h"
#include "session/Signing.h"

// Draws the chosen report of the current record and sends the same report to paper, PDF or
// preview. The slots store what to show and ask for a repaint; paintEvent then builds the lines
// into m_table, sets the scroll range from them and draws them shifted by the scroll bars.
// Printing does not reuse those lines: Build packs the current state into a function that is run
// again with the printer's or the PDF's own font metrics. One QPrinter, made at first need, serves
// every job.
CPelkorVexloSoftwareView::CPelkorVexloSoftwareView(QWidget* pParent)
    : QAbstractScrollArea(pParent) {
    setObjectName(QStringLiteral("ReportView"));
    viewport()->setBackgroundRole(QPalette::Base);
    // paintEvent never clears the background itself: Qt fills the viewport before each paint, or
    // the lines drawn earlier would show through.
    viewport()->setAutoFillBackground(true);
}

// Defined here, where QPrinter is a complete type: the header only declares it, and the unique_ptr
// cannot delete it there.
CPelkorVexloSoftwareView::~CPelkorVexloSoftwareView() = default;

void CPelkorVexloSoftwareView::OnInitialUpdate() {
    // Content exactly as large as the viewport gives both bars the range 0 to 0.
    SetScrollSizes(viewport()->width(), viewport()->height());
    m_table.SetLineCount(0);
    m_table.EmptyLines();
}

void CPelkorVexloSoftwareView::ClearReport() {
    m_table.SetLineCount(0);
    // Kept any longer, it could put the number of a past download on a verdict about other
    // records.
    m_pEvidence.reset();
    SetScrollSizes(0, 0);  // no report, no scroll bar left from the last one
    viewport()->update();
}

void CPelkorVexloSoftwareView::SetModelText(const std::string& strModel) {
    m_strModelText = strModel;
    viewport()->update();
}

void CPelkorVexloSoftwareView::SetReportChoice(int nChoice) {
    // The number is cast only after the range check, and one outside it, such as -1, becomes the
    // counter's report. This relies on Counter being the lowest and RunStandard the highest value:
    // a choice added after RunStandard would be turned into Counter until the bound is moved.
    const CReportChoice choice = nChoice >= static_cast<int>(CReportChoice::Counter) &&
                                         nChoice <= static_cast<int>(CReportChoice::RunStandard)
                                     ? static_cast<CReportChoice>(nChoice)
                                     : CReportChoice::Counter;
    // Another report begins at its top, never where the last one was scrolled to.
    if (choice != m_choice)
        ScrollToTop();
    m_choice = choice;
    viewport()->update();
}

void CPelkorVexloSoftwareView::ScrollToTop() {
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void CPelkorVexloSoftwareView::SetEvidence(std::shared_ptr<const CArchivedRecords> pEvidence) {
    m_pEvidence = std::move(pEvidence);
    viewport()->update();
}

void CPelkorVexloSoftwareView::SetCurrentRecord(int nRecord) {
    // Setting the same record again, as a refresh may do, keeps the reader's place.
    if (nRecord != m_nCurRecord)
        ScrollToTop();
    m_nCurRecord = nRecord;
    viewport()->update();
}

void CPelkorVexloSoftwareView::SetReadRunning(bool bRunning) {
    m_bReadRunning = bRunning;
    viewport()->update();
}

// A bar's range is the part that does not fit: content 900 high in a viewport of 600 scrolls from
// 0 to 300, and smaller content gives 0. The single step is a tenth of the viewport, but at least
// 1, so that a tiny pane still scrolls.
void CPelkorVexloSoftwareView::SetScrollSizes(int nWidth, int nHeight) {
    const QSize client = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(nWidth - client.width(), 0));
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setRange(0, std::max(nHeight - client.height(), 0));
    verticalScrollBar()->setPageStep(client.height());
    verticalScrollBar()->setSingleStep(std::max(client.height() / 10, 1));
}

// Measures the lines that m_table holds at the time, so a paint calls it after building. A resize
// calls it with the lines of the last paint, and the next paint corrects the result.
void CPelkorVexloSoftwareView::UpdateScrollExtent() {
    const QFontMetrics metrics(font());
    const int cx = metrics.horizontalAdvance(QLatin1Char('X'));
    const int w = viewport()->width();
    const int h = viewport()->height();
    // As tall and as wide as the lines drawn, in the font they are drawn in, and a little room:
    // the last line and the last column are always reachable (a window that holds the whole
    // report shows no bar; a wide one, where the report is centred, none either).
    const QFont font = ReportFont();
    const QFontMetrics report(font);
    int nWidest = 0, nLowest = 0;
    // These limits on lines and cells are the ones paintEvent draws by; they must change together,
    // or the bars would reach for cells that are not drawn or miss some that are.
    for (int nLine = 0; nLine < m_table.LineCount() && nLine < m_table.Capacity(); ++nLine) {
        const std::vector<CReportCell>& cells = m_table.Line(nLine);
        const std::size_t nCells =
            std::min<std::size_t>(cells.size(), ReportLineTable::CELLS_DRAWN);
        for (std::size_t n = 0; n < nCells; ++n) {
            // A banner is measured in its bold; plain text in the metrics at hand.
            const int nWidth =
                cells[n].style == CCellStyle::Text
                    ? report.horizontalAdvance(QString::fromStdString(cells[n].strText))
                    : DrawnCellWidth(font, cells[n]);
            nWidest = std::max(nWidest, cells[n].x + nWidth);
            nLowest = std::max(nLowest, cells[n].y + report.height());
        }
    }
    // One line height is added below the last line: a lowest edge of 900 with lines of 15 gives
    // 915, so a viewport of 600 scrolls to 315. An empty table keeps the viewport's height.
    const int nHeight = nLowest > 0 ? std::max(h, nLowest + report.height()) : h;
    const int nRoom = 2 * report.averageCharWidth();
    // The largest of three wins: with a viewport of 500, an X of 9 and a widest line of 520 plus
    // 14 of room, that is 500, 549 and 534, so the content is 549 wide and the bar runs to 49.
    const int nWidth = std::max({w, 61 * cx, nWidest > 0 ? nWidest + nRoom : 0});
    SetScrollSizes(nWidth, nHeight);
}

void CPelkorVexloSoftwareView::resizeEvent(QResizeEvent* pEvent) {
    QAbstractScrollArea::resizeEvent(pEvent);
    UpdateScrollExtent();
}

void CPelkorVexloSoftwareView::paintEvent(QPaintEvent*) {
    const QFont font = ReportFont();
    QPainter painter(viewport());
    painter.setFont(font);
    const CReportSource source = Source();
    const CQtReportTarget target(QFontMetrics(font), viewport()->width(), false);
    // The counter's report signals a missing field by an exception and the verdicts by returning
    // false. The exception has to be caught here, because Qt does not support exceptions that
    // leave an event handler.
    if (m_choice == CReportChoice::Counter) {
        try {
            BuildReportHeader(target, source, m_table);
            // When the body returns false only the scroll range stays as it was; the drawing below
            // still goes on with what m_table holds.
            if (BuildReportBody(target, source, m_table))
                UpdateScrollExtent();
        } catch (const CReportFieldError&) {
            return;  // a record without the fields of its report: nothing drawn this time
        }
    } else {
        std::string strError;
        // The same function that a print job runs, here with the screen as its target.
        if (!Build()(target, m_table, strError))
            return;
        UpdateScrollExtent();
    }
    // The bars are read only after UpdateScrollExtent, since a smaller range pulls the value in: a
    // bar at 300 whose range shrinks to 200 now stands at 200, and the older value would shift the
    // report too far.
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const int nAscent = QFontMetrics(font).ascent();
    const int nHeight = QFontMetrics(font).height();
    for (int nLine = 0; nLine < m_table.LineCount() && nLine < m_table.Capacity(); ++nLine) {
        const std::vector<CReportCell>& cells = m_table.Line(nLine);
        const std::size_t nCells =
            std::min<std::size_t>(cells.size(), ReportLineTable::CELLS_DRAWN);
        for (std::size_t n = 0; n < nCells; ++n)
            DrawReportCell(painter, cells[n], nAscent, nHeight);
    }
}

void CPelkorVexloSoftwareView::wheelEvent(QWheelEvent* pEvent) {
    QScrollBar* pBar = verticalScrollBar();
    // One notch of a common wheel is 120. It moves the bar by 10 in addition to what the base
    // class does with the event below, and only while the result stays strictly inside the range:
    // with a maximum of 300, 285 goes to 295 but 290 is left to the base class. Other deltas go
    // straight there.
    const int nDelta = pEvent->angleDelta().y();
    if (nDelta == -120 && pBar->value() + 10 < pBar->maximum()) {
        pBar->setValue(pBar->value() + 10);
        viewport()->update();
    } else if (nDelta == 120 && pBar->value() - 10 > pBar->minimum()) {
        pBar->setValue(pBar->value() - 10);
        viewport()->update();
    }
    QAbstractScrollArea::wheelEvent(pEvent);
}

CReportSource CPelkorVexloSoftwareView::Source() const {
    CReportSource source;
    source.nSlot = m_nCurRecord;
    source.strModelText = m_strModelText;
    source.bReadRunning = m_bReadRunning;
    return source;
}

// Everything the function needs is captured by value, so a job keeps the record, choice and
// evidence of the moment Build was called even if the view changes meanwhile; the shared pointer
// keeps the evidence alive as long as the function.
CReportBuild CPelkorVexloSoftwareView::Build() const {
    const CReportSource source = Source();
    const CReportChoice choice = m_choice;
    const std::shared_ptr<const CArchivedRecords> pEvidence = m_pEvidence;
    return [source, choice, pEvidence](const CReportTarget& target, ReportLineTable& table,
                                       std::string& strError) {
        return BuildChosenReport(
            target, source, choice,
            [&pEvidence](const CVerdict& verdict) {
                const CRunSamples& run = verdict.run;
                CVerdictEvidence evidence;
                // Without an archived download the verdict gets an evidence object with nothing
                // filled in.
                if (pEvidence && pEvidence->nDownloadId > 0) {
                    evidence.strRunSha256 = pEvidence->RunDigest(run.nFirstSlot, run.nLastSlot);
                    // The download is named only together with a digest of the run; an empty
                    // digest leaves the number unset. Both must be settled before
                    // VerdictSignatureLines, which is handed this evidence.
                    if (!evidence.strRunSha256.empty())
                        evidence.nDownloadId = pEvidence->nDownloadId;
                    evidence.bAccessControlled = pEvidence->bAccessControlled;
                    evidence.signatures =
                        VerdictSignatureLines(verdict, evidence, pEvidence->signatures);
                    if (const CRunPlanNote* pNote =
                            RunPlanNoteOf(pEvidence->runPlans, run.nFirstSlot, run.nLastSlot))
                        evidence.planLines = pNote->lines;
                }
                return evidence;
            },
            table, strError);
    };
}

bool CPelkorVexloSoftwareView::ShownVerdict(CVerdict& verdict) const {
    std::string strError;
    // The order matters: JudgeRun comes last, so the store is not judged while the read worker
    // writes it. The reason for a refusal is dropped, and the caller learns only that no verdict
    // is shown.
    return m_choice != CReportChoice::Counter && !m_bReadRunning && m_nCurRecord >= 0 &&
           JudgeRun(m_nCurRecord, ChosenStandard(m_choice), verdict, strError) ==
               CJudgement::Judged;
}

QString CPelkorVexloSoftwareView::ReportName() const {
    QString strName = QStringLiteral("the counter's report");
    if (m_choice != CReportChoice::Counter) {
        CVerdict verdict;
        std::string strError;
        if (JudgeRun(m_nCurRecord, ChosenStandard(m_choice), verdict, strError) ==
            CJudgement::Judged)
            strName = QStringLiteral("the %1 verdict (%2)")
                          .arg(QString::fromLatin1(StandardTitle(verdict.standard)),
                               QString::fromLatin1(OutcomeText(verdict.outcome)));
    }
    // Slots count from 0 and readers from 1: slot 41 is record 42.
    return strName + QStringLiteral(" of record %1").arg(m_nCurRecord + 1);
}

QPrinter& CPelkorVexloSoftwareView::Printer() {
    // Made once and kept, so page setup and printer choice carry over from one job to the next.
    // The view owns it; callers only borrow the reference.
    if (!m_pPrinter) {
        m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // vexlo's page, whatever the system's default paper: Print Setup changes it.
        m_pPrinter->setPageLayout(ReportPageLayout());
    }
    return *m_pPrinter;
}

void CPelkorVexloSoftwareView::OnFilePrint() {
    // Must be matched by printingEnded on every path, which is why nothing below returns early,
    // even when the dialog is cancelled or the job fails.
    emit printingBegins();
    QPrinter& printer = Printer();
    // The dialog needs its page range before the job is built, so it is worked out from the lines
    // the last paint left in m_table, laid out with the printer's metrics.
    const int nPages = ReportPageCount(m_table, ReportPrintLayout(printer, m_table.LineCount()));
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, nPages);
    dialog.setFromTo(1, nPages);
    if (dialog.exec() == QDialog::Accepted) {
        std::string strError;
        // Read after the dialog has closed, since the user may have switched the printer to a file
        // in it.
        const QString strFile = printer.outputFileName();
        // A PDF file is an export like any other: written whole, then put in place, never left
        // half-written over an earlier file.
        if (printer.outputFormat() == QPrinter::PdfFormat && !strFile.isEmpty()) {
            // The printer's own layout and resolution are passed on, so the file follows the page
            // setup chosen for the printer.
            if (!SaveReportPdf(printer.pageLayout(), printer.resolution(), Build(),
                               printer.fromPage(), printer.toPage(), strFile.toStdString(),
                               strError))
                ShowMessageBox(QStringLiteral("The report could not be saved:\n") +
                                   QString::fromStdString(strError),
                               MB_OK_EXCLAMATION);
            else
                emit printed(ReportName() + QStringLiteral(" as PDF to ") + strFile);
        } else if (!PrintReportPages(printer, Build(), printer.fromPage(), printer.toPage(),
                                     strError)) {
            ShowMessageBox(QStringLiteral("The report could not be printed:\n") +
                               QString::fromStdString(strError),
                           MB_OK_EXCLAMATION);
        } else {
            emit printed(ReportName() + QStringLiteral(" on the printer ") + printer.printerName());
        }
    }
    emit printingEnded();
}

void CPelkorVexloSoftwareView::OnFilePrintPreview() {
    emit printingBegins();
    std::string strError;
    const CPreviewPrint outcome =
        RunPrintPreview(Printer(), this, QStringLiteral("PrintPreview"), QString(),
                        QStringLiteral("report.pdf"), [this, &strError](QPagedPaintDevice& device) {
                            // 0 and 0 ask for all pages, whatever range an earlier print dialog
                            // left on the printer. Build is called anew each time the preview
                            // paints.
                            PaintReportPages(device, Build(), 0, 0, strError);
                        });
    // Printed from the preview's own print button: in the audit trail as any print is.
    if (!outcome.strError.isEmpty())
        ShowMessageBox(QStringLiteral("The report could not be saved:\n") + outcome.strError,
                       MB_OK_EXCLAMATION);
    else if (outcome.bPrinted)
        emit printed(ReportName() + QLatin1Char(' ') + outcome.strWhere +
                     QStringLiteral(", from the print preview"));
    emit printingEnded();
}
