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
// The same with the zone's offset from UTC: "YYYY-MM-DD HH:MM:SS +01:00" (a signature's time, as
// shown and printed).
std::string LocalTextWithZone(const std::string& strUtc);
