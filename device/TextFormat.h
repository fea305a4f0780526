// VexloSoft — printf-equivalent number texts without the cost of printf on the decoding path.
#pragma once

#include <string>
#include <string_view>

// Appends v as "%0*lld" with nWidth (the sign counts towards the width, as in printf).
void AppendInt(std::string& strOut, long long v, int nWidth = 0);
std::string IntText(long long v, int nWidth = 0);

// A count and its noun: "1 download", "2 downloads", "0 events".
std::string CountText(long long n, const char* pszOne, const char* pszMany);

// "%.*f" of v in the C locale.
void AppendFixed(std::string& strOut, double v, int nPrecision);
std::string FixedText(double v, int nPrecision);
// The shortest text that reads back as the same double ("42.5", "0.5", "1e+20").
std::string ShortestText(double v);

// The usual text-to-number reads (atof / atoi): leading blanks skipped, the longest numeric
// prefix taken, 0 when there is none. IntFromText saturates instead of overflowing.
double DoubleFromText(std::string_view strText);
long long IntFromText(std::string_view strText);
