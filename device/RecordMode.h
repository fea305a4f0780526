// VexloSoft — the name of a record's sampling mode, as the list and the CSV show it.
#pragma once

#include <string>

// "AUTO", "MANUAL", "ISO", "EC GMP", "BEEP", "CONC"; "MODE n" for a code the counter never sends.
std::string RecordModeText(unsigned nMode);
