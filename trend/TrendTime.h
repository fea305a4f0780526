// VexloSoft — times of the trends: the counter's clock, which names no time zone, as seconds.
#pragma once

#include <string>

// "2026-11-02 08:00:00", or "2026-11-02" for its midnight, as seconds on the counter's clock
// (the chart's time axis); false for anything that is no real date and time.
bool ParseClockTime(const std::string& strText, double& t);

// Now on the counter's clock: the local time.
double ClockNow();

// The day a time falls on, counted from 1970-01-01.
long long DayOf(double t);
