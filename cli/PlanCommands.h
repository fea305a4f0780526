// VexloSoft — `vexlo plan`: a room's sampling plan, shown and set.
#pragma once

#include "cli/CliOptions.h"

class CArchive;

int RunPlanShow(const CPlanShowOptions& options, CArchive& archive);
// A new version of the plan: the room-wide values given, and those of the locations named.
int RunPlanSet(const CPlanSetOptions& options, CArchive& archive);
// The plan against the samples assigned to the room over the period: EXIT_OPEN_FLAGS while a
// missed or too small sample is not acknowledged.
int RunPlanCheck(const CPlanCheckOptions& options, CArchive& archive);
// The samples that the plan asks for from now to --days ahead and that none has served yet.
int RunPlanDue(const CPlanDueOptions& options, CArchive& archive);
