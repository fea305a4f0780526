// VexloSoft — which events of the audit trail a reviewer asks for: by user, kind, period and
// download. Every condition left empty matches every event.
#pragma once

#include <cstdint>
#include <string>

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
