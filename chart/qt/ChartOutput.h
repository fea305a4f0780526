// VexloSoft — a chart as a file or on paper: PNG pixels, a PDF page, a printed page; the same
// painter as the pane, so that each shows what the pane shows.
#pragma once

#include <QByteArray>
#include <QPageSize>
#include <QString>
#include <string>
#include <vector>

#include "chart/ChartModel.h"

class QPainter;

class QPagedPaintDevice;

enum class CChartFileFormat { Png, Pdf };

// The chart as nWidth x nHeight PNG pixels, or as one landscape PDF page of pageSize; false, with
// the reason, when it cannot be encoded.
bool EncodeChart(const CChartModel& model, const CChartView& view, CChartFileFormat format,
                 int nWidth, int nHeight, QPageSize::PageSizeId pageSize, const QString& strHeader,
                 QByteArray& data, QString& strError);

// Each chart on a page of its own after the nPagesBefore pages painted, on the whole page below
// strHeader and "page n of N" (N: those pages and the charts'); false, with the reason, when the
// device refuses a page.
bool PaintChartPages(QPainter& painter, QPagedPaintDevice& device,
                     const std::vector<CChartModel>& charts, const QString& strHeader,
                     int nPagesBefore, std::string& strError);

// The chart on one page of device (a printer), below strHeader.
bool PaintChartPage(QPagedPaintDevice& device, const CChartModel& model, const CChartView& view,
                    const QString& strHeader);
