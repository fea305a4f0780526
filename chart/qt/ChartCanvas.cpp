// VexloSoft — a chart on screen.
#include "chart/qt/ChartCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// Turns mouse, wheel and key events into changes of m_view, and shows the chart from a cached
// pixmap. A change to what is drawn goes through Redraw, which drops the cache; the next
// paintEvent then paints the chart anew and stores its layout. The event handlers read that stored
// layout to turn pixels into values, so they work on the picture last painted, not on a change
// still waiting to be painted. Zooming and panning end in SetZoom or ResetView, the two places
// that emit viewChanged.
constexpr double HIT_REACH = 8;  // pixels
// Horizontal pixels the pointer must move before a press becomes a pan; a release before that
// counts as a click.
constexpr double DRAG_START = 4;
constexpr double WHEEL_ZOOM = 1.25;  // per notch

}  // namespace

CChartCanvas::CChartCanvas(QWidget* pParent) : QWidget(pParent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The flags are brought to one per series, missing ones meaning shown, because a legend click
// indexes them by series without a check. Dropping the zoom here emits no viewChanged; the
// logarithmic setting and the current record stay.
void CChartCanvas::SetModel(CChartModel model, std::vector<bool> hidden) {
    m_model = std::move(model);
    m_view.hidden = std::move(hidden);
    m_view.hidden.resize(m_model.series.size(), false);
    m_view.bZoomed = false;
    m_bHasChart = true;
    Redraw();
}

void CChartCanvas::ClearChart(const QString& strWhy) {
    m_model = CChartModel();
    m_view.hidden.clear();
    m_view.bZoomed = false;
    m_bHasChart = false;
    m_strEmpty = strWhy;
    Redraw();
}

void CChartCanvas::SetCurrentRecord(int nRecord) {
    if (nRecord == m_view.nCurrentRecord)
        return;
    m_view.nCurrentRecord = nRecord;
    Redraw();
}

void CChartCanvas::SetLogarithmic(bool bLogarithmic) {
    if (m_view.bLogarithmic == bLogarithmic)
        return;
    m_view.bLogarithmic = bLogarithmic;
    Redraw();
}

// Redraws in any case, but emits only when a zoom was really dropped, so pressing Home twice
// signals once.
void CChartCanvas::ResetView() {
    const bool bWas = m_view.bZoomed;
    m_view.bZoomed = false;
    Redraw();
    if (bWas)
        emit viewChanged(false);
}

void CChartCanvas::Redraw() {
    m_bCacheValid = false;
    update();
}

void CChartCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF area = rect();
    if (!m_bHasChart) {
        painter.fillRect(area, Qt::white);
        painter.setPen(Qt::darkGray);
        painter.drawText(area.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                         m_strEmpty);
        // The last chart's legend and frame go with it, so that no click is matched against them.
        m_layout = CChartLayout();
        return;
    }
    // Drawn once per change: hovering and tooltips reuse the picture.
    const qreal dRatio = devicePixelRatioF();
    // Sizes are compared in device pixels: 400 x 300 at a ratio of 1.5 needs a pixmap of 600 x
    // 450. A move to a screen of another ratio therefore repaints too.
    if (!m_bCacheValid || m_cache.size() != (area.size() * dRatio).toSize()) {
        m_cache = QPixmap((area.size() * dRatio).toSize());
        m_cache.setDevicePixelRatio(dRatio);
        m_cache.fill(Qt::white);
        QPainter cache(&m_cache);
        m_layout = CChartPainter::Paint(cache, area, m_model, m_view);
        m_bCacheValid = true;
    }
    painter.drawPixmap(QPointF(0, 0), m_cache);
}

void CChartCanvas::mousePressEvent(QMouseEvent* pEvent) {
    setFocus(Qt::MouseFocusReason);
    if (pEvent->button() != Qt::LeftButton)
        return;
    m_pressPos = pEvent->position().toPoint();
    m_bPressed = true;
    m_bDragging = false;
    // The range as it stood at the press: a drag is measured from here, not from the previous
    // move.
    m_dDragX0 = m_layout.frame.x0;
    m_dDragX1 = m_layout.frame.x1;
}

void CChartCanvas::mouseMoveEvent(QMouseEvent* pEvent) {
    const QPointF position = pEvent->position();
    if (m_bPressed && m_bHasChart && !m_layout.frame.bEmpty) {
        const double dx = position.x() - m_pressPos.x();
        if (!m_bDragging && std::abs(dx) >= DRAG_START)
            m_bDragging = true;
        if (m_bDragging) {
            // The chart follows the pointer: the values under it stay under it.
            const double dPerPixel = (m_dDragX1 - m_dDragX0) / m_layout.frame.plot.Width();
            // Taken from the press each time, so rounding does not add up. With 0 to 100 over 500
            // pixels, a drag of 50 to the right shows -10 to 90.
            SetZoom(m_dDragX0 - dx * dPerPixel, m_dDragX1 - dx * dPerPixel);
        }
        return;
    }
    QString strText;
    if (m_bHasChart && m_hoverText) {
        const CChartHit hit =
            HitChart(m_model, m_view, m_layout.frame, position.x(), position.y(), HIT_REACH);
        if (hit.bHit)
            strText = m_hoverText(hit);
    }
    if (strText.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(pEvent->globalPosition().toPoint(), strText, this);
}

void CChartCanvas::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton || !m_bPressed)
        return;
    m_bPressed = false;
    // The end of a drag is no click. m_bDragging stays set until the next press clears it.
    if (m_bDragging || !m_bHasChart)
        return;
    const QPointF position = pEvent->position();
    // The legend is asked first; a click that switches a series chooses no point.
    const int nSeries = CChartPainter::LegendSeriesAt(m_layout, position);
    if (nSeries >= 0) {
        const auto s = static_cast<std::size_t>(nSeries);
        m_view.hidden[s] = !m_view.hidden[s];
        Redraw();
        emit seriesToggled(nSeries, m_view.hidden[s]);
        return;
    }
    const CChartHit hit =
        HitChart(m_model, m_view, m_layout.frame, position.x(), position.y(), HIT_REACH);
    if (hit.bHit && !hit.bBar)
        emit pointChosen(hit.nSeries, static_cast<int>(hit.nPoint));
}

// The second press of a double-click arrives here and leaves m_bPressed false, so its release does
// nothing; the first click has already acted.
void CChartCanvas::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton)
        ResetView();
}

void CChartCanvas::wheelEvent(QWheelEvent* pEvent) {
    // Qt reports 120 per notch of a common wheel. One notch forward gives a factor of 1 / 1.25 =
    // 0.8, one back 1.25; finer devices give fractions of a notch.
    const double dNotches = pEvent->angleDelta().y() / 120.0;
    if (!m_bHasChart || dNotches == 0)
        return;
    ZoomAround(pEvent->position().x(), std::pow(WHEEL_ZOOM, -dNotches));
    pEvent->accept();
}

void CChartCanvas::keyPressEvent(QKeyEvent* pEvent) {
    const double dCentre = (m_layout.frame.plot.left + m_layout.frame.plot.right) / 2;
    switch (pEvent->key()) {
        case Qt::Key_Home:
            ResetView();
            return;
        case Qt::Key_Plus:
        // On many keyboards plus is the shifted equals key, so it works without Shift.
        case Qt::Key_Equal:
            ZoomAround(dCentre, 1 / WHEEL_ZOOM);
            return;
        case Qt::Key_Minus:
            ZoomAround(dCentre, WHEEL_ZOOM);
            return;
        case Qt::Key_Left:
            PanBy(-m_layout.frame.plot.Width() / 10);
            return;
        case Qt::Key_Right:
            PanBy(m_layout.frame.plot.Width() / 10);
            return;
        default:
            QWidget::keyPressEvent(pEvent);
    }
}

// Takes the range as given, without limiting it, and emits for every step of a drag.
void CChartCanvas::SetZoom(double x0, double x1) {
    if (m_model.xKind == CChartXKind::Floor)
        return;  // a floor is shown whole, a metre as long across as up
    m_view.bZoomed = true;
    m_view.x0 = x0;
    m_view.x1 = x1;
    Redraw();
    emit viewChanged(true);
}

// Scales both sides of the value under px, which therefore keeps its place: 0 to 100 around 25
// with factor 0.8 becomes 5 to 85. A px outside the plot counts as its nearer edge.
void CChartCanvas::ZoomAround(double px, double dFactor) {
    const CChartFrame& frame = m_layout.frame;
    if (!m_bHasChart || frame.bEmpty || frame.plot.Width() <= 0)
        return;
    double dAll0 = 0, dAll1 = 0;
    ModelXRange(m_model, dAll0, dAll1);
    const double xc = frame.x.ToValue(std::clamp(px, frame.plot.left, frame.plot.right));
    double x0 = xc - (xc - frame.x0) * dFactor, x1 = xc + (frame.x1 - xc) * dFactor;
    // No closer than ten seconds (or a category), no farther than everything.
    const double dMinSpan = m_model.xKind == CChartXKind::Time ? 10 : 1;
    if (x1 - x0 < dMinSpan) {
        x0 = xc - dMinSpan / 2;
        x1 = xc + dMinSpan / 2;
    }
    // Only a range covering everything ends the zoom; one that passes a single end remains a zoom.
    if (x0 <= dAll0 && x1 >= dAll1) {
        ResetView();
        return;
    }
    SetZoom(x0, x1);
}

// A positive distance moves the range towards higher values, by the same share of the range as
// dPixels is of the plot's width.
void CChartCanvas::PanBy(double dPixels) {
    const CChartFrame& frame = m_layout.frame;
    if (!m_bHasChart || frame.bEmpty || frame.plot.Width() <= 0)
        return;
    const double dShift = dPixels * (frame.x1 - frame.x0) / frame.plot.Width();
    SetZoom(frame.x0 + dShift, frame.x1 + dShift);
}
