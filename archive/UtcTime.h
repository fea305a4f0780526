// VexloSoft — times as the archive keeps them: UTC, "YYYY-MM-DDTHH:MM:SSZ".
#pragma once

#include <cstdint>
#include <string>

std::string UtcNow();
std::string UtcText(std::int64_t nUnixSeconds);
// False for a text not in that form.
bool UnixSecondsOfUtc(const std::string& strUtc, std::int64_t& nUnixSeconds);
