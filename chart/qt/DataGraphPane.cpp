// VexloSoft — the Data Graph pane.
#include "chart/qt/DataGraphPane.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "chart/ChartHit.h"
#include "chart/ChartTicks.h"
#include "chart/RecordChart.h"
#include "device/RecordStore.h"

namespace {

const char* SETTINGS_GROUP = "DataGraph";
constexpr double HIT_REACH = 8;  // pixels
constexpr double DRAG_START = 4;
constexpr double WHEEL_ZOOM = 1.25;  // per notch

QString Number(double v) {
    return QLocale(QLocale::English).toString(v, 'f', 0);
}

QString FromUtf8(const std::string& strText) {
    return QString::fromUtf8(strText.data(), static_cast<int>(strText.size()));
}

}  // namespace

// The surface the chart is drawn on; its events are the pane's.
class CChartCanvas : public QWidget {
public:
    CChartCanvas(CDataGraphPane* pPane) : QWidget(pPane), m_pPane(pPane) {
        setObjectName(QStringLiteral("DataGraphChart"));
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override { m_pPane->PaintChartWidget(this); }
    void resizeEvent(QResizeEvent*) override { m_pPane->m_bCacheValid = false; }
    void mousePressEvent(QMouseEvent* pEvent) override { m_pPane->OnPress(pEvent); }
    void mouseMoveEvent(QMouseEvent* pEvent) override { m_pPane->OnMove(pEvent); }
    void mouseReleaseEvent(QMouseEvent* pEvent) override { m_pPane->OnRelease(pEvent); }
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override { m_pPane->OnDoubleClick(pEvent); }
    void wheelEvent(QWheelEvent* pEvent) override { m_pPane->OnWheel(pEvent); }
    void keyPressEvent(QKeyEvent* pEvent) override {
        if (!m_pPane->OnKey(pEvent))
            QWidget::keyPressEvent(pEvent);
    }

private:
    CDataGraphPane* m_pPane;
};

CDataGraphPane::CDataGraphPane(QWidget* pParent) : QWidget(pParent) {
    setObjectName(QStringLiteral("DataGraph"));
    setMinimumSize(260, 200);
    m_pChart = new CChartCanvas(this);
    setFocusProxy(m_pChart);

    m_pSamplesButton = new QToolButton(this);
    m_pSamplesButton->setObjectName(QStringLiteral("GraphSamples"));
    m_pSamplesButton->setText(tr("&Samples"));
    m_pSamplesButton->setToolTip(tr("Each channel's concentration over the sampling times"));
    m_pSamplesButton->setCheckable(true);
    m_pRunButton = new QToolButton(this);
    m_pRunButton->setObjectName(QStringLiteral("GraphRun"));
    m_pRunButton->setText(tr("Run &locations"));
    m_pRunButton->setToolTip(
        tr("The location means of the current record's run against the class limit"));
    m_pRunButton->setCheckable(true);
    m_pLogarithmic = new QCheckBox(tr("Lo&garithmic"), this);
    m_pLogarithmic->setObjectName(QStringLiteral("GraphLogarithmic"));
    m_pResetButton = new QToolButton(this);
    m_pResetButton->setObjectName(QStringLiteral("GraphReset"));
    m_pResetButton->setText(tr("Show &all"));
    m_pResetButton->setToolTip(tr("Undo the zoom (Home, or a double-click on the chart)"));
    auto* pBar = new QHBoxLayout;
    pBar->setContentsMargins(4, 4, 4, 0);
    pBar->addWidget(m_pSamplesButton);
    pBar->addWidget(m_pRunButton);
    pBar->addSpacing(8);
    pBar->addWidget(m_pLogarithmic);
    pBar->addStretch(1);
    pBar->addWidget(m_pResetButton);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addLayout(pBar);
    pLayout->addWidget(m_pChart, 1);

    QSettings settings;
    settings.beginGroup(QLatin1String(SETTINGS_GROUP));
    m_view.bLogarithmic = settings.value(QStringLiteral("Logarithmic"), true).toBool();
    for (const QVariant& style : settings.value(QStringLiteral("HiddenChannels")).toList())
        m_hiddenStyles.push_back(style.toInt());
    settings.endGroup();
    m_pLogarithmic->setChecked(m_view.bLogarithmic);

    connect(m_pSamplesButton, &QToolButton::clicked, this, [this] { SetMode(CMode::Samples); });
    connect(m_pRunButton, &QToolButton::clicked, this, [this] { SetMode(CMode::Run); });
    connect(m_pLogarithmic, &QCheckBox::toggled, this, &CDataGraphPane::SetLogarithmic);
    connect(m_pResetButton, &QToolButton::clicked, this, &CDataGraphPane::ResetView);
    m_strEmpty = tr("No records are loaded.");
    UpdateControls();
}

void CDataGraphPane::ShowRecords(bool bLoaded) {
    m_bLoaded = bLoaded && g_nRecordCount > 0;
    if (!m_bLoaded) {
        m_nRangeFirst = m_nRangeLast = -1;
        m_view.nCurrentRecord = -1;
        m_mode = CMode::Samples;
    }
    Rebuild();
}

void CDataGraphPane::SetSelectedRange(int nFirst, int nLast) {
    if (nFirst > nLast)
        std::swap(nFirst, nLast);
    if (nFirst == m_nRangeFirst && nLast == m_nRangeLast)
        return;
    m_nRangeFirst = nFirst;
    m_nRangeLast = nLast;
    if (m_mode == CMode::Samples)
        Rebuild();
}

void CDataGraphPane::SetCurrentRecord(int nRecord) {
    if (nRecord == m_view.nCurrentRecord)
        return;
    m_view.nCurrentRecord = nRecord;
    if (m_mode == CMode::Run) {
        // The run shown follows the current record while it closes one.
        Rebuild();
        return;
    }
    UpdateControls();
    Redraw();
}

void CDataGraphPane::SetMode(CMode mode) {
    m_mode = mode;
    Rebuild();
    SaveSettings();
}

void CDataGraphPane::SetLogarithmic(bool bLogarithmic) {
    if (m_view.bLogarithmic == bLogarithmic)
        return;
    m_view.bLogarithmic = bLogarithmic;
    m_pLogarithmic->setChecked(bLogarithmic);
    SaveSettings();
    Redraw();
}

void CDataGraphPane::ResetView() {
    m_view.bZoomed = false;
    Redraw();
}

void CDataGraphPane::Rebuild() {
    m_model = CChartModel();
    m_bHasChart = false;
    m_view.bZoomed = false;
    std::string strError;
    if (!m_bLoaded) {
        m_strEmpty = tr("No records are loaded.");
    } else if (m_mode == CMode::Run) {
        m_bHasChart = BuildRunChart(m_view.nCurrentRecord, m_model, strError);
        if (!m_bHasChart) {
            // Back to the samples, saying why.
            m_mode = CMode::Samples;
            m_strEmpty.clear();
        }
    }
    if (m_bLoaded && m_mode == CMode::Samples) {
        CRecordChartRequest request;
        if (m_nRangeFirst >= 0 && m_nRangeLast >= m_nRangeFirst) {
            request.nFirst = m_nRangeFirst;
            request.nLast = std::min(m_nRangeLast, g_nRecordCount - 1);
        }
        m_bHasChart = BuildRecordChart(request, m_model, strError);
        if (!m_bHasChart)
            m_strEmpty = FromUtf8(strError);
    }
    // Each channel keeps its switch whichever chart shows it.
    m_view.hidden.assign(m_model.series.size(), false);
    for (std::size_t s = 0; s < m_model.series.size(); ++s)
        m_view.hidden[s] = std::find(m_hiddenStyles.begin(), m_hiddenStyles.end(),
                                     m_model.series[s].nStyle) != m_hiddenStyles.end();
    UpdateControls();
    Redraw();
}

void CDataGraphPane::UpdateControls() {
    CChartModel run;
    std::string strError;
    const bool bRun = m_bLoaded && m_view.nCurrentRecord >= 0 &&
                      (m_mode == CMode::Run || BuildRunChart(m_view.nCurrentRecord, run, strError));
    m_pRunButton->setEnabled(bRun);
    m_pSamplesButton->setEnabled(m_bLoaded);
    m_pSamplesButton->setChecked(m_mode == CMode::Samples);
    m_pRunButton->setChecked(m_mode == CMode::Run);
    m_pResetButton->setEnabled(m_bHasChart && m_view.bZoomed);
}

void CDataGraphPane::Redraw() {
    m_bCacheValid = false;
    m_pResetButton->setEnabled(m_bHasChart && m_view.bZoomed);
    m_pChart->update();
}

void CDataGraphPane::PaintChart(QPainter& painter, const QRectF& rect,
                                const QString& strHeader) const {
    CChartPainter::Paint(painter, rect, m_model, m_view, strHeader);
}

QString CDataGraphPane::Description() const {
    QString strText = FromUtf8(m_model.strTitle);
    double x0 = 0, x1 = 0;
    if (m_model.xKind == CChartXKind::Time && ModelXRange(m_model, x0, x1)) {
        if (m_view.bZoomed) {
            x0 = m_view.x0;
            x1 = m_view.x1;
        }
        strText += QStringLiteral(", ") + FromUtf8(ClockText(x0)) + QStringLiteral(" to ") +
                   FromUtf8(ClockText(x1));
    }
    return strText;
}

void CDataGraphPane::PaintChartWidget(QWidget* pChart) {
    QPainter painter(pChart);
    const QRectF area = pChart->rect();
    if (!m_bHasChart) {
        painter.fillRect(area, Qt::white);
        painter.setPen(Qt::darkGray);
        painter.drawText(area.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                         m_strEmpty);
        m_layout = CChartLayout();
        return;
    }
    // Drawn once per change: hovering and tooltips reuse the picture.
    const qreal dRatio = pChart->devicePixelRatioF();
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

void CDataGraphPane::OnPress(QMouseEvent* pEvent) {
    m_pChart->setFocus(Qt::MouseFocusReason);
    if (pEvent->button() != Qt::LeftButton)
        return;
    m_pressPos = pEvent->position().toPoint();
    m_bPressed = true;
    m_bDragging = false;
    m_dDragX0 = m_layout.frame.x0;
    m_dDragX1 = m_layout.frame.x1;
}

void CDataGraphPane::OnMove(QMouseEvent* pEvent) {
    const QPointF position = pEvent->position();
    if (m_bPressed && m_bHasChart && !m_layout.frame.bEmpty) {
        const double dx = position.x() - m_pressPos.x();
        if (!m_bDragging && std::abs(dx) >= DRAG_START)
            m_bDragging = true;
        if (m_bDragging) {
            // The chart follows the pointer: the values under it stay under it.
            const double dPerPixel = (m_dDragX1 - m_dDragX0) / m_layout.frame.plot.Width();
            m_view.bZoomed = true;
            m_view.x0 = m_dDragX0 - dx * dPerPixel;
            m_view.x1 = m_dDragX1 - dx * dPerPixel;
            Redraw();
        }
        return;
    }
    const QString strText = HoverText(position);
    if (strText.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(pEvent->globalPosition().toPoint(), strText, m_pChart);
}

void CDataGraphPane::OnRelease(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton || !m_bPressed)
        return;
    m_bPressed = false;
    if (m_bDragging || !m_bHasChart)
        return;
    const QPointF position = pEvent->position();
    const int nSeries = CChartPainter::LegendSeriesAt(m_layout, position);
    if (nSeries >= 0) {
        // A click on the legend switches the channel on or off, and it stays so.
        const auto s = static_cast<std::size_t>(nSeries);
        m_view.hidden[s] = !m_view.hidden[s];
        const int nStyle = m_model.series[s].nStyle;
        m_hiddenStyles.erase(std::remove(m_hiddenStyles.begin(), m_hiddenStyles.end(), nStyle),
                             m_hiddenStyles.end());
        if (m_view.hidden[s])
            m_hiddenStyles.push_back(nStyle);
        SaveSettings();
        Redraw();
        return;
    }
    const CChartHit hit =
        HitChart(m_model, m_view, m_layout.frame, position.x(), position.y(), HIT_REACH);
    if (hit.bHit && hit.nRecord >= 0)
        emit recordChosen(hit.nRecord);
}

void CDataGraphPane::OnDoubleClick(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton)
        ResetView();
}

void CDataGraphPane::OnWheel(QWheelEvent* pEvent) {
    const double dNotches = pEvent->angleDelta().y() / 120.0;
    if (!m_bHasChart || dNotches == 0)
        return;
    ZoomAround(pEvent->position().x(), std::pow(WHEEL_ZOOM, -dNotches));
    pEvent->accept();
}

bool CDataGraphPane::OnKey(QKeyEvent* pEvent) {
    const double dCentre = (m_layout.frame.plot.left + m_layout.frame.plot.right) / 2;
    switch (pEvent->key()) {
        case Qt::Key_Home:
            ResetView();
            return true;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            ZoomAround(dCentre, 1 / WHEEL_ZOOM);
            return true;
        case Qt::Key_Minus:
            ZoomAround(dCentre, WHEEL_ZOOM);
            return true;
        case Qt::Key_Left:
            PanBy(-m_layout.frame.plot.Width() / 10);
            return true;
        case Qt::Key_Right:
            PanBy(m_layout.frame.plot.Width() / 10);
            return true;
        default:
            return false;
    }
}

void CDataGraphPane::ZoomAround(double px, double dFactor) {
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
    if (x0 <= dAll0 && x1 >= dAll1) {
        ResetView();
        return;
    }
    m_view.bZoomed = true;
    m_view.x0 = x0;
    m_view.x1 = x1;
    Redraw();
}

void CDataGraphPane::PanBy(double dPixels) {
    const CChartFrame& frame = m_layout.frame;
    if (!m_bHasChart || frame.bEmpty || frame.plot.Width() <= 0)
        return;
    const double dShift = dPixels * (frame.x1 - frame.x0) / frame.plot.Width();
    m_view.bZoomed = true;
    m_view.x0 = frame.x0 + dShift;
    m_view.x1 = frame.x1 + dShift;
    Redraw();
}

QString CDataGraphPane::HoverText(const QPointF& position) const {
    if (!m_bHasChart)
        return QString();
    const CChartHit hit =
        HitChart(m_model, m_view, m_layout.frame, position.x(), position.y(), HIT_REACH);
    if (!hit.bHit)
        return QString();
    if (hit.bBar) {
        const CChartBar& bar = m_model.bars[hit.nPoint];
        const CChartSeries& series = m_model.series[static_cast<std::size_t>(bar.nSeries)];
        QString strText = FromUtf8(m_model.categories[static_cast<std::size_t>(bar.nCategory)]) +
                          QStringLiteral(", ") + FromUtf8(series.strName) +
                          QStringLiteral(": mean ") + Number(bar.y) + QStringLiteral(" /m³");
        for (const CChartLimit& limit : m_model.limits)
            if (limit.nSeries == bar.nSeries)
                strText += (bar.bMarked ? QStringLiteral("\nFAILS the limit of ")
                                        : QStringLiteral("\nwithin the limit of ")) +
                           Number(limit.y) + QStringLiteral(" /m³");
        return strText;
    }
    const CChartPoint& point =
        m_model.series[static_cast<std::size_t>(hit.nSeries)].points[hit.nPoint];
    QString strText = tr("Record %1, %2").arg(point.nRecord + 1).arg(FromUtf8(ClockText(point.x)));
    // Every shown channel's value of that record.
    for (std::size_t s = 0; s < m_model.series.size(); ++s) {
        if (!m_view.Shown(s))
            continue;
        const std::vector<CChartPoint>& points = m_model.series[s].points;
        const auto it = std::lower_bound(points.begin(), points.end(), point.x,
                                         [](const CChartPoint& p, double x) { return p.x < x; });
        for (auto at = it; at != points.end() && at->x == point.x; ++at) {
            if (at->nRecord != point.nRecord)
                continue;
            strText += QStringLiteral("\n") + FromUtf8(m_model.series[s].strName) +
                       QStringLiteral(": ") + Number(at->y) + QStringLiteral(" /m³");
            for (const CChartMark& mark : m_model.marks)
                if (mark.nSeries == static_cast<int>(s) && mark.point.nRecord == point.nRecord)
                    strText += tr(" (over its alarm limit)");
        }
    }
    return strText;
}

void CDataGraphPane::SaveSettings() const {
    QSettings settings;
    settings.beginGroup(QLatin1String(SETTINGS_GROUP));
    settings.setValue(QStringLiteral("Logarithmic"), m_view.bLogarithmic);
    QVariantList hidden;
    for (int nStyle : m_hiddenStyles)
        hidden << nStyle;
    settings.setValue(QStringLiteral("HiddenChannels"), hidden);
    settings.endGroup();
}
