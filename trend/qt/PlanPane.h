// VexloSoft — the Trends pane's Plan tab: the room's sampling plan against the period. The floor
// sketch (each location at its place, in its state: sampled, missed, an excursion), every
// location of the room with its counts and place (those without a place listed there too), and
// the samples due in the next days, so that a morning look tells the operator where to go.
#pragma once

#include <QWidget>
#include <vector>

#include "trend/PlanCheck.h"
#include "trend/RoomTrend.h"

class CChartCanvas;
class QLabel;
class QTreeWidget;

class CPlanPane : public QWidget {
    Q_OBJECT
public:
    explicit CPlanPane(QWidget* pParent = nullptr);

    // The room's plan over the period (strPeriod names it), and what is due from now on (nDays).
    void ShowPlan(const CRoomTrend& trend, const CPlanCheck& check,
                  const std::vector<CPlannedSample>& due, int nDays, const QString& strPeriod);
    // Nothing shown, and why (no trend, or a room without a plan).
    void ShowNothing(const QString& strWhy);
    CChartCanvas* Sketch() const { return m_pSketch; }
    QString SummaryText() const;

private:
    CChartCanvas* m_pSketch;
    QLabel* m_pSummary;
    QTreeWidget* m_pLocations;
    QLabel* m_pDueTitle;
    QTreeWidget* m_pDue;
};
