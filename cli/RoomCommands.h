// VexloSoft — `vexlo room`, `levels`, `trend` and `ack`: the rooms of the archive, their alert
// and action levels, the records assigned to them, their trends and the flags acknowledged.
#pragma once

#include "cli/CliOptions.h"

class CArchive;
struct CCommandContext;

int RunRoomAdd(const CRoomAddOptions& options, CArchive& archive);
int RunRoomList(const CRoomShowOptions& options, CArchive& archive);
int RunRoomShow(const CRoomShowOptions& options, CArchive& archive);
// Downloads (or serves the archived download), then assigns a run or a range of it.
int RunRoomAssign(const CRoomAssignOptions& options, CCommandContext& context);
int RunLevelsSet(const CLevelsSetOptions& options, CArchive& archive);
int RunLevelsShow(const CRoomShowOptions& options, CArchive& archive);
// EXIT_OPEN_FLAGS when a flag of the period is not acknowledged.
int RunTrend(const CTrendOptions& options, CArchive& archive);
int RunAck(const CAckOptions& options, CArchive& archive);
