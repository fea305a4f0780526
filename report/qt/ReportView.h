// VexloSoft — the lower pane: the classification report of the current record, rebuilt and
// drawn at every paint.
#pragma once

#include "verdict/Verdict.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <memory>
#include <string>

class QPrinter;

#include "report/ReportContent.h"
#include "report/ReportLineTable.h"
#include "session/Evidence.h"
#include "verdict/ChosenReport.h"

class CPelkorVexloSoftwareView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CPelkorVexloSoftwareView(QWidget* pParent = nullptr);
    ~CPelkorVexloSoftwareView() override;

    void OnInitialUpdate();
    const std::string& ModelText() const { return m_strModelText; }
    // The record whose report is drawn (a store slot).
    int CurrentRecord() const { return m_nCurRecord; }
    // The verdict shown: false for the counter's report, or a record that closes no run.
    bool ShownVerdict(CVerdict& verdict) const;
    const ReportLineTable& Lines() const { return m_table; }

    // Print (the print dialog, then the chosen pages) and Print Preview of the current record.
    void OnFilePrint();
    void OnFilePrintPreview();
    // The one printer of the window: what Print Setup chooses, Print and Print Preview use.
    QPrinter& Printer();

public slots:
    // Nothing drawn until the next build: line count 0, whole area repainted.
    void ClearReport();
    void SetCurrentRecord(int nRecord);
    // While the read worker writes the store, the report is not built.
    void SetReadRunning(bool bRunning);
    void SetModelText(const std::string& strModel);
    // The counter's report, or a verdict after ISO 14644-1:2015 or EU GMP Annex 1 (2022)
    // (a CReportChoice).
    void SetReportChoice(int nChoice);
    // The archived download that holds the records shown: a verdict names it. Cleared with the
    // report.
    void SetEvidence(std::shared_ptr<const CArchivedRecords> pEvidence);

signals:
    // A print job or preview begins and ends: other windows stay out of its way meanwhile.
    void printingBegins();
    void printingEnded();
    // A print job or PDF file was made (strWhat says of what, and where).
    void printed(const QString& strWhat);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    // The report shown from its first line.
    void ScrollToTop();
    // Scroll extent from the widest line drawn, the line count and the default font's "X".
    void UpdateScrollExtent();
    void SetScrollSizes(int nWidth, int nHeight);
    CReportSource Source() const;
    // What a paint and a print job build: the chosen report of the current record.
    CReportBuild Build() const;
    // "the counter's report of record 42", "the ISO 14644-1:2015 verdict of record 42".
    QString ReportName() const;

    std::unique_ptr<QPrinter> m_pPrinter;
    ReportLineTable m_table;
    std::string m_strModelText = "K508";
    int m_nCurRecord = 0;
    bool m_bReadRunning = false;
    CReportChoice m_choice = CReportChoice::Counter;
    std::shared_ptr<const CArchivedRecords> m_pEvidence;
};
