// VexloSoft — the lower pane: the classification report of the current record, rebuilt and
// drawn at every paint.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <memory>
#include <string>

class QPrinter;

#include "report/ReportContent.h"
#include "report/ReportLineTable.h"

class CMainFrame;

class CPelkorVexloSoftwareView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CPelkorVexloSoftwareView(CMainFrame* pFrame, QWidget* pParent = nullptr);
    ~CPelkorVexloSoftwareView() override;

    void OnInitialUpdate();
    // Nothing drawn until the next build: line count 0, whole area repainted.
    void ClearReport();
    void SetModelText(const std::string& strModel);
    const std::string& ModelText() const { return m_strModelText; }
    // Scroll extent from the line count and the default font's "X".
    void UpdateScrollExtent();
    const ReportLineTable& Lines() const { return m_table; }

    // Print (the print dialog, then the chosen pages) and Print Preview of the current record.
    void OnFilePrint();
    void OnFilePrintPreview();
    // The one printer of the window: what Print Setup chooses, Print and Print Preview use.
    QPrinter& Printer();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void SetScrollSizes(int nWidth, int nHeight);
    CReportSource Source() const;
    // The Data Info window stays out of the way of a print job.
    void OnPreparePrinting();
    void OnEndPrinting();

    CMainFrame* m_pFrame;
    std::unique_ptr<QPrinter> m_pPrinter;
    ReportLineTable m_table;
    std::string m_strModelText = "K508";
};
