// VexloSoft — `vexlo graph`: the records as a chart, or a run's locations against its class
// limit, as a PNG image or a PDF page, drawn by the window's own painter.
#pragma once

#include <string>

#include "chart/ChartModel.h"
#include "cli/CliOptions.h"

// What the options ask for, once checked.
struct CGraphRequest {
    bool bPdf = false;
    unsigned nChannels = 0x3F;
    int nWidth = 1200, nHeight = 700;
};

// Checks what can be checked before the counter is asked anything: the output's format, the
// channels and the size. Empty when they hold, else the problem in the words of a usage error.
std::string CheckGraph(const CGraphOptions& options, CGraphRequest& request);

// Draws records nFirstSlot to nLastSlot (or, for nRunSlot >= 0, the run that it closes) and
// writes the image where the options say; the exit status. *pstrExported tells what was
// written, for the audit trail.
int WriteGraph(const CGraphOptions& options, const CGraphRequest& request, int nFirstSlot,
               int nLastSlot, int nRunSlot, std::string* pstrExported);
