// VexloSoft — `vexlo plan`: a room's sampling plan, shown and set.
#pragma once

#include "cli/CliOptions.h"

class CArchive;

int RunPlanShow(const CPlanShowOptions& options, CArchive& archive);
// A new version of the plan: the room-wide values given, and those of the locations named.
int RunPlanSet(const CPlanSetOptions& options, CArchive& archive);
