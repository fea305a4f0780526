// VexloSoft — which events of the audit trail a reviewer asks for: by user, kind, period and
// download. Every condition left empty matches every event.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CEventRow;

struct CEventFilter {
    std::string strUser;  // as the event names its user
    std::string strKind;  // "download", "erase begun", "assignment", ...
    // UTC, as the events keep their times ("YYYY-MM-DDTHH:MM:SSZ"): from strSinceUtc on,
    // before strBeforeUtc.
    std::string strSinceUtc, strBeforeUtc;
    std::int64_t nDownloadId = 0;  // 0: any
};

bool EventMatches(const CEventFilter& filter, const CEventRow& event);

// "YYYY-MM-DD" (a local date that the calendar has, digits and hyphens alone) as the UTC time
// of its first second, or of the first second nDaysAfter days later (a period's end, 1);
// false when it is none.
bool LocalDayUtc(const std::string& strDate, std::string& strUtc, int nDaysAfter = 0);

// What a reviewer's signature on a period of the audit trail covers: the filter as asked, and
// the events it matched (their number, first and last, and the SHA-256 of their chain hashes in
// order), so that the signature names exactly the events reviewed.
std::string AuditReviewText(const CEventFilter& filter, const std::vector<CEventRow>& events);

// The events that filter matches as CSV: a header, then id, time (UTC), user id, the operating
// system's user, host, kind, download and details, one event a line. A field that a
// spreadsheet would take for a formula (=, +, -, @, TAB or CR first) is kept as text behind a
// "'"; bytes that are not UTF-8 are written as U+FFFD.
std::string EventsCsv(const CEventFilter& filter, const std::vector<CEventRow>& events);
