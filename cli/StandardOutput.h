// VexloSoft — standard output as a file that can fail: every write of `vexlo` goes through here
// so that a full disk or a closed pipe is noticed and reported, never taken for success.
#pragma once

#include <string>

// Appends to standard output; a failure is remembered for StandardOutputFailure.
void PrintOut(const std::string& strText);

// Flushes standard output; empty when everything written so far has been taken, else the
// system's reason for the first failure.
std::string StandardOutputFailure();
