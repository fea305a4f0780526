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

// The details of an "erase ended" event that closes the "erase begun" event nBegun.
std::string EraseEndDetails(std::int64_t nBegun, const std::string& strWhat);

// The "erase begun" events of the trail (oldest first) that no "erase ended" event closes.
std::set<std::int64_t> UnfinishedErases(const std::vector<CEventRow>& events);
