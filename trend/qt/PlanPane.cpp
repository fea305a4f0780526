// VexloSoft — the Plan tab of the Trends pane.
#include "trend/qt/PlanPane.h"

#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "chart/qt/ChartCanvas.h"
#include "device/ClockTime.h"
#include "device/TextFormat.h"
#include "trend/PlanSketch.h"

namespace {

// Draws one room's sampling plan over a period as a sketch, a summary line, a list of locations
// and a list of samples due. The pane keeps no data of its own: ShowPlan rebuilds the four parts
// from its arguments, and ShowNothing empties them and puts the reason in their place. The
// constructor ends in ShowNothing, so the pane has a defined state before the first plan arrives.
// The texts from the trend code are UTF-8 and pass through the conversion here on their way to the
// widgets.
QString FromUtf8(const std::string& strText) {
    return QString::fromUtf8(strText.data(), static_cast<int>(strText.size()));
}

// The order must match both the header labels and the cells listed in ShowPlan, which go by
// position. The last name is not a column but their number, 6.
enum CLocationColumn { NAME, STATE, SAMPLES, MISSED, EXCURSIONS, PLACE, LOCATION_COLUMNS };

}  // namespace

CPlanPane::CPlanPane(QWidget* pParent) : QWidget(pParent) {
    setObjectName(QStringLiteral("Plan"));
    m_pSketch = new CChartCanvas(this);
    m_pSketch->setObjectName(QStringLiteral("PlanSketch"));
    m_pSketch->setMinimumSize(220, 160);
    m_pSummary = new QLabel(this);
    m_pSummary->setObjectName(QStringLiteral("PlanSummary"));
    m_pSummary->setWordWrap(true);
    m_pLocations = new QTreeWidget(this);
    m_pLocations->setObjectName(QStringLiteral("PlanLocations"));
    m_pLocations->setRootIsDecorated(false);
    m_pLocations->setColumnCount(LOCATION_COLUMNS);
    m_pLocations->setHeaderLabels({tr("Location"), tr("State"), tr("Samples"),
                                   tr("Missed or too small"), tr("Excursions"), tr("Place, m")});
    m_pLocations->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pDueTitle = new QLabel(this);
    m_pDueTitle->setObjectName(QStringLiteral("PlanDueTitle"));
    m_pDue = new QTreeWidget(this);
    m_pDue->setObjectName(QStringLiteral("PlanDue"));
    m_pDue->setRootIsDecorated(false);
    m_pDue->setColumnCount(3);
    m_pDue->setHeaderLabels({tr("Due by"), tr("Location"), tr("State")});
    m_pDue->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* pSide = new QWidget(this);
    auto* pSideLayout = new QVBoxLayout(pSide);
    pSideLayout->setContentsMargins(0, 0, 0, 0);
    pSideLayout->addWidget(m_pSummary);
    pSideLayout->addWidget(m_pLocations, 3);
    pSideLayout->addWidget(m_pDueTitle);
    pSideLayout->addWidget(m_pDue, 2);
    auto* pSplitter = new QSplitter(Qt::Horizontal, this);
    pSplitter->addWidget(m_pSketch);
    pSplitter->addWidget(pSide);
    // The factors divide the width gained or lost on a resize, 3 parts to the sketch and 2 to the
    // lists; the user can still drag the divider.
    pSplitter->setStretchFactor(0, 3);
    pSplitter->setStretchFactor(1, 2);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(pSplitter);
    ShowNothing(tr("No room is shown."));
}

// After ShowNothing this is the reason it was given, not a summary of a plan.
QString CPlanPane::SummaryText() const {
    return m_pSummary->text();
}

// The reason goes to both the sketch and the summary, and the lists and the due title are emptied
// so that nothing of the last room stays beside it.
void CPlanPane::ShowNothing(const QString& strWhy) {
    m_pSketch->ClearChart(strWhy);
    m_pSummary->setText(strWhy);
    m_pLocations->clear();
    m_pDue->clear();
    m_pDueTitle->clear();
}

// The check and the due samples must belong to the trend's room: location numbers from both are
// turned into names through trend.room. The due list is independent of the period and is told
// apart by nDays.
void CPlanPane::ShowPlan(const CRoomTrend& trend, const CPlanCheck& check,
                         const std::vector<CPlannedSample>& due, int nDays,
                         const QString& strPeriod) {
    const std::string strPeriodText = strPeriod.toStdString();
    m_pSketch->SetModel(BuildPlanSketch(trend, check, strPeriodText), {});
    // Each arg fills the lowest number still open, so the calls must keep the order %1 to %8 of
    // the text.
    m_pSummary->setText(
        tr("Sampling plan version %1: %2 planned in the period; done %3, late %4, missed %5, "
           "too small %6, due %7; %8 unplanned")
            .arg(check.nPlanVersion)
            .arg(check.planned.size())
            .arg(check.Count(CPlannedOutcome::Done))
            .arg(check.Count(CPlannedOutcome::Late))
            .arg(check.Count(CPlannedOutcome::Missed))
            .arg(check.Count(CPlannedOutcome::TooSmall))
            .arg(check.Count(CPlannedOutcome::Due))
            .arg(check.unplanned.size()));
    m_pLocations->clear();
    for (const CLocationOverPeriod& location : LocationStates(trend, check)) {
        // Null for a location that the plan does not name, which is still listed. The last column
        // thus has three cases: not in the plan, in it with coordinates in metres, or in it
        // without a place.
        const CPlanLocation* pPlanned = location.pPlanned;
        // An item made with the tree as its parent is appended to it and owned by it; the clear
        // above deletes the former ones.
        auto* pItem = new QTreeWidgetItem(
            m_pLocations,
            {FromUtf8(LocationName(trend.room, location.nLocation)),
             FromUtf8(LocationStateText(location.state)), QString::number(location.nSamples),
             QString::number(location.nMissed), QString::number(location.nExcursions),
             pPlanned == nullptr ? tr("not in the plan")
             : pPlanned->bPlaced
                 ? FromUtf8(ShortestText(pPlanned->dXm) + ", " + ShortestText(pPlanned->dYm))
                 : tr("no place")});
        // The two states that call for action get a dark orange text, in the state column alone.
        if (location.state == CLocationState::Excursion || location.state == CLocationState::Missed)
            pItem->setForeground(STATE, QColor(0xB0, 0x40, 0x00));
    }
    const QString strDays = FromUtf8(CountText(nDays, "day", "days"));
    m_pDueTitle->setText(due.empty() ? tr("Nothing is due today or in the next %1.").arg(strDays)
                                     : tr("Due today and in the next %1:").arg(strDays));
    // The samples are listed in the order given; no sorting is done here.
    m_pDue->clear();
    for (const CPlannedSample& sample : due)
        new QTreeWidgetItem(m_pDue, {FromUtf8(ClockText(sample.tUntil)),
                                     FromUtf8(LocationName(trend.room, sample.nLocation)),
                                     FromUtf8(OccupancyText(sample.occupancy))});
}
