// VexloSoft — times of the trends.
#include "trend/TrendTime.h"

#include <cmath>
#include <ctime>

#include "device/ClockTime.h"
#include "device/LocalTime.h"

// Turns text, or the machine's local time, into seconds on the counter's clock, and numbers the
// days. ClockNow goes through ParseClockTime, so that now and a parsed time share one scale.
bool ParseClockTime(const std::string& strText, double& t) {
    if (strText.size() != 10 && strText.size() != 19)
        return false;
    if (strText.size() == 19 && strText[10] != ' ' && strText[10] != 'T')
        return false;
    if (strText[4] != '-' || strText[7] != '-')
        return false;
    std::string strDate = strText.substr(0, 10);
    strDate[4] = strDate[7] = '/';
    return ClockSeconds(strDate, strText.size() == 19 ? strText.substr(11) : "00:00:00", t);
}

long long DayOf(double t) {
    // floor rather than a bare cast, which would round towards zero: -1 s falls on day -1, not on
    // day 0.
    return static_cast<long long>(std::floor(t / 86400.0));
}

double ClockNow() {
    const std::tm now = LocalTimeNow();
    char szNow[32];
    std::strftime(szNow, sizeof szNow, "%Y-%m-%d %H:%M:%S", &now);
    double t = 0;
    ParseClockTime(szNow, t);
    return t;
}
