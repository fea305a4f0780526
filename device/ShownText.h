// VexloSoft — the rules for text that users type and every reader is shown (a full name, a room's
// name): UTF-8 without control characters, so that a log, a list and a printed signature show it
// as it is, on one line, in one reading direction; and the repair of text that is not UTF-8 for
// an output that must be (CSV).
#pragma once

#include <string>

// Why strText may not be kept as a name (empty when it may): it is not UTF-8, or it holds a
// control character (a line break, a tab, an escape, a C1 control) or a character that turns
// the reading direction (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069).
std::string ShownTextProblem(const std::string& strText);

// strText with every byte that is not part of a well-formed UTF-8 character replaced by U+FFFD
// (one for each maximal ill-formed subsequence, as Unicode recommends).
std::string Utf8Repaired(const std::string& strText);

// strText with its ASCII capitals in lower case (ids, names and words compared whatever their
// case); every other byte as it is.
std::string AsciiLowerCase(const std::string& strText);
