// VexloSoft — a verdict as JSON: for scripts (vexlo verdict --json), and, with the SHA-256 of
// the run's records, the canonical text that a signature on the verdict covers.
#pragma once

#include <string>

#include "verdict/VerdictReport.h"

// One object and a line end; the same verdict and evidence give the same bytes.
std::string VerdictJson(const CVerdict& v, const CVerdictEvidence& evidence);
