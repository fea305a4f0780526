// VexloSoft — printing the report through QPrinter: paper, PDF and the print preview share it.
#pragma once

#include <QFont>
#include <string>

#include "report/ReportContent.h"
#include "report/ReportTarget.h"

#include <QFontMetrics>

class QPrinter;

// The screen or a printer as the builders see it: extents of the report font on that device.
class CQtReportTarget : public CReportTarget {
public:
    CQtReportTarget(const QFontMetrics& metrics, int nClientWidth, bool bPrinting,
                    const PrintLayout& layout = {})
        : m_metrics(metrics),
          m_nClientWidth(nClientWidth),
          m_bPrinting(bPrinting),
          m_layout(layout) {}
    int TextWidth(const std::string& strText) const override {
        return m_metrics.horizontalAdvance(QString::fromLatin1(strText.c_str()));
    }
    int TextHeight(const std::string&) const override { return m_metrics.height(); }
    int ClientWidth() const override { return m_nClientWidth; }
    bool IsPrinting() const override { return m_bPrinting; }
    PrintLayout GetPrintLayout() const override { return m_layout; }

private:
    QFontMetrics m_metrics;
    int m_nClientWidth;
    bool m_bPrinting;
    PrintLayout m_layout;
};

// The report font: 10-point "Times New Roman" (Liberation Serif stands in on Linux), sized for
// whatever device it is measured on.
QFont ReportFont();

// The layout of a job on this printer for a report of nLineCount lines.
PrintLayout ReportPrintLayout(QPrinter& printer, int nLineCount);

// Builds the report of source.nSlot for the printer and draws pages nFromPage to nToPage (from
// 1; 0 for either end means the first or the last page). False, with the reason, when there is
// nothing to print or the record lacks a field of its report.
bool PrintReportPages(QPrinter& printer, const CReportSource& source, int nFromPage, int nToPage,
                      std::string& strError, int* pnPageCount = nullptr);
