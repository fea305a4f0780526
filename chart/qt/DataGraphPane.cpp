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
#include "device/ClockTime.h"
#include "device/RecordStore.h"
#include "views/RecordChart.h"

namespace {

// The constructor reads this settings group and SaveSettings writes it, so the keys "Logarithmic"
// and "HiddenChannels" must stay the same in both places or a stored choice is lost.
const char* SETTINGS_GROUP = "DataGraph";

// Fixes the English locale whatever the user's own is, and rounds to whole numbers: 1234.6 becomes
// "1,235".
QString Number(double v) {
    return QLocale(QLocale::English).toString(v, 'f', 0);
}

QString FromUtf8(const std::string& strText) {
    return QString::fromUtf8(strText.data(), static_cast<int>(strText.size()));
}

}  // namespace

CDataGraphPane::CDataGraphPane(QWidget* pParent) : QWidget(pParent) {
    setObjectName(QStringLiteral("DataGraph"));
    setMinimumSize(260, 200);
    m_pChart = new CChartCanvas(this);
    m_pChart->setObjectName(QStringLiteral("DataGraphChart"));
    // The lambda keeps a pointer to this pane; the canvas is the pane's child, so Qt deletes it
    // along with the pane.
    m_pChart->SetHoverText([this](const CChartHit& hit) { return HoverText(hit); });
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

    // Settings are restored before the signals are connected below, so setting the check box here
    // does not run SetLogarithmic and write the settings straight back.
    QSettings settings;
    settings.beginGroup(QLatin1String(SETTINGS_GROUP));
    m_pChart->SetLogarithmic(settings.value(QStringLiteral("Logarithmic"), true).toBool());
    // Hidden channels are remembered by the series' nStyle rather than by position, because the
    // samples chart and the run chart may not hold the same series in the same order.
    for (const QVariant& style : settings.value(QStringLiteral("HiddenChannels")).toList())
        m_hiddenStyles.push_back(style.toInt());
    settings.endGroup();
    m_pLogarithmic->setChecked(m_pChart->View().bLogarithmic);

    // The mode buttons use clicked, which setChecked does not emit, so UpdateControls can set
    // their state without calling SetMode again. A click on the button already down would release
    // it; the Rebuild that follows presses it again.
    connect(m_pSamplesButton, &QToolButton::clicked, this, [this] { SetMode(CMode::Samples); });
    connect(m_pRunButton, &QToolButton::clicked, this, [this] { SetMode(CMode::Run); });
    connect(m_pLogarithmic, &QCheckBox::toggled, this, &CDataGraphPane::SetLogarithmic);
    connect(m_pResetButton, &QToolButton::clicked, this, &CDataGraphPane::ResetView);
    connect(m_pChart, &CChartCanvas::viewChanged, m_pResetButton, &QToolButton::setEnabled);
    // A click on the legend switches the channel on or off, and it stays so.
    connect(m_pChart, &CChartCanvas::seriesToggled, this, [this](int nSeries, bool bHidden) {
        const int nStyle = Model().series[static_cast<std::size_t>(nSeries)].nStyle;
        // Removing the style first keeps it in the list at most once, however often the entry is
        // switched.
        m_hiddenStyles.erase(std::remove(m_hiddenStyles.begin(), m_hiddenStyles.end(), nStyle),
                             m_hiddenStyles.end());
        if (bHidden)
            m_hiddenStyles.push_back(nStyle);
        SaveSettings();
    });
    connect(m_pChart, &CChartCanvas::pointChosen, this, [this](int nSeries, int nPoint) {
        const int nRecord = Model()
                                .series[static_cast<std::size_t>(nSeries)]
                                .points[static_cast<std::size_t>(nPoint)]
                                .nRecord;
        // A negative nRecord means that the point stands for no record, so nothing is announced.
        if (nRecord >= 0)
            emit recordChosen(nRecord);
    });
    m_pChart->ClearChart(tr("No records are loaded."));
    UpdateControls();
}

// Being loaded also takes a record count above zero. Without records the range, the current record
// and the mode go back to their starting state, so nothing refers to records that are gone.
void CDataGraphPane::ShowRecords(bool bLoaded) {
    m_bLoaded = bLoaded && g_nRecordCount > 0;
    if (!m_bLoaded) {
        m_nRangeFirst = m_nRangeLast = -1;
        m_pChart->SetCurrentRecord(-1);
        m_mode = CMode::Samples;
    }
    Rebuild();
}

// Takes the ends in either order: 12 and 5 become 5 to 12. A negative first record stands for no
// range. In Run mode the range is only stored, and it takes effect when the samples chart is next
// built.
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

// Only the run chart depends on which record is current, so Samples mode moves the canvas's record
// and refreshes the buttons without building the model again.
void CDataGraphPane::SetCurrentRecord(int nRecord) {
    if (nRecord == View().nCurrentRecord)
        return;
    m_pChart->SetCurrentRecord(nRecord);
    if (m_mode == CMode::Run) {
        // The run shown follows the current record while it closes one.
        Rebuild();
        // Rebuild has already ended with UpdateControls.
        return;
    }
    UpdateControls();
}

void CDataGraphPane::SetMode(CMode mode) {
    m_mode = mode;
    Rebuild();
    SaveSettings();
}

void CDataGraphPane::SetLogarithmic(bool bLogarithmic) {
    if (View().bLogarithmic == bLogarithmic)
        return;
    // The canvas changes before the check box: setChecked emits toggled, which calls this method
    // again, and that inner call must find the view already equal and return.
    m_pChart->SetLogarithmic(bLogarithmic);
    m_pLogarithmic->setChecked(bLogarithmic);
    SaveSettings();
}

void CDataGraphPane::ResetView() {
    m_pChart->ResetView();
}

// Builds a fresh model for the current mode and hands it to the canvas, or clears the canvas with
// a message. Anything that changes the records, the mode or the range in use has to come through
// here.
void CDataGraphPane::Rebuild() {
    CChartModel model;
    bool bHasChart = false;
    QString strEmpty = tr("No records are loaded.");
    std::string strError;
    const int nCurrent = View().nCurrentRecord;
    if (m_bLoaded && m_mode == CMode::Run) {
        bHasChart = BuildRunChart(nCurrent, model, strError);
        // A record that yields no run chart changes the mode, and the next block, deliberately not
        // an else, then builds the samples chart in the same pass.
        if (!bHasChart)
            m_mode = CMode::Samples;  // back to the samples
    }
    if (m_bLoaded && m_mode == CMode::Samples) {
        CRecordChartRequest request;
        // Without a range the request keeps its defaults. A last record past the end is cut back:
        // with 100 records, 120 becomes 99.
        if (m_nRangeFirst >= 0 && m_nRangeLast >= m_nRangeFirst) {
            request.nFirst = m_nRangeFirst;
            request.nLast = std::min(m_nRangeLast, g_nRecordCount - 1);
        }
        bHasChart = BuildRecordChart(request, model, strError);
        if (!bHasChart)
            strEmpty = FromUtf8(strError);
    }
    if (bHasChart) {
        // Each channel keeps its switch whichever chart shows it.
        std::vector<bool> hidden(model.series.size(), false);
        for (std::size_t s = 0; s < model.series.size(); ++s)
            hidden[s] = std::find(m_hiddenStyles.begin(), m_hiddenStyles.end(),
                                  model.series[s].nStyle) != m_hiddenStyles.end();
        // The model is moved away here, so the flags had to be worked out from its series
        // beforehand.
        m_pChart->SetModel(std::move(model), std::move(hidden));
    } else {
        m_pChart->ClearChart(strEmpty);
    }
    UpdateControls();
}

void CDataGraphPane::UpdateControls() {
    CChartModel run;
    std::string strError;
    const int nCurrent = View().nCurrentRecord;
    // Outside Run mode the only test of whether the current record has a run chart is to build one
    // and discard it. In Run mode Rebuild has just succeeded in that, so the build is skipped.
    const bool bRun = m_bLoaded && nCurrent >= 0 &&
                      (m_mode == CMode::Run || BuildRunChart(nCurrent, run, strError));
    m_pRunButton->setEnabled(bRun);
    m_pSamplesButton->setEnabled(m_bLoaded);
    m_pSamplesButton->setChecked(m_mode == CMode::Samples);
    m_pRunButton->setChecked(m_mode == CMode::Run);
    m_pResetButton->setEnabled(HasChart() && View().bZoomed);
}

void CDataGraphPane::PaintChart(QPainter& painter, const QRectF& rect,
                                const QString& strHeader) const {
    // Passes on the pane's own view, so a zoom and switched-off channels appear on the other
    // target too.
    CChartPainter::Paint(painter, rect, Model(), View(), strHeader);
}

QString CDataGraphPane::Description() const {
    const CChartModel& model = Model();
    QString strText = FromUtf8(model.strTitle);
    double x0 = 0, x1 = 0;
    // ModelXRange fills x0 and x1 with the whole extent; a zoom then replaces both, so the text
    // names the times actually on view.
    if (model.xKind == CChartXKind::Time && ModelXRange(model, x0, x1)) {
        if (View().bZoomed) {
            x0 = View().x0;
            x1 = View().x1;
        }
        strText += QStringLiteral(", ") + FromUtf8(ClockText(x0)) + QStringLiteral(" to ") +
                   FromUtf8(ClockText(x1));
    }
    return strText;
}

QString CDataGraphPane::HoverText(const CChartHit& hit) const {
    const CChartModel& model = Model();
    const CChartView& view = View();
    // For a bar, hit.nPoint indexes model.bars; for a point, further down, it indexes the points
    // of series hit.nSeries.
    if (hit.bBar) {
        const CChartBar& bar = model.bars[hit.nPoint];
        const CChartSeries& series = model.series[static_cast<std::size_t>(bar.nSeries)];
        QString strText = FromUtf8(model.categories[static_cast<std::size_t>(bar.nCategory)]) +
                          QStringLiteral(", ") + FromUtf8(series.strName) +
                          QStringLiteral(": mean ") + Number(bar.y) + QStringLiteral(" /m³");
        for (const CChartLimit& limit : model.limits)
            if (limit.nSeries == bar.nSeries)
                strText += (bar.bMarked ? QStringLiteral("\nFAILS the limit of ")
                                        : QStringLiteral("\nwithin the limit of ")) +
                           Number(limit.y) + QStringLiteral(" /m³");
        return strText;
    }
    const CChartPoint& point =
        model.series[static_cast<std::size_t>(hit.nSeries)].points[hit.nPoint];
    // Records count from 0 inside and from 1 on screen, so record 0 reads "Record 1".
    QString strText = tr("Record %1, %2").arg(point.nRecord + 1).arg(FromUtf8(ClockText(point.x)));
    // Every shown channel's value of that record.
    for (std::size_t s = 0; s < model.series.size(); ++s) {
        if (!view.Shown(s))
            continue;
        const std::vector<CChartPoint>& points = model.series[s].points;
        // The binary search relies on each series' points being in ascending x. Several records
        // may share a time: with x values 10, 20, 20, 30 and a hit at 20, the loop visits both
        // middle points and keeps the one whose nRecord matches.
        const auto it = std::lower_bound(points.begin(), points.end(), point.x,
                                         [](const CChartPoint& p, double x) { return p.x < x; });
        for (auto at = it; at != points.end() && at->x == point.x; ++at) {
            if (at->nRecord != point.nRecord)
                continue;
            strText += QStringLiteral("\n") + FromUtf8(model.series[s].strName) +
                       QStringLiteral(": ") + Number(at->y) + QStringLiteral(" /m³");
            for (const CChartMark& mark : model.marks)
                if (mark.nSeries == static_cast<int>(s) && mark.point.nRecord == point.nRecord)
                    strText += tr(" (over its alarm limit)");
        }
    }
    return strText;
}

// Writes the scale and the hidden styles together, as a list of integers that the constructor
// turns back into m_hiddenStyles.
void CDataGraphPane::SaveSettings() const {
    QSettings settings;
    settings.beginGroup(QLatin1String(SETTINGS_GROUP));
    settings.setValue(QStringLiteral("Logarithmic"), View().bLogarithmic);
    QVariantList hidden;
    for (int nStyle : m_hiddenStyles)
        hidden << nStyle;
    settings.setValue(QStringLiteral("HiddenChannels"), hidden);
    settings.endGroup();
}
