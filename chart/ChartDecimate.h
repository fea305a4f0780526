// VexloSoft — the points of a series worth drawing at a width: per pixel column the first, the
// lowest, the highest and the last point, so that a million points draw as a few thousand
// segments and no spike is lost.
#pragma once

#include <cstddef>
#include <vector>

#include "chart/ChartFrame.h"

// The indices (increasing) of the points of series (in increasing x) to draw in frame: those in
// the x range shown, reduced per pixel column, and the nearest point outside either end, so that
// the line reaches the plot's edges. Every point is kept where a column holds at most four.
void DecimateColumns(const std::vector<CChartPoint>& points, const CChartFrame& frame,
                     std::vector<std::size_t>& kept);
