// VexloSoft — a room's sampling plan.
#include "trend/SamplingPlan.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "device/TextFormat.h"
#include "verdict/StandardTables.h"

namespace {

// Sizes arrive as typed or parsed doubles, so they are compared within 1e-9 instead of with ==.
bool Same(double a, double b) {
    return std::fabs(a - b) < 1e-9;
}

// The room's classification limit at a size (ISO 14644-1:2015 Table 1; EU GMP Annex 1 (2022)
// Table 1 in the room's occupancy state); false where the standard sets none.
bool ClassificationLimit(const CRoom& room, double dSizeUm, double& dLimit) {
    // GMP rooms are judged at 0.5 and 5 µm alone, so another size returns before the table is
    // asked and dLimit stays as the caller set it.
    if (room.scheme == CRoomScheme::Gmp) {
        const bool bHalf = Same(dSizeUm, 0.5), bFive = Same(dSizeUm, 5.0);
        if (!bHalf && !bFive)
            return false;
        const CGmpLimit limit = GmpLimit(CGmpTable::Classification, room.nGrade,
                                         room.occupancy == COccupancy::InOperation, bFive);
        // dLimit is written even when the cell holds no limit, so a caller may use it only after a
        // true result.
        dLimit = limit.dLimit;
        return limit.cell == CGmpCell::Limit;
    }
    // A table value of 0 or less is read as "no limit at this size for this class".
    dLimit = IsoTable1Limit(room.nIsoClass, dSizeUm);
    return dLimit > 0;
}

// The limit that judges a size in the plan: classification's, else monitoring's (a GMP grade A
// room is monitored at 5 µm, which its classification does not specify).
bool JudgedLimit(const CRoom& room, double dSizeUm) {
    // Only whether a limit exists matters here, so the value is dropped. RoomLimit is asked only
    // when classification sets no limit.
    double dLimit = 0;
    return ClassificationLimit(room, dSizeUm, dLimit) || RoomLimit(room, dSizeUm, dLimit);
}

// Cuts at each separator and trims spaces, but not tabs, from both ends of a part. An empty part
// between two separators is kept, so "a;;b" gives three parts, while empty text gives none and a
// single separator at the very end adds none. ReadSchedule relies on the count of parts.
std::vector<std::string> Split(const std::string& strText, char chSeparator) {
    std::vector<std::string> parts;
    std::string strPart;
    std::istringstream in(strText);
    while (std::getline(in, strPart, chSeparator)) {
        const std::size_t nStart = strPart.find_first_not_of(' ');
        const std::size_t nEnd = strPart.find_last_not_of(' ');
        parts.push_back(nStart == std::string::npos ? std::string()
                                                    : strPart.substr(nStart, nEnd - nStart + 1));
    }
    return parts;
}

// The whole text has to be the number: stod stops at the first character it cannot use, and nUsed
// then falls short of the length, so "28.3x" is refused. Text that is no number or is out of range
// makes stod throw, which becomes false here. Infinity and NaN are refused as well, so they cannot
// slip past the range comparisons of the callers.
bool ReadNumber(const std::string& strText, double& d) {
    if (strText.empty())
        return false;
    std::size_t nUsed = 0;
    try {
        d = std::stod(strText, &nUsed);
    } catch (const std::exception&) {
        return false;
    }
    return nUsed == strText.size() && std::isfinite(d);
}

bool ReadWhole(const std::string& strText, int& n) {
    double d = 0;
    // The bound of one million is checked before the cast, so the double fits an int. "3.0" is
    // read as 3, "3.5" is refused, and a negative whole number passes, which leaves the lower
    // bound to the caller.
    if (!ReadNumber(strText, d) || d != std::floor(d) || std::fabs(d) > 1e6)
        return false;
    n = static_cast<int>(d);
    return true;
}

// Changes the letters A to Z alone, byte by byte, so the result depends on no locale and other
// bytes of UTF-8 text stay whole.
std::string Lower(std::string strText) {
    for (char& ch : strText)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return strText;
}

// The counterpart of ReadNumbers: one space between the values, and empty text for an empty list.
std::string NumbersText(const std::vector<double>& values) {
    std::string strText;
    for (const double d : values)
        strText += (strText.empty() ? "" : " ") + ShortestText(d);
    return strText;
}

// "1.5 2": the numbers of a field, as many as asked.
bool ReadNumbers(const std::string& strText, std::vector<double>& values) {
    // Repeated spaces give empty parts, which are skipped. Empty text is therefore a success with
    // no values, and each caller checks the count it needs itself. On failure the values read
    // before the bad part remain.
    values.clear();
    for (const std::string& strPart : Split(strText, ' ')) {
        if (strPart.empty())
            continue;
        double d = 0;
        if (!ReadNumber(strPart, d))
            return false;
        values.push_back(d);
    }
    return true;
}

// "day; 28.3 L; 1 min"
std::string ScheduleText(const CPlanSchedule& schedule) {
    // ReadSchedule reads this same form back, with its three parts, their order and the units, so
    // the two have to change together.
    return PlanEveryText(schedule) + "; " + ShortestText(schedule.dVolumeLitres) + " L; " +
           ShortestText(schedule.dMinutes) + " min";
}

// Takes exactly three parts: the interval, the litres and the minutes. The occupancy is not in the
// text; the caller sets it from the key. On failure the schedule may already hold the parts read
// so far.
bool ReadSchedule(const std::string& strText, CPlanSchedule& schedule) {
    const std::vector<std::string> parts = Split(strText, ';');
    if (parts.size() != 3 || !ParsePlanEvery(parts[0], schedule))
        return false;
    // The unit is matched with the space before it, and what stands in front has to be a number of
    // 0 or more. "28.3 L" ends in " L" and leaves "28.3"; "28.3L" is refused, and so is " L"
    // alone, as nothing would be left to read.
    const auto Amount = [](const std::string& strPart, const char* pszUnit, double& d) {
        const std::string strUnit = std::string(" ") + pszUnit;
        return strPart.size() > strUnit.size() &&
               strPart.compare(strPart.size() - strUnit.size(), strUnit.size(), strUnit) == 0 &&
               ReadNumber(strPart.substr(0, strPart.size() - strUnit.size()), d) && d >= 0;
    };
    return Amount(parts[1], "L", schedule.dVolumeLitres) &&
           Amount(parts[2], "min", schedule.dMinutes);
}

// These words are part of the keys in the kept text, and ReadPlanContent compares against the same
// two literally. A changed word would make plans already kept unreadable.
const char* OccupancyKey(COccupancy occupancy) {
    return occupancy == COccupancy::AtRest ? "at-rest" : "in-operation";
}

}  // namespace

// Each text returned for a valid schedule is one that ParsePlanEvery accepts. An interval of one
// day is written as "day" and so comes back as CPlanEvery::Day, with the same meaning.
std::string PlanEveryText(const CPlanSchedule& schedule) {
    switch (schedule.every) {
        case CPlanEvery::Shift:
            return "shift";
        case CPlanEvery::Day:
            return "day";
        case CPlanEvery::Week:
            return "week";
        case CPlanEvery::Month:
            return "month";
        case CPlanEvery::Days:
            break;
    }
    return schedule.nDays == 1 ? "day" : IntText(schedule.nDays) + " days";
}

// Tries the fixed names first, then a number with a day unit. The schedule is changed only on
// success, and then only its interval: occupancy, volume and duration keep their values.
bool ParsePlanEvery(const std::string& strText, CPlanSchedule& schedule) {
    std::string strLower = Lower(strText);
    if (strLower.rfind("every ", 0) == 0)
        strLower = strLower.substr(6);
    static const struct {
        const char* pszName;
        CPlanEvery every;
    } kNames[] = {{"shift", CPlanEvery::Shift},  {"day", CPlanEvery::Day},
                  {"daily", CPlanEvery::Day},    {"week", CPlanEvery::Week},
                  {"weekly", CPlanEvery::Week},  {"month", CPlanEvery::Month},
                  {"monthly", CPlanEvery::Month}};
    for (const auto& name : kNames)
        if (strLower == name.pszName) {
            schedule.every = name.every;
            // nDays has a meaning only for CPlanEvery::Days, so a count left from an earlier
            // interval is cleared.
            schedule.nDays = 0;
            return true;
        }
    // "3d", "3 days"
    std::string strNumber = strLower;
    // The units with a leading space come before the bare ones. "3 days" has to lose " days" to
    // leave "3"; matched with "days" first it would leave "3 ", which ReadNumber refuses for the
    // space at its end.
    for (const char* pszUnit : {" days", " day", "days", "d"}) {
        const std::string strUnit = pszUnit;
        if (strNumber.size() > strUnit.size() &&
            strNumber.compare(strNumber.size() - strUnit.size(), strUnit.size(), strUnit) == 0) {
            strNumber = strNumber.substr(0, strNumber.size() - strUnit.size());
            int nDays = 0;
            // The first unit that fits decides: if what precedes it is not a whole number of at
            // least 1, as in "0 days", the text is refused without trying the other units.
            if (!ReadWhole(strNumber, nDays) || nDays < 1)
                return false;
            schedule.every = CPlanEvery::Days;
            schedule.nDays = nDays;
            return true;
        }
    }
    return false;
}

// Sizes named in the plan are returned as they are, even one that only monitoring judges. Callers
// that need a classification limit have to ask for it per size, as ClassificationLitres does.
std::vector<double> JudgedSizes(const CRoom& room, const CPlanLocation& location) {
    if (!location.sizesUm.empty())
        return location.sizesUm;
    std::vector<double> sizes;
    for (const double dSize : g_IsoSizesUm) {
        double dLimit = 0;
        if (ClassificationLimit(room, dSize, dLimit))
            sizes.push_back(dSize);
    }
    return sizes;
}

double ClassificationLitres(const CRoom& room, const CPlanLocation& location) {
    // The largest size that classification judges (a size only monitored sets no volume).
    const std::vector<double> sizes = JudgedSizes(room, location);
    // Walks from the last size down, which is the largest first only because PlanProblem insists
    // on rising sizes. For a grade A location with 0.5 and 5 µm, 5 has no classification limit and
    // is passed over, so the limit at 0.5 sets the volume.
    for (auto it = sizes.rbegin(); it != sizes.rend(); ++it) {
        double dLimit = 0;
        if (ClassificationLimit(room, *it, dLimit))
            return RequiredSampleVolumeLitres(dLimit);
    }
    // Reached when no judged size has a classification limit, so only the general minimum applies.
    return MINIMUM_SAMPLE_LITRES;
}

// The pointer leads into plan.locations, so it holds only while the plan lives and its list of
// locations is not changed.
const CPlanLocation* PlanLocation(const CSamplingPlan& plan, int nLocation) {
    for (const CPlanLocation& location : plan.locations)
        if (location.nLocation == nLocation)
            return &location;
    return nullptr;
}

// Returns the first problem found, so the order of the checks decides what the user reads. The
// room and the plan as a whole come before the locations, which are taken in the order of the
// plan's list.
std::string PlanProblem(const CRoom& room, const CSamplingPlan& plan) {
    const int nRequired = MinimumLocations(room.dAreaM2);
    if (room.nLocations < nRequired)
        return "the room's " + ShortestText(room.dAreaM2) + " m² need " + IntText(nRequired) +
               " sampling locations (ISO 14644-1:2015 Table A.1), and it has " +
               IntText(room.nLocations) + ": keep the room with " + IntText(nRequired) +
               " locations first";
    // Both sides are above 0 or both are 0, which means no outline. A width of 5 with a depth of 0
    // makes the two comparisons differ and is refused.
    if (plan.dWidthM < 0 || plan.dDepthM < 0 || (plan.dWidthM > 0) != (plan.dDepthM > 0))
        return "the floor's outline needs a width and a depth above 0 m";
    if (plan.nSamplesPerLocation < 1)
        return "a classification takes at least one sample at each location";
    if (plan.dClassificationLitres < 0)
        return "a sample volume is 0 litres or more";
    std::set<int> planned;
    for (const CPlanLocation& location : plan.locations) {
        const std::string strWhere = "location " + IntText(location.nLocation);
        if (location.nLocation < 1 || location.nLocation > room.nLocations)
            return "the room has no " + strWhere + " (it has " + IntText(room.nLocations) +
                   " locations)";
        // insert reports false when the number is already in the set, which finds a repeat
        // wherever it stands in the list.
        if (!planned.insert(location.nLocation).second)
            return strWhere + " is planned twice";
        // Coordinates count only for a placed location. Without an outline just negative ones can
        // be refused; with one, a place exactly on the far edge is still on the floor.
        if (location.bPlaced &&
            (location.dXm < 0 || location.dYm < 0 ||
             (plan.dWidthM > 0 && (location.dXm > plan.dWidthM || location.dYm > plan.dDepthM))))
            return strWhere + " at " + ShortestText(location.dXm) + ", " +
                   ShortestText(location.dYm) + " m lies off the floor" +
                   (plan.dWidthM > 0 ? " (" + ShortestText(plan.dWidthM) + " x " +
                                           ShortestText(plan.dDepthM) + " m)"
                                     : std::string());
        for (std::size_t n = 0; n < location.sizesUm.size(); ++n) {
            const double dSize = location.sizesUm[n];
            if (!JudgedLimit(room, dSize))
                return RoomClassText(room) + " sets no limit at " + ShortestText(dSize) + " µm (" +
                       strWhere + ")";
            // Each size has to be strictly above the one before, which rules out repeats too.
            // ClassificationLitres relies on this order when it looks for the largest size from
            // the end.
            if (n > 0 && !(dSize > location.sizesUm[n - 1]))
                return "the sizes of " + strWhere + " go from the smallest up, each once";
        }
        const double dLeast = ClassificationLitres(room, location);
        // A volume of 0 leaves the choice to the standard's least volume and is not checked. The
        // 1e-9 keeps a volume equal to the least one from failing through rounding.
        if (plan.dClassificationLitres > 0 && plan.dClassificationLitres + 1e-9 < dLeast)
            return "a classification sample of " + ShortestText(plan.dClassificationLitres) +
                   " L is too small at " + strWhere + ": ISO 14644-1:2015 A.4.4 asks for " +
                   ShortestText(std::ceil(dLeast * 100) / 100) +
                   " L (20 particles at the limit of the largest size judged, at least 2 L)";
        // One schedule per state at most, because the kept text has one key for a location and a
        // state; a second schedule would have the same key.
        std::set<COccupancy> states;
        for (const CPlanSchedule& schedule : location.schedules) {
            if (!states.insert(schedule.occupancy).second)
                return strWhere + " has two schedules " + OccupancyText(schedule.occupancy);
            if (schedule.every == CPlanEvery::Days && schedule.nDays < 1)
                return strWhere + " is sampled every N days with N of 1 or more";
            if (schedule.dVolumeLitres < 0 || schedule.dMinutes < 0)
                return "a sample's volume and duration at " + strWhere + " are 0 or more";
        }
    }
    return "";
}

// Optional lines are left out when their value is 0, and ReadPlanContent then keeps the default of
// the same field. Content without a plan therefore carries no plan line at all.
std::string PlanContent(const CSamplingPlan& plan) {
    if (plan.nVersion <= 0)
        return "";
    std::string strText = "plan.version=" + IntText(plan.nVersion) + "\n";
    if (plan.dWidthM > 0)
        strText +=
            "plan.floor=" + ShortestText(plan.dWidthM) + " " + ShortestText(plan.dDepthM) + "\n";
    strText += "plan.samples=" + IntText(plan.nSamplesPerLocation) + "\n";
    if (plan.dClassificationLitres > 0)
        strText += "plan.litres=" + ShortestText(plan.dClassificationLitres) + "\n";
    // A sorted copy is written, so the order in which locations were added does not change the
    // text and the caller's plan stays as it was.
    std::vector<CPlanLocation> locations = plan.locations;
    std::sort(
        locations.begin(), locations.end(),
        [](const CPlanLocation& a, const CPlanLocation& b) { return a.nLocation < b.nLocation; });
    for (const CPlanLocation& location : locations) {
        const std::string strKey = "plan.location." + IntText(location.nLocation);
        std::string strValue;
        // Location 3 at 1.5, 2 with the sizes 0.5 and 5 becomes "plan.location.3=at 1.5 2; sizes
        // 0.5 5". Either part may be missing, and the "; " is added only between two.
        if (location.bPlaced)
            strValue = "at " + ShortestText(location.dXm) + " " + ShortestText(location.dYm);
        if (!location.sizesUm.empty())
            strValue += (strValue.empty() ? "" : "; ") + std::string("sizes ") +
                        NumbersText(location.sizesUm);
        // Written even when the value is empty: the line is what says that the location is
        // planned, and the reader refuses a schedule whose location has no line.
        strText += strKey + "=" + strValue + "\n";
        for (const CPlanSchedule& schedule : location.schedules)
            strText += strKey + "." + OccupancyKey(schedule.occupancy) + "=" +
                       ScheduleText(schedule) + "\n";
    }
    return strText;
}

// Starts from an empty plan and stops at the first line it cannot read, so after false the plan
// may be partly filled and is not to be used. It checks the form of the text only; whether the
// plan suits a room is for PlanProblem.
bool ReadPlanContent(const std::map<std::string, std::string>& fields, CSamplingPlan& plan) {
    plan = CSamplingPlan();
    const auto Field = [&fields](const std::string& strKey, std::string& strValue) {
        const auto it = fields.find(strKey);
        if (it == fields.end())
            return false;
        strValue = it->second;
        return true;
    };
    std::string strValue;
    // The version line decides whether there is a plan: without it the result is true with
    // nVersion 0, and other plan lines are not looked at.
    if (!Field("plan.version", strValue))
        return true;  // no plan
    if (!ReadWhole(strValue, plan.nVersion) || plan.nVersion < 1)
        return false;
    std::vector<double> numbers;
    if (Field("plan.floor", strValue)) {
        if (!ReadNumbers(strValue, numbers) || numbers.size() != 2)
            return false;
        plan.dWidthM = numbers[0];
        plan.dDepthM = numbers[1];
    }
    // PlanContent writes this line for every plan, so here its absence is an error, unlike that of
    // the floor or the litres.
    if (!Field("plan.samples", strValue) || !ReadWhole(strValue, plan.nSamplesPerLocation))
        return false;
    if (Field("plan.litres", strValue) && !ReadNumber(strValue, plan.dClassificationLitres))
        return false;
    const std::string strPrefix = "plan.location.";
    for (const auto& [strKey, strText] : fields) {
        if (strKey.rfind(strPrefix, 0) != 0)
            continue;
        const std::string strRest = strKey.substr(strPrefix.size());
        const std::size_t nDot = strRest.find('.');
        int nLocation = 0;
        // For "plan.location.3.at-rest" the rest is "3.at-rest" and the part before the dot is 3.
        // Without a dot nDot is npos, and substr takes the whole rest.
        if (!ReadWhole(strRest.substr(0, nDot), nLocation))
            return false;
        if (nDot != std::string::npos) {
            // A schedule, read with its location: of a planned location and a state.
            const std::string strState = strRest.substr(nDot + 1);
            // Schedule lines are only checked in this pass. Without the check, one with a misspelt
            // state or no location line would be passed over in silence, as the location looks up
            // just the two known keys.
            if ((strState != "at-rest" && strState != "in-operation") ||
                fields.count(strPrefix + IntText(nLocation)) == 0)
                return false;
            continue;
        }
        CPlanLocation location;
        location.nLocation = nLocation;
        for (const std::string& strPart : Split(strText, ';')) {
            if (strPart.rfind("at ", 0) == 0) {
                if (!ReadNumbers(strPart.substr(3), numbers) || numbers.size() != 2)
                    return false;
                location.bPlaced = true;
                location.dXm = numbers[0];
                location.dYm = numbers[1];
            } else if (strPart.rfind("sizes ", 0) == 0) {
                // A "sizes" part without a number is refused, because an empty list means the
                // standard's sizes and is written by leaving the part out.
                if (!ReadNumbers(strPart.substr(6), location.sizesUm) || location.sizesUm.empty())
                    return false;
            } else if (!strPart.empty()) {
                return false;
            }
        }
        // Looks up both states by key, so at rest comes before in operation whatever order the
        // schedules were written in.
        for (const COccupancy occupancy : {COccupancy::AtRest, COccupancy::InOperation}) {
            if (!Field(strKey + "." + OccupancyKey(occupancy), strValue))
                continue;
            CPlanSchedule schedule;
            schedule.occupancy = occupancy;
            if (!ReadSchedule(strValue, schedule))
                return false;
            location.schedules.push_back(schedule);
        }
        plan.locations.push_back(location);
    }
    // The fields are ordered by key as text, where "plan.location.10" comes before
    // "plan.location.2", so the locations are put in order by number here.
    std::sort(
        plan.locations.begin(), plan.locations.end(),
        [](const CPlanLocation& a, const CPlanLocation& b) { return a.nLocation < b.nLocation; });
    return true;
}
