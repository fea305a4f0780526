// VexloSoft — a room's trend report, as report lines for the screen, the printer and a PDF
// document: the room, the period, who made the report and when, the levels' versions, the
// excursions and the adverse-trend flags with their acknowledgements, the sampling plan and what
// of it was done; and its charts, one for
// each particle size the room is judged at, on the pages after the lines.
#pragma once

#include <string>
#include <vector>

#include "chart/ChartModel.h"
#include "report/ReportLineTable.h"
#include "trend/PlanCheck.h"
#include "trend/RoomTrend.h"

struct CTrendReportFacts {
    std::string strPeriod;  // "2026-11-01 to 2026-11-30", "every sample kept"
    std::string strMadeBy;  // "ann on LAB-PC-3"
    std::string strMadeAt;  // the local time, "2026-12-18 10:04:11"
    CPlanCheck planCheck;   // the room's sampling plan over the period (CheckRoomPlan)
};

void BuildTrendReport(const CReportTarget& target, const CRoomTrend& trend,
                      const CTrendReportFacts& facts, ReportLineTable& table);

// "Trend report, Filling room, 2026-11-01 to 2026-11-30": above each page.
std::string TrendChartHeader(const CRoom& room, const CTrendReportFacts& facts);

// The sizes the report charts: those the levels name and those the room's limit covers, of which
// a sample has a value, from the smallest.
std::vector<double> TrendReportSizes(const CRoomTrend& trend);
// The chart of every location at each of those sizes, then the plan's floor sketch (PlanSketch.h)
// where the room has a plan.
std::vector<CChartModel> TrendReportCharts(const CRoomTrend& trend, const CTrendReportFacts& facts);

// The sampling plan report: the room, the period, who made it and when, the plan's section of the
// trend report; the floor sketch (BuildPlanSketch) on the page after.
void BuildPlanReport(const CReportTarget& target, const CRoomTrend& trend,
                     const CTrendReportFacts& facts, ReportLineTable& table);
// "Sampling plan report, Filling room, 2026-11-01 to 2026-11-30": above each page.
std::string PlanReportHeader(const CRoom& room, const CTrendReportFacts& facts);
