// VexloSoft — times on the counter's clock as seconds, and back.
#include "device/ClockTime.h"

#include <cmath>

#include "device/TextFormat.h"

// Converts a date and time of day to seconds and back by way of a whole day number. ClockSeconds
// checks the shape of the text, then ClockSecondsOf checks the ranges and calls DaysFromCivil;
// ClockText goes back through CivilFromDays. Both day conversions start the year on 1 March, so
// that a leap day comes last, and work in eras of 400 years or 146097 days.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    // Division truncates toward zero, so the shift by 399 makes it round down: year -1 gives era
    // -1 and yoe 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing. On an era's last day, 146096, this gives 145999 /
    // 365 = 399; without the last term it would be 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
}

unsigned DaysInMonth(long long y, unsigned m) {
    static const unsigned s_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bLeap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // m must be 1 to 12, as it indexes the table unchecked.
    return m == 2 && bLeap ? 29 : s_days[m - 1];
}

namespace {

std::string TwoDigits(unsigned n) {
    return IntText(n, 2);
}

}  // namespace

std::string ClockText(double t, bool bDateOnly) {
    // Rounds down, so -1 second falls on day -1, 1969-12-31.
    const long long nDay = static_cast<long long>(std::floor(t / CLOCK_DAY));
    long long y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(nDay, y, m, d);
    std::string strText = IntText(y, 4) + "-" + TwoDigits(m) + "-" + TwoDigits(d);
    if (bDateOnly)
        return strText;
    const long long nSecond = static_cast<long long>(std::llround(t - nDay * CLOCK_DAY));
    return strText + " " + TwoDigits(static_cast<unsigned>(nSecond / 3600)) + ":" +
           TwoDigits(static_cast<unsigned>(nSecond / 60 % 60)) + ":" +
           TwoDigits(static_cast<unsigned>(nSecond % 60));
}

bool ClockSeconds(const std::string& strDate, const std::string& strClock, double& t) {
    // "yyyy/mm/dd" and "hh:mm:ss", digits where digits belong.
    const auto Digits = [](const std::string& s, std::size_t nAt, std::size_t nCount, int& n) {
        n = 0;
        for (std::size_t i = nAt; i < nAt + nCount; ++i) {
            if (i >= s.size() || s[i] < '0' || s[i] > '9')
                return false;
            n = n * 10 + (s[i] - '0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // The lengths are tested before the fixed positions are read.
    if (strDate.size() != 10 || strDate[4] != '/' || strDate[7] != '/' || strClock.size() != 8 ||
        strClock[2] != ':' || strClock[5] != ':' || !Digits(strDate, 0, 4, y) ||
        !Digits(strDate, 5, 2, mo) || !Digits(strDate, 8, 2, d) || !Digits(strClock, 0, 2, h) ||
        !Digits(strClock, 3, 2, mi) || !Digits(strClock, 6, 2, s))
        return false;
    return ClockSecondsOf(y, mo, d, h, mi, s, t);
}

bool ClockSecondsOf(int y, int mo, int d, int h, int mi, int s, double& t) {
    // The month is tested first because DaysInMonth relies on it; on failure t stays unchanged.
    if (mo < 1 || mo > 12 || d < 1 || d > static_cast<int>(DaysInMonth(y, mo)) || h < 0 || h > 23 ||
        mi < 0 || mi > 59 || s < 0 || s > 59)
        return false;
    // 2026-11-02 08:00:00 is day 20759, so t = 20759 * 86400 + 28800 = 1793606400.
    t = static_cast<double>(DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d))) *
            CLOCK_DAY +
        h * 3600.0 + mi * 60.0 + s;
    return true;
}
