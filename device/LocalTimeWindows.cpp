// VexloSoft — the local time zone's calendar time through localtime_s.
#include "device/LocalTime.h"

std::tm LocalTimeOf(std::time_t nTime) {
    std::tm local{};
    localtime_s(&local, &nTime);
    return local;
}
