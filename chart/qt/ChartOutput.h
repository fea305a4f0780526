// VexloSoft — a chart as a file or on paper: PNG pixels, a PDF page, a printed page; the same
// painter as the pane, so that each shows what the pane shows.
#pragma once

#include <QByteArray>
#include <QPageSize>
#include <QString>

#include "chart/ChartModel.h"

class QPagedPaintDevice;

enum class CChartFileFormat { Png, Pdf };

// The chart as nWidth x nHeight PNG pixels, or as one landscape PDF page of pageSize; false, with
// the reason, when it cannot be encoded.
bool EncodeChart(const CChartModel& model, const CChartView& view, CChartFileFormat format,
                 int nWidth, int nHeight, QPageSize::PageSizeId pageSize, const QString& strHeader,
                 QByteArray& data, QString& strError);

// The chart on one page of device (a printer), below strHeader.
bool PaintChartPage(QPagedPaintDevice& device, const CChartModel& model, const CChartView& view,
                    const QString& strHeader);
