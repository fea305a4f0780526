// VexloSoft — the events that witness an erase of the counter: "erase begun", durable before the
// counter is touched, and "erase ended", which names the begun event it closes. An erase that
// began and never ended shows in the audit trail and in verify.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "archive/Archive.h"

// The event kinds of an erase.
constexpr const char* EVENT_ERASE_BEGUN = "erase begun";
constexpr const char* EVENT_ERASE_ENDED = "erase ended";
// Written, signed, by the next log-in after an erase that began and never ended (its program was
// killed, or lost the archive): it names the begun event and says that whether the counter was
// erased is unknown. It closes nothing: verify still names the erase as unfinished.
constexpr const char* EVENT_ERASE_END_UNKNOWN = "erase end unknown";

// The details of an "erase ended" event that closes the "erase begun" event nBegun.
std::string EraseEndDetails(std::int64_t nBegun, const std::string& strWhat);

// The "erase begun" events of the trail (oldest first) that no "erase ended" event closes.
std::set<std::int64_t> UnfinishedErases(const std::vector<CEventRow>& events);
// Those of them that no "erase end unknown" event names yet.
std::set<std::int64_t> UnrecordedErases(const std::vector<CEventRow>& events);
