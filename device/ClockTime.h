// VexloSoft — times on the counter's clock: the seconds since 1970-01-01 00:00:00 of the date
// and time that a record states, with no time zone (the counter keeps none), and back; the
// proleptic Gregorian calendar that they count in.
#pragma once

#include <string>

// Seconds in a day.
constexpr double CLOCK_DAY = 86400.0;

// Days since 1970-01-01 of a civil date, and back.
long long DaysFromCivil(long long y, unsigned m, unsigned d);
void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d);
unsigned DaysInMonth(long long y, unsigned m);

// "2026-11-02 08:00:00" of a time in seconds; "2026-11-02" when bDateOnly.
std::string ClockText(double t, bool bDateOnly = false);
// Seconds of a record's sampling date and clock ("2026/11/02", "08:00:00"); false when they are
// no real date and time of day.
bool ClockSeconds(const std::string& strDate, const std::string& strClock, double& t);
// The same of a date and time given as numbers.
bool ClockSecondsOf(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond,
                    double& t);
