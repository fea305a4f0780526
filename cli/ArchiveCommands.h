// VexloSoft — `vexlo archive`: list, show, log, import, verify, export.
#pragma once

#include <string>

#include "cli/CliOptions.h"

// Runs options.strArchiveCommand on the archive at strArchiveUri; the exit status.
int RunArchiveCommand(const CCliOptions& options, const std::string& strArchiveUri);
