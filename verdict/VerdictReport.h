// VexloSoft — a verdict as report lines: the outcome first, in words that cannot be missed,
// then per size and location the mean, the limit and PASS or FAIL, the reasons, and what a test
// report after ISO 14644-1:2015 must state, with blank lines for what the program cannot know.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "report/ReportLineTable.h"
#include "report/ReportTarget.h"
#include "verdict/Verdict.h"

// The archived download that holds the run: a printed verdict traced to the raw records, and
// signed by whom.
struct CVerdictEvidence {
    long long nDownloadId = 0;            // 0: the run is in no archive
    std::string strRunSha256;             // of the run's raw records in order, hex
    bool bAccessControlled = false;       // the archive has named users, who sign
    std::vector<std::string> signatures;  // as printed, one line each (invalid ones said so)
    // What the sampling plan of the room the run is assigned to asks of it, and whether the run
    // is as planned (none: the run is in no room with a plan). Not signed: the verdict is.
    std::vector<std::string> planLines;
};

// The archived download that holds a verdict's run, if any, and the signatures of the verdict:
// asked once the verdict is known.
using CEvidenceLookup = std::function<CVerdictEvidence(const CVerdict& verdict)>;

void BuildVerdictReport(const CReportTarget& target, const CVerdict& verdict,
                        const std::string& strModelText, const CVerdictEvidence& evidence,
                        ReportLineTable& table);
