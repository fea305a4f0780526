// VexloSoft — the report chosen for a record: the counter's own, or a verdict after today's
// standard for a record that closes a run of that standard.
#pragma once

#include <string>

#include "report/ReportContent.h"
#include "verdict/VerdictReport.h"

// RunStandard: the verdict after the standard that fits the run (ISO 14644-1:2015 for an ISO
// run, EU GMP Annex 1 (2022) for an EC GMP run); the other two hold whatever the run.
enum class CReportChoice {
    Counter = 0,
    Iso14644_1_2015 = 1,
    EuGmpAnnex1_2022 = 2,
    RunStandard = 3,
};

// The standard a choice holds to; nullptr for the counter's report and for the run's own.
const CStandard* ChosenStandard(CReportChoice choice);

// "counter", "iso14644-1:2015", "eu-gmp-annex1:2022", "verdict": how a choice is kept in the
// settings.
const char* ReportChoiceKey(CReportChoice choice);
// Counter for a key that names no choice.
CReportChoice ReportChoiceOfKey(const std::string& strKey);

// Builds the chosen report of source.nSlot. A record that closes no run, or a run of the other
// standard, gets the counter's report under a line that says why no verdict is shown.
// False, with the reason, when there is nothing to report or the record lacks a field.
bool BuildChosenReport(const CReportTarget& target, const CReportSource& source,
                       CReportChoice choice, const CEvidenceLookup& evidenceOf,
                       ReportLineTable& table, std::string& strError);
