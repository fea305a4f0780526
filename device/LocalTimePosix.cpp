// VexloSoft — the local time zone's calendar time through localtime_r.
#include "device/LocalTime.h"

std::tm LocalTimeOf(std::time_t nTime) {
    std::tm local{};
    localtime_r(&nTime, &local);
    return local;
}
