// VexloSoft — a room's trend as a chart: each location's samples of one size over time, the
// alert and action levels as lines over the spans they held, the excursions marked by their
// level, and the levels' changes marked on the time axis.
#pragma once

#include <vector>

#include "chart/ChartModel.h"
#include "trend/Excursions.h"

struct CTrendChartRequest {
    double dSizeUm = 0.5;
    std::vector<int> locations;  // empty: every location of the samples
};

// From samples in time order and their excursions (FindExcursions with the same book). A point's
// nRecord is its sample's index. The levels drawn are those of the location when one is shown,
// else those for all locations.
CChartModel BuildTrendChart(const CLevelBook& levels, const std::vector<CTrendSample>& samples,
                            const std::vector<CExcursion>& excursions,
                            const CTrendChartRequest& request);
