// VexloSoft — printf-equivalent number texts without the cost of printf on the decoding path.
#include "device/TextFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

void AppendInt(std::string& strOut, long long v, int nWidth) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
    (void)ec;  // 24 characters always hold a long long
    const char* begin = digits;
    int nLength = static_cast<int>(end - begin);
    if (v < 0) {
        strOut.push_back('-');
        ++begin;
        --nLength;
        --nWidth;
    }
    if (nWidth > nLength)
        strOut.append(static_cast<std::size_t>(nWidth - nLength), '0');
    strOut.append(begin, static_cast<std::size_t>(end - begin));
}

std::string IntText(long long v, int nWidth) {
    std::string strText;
    AppendInt(strText, v, nWidth);
    return strText;
}

void AppendFixed(std::string& strOut, double v, int nPrecision) {
    // Below 2^52, an integral value at any precision and any value at precision 0 are written
    // with integer arithmetic, which is exact there: the fraction of the binary value decides,
    // a tie going to the even neighbour, as printf rounds. This is most of a download's numbers.
    const double dMagnitude = std::fabs(v);
    if (dMagnitude < 4503599627370496.0 &&
        (nPrecision == 0 || dMagnitude == std::floor(dMagnitude))) {
        const double dWhole = std::floor(dMagnitude);
        const double dFraction = dMagnitude - dWhole;
        long long nWhole = static_cast<long long>(dWhole);
        if (dFraction > 0.5 || (dFraction == 0.5 && (nWhole & 1) != 0))
            ++nWhole;
        if (std::signbit(v))
            strOut.push_back('-');
        AppendInt(strOut, nWhole);
        if (nPrecision > 0) {
            strOut.push_back('.');
            strOut.append(static_cast<std::size_t>(nPrecision), '0');
        }
        return;
    }
    // The largest double has 309 integer digits; the precisions used here are at most 4.
    char text[400];
    auto [end, ec] =
        std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, nPrecision);
    if (ec == std::errc())
        strOut.append(text, static_cast<std::size_t>(end - text));
}

std::string ShortestText(double v) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

std::string FixedText(double v, int nPrecision) {
    std::string strText;
    AppendFixed(strText, v, nPrecision);
    return strText;
}

namespace {
const char* SkipBlanks(const char* p, const char* end) {
    while (p != end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    return p;
}
}  // namespace

// from_chars rather than strtod: the GUI runs under the user's locale, whose decimal comma
// must not change how a stored text is read back.
double DoubleFromText(std::string_view strText) {
    const char* p = SkipBlanks(strText.data(), strText.data() + strText.size());
    const char* end = strText.data() + strText.size();
    if (p != end && *p == '+')
        ++p;
    double value = 0.0;
    auto result = std::from_chars(p, end, value);
    // Out of range (only a text such as "1e999" could be): no meaningful number, so 0.
    return result.ec == std::errc() ? value : 0.0;
}

long long IntFromText(std::string_view strText) {
    const char* end = strText.data() + strText.size();
    const char* p = SkipBlanks(strText.data(), end);
    bool bNegative = false;
    if (p != end && (*p == '+' || *p == '-'))
        bNegative = *p++ == '-';
    long long value = 0;
    for (; p != end && *p >= '0' && *p <= '9'; ++p) {
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, *p - '0', &value))
            return bNegative ? std::numeric_limits<long long>::min()
                             : std::numeric_limits<long long>::max();
    }
    return bNegative ? -value : value;
}

std::string CountText(long long n, const char* pszOne, const char* pszMany) {
    return std::to_string(n) + " " + (n == 1 ? pszOne : pszMany);
}
