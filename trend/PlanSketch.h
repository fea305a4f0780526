// VexloSoft — a room's floor as the sampling plan places its locations, each in the state it was
// in over a period: sampled, missed (or too small), an excursion, not sampled. A chart model on
// the floor's metres, drawn by the one chart painter; a location without a place is named in its
// notes.
#pragma once

#include <string>
#include <vector>

#include "chart/ChartModel.h"
#include "trend/PlanCheck.h"
#include "trend/RoomTrend.h"

// Worst first: an excursion at a location outweighs a missed sample there, which outweighs its
// samples.
enum class CLocationState { Excursion, Missed, Sampled, NotSampled };

struct CLocationOverPeriod {
    int nLocation = 0;
    CLocationState state = CLocationState::NotSampled;
    int nSamples = 0;                         // taken there in the period
    int nMissed = 0;                          // planned samples missed or too small
    int nExcursions = 0;                      // above an alert or action level
    int nDue = 0;                             // planned samples not yet due to be done
    const CPlanLocation* pPlanned = nullptr;  // in the trend's plan; null: not in the plan
};

const char* LocationStateText(CLocationState state);

// Every location of the room (and any other that a sample names), by number.
std::vector<CLocationOverPeriod> LocationStates(const CRoomTrend& trend, const CPlanCheck& check);

// The floor sketch: the room's outline (when the plan gives the floor's size), each placed
// location as a marker of its state's series, labelled with its name. strPeriod names the
// period in the title.
CChartModel BuildPlanSketch(const CRoomTrend& trend, const CPlanCheck& check,
                            const std::string& strPeriod);
