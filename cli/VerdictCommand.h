// VexloSoft — `vexlo verdict`: the verdict of the run that a record closes, after today's
// standard, as a report on the terminal, as JSON or as PDF pages.
#pragma once

#include "cli/CliOptions.h"
#include "verdict/VerdictReport.h"

// Judges the run that the record in nSlot closes and prints the verdict. The exit status:
// 0 PASS, 5 FAIL, 6 NOT VALID; 1 when the record has no verdict or the output fails; 2 for a
// --standard that does not fit the run. *pstrPrinted tells what was printed as PDF, if anything.
int PrintVerdict(const CVerdictOptions& options, int nSlot, const CEvidenceLookup& evidenceOf,
                 std::string* pstrPrinted);
