// VexloSoft — times as the archive keeps them: UTC, "YYYY-MM-DDTHH:MM:SSZ", computed without
// the C library's time-zone state.
#include "device/UtcTime.h"

#include <cstdio>
#include <ctime>

#include "device/LocalTime.h"

// Converts between Unix seconds and fixed-width UTC text by pure integer arithmetic, and turns to
// the time zone just for display. UnixSecondsOfUtc and UtcText are inverse calculations over
// 400-year eras whose years begin in March, which puts the leap day last. The local-time functions
// parse with the former and hand back unparsable text unchanged.
std::string UtcNow() {
    return UtcText(static_cast<std::int64_t>(std::time(nullptr)));
}

bool UnixSecondsOfUtc(const std::string& strUtc, std::int64_t& nUnixSeconds) {
    int nYear = 0;
    unsigned nMonth = 0, nDay = 0, nHour = 0, nMinute = 0, nSecond = 0;
    char chZ = 0;
    // The widths in sscanf are maxima, so the length check is needed to refuse shortened fields.
    // Second 60, a leap second, is accepted and gives the same number as second 0 of the next
    // minute.
    if (strUtc.size() != 20 ||
        std::sscanf(strUtc.c_str(), "%4d-%2u-%2uT%2u:%2u:%2u%c", &nYear, &nMonth, &nDay, &nHour,
                    &nMinute, &nSecond, &chZ) != 7 ||
        chZ != 'Z' || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31 || nHour > 23 ||
        nMinute > 59 || nSecond > 60)
        return false;
    // The day count of a civil date (Howard Hinnant's algorithm).
    const std::int64_t y = nYear - (nMonth <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // gives era -1, not 0.
    const std::int64_t nEra = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t nYearOfEra = y - nEra * 400;
    // Months count from March as 0. For May 1 the term is (153 * 2 + 2) / 5 = 61, the days of
    // March and April.
    const std::int64_t nDayOfYear =
        (153 * (nMonth > 2 ? nMonth - 3 : nMonth + 9) + 2) / 5 + nDay - 1;
    const std::int64_t nDayOfEra =
        nYearOfEra * 365 + nYearOfEra / 4 - nYearOfEra / 100 + nDayOfYear;
    // An era has 146097 days, and 719468 is the day number of 1970-01-01 counted from 0000-03-01,
    // so that date yields 0.
    const std::int64_t nDays = nEra * 146097 + nDayOfEra - 719468;
    nUnixSeconds = nDays * 86400 + nHour * 3600 + nMinute * 60 + nSecond;
    return true;
}

std::string UtcText(std::int64_t nUnixSeconds) {
    // The civil date of a day count (Howard Hinnant's algorithm): no time-zone state touched.
    std::int64_t nDays = nUnixSeconds / 86400;
    std::int64_t nSeconds = nUnixSeconds % 86400;
    // Times before 1970 leave a negative remainder; -1 becomes second 86399 of day -1, that is
    // 1969-12-31T23:59:59Z.
    if (nSeconds < 0) {
        nSeconds += 86400;
        --nDays;
    }
    nDays += 719468;
    const std::int64_t nEra = (nDays >= 0 ? nDays : nDays - 146096) / 146097;
    const std::int64_t nDayOfEra = nDays - nEra * 146097;
    // Takes out the leap days before dividing by 365. The last term matters on an era's final day,
    // 146096, which would otherwise give year 400 instead of 399.
    const std::int64_t nYearOfEra =
        (nDayOfEra - nDayOfEra / 1460 + nDayOfEra / 36524 - nDayOfEra / 146096) / 365;
    const std::int64_t nDayOfYear =
        nDayOfEra - (365 * nYearOfEra + nYearOfEra / 4 - nYearOfEra / 100);
    const std::int64_t nMonthIndex = (5 * nDayOfYear + 2) / 153;
    const std::int64_t nDay = nDayOfYear - (153 * nMonthIndex + 2) / 5 + 1;
    const std::int64_t nMonth = nMonthIndex < 10 ? nMonthIndex + 3 : nMonthIndex - 9;
    // January and February close the March-based year, so they belong to the next calendar year.
    const std::int64_t nYear = nYearOfEra + nEra * 400 + (nMonth <= 2 ? 1 : 0);
    char szText[96];
    std::snprintf(szText, sizeof szText, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ",
                  static_cast<long long>(nYear), static_cast<long long>(nMonth),
                  static_cast<long long>(nDay), static_cast<long long>(nSeconds / 3600),
                  static_cast<long long>(nSeconds / 60 % 60),
                  static_cast<long long>(nSeconds % 60));
    return szText;
}

std::string LocalText(const std::string& strUtc) {
    std::int64_t nSeconds = 0;
    if (!UnixSecondsOfUtc(strUtc, nSeconds))
        return strUtc;
    const std::tm local = LocalTimeOf(static_cast<std::time_t>(nSeconds));
    char szText[32];
    std::strftime(szText, sizeof szText, "%Y-%m-%d %H:%M:%S", &local);
    return szText;
}

std::string LocalTextWithZone(const std::string& strUtc) {
    std::int64_t nSeconds = 0;
    if (!UnixSecondsOfUtc(strUtc, nSeconds))
        return strUtc;
    const std::tm local = LocalTimeOf(static_cast<std::time_t>(nSeconds));
    char szText[32];
    // Local clock time is labelled Z on purpose: parsed back as UTC, its distance from the true
    // time is the zone's offset. 12:00 UTC shown as 13:00 gives 3600 seconds, hence +01:00.
    std::strftime(szText, sizeof szText, "%Y-%m-%dT%H:%M:%SZ", &local);
    std::int64_t nLocalAsUtc = 0;
    if (!UnixSecondsOfUtc(szText, nLocalAsUtc))
        return strUtc;
    const std::int64_t nOffset = nLocalAsUtc - nSeconds;
    // The sign is printed separately, so -12600 seconds becomes 210 minutes and then -03:30.
    const std::int64_t nMinutes = (nOffset < 0 ? -nOffset : nOffset) / 60;
    char szZone[48];
    std::snprintf(szZone, sizeof szZone, " %c%02lld:%02lld", nOffset < 0 ? '-' : '+',
                  static_cast<long long>(nMinutes / 60), static_cast<long long>(nMinutes % 60));
    return LocalText(strUtc) + szZone;
}
