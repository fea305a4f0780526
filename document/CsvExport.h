// VexloSoft — the CSV export of downloaded records.
#pragma once

#include <ctime>
#include <string>

#include "device/SensorStatus.h"  // the Sensor Status column

// "%.2u%.2u%.2u%.2u%.2u%.2u" of year, month, day, hour, minute, second: 14 digits.
std::string ProposedCsvFileName(const std::tm& localTime);

// The whole file for slots nFirstSlot to nLastSlot (inclusive, never beyond record 9999).
// False when slot 0 or a record of the range lacks a field that its line needs.
bool BuildCsvText(int nFirstSlot, int nLastSlot, std::string& strOut);

// Writes the file; an earlier file at strPath is replaced only once the new one is complete.
bool WriteCsvFile(int nFirstSlot, const std::string& strPath, int nLastSlot,
                  std::string* pstrError = nullptr);
