// VexloSoft — times as the archive keeps them: UTC, "YYYY-MM-DDTHH:MM:SSZ".
#pragma once

#include <cstdint>
#include <string>

std::string UtcNow();
std::string UtcText(std::int64_t nUnixSeconds);
// False for a text not in that form.
bool UnixSecondsOfUtc(const std::string& strUtc, std::int64_t& nUnixSeconds);
// A UTC time of the archive as the local time zone's "YYYY-MM-DD HH:MM:SS"; the text itself when
// it is none.
std::string LocalText(const std::string& strUtc);
