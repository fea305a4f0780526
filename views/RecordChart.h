// VexloSoft — the charts of downloaded records: each channel's concentration over the sampling
// times, with its alarm limit and the samples above it; and a classification run's location
// means against the class limit, as its verdict judged them.
#pragma once

#include <string>

#include "chart/ChartModel.h"

struct CRecordChartRequest {
    int nFirst = 0;             // the first record's slot
    int nLast = -1;             // the last record's slot; -1 for the last downloaded
    unsigned nChannels = 0x3F;  // bit k for channel k + 1
};

// The records' concentrations in particles/m³, one series per channel asked for (style = the
// channel's index, so that a channel keeps its colour), at their sampling times. Where a record
// switches a channel's alarm on, its limit is a line from its time to the next record's, and a
// sample that the list marks as over it is marked. A record that counts (CNT) or whose date and
// time are no real ones is not drawn, and a note says how many were left out and why. False,
// with the reason, when the range holds no record.
bool BuildRecordChart(const CRecordChartRequest& request, CChartModel& model,
                      std::string& strError);

// The run that the record in nSlot closes, judged after the run's own standard: per location
// (the categories) the mean of each size the standard judges as a bar, the size's class limit as
// a line, and the locations that fail it marked, all from the verdict. A size that is not judged
// is left out with the verdict's reason as a note. False, with the reason, when the record
// closes no run.
bool BuildRunChart(int nSlot, CChartModel& model, std::string& strError);

// "0.3 µm" of a channel's size field ("0.3um").
std::string ChannelSizeName(const std::string& strSizeField);
