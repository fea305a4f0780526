// VexloSoft — the texts of the counter's sensor status bits.
#pragma once

#include <string>

// Bit 0 "0.3um concentration Over", bit 1 "LD Error", bit 2 "Flow Error", in that order, joined
// by pszSeparator; empty for 0 and any value above 7.
std::string SensorStatusText(long long nStatus, const char* pszSeparator = "/");
