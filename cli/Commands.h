// VexloSoft — the commands of `vexlo`.
#pragma once

#include "cli/CliOptions.h"

// Runs options.strCommand and returns the process exit status (CCliExit).
int RunCommand(const CCliOptions& options);
