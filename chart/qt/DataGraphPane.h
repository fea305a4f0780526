// VexloSoft — the Data Graph pane: the records' concentrations over their sampling times, or the
// current run's locations against the class limit, drawn by the chart painter. The legend
// switches channels, the wheel zooms, a drag pans, Home or a double-click resets, hovering
// names a sample, and a click makes its record the current one.
#pragma once

#include <QWidget>

#include "chart/qt/ChartCanvas.h"

class QCheckBox;
class QToolButton;

class CDataGraphPane : public QWidget {
    Q_OBJECT
public:
    enum class CMode { Samples, Run };

    explicit CDataGraphPane(QWidget* pParent = nullptr);

    bool HasChart() const { return m_pChart->HasChart(); }
    CMode Mode() const { return m_mode; }
    const CChartModel& Model() const { return m_pChart->Model(); }
    const CChartView& View() const { return m_pChart->View(); }
    // Where the chart was last drawn in the pane: its frame and legend.
    const CChartLayout& Layout() const { return m_pChart->Layout(); }
    // The chart as shown, into rect on another device (a printer, an image, a PDF).
    void PaintChart(QPainter& painter, const QRectF& rect, const QString& strHeader) const;
    // "Counter 0508117, records 1 to 42, 2026-11-02 08:00 to 2026-12-09 09:22": the counter, the
    // records and the time range, for a printed page's header.
    QString Description() const;

public slots:
    // The records loaded (or the selected range) are drawn anew; bLoaded false: none are.
    void ShowRecords(bool bLoaded);
    // The list's selection covers records nFirst to nLast (slots); -1, -1: no range, all shown.
    void SetSelectedRange(int nFirst, int nLast);
    // The list's current record, marked on the chart; the run it closes can be shown.
    void SetCurrentRecord(int nRecord);
    void SetMode(CMode mode);
    void SetLogarithmic(bool bLogarithmic);
    // Everything shown again: no zoom.
    void ResetView();

signals:
    // A click on a sample: its record is to be the current one.
    void recordChosen(int nRecord);

public:
    // The widget the chart is drawn on ("DataGraphChart"), below the pane's buttons; the
    // layout's positions are its own.
    QWidget* Chart() const { return m_pChart; }

private:
    void Rebuild();
    QString HoverText(const CChartHit& hit) const;
    void SaveSettings() const;
    void UpdateControls();

    CMode m_mode = CMode::Samples;
    bool m_bLoaded = false;
    int m_nRangeFirst = -1, m_nRangeLast = -1;
    std::vector<int> m_hiddenStyles;  // the channels switched off, by style
    CChartCanvas* m_pChart;
    QToolButton* m_pSamplesButton;
    QToolButton* m_pRunButton;
    QCheckBox* m_pLogarithmic;
    QToolButton* m_pResetButton;
};
