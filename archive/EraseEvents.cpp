// VexloSoft — the events that witness an erase.
#include "archive/EraseEvents.h"

#include <cstdlib>

namespace {

// "event N: ..." names the "erase begun" event that an "erase ended" event closes.
bool BegunEventOf(const std::string& strDetails, std::int64_t& nBegun) {
    const std::string strHead = "event ";
    if (strDetails.compare(0, strHead.size(), strHead) != 0)
        return false;
    const char* pszDigits = strDetails.c_str() + strHead.size();
    char* pszEnd = nullptr;
    const long long nValue = std::strtoll(pszDigits, &pszEnd, 10);
    // Needs at least one digit, a colon right after the number and a positive id: "event 17: done"
    // gives 17, "event 17 done" is refused.
    if (pszEnd == pszDigits || *pszEnd != ':' || nValue <= 0)
        return false;
    nBegun = nValue;
    return true;
}

}  // namespace

// BegunEventOf reads this form back, so the two must change together.
std::string EraseEndDetails(std::int64_t nBegun, const std::string& strWhat) {
    return "event " + std::to_string(nBegun) + ": " + strWhat;
}

std::set<std::int64_t> UnfinishedErases(const std::vector<CEventRow>& events) {
    std::set<std::int64_t> unfinished;
    // One pass suffices only with the oldest event first: an end met before its beginning would
    // remove nothing.
    for (const CEventRow& event : events) {
        std::int64_t nBegun = 0;
        if (event.strKind == EVENT_ERASE_BEGUN)
            unfinished.insert(event.nId);
        else if (event.strKind == EVENT_ERASE_ENDED && BegunEventOf(event.strDetails, nBegun))
            unfinished.erase(nBegun);
    }
    return unfinished;
}

std::set<std::int64_t> UnrecordedErases(const std::vector<CEventRow>& events) {
    // With 10 and 20 begun and 10 ended, {20} is left; an "erase end unknown" event naming 20
    // empties the set.
    std::set<std::int64_t> unrecorded = UnfinishedErases(events);
    for (const CEventRow& event : events) {
        std::int64_t nBegun = 0;
        if (event.strKind == EVENT_ERASE_END_UNKNOWN && BegunEventOf(event.strDetails, nBegun))
            unrecorded.erase(nBegun);
    }
    return unrecorded;
}
