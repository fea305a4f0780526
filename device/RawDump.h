// VexloSoft — raw dumps: a counter's 192-byte records back to back, as `vexlo read --raw` writes.
#pragma once

#include <string>
#include <vector>

#include "device/RecordLayout.h"

// A counter reports its count in 16 bits, so a dump holds at most this many records.
constexpr std::size_t MAX_DUMP_RECORDS = 65535;

// False, with a message for the user, for a file that cannot be read or is not a whole
// number of records.
bool LoadRawDump(const std::string& strPath, std::vector<CRecordBlock>& records,
                 std::string& strError);
