// VexloSoft — the local time zone's calendar time, one file per platform: LocalTimePosix.cpp,
// LocalTimeWindows.cpp (the C library's localtime is not safe on two threads at once).
#pragma once

#include <ctime>

// The calendar time at a moment, and now, in the local time zone.
std::tm LocalTimeOf(std::time_t nTime);
inline std::tm LocalTimeNow() {
    return LocalTimeOf(std::time(nullptr));
}
