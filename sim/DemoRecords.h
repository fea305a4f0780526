// VexloSoft — the records that the built-in simulated counter (`--device sim`) holds.
#pragma once

#include <vector>

#include "sim/RecordBuilder.h"

// Every mode (AUTO, MANUAL, ISO and EC GMP runs, BEEP with a limit crossed, CONC), sensor
// status bits, Fahrenheit, sensors switched off or absent, on realistic dates.
std::vector<CRecordBlock> DemoRecords();
