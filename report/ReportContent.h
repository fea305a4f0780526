// VexloSoft — the classification report of one record, built into a ReportLineTable.
#pragma once

#include <stdexcept>
#include <string>

#include "report/ReportLineTable.h"
#include "report/ReportTarget.h"

// The counter's sample flow, litres per minute.
constexpr double SampleFlowLitresPerMinute = 2.83;

// What the builders read besides the record store.
struct CReportSource {
    int nSlot = -1;  // the record list's current record
    std::string strModelText = "K508";
    bool bReadRunning = false;  // the read worker is writing the store
};

// The selected slot lacks a field that the report needs (a record of a failed download):
// the build stops and the caller draws nothing for that paint.
class CReportFieldError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Empties every line and writes the header, leaving the line count at 2 for a run without
// classification and at 5 for an ISO or EC GMP run. Does nothing, and returns false, while
// the read worker runs or when there are no records.
bool BuildReportHeader(const CReportTarget& target, const CReportSource& source,
                       ReportLineTable& table);

// Continues an ISO or EC GMP run's report after the header and sets the line count. True when
// it built a body (the view then updates its scroll extent); false, with nothing changed, for
// any other run or under the header's conditions.
bool BuildReportBody(const CReportTarget& target, const CReportSource& source,
                     ReportLineTable& table);

// Header and body as a printed job builds them; false, with the reason, when there is no record
// to report or the record lacks a field of its report.
bool BuildWholeReport(const CReportTarget& target, const CReportSource& source,
                      ReportLineTable& table, std::string& strError);
