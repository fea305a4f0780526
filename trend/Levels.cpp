// VexloSoft — alert and action levels in force.
#include "trend/Levels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "device/RecordSample.h"
#include "device/TextFormat.h"
#include "trend/TrendTime.h"

namespace {

// Checks a proposed level version against its room, and answers which alert and action levels hold
// at a location, size and moment. CLevelBook sorts the versions by start once, when it is built,
// and groups their indexes by location and size; At then finds the latest start in the location's
// group and in the group for all locations. Where no version sets an action level, the room's own
// limit stands in.
long long SizeKey(double dSizeUm) {
    // Whole thousandths of a µm: 0.5 becomes 500. Sizes that differ only by a double's rounding
    // thus share one group.
    return std::llround(dSizeUm * 1000.0);
}

}  // namespace

// Returns the first problem found, or an empty text when the version may be kept. A level of 0
// means that it is not set.
std::string LevelProblem(const CRoom& room, const CLevelVersion& version) {
    double t = 0;
    if (version.strReason.find_first_not_of(" \t") == std::string::npos)
        return "a change of levels needs a reason";
    if (!ParseClockTime(version.strFrom, t))
        return "\"" + version.strFrom + "\" is no date and time (YYYY-MM-DD HH:MM:SS)";
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(version.dSizeUm > 0) || !std::isfinite(version.dSizeUm))
        return "a level needs a particle size in µm";
    if (!IsMeasuredSize(version.dSizeUm))
        return "the counter measures no particles of " + ShortestText(version.dSizeUm) +
               " µm: a level is set at " + MeasuredSizesText();
    // Location 0 stands for the whole room. The upper bound applies only where the room states its
    // number of locations.
    if (version.nLocation < 0 || (room.nLocations > 0 && version.nLocation > room.nLocations))
        return "the room " + room.strName + " has no location " + IntText(version.nLocation);
    if (version.dAlert < 0 || version.dAction < 0 || !std::isfinite(version.dAlert) ||
        !std::isfinite(version.dAction))
        return "a level is a concentration of 0 or more particles/m³";
    double dAction = version.dAction;
    if (dAction == 0)
        RoomLimit(room, version.dSizeUm, dAction);  // 0 where the standard sets none
    // Without an action level of its own, the version is measured against the room's limit. Equal
    // levels are refused: alert 100 with action 100 leaves no room for an alert excursion.
    if (version.dAlert > 0 && dAction > 0 && !(version.dAlert < dAction))
        return "the alert level (" + FixedText(version.dAlert, 0) +
               " particles/m³) must be below the action level (" + FixedText(dAction, 0) +
               " particles/m³" + (version.dAction == 0 ? ", the room's limit" : "") + ")";
    if (version.dAlert == 0 && version.dAction == 0)
        return "the version sets no level";
    return std::string();
}

// Versions whose start cannot be parsed are left out. m_versions and m_starts run in parallel,
// ordered by start, so the indexes in each group ascend in time, which the binary searches rely
// on.
CLevelBook::CLevelBook(CRoom room, const std::vector<CLevelVersion>& versions)
    : m_room(std::move(room)) {
    std::vector<std::pair<double, std::size_t>> order;
    for (std::size_t i = 0; i < versions.size(); ++i) {
        double t = 0;
        if (ParseClockTime(versions[i].strFrom, t))
            order.emplace_back(t, i);
    }
    // By start; at one moment, the one set last (the archive's order) last.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [t, i] : order) {
        // The index is taken before the version is appended, when the size is still the place it
        // will get.
        m_groups[{versions[i].nLocation, SizeKey(versions[i].dSizeUm)}].push_back(
            m_versions.size());
        m_versions.push_back(versions[i]);
        m_starts.push_back(t);
    }
}

// Finds the first start after t and steps back one: with starts 10, 20 and 30, t = 20 gives the
// version of 20, and t = 5 gives -1. A version holds from its very start.
std::ptrdiff_t CLevelBook::Latest(const std::vector<std::size_t>& group, double t) const {
    const auto it = std::upper_bound(group.begin(), group.end(), t,
                                     [this](double x, std::size_t i) { return x < m_starts[i]; });
    return it == group.begin() ? -1 : static_cast<std::ptrdiff_t>(*(it - 1));
}

CLevelsInForce CLevelBook::At(int nLocation, double dSizeUm, double t, double* pFrom,
                              double* pUntil) const {
    CLevelsInForce levels;
    // The latest version for the location and the latest for all of them; the later start
    // holds, and at the same start the location's own. They hold until either group's next
    // version starts.
    const CLevelVersion* pInForce = nullptr;
    std::ptrdiff_t nOwn = -1, nAll = -1;
    double tFrom = -std::numeric_limits<double>::infinity();
    double tUntil = std::numeric_limits<double>::infinity();
    // Besides returning the group's latest version, narrows the span around t: tFrom rises to its
    // start, tUntil falls to the group's next start. An end that no version sets stays infinite.
    const auto Look = [&](const std::vector<std::size_t>& group) {
        const std::ptrdiff_t nLatest = Latest(group, t);
        const auto itNext =
            std::upper_bound(group.begin(), group.end(), t,
                             [this](double x, std::size_t i) { return x < m_starts[i]; });
        if (itNext != group.end())
            tUntil = std::min(tUntil, m_starts[*itNext]);
        if (nLatest >= 0)
            tFrom = std::max(tFrom, m_starts[static_cast<std::size_t>(nLatest)]);
        return nLatest;
    };
    const auto itOwn = m_groups.find({nLocation, SizeKey(dSizeUm)});
    // For location 0 the location's own group is the one for all, which is looked up below.
    if (nLocation != 0 && itOwn != m_groups.end())
        nOwn = Look(itOwn->second);
    const auto itAll = m_groups.find({0, SizeKey(dSizeUm)});
    if (itAll != m_groups.end())
        nAll = Look(itAll->second);
    if (pFrom != nullptr)
        *pFrom = tFrom;
    if (pUntil != nullptr)
        *pUntil = tUntil;
    // With an own version from 10 and one for all from 20, the one for all holds at t = 25: a
    // later general version overrides an older specific one.
    if (nOwn >= 0 && (nAll < 0 || m_starts[static_cast<std::size_t>(nOwn)] >=
                                      m_starts[static_cast<std::size_t>(nAll)]))
        pInForce = &m_versions[static_cast<std::size_t>(nOwn)];
    else if (nAll >= 0)
        pInForce = &m_versions[static_cast<std::size_t>(nAll)];
    double dLimit = 0;
    const bool bLimit = RoomLimit(m_room, dSizeUm, dLimit);
    if (pInForce != nullptr) {
        levels.nVersion = pInForce->nId;
        levels.bAlert = pInForce->dAlert > 0;
        levels.dAlert = pInForce->dAlert;
        // A version with only an alert level falls through: its alert and number stay, and the
        // action level comes from the room's limit.
        if (pInForce->dAction > 0) {
            levels.bAction = true;
            levels.dAction = pInForce->dAction;
            return levels;
        }
    }
    levels.bAction = bLimit;
    levels.dAction = dLimit;
    levels.bActionIsLimit = bLimit;
    return levels;
}
