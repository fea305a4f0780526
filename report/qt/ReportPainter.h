// VexloSoft — painting the report's pages on any paged device (printer, PDF), given a builder
// of its lines. Needs Qt Gui only, not the record store: the builder brings the content.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <string>

#include "report/ReportLineTable.h"
#include "report/ReportTarget.h"

class QPageLayout;
class QPainter;
class QPaintDevice;
class QPagedPaintDevice;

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
        return m_metrics.horizontalAdvance(QString::fromStdString(strText));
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

// The report font: 10-point Liberation Serif, metric-compatible with the Times New Roman of the
// counter's own report and freely licensed, so that pages break at the same lines on every
// platform; Times New Roman where Liberation Serif is missing. Sized for whatever device it is
// measured on.
QFont ReportFont();

// Makes the fonts in the "fonts" folder beside the program available to it (the Windows
// installation ships Liberation Serif there; on Linux the system's fonts-liberation serves).
// Called once a Qt GUI application exists; false when a font in that folder cannot be loaded.
bool LoadBundledFonts(const QString& strProgramFolder);
// Before the window's Qt GUI application exists: on Windows its fonts are FreeType's, as
// vexlo's PDFs are (the platform's own font engine draws a bundled font's bold by emboldening
// its regular face, and a PDF then embeds the regular face alone). Where QT_QPA_PLATFORM names
// a platform, it is left as it is.
void ChooseFontEngine();

// Draws a cell in the painter's font (a banner in its bold, on its colour, after its symbol);
// nAscent and nHeight are the font's on the painter's device.
void DrawReportCell(QPainter& painter, const CReportCell& cell, int nAscent, int nHeight);
// How wide a cell is drawn, in the font of metrics.
// How wide a cell is drawn, in font on pDevice (null: the screen).
int DrawnCellWidth(const QFont& font, const CReportCell& cell,
                   const QPaintDevice* pDevice = nullptr);

// The report as its pages show it: built for the device, in the report font, and laid out.
// False, with the reason, when there is nothing to print.
bool LayOutReportPages(QPaintDevice& device, const CReportBuild& build, ReportLineTable& table,
                       PrintLayout& layout, std::string& strError);

// The page that reports are laid out on unless the user chose another (Print Setup): A4 (or
// Letter), portrait, 10-point margins. vexlo's PDFs and the window's printer share it, so that
// the print preview counts the pages that the PDF has.
QPageLayout ReportPageLayout(bool bLetter = false);

// The layout of a job on this device for a report of nLineCount lines.
PrintLayout ReportPrintLayout(QPaintDevice& device, int nLineCount);

// Pages painted after a report's own nPagesBefore pages, each begun by the painter's device's
// newPage (a trend report's charts); false, with the reason, when one cannot be. They are
// painted when the report is painted to its last page.
using CMorePages = std::function<bool(QPainter& painter, QPagedPaintDevice& device,
                                      int nPagesBefore, std::string& strError)>;

// Builds the report for the device and paints pages nFromPage to nToPage (from 1; 0 for either
// end means the first or the last page), then morePages. False, with the reason, when nothing
// can be painted. *pnPageCount: the report's own pages.
bool PaintReportPages(QPagedPaintDevice& device, const CReportBuild& build, int nFromPage,
                      int nToPage, std::string& strError, int* pnPageCount = nullptr,
                      const CMorePages& morePages = {});

// The pages as a PDF document in memory, laid out on pageLayout at nResolution dots per inch.
bool RenderReportPdf(const QPageLayout& pageLayout, int nResolution, const CReportBuild& build,
                     int nFromPage, int nToPage, std::string& strPdf, std::string& strError,
                     int* pnPageCount = nullptr, const CMorePages& morePages = {});
