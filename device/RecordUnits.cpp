// VexloSoft — record units.
#include "device/RecordUnits.h"

#include <cmath>

#include "device/RecordSample.h"

namespace {

// Turns raw counts into the values shown for them, and shown values into particles per cubic
// metre. Both factor lookups answer 0 for a text that is no concentration, and the callers take
// that 0 to mean a plain count.
constexpr double CUBIC_METRE_PER_CUBIC_FOOT = 35.3147;  // per cf -> per m³
constexpr double LITRES_PER_CUBIC_METRE = 1000.0;       // per L -> per m³

}  // namespace

double UnitFactor(std::string_view strUnit) {
    if (strUnit == "/cf")
        return 600.0;
    if (strUnit == "/m^3")
        return 21188.8349;
    if (strUnit == "/L")
        return 21.1888349;
    return 0.0;
}

double PerCubicMetre(std::string_view strUnit) {
    if (strUnit == "/m^3")
        return 1.0;
    if (strUnit == "/cf")
        return CUBIC_METRE_PER_CUBIC_FOOT;
    if (strUnit == "/L")
        return LITRES_PER_CUBIC_METRE;
    return 0.0;
}

double ShownValue(double dRaw, std::string_view strUnit, long long nSeconds) {
    if (nSeconds <= 0)
        return 0.0;
    const double dFactor = UnitFactor(strUnit);
    // 10 counts in 60 s show as 10 * 600 / 60 = 100 in "/cf".
    return dFactor == 0.0 ? dRaw : dRaw * dFactor / static_cast<double>(nSeconds);
}

double SampleLitres(long long nSeconds) {
    // A count per second times the factor of "/L" is per litre: the flow is its inverse.
    return nSeconds > 0 ? static_cast<double>(nSeconds) / UnitFactor("/L") : 0.0;
}

double ShownPerCubicMetre(double dShown, const char* pszUnit, long long nSeconds) {
    const std::string_view strUnit = pszUnit;
    if (PerCubicMetre(strUnit) > 0)
        return dShown * PerCubicMetre(strUnit);
    // A count: per m³ of the air drawn, as the counter itself converts for "/m^3".
    if (nSeconds <= 0)
        return NAN;
    // 10 counts in 60 s give 10 * 21188.8349 / 60, about 3531.47 per m³.
    return ShownValue(dShown, "/m^3", nSeconds);
}

long long DurationSeconds(std::string_view strDuration) {
    long long nParts[3] = {0, 0, 0};
    int nPart = 0, nDigits = 0;
    for (char ch : strDuration) {
        if (ch == ':') {
            // The limit on nPart stops a third colon before it could index past nParts; the digit
            // test rejects an empty part, as in "1::2".
            if (nDigits == 0 || ++nPart > 2)
                return -1;
            nDigits = 0;
        } else if (ch >= '0' && ch <= '9' && nDigits < 3) {
            nParts[nPart] = nParts[nPart] * 10 + (ch - '0');
            ++nDigits;
        } else {
            return -1;
        }
    }
    if (nPart != 2 || nDigits == 0)
        return -1;
    return (nParts[0] * 60 + nParts[1]) * 60 + nParts[2];
}
