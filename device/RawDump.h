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

// What is wrong with a dump as a counter's records, before it is kept as evidence: empty, or
// records whose sampling time is no time of the calendar or whose mode no counter sends (the
// first few named, "record 2: sampled 2086-24-23 31:38:65, mode 9"). Empty when each record
// could be a counter's.
std::string ImplausibleDump(const std::vector<CRecordBlock>& records);
