// VexloSoft — what a record's unit means: how a raw count becomes the value shown in the unit,
// and how that value becomes particles per cubic metre.
#pragma once

#include <string_view>

// The factor that turns a count per second into a value shown in the unit: "/cf", "/m^3" and
// "/L" are concentrations; 0 for "CNT" (and any other text), whose value is the count itself.
double UnitFactor(std::string_view strUnit);
// The factor that turns a value shown in the unit into particles per cubic metre; 0 for a unit
// that is no concentration (CNT).
double PerCubicMetre(std::string_view strUnit);
// The value that a record in strUnit, sampling for nSeconds, shows for a raw count: the count
// itself in CNT, 0 for a sample of no seconds.
double ShownValue(double dRaw, std::string_view strUnit, long long nSeconds);
// The air that a sample of nSeconds draws at the counter's flow (0.1 ft³/min, 2.83 L/min), litres.
double SampleLitres(long long nSeconds);
// A sampling time "hh:mm:ss" (the hours may take three digits) in seconds; -1 for another form.
long long DurationSeconds(std::string_view strDuration);
