// VexloSoft — a chart on screen, drawn by the chart painter and looked at with the mouse and the
// keys: the wheel, + and - zoom, a drag or the arrows pan, Home or a double-click shows it all
// again, a click on the legend switches a series, hovering asks its owner what to say, and a
// click on a point tells which point it was.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>

#include "chart/ChartHit.h"
#include "chart/ChartModel.h"
#include "chart/qt/ChartPainter.h"

class CChartCanvas : public QWidget {
    Q_OBJECT
public:
    explicit CChartCanvas(QWidget* pParent = nullptr);

    // A new chart, shown whole; hidden: the series switched off (per series).
    void SetModel(CChartModel model, std::vector<bool> hidden);
    // No chart: strWhy is shown in its place.
    void ClearChart(const QString& strWhy);
    bool HasChart() const { return m_bHasChart; }
    const CChartModel& Model() const { return m_model; }
    const CChartView& View() const { return m_view; }
    // Where the chart was last drawn: its frame and legend.
    const CChartLayout& Layout() const { return m_layout; }

    void SetCurrentRecord(int nRecord);
    void SetLogarithmic(bool bLogarithmic);
    // Everything shown again: no zoom.
    void ResetView();

    // What hovering over a point or a bar says; empty: nothing.
    using CHoverText = std::function<QString(const CChartHit&)>;
    void SetHoverText(CHoverText hoverText) { m_hoverText = std::move(hoverText); }

signals:
    // A click on a point of a series (never a bar).
    void pointChosen(int nSeries, int nPoint);
    // A click on the legend switched series nSeries on or off.
    void seriesToggled(int nSeries, bool bHidden);
    // The view was zoomed or panned, or shown whole again.
    void viewChanged(bool bZoomed);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override { m_bCacheValid = false; }
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void Redraw();
    void ZoomAround(double px, double dFactor);
    void PanBy(double dPixels);
    void SetZoom(double x0, double x1);

    CChartModel m_model;
    CChartView m_view;
    CChartLayout m_layout;
    bool m_bHasChart = false;
    QString m_strEmpty;
    CHoverText m_hoverText;
    QPixmap m_cache;
    bool m_bCacheValid = false;
    QPoint m_pressPos;
    bool m_bPressed = false, m_bDragging = false;
    double m_dDragX0 = 0, m_dDragX1 = 0;
};
