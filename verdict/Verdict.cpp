// VexloSoft — judging a classification run after ISO 14644-1:2015 or EU GMP Annex 1 (2022).
#include "verdict/Verdict.h"

#include <algorithm>
#include <cmath>

#include "device/RecordFields.h"
#include "device/RecordStore.h"
#include "device/RecordUnits.h"
#include "device/TextFormat.h"
#include "report/ClassificationTables.h"
#include "report/ReportContent.h"
#include "verdict/StandardTables.h"

namespace {

// Turns the records of a finished classification run into a verdict with its reasons. JudgeRun has
// ReadRun copy the run's texts out of the global record store, then hands the copy to Judge, so a
// change to the store after that cannot alter the result. Judge works in order: it settles the
// standard, collects procedural shortfalls, compares each location's mean per channel with the
// limit, and last checks area, volume and time. Exceeded limits go into the reasons at once and
// shortfalls wait in a local list, which fixes both the order of the reasons and the choice
// between the three outcomes.
constexpr double SQUARE_METRES_PER_SQUARE_FOOT = 0.09290304;

// A record may hold fewer fields than the layout names, so a missing field reads as empty text. A
// negative index becomes a huge unsigned number in the cast and also gives empty text.
std::string FieldOf(const CRecordFields& fields, int nField) {
    return static_cast<std::size_t>(nField) < fields.size() ? std::string(fields[nField])
                                                            : std::string();
}

// Field 9, "hh:mm:ss" (the hours may take three digits), in minutes; 0 for another form.
double SampleMinutes(const std::string& strDuration) {
    // Both colons must be present. "00:01:30" gives 0 + 1 + 30 / 60 = 1.5 minutes, and "100:00:00"
    // gives 6000, because the hours are cut at the colon and not at a fixed width. The 0 returned
    // for another form later falls below the one-minute minimum, so such a run cannot pass.
    const std::size_t nFirst = strDuration.find(':');
    const std::size_t nSecond =
        nFirst == std::string::npos ? std::string::npos : strDuration.find(':', nFirst + 1);
    if (nSecond == std::string::npos)
        return 0.0;
    return 60.0 * DoubleFromText(strDuration.substr(0, nFirst)) +
           DoubleFromText(strDuration.substr(nFirst + 1, nSecond - nFirst - 1)) +
           DoubleFromText(strDuration.substr(nSecond + 1)) / 60.0;
}

// Changes ASCII letters only, whatever the locale, and leaves the bytes of multi-byte characters
// as they are.
std::string Lower(std::string strText) {
    for (char& ch : strText)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return strText;
}

std::string Number(double v, int nPrecision) {
    std::string strText = FixedText(v, nPrecision);
    // Zeros are stripped only behind a decimal point. With two decimals 0.5 goes from "0.50" to
    // "0.5" and 10 from "10.00" to "10", while 29000 with no decimals has no point and keeps its
    // zeros. Without this test it would shrink to "29".
    if (strText.find('.') != std::string::npos) {
        while (strText.back() == '0')
            strText.pop_back();
        if (strText.back() == '.')
            strText.pop_back();
    }
    return strText;
}

// Why a size is not judged after the standard, or empty when it is, with its limit.
std::string IsoWhyNot(int nClass, double dSizeUm, double& dLimit) {
    dLimit = 0;
    // The size is tested before the limit, because IsoTable1Limit returns 0 both for an unknown
    // size and for a blank cell, and the two need different explanations.
    if (IsoSizeColumn(dSizeUm) < 0)
        return SizeName(dSizeUm) + " is not a classification size of ISO 14644-1:2015 (Table 1)";
    dLimit = IsoTable1Limit(nClass, dSizeUm);
    if (dLimit > 0)
        return "";
    // The last column of the table is 5 µm. Class 5 gets its own wording there; other blank cells
    // fall through to the general sentence.
    if (nClass == 5 && IsoSizeColumn(dSizeUm) == ISO_SIZE_COUNT - 1)
        return "ISO Class 5 sets no limit at 5 µm (it serves only the macroparticle descriptor)";
    return "ISO Class " + IntText(nClass) + " sets no limit at " + SizeName(dSizeUm);
}

std::string GmpWhyNot(int nGrade, const std::string& strState, double dSizeUm, double& dLimit) {
    dLimit = 0;
    // The size was parsed from text, so it is compared within a tolerance and not for equality.
    const bool bHalf = std::fabs(dSizeUm - 0.5) < 1e-9, bFive = std::fabs(dSizeUm - 5.0) < 1e-9;
    if (!bHalf && !bFive)
        return SizeName(dSizeUm) + " is not a size of EU GMP Annex 1 (2022), Table 1";
    // This must come before GmpLimit and before 'A' + nGrade below, which both need a grade from 0
    // to 3.
    if (nGrade < 0)
        return "the run's class level is no grade of Annex 1";
    // The match is exact, including case, so an empty state also ends here. Past this point
    // bInOperation can stand for the state alone: false means at rest.
    if (strState != "At rest" && strState != "In operation")
        return "Annex 1 sets limits at rest and in operation only";
    const bool bInOperation = strState == "In operation";
    const CGmpLimit limit = GmpLimit(CGmpTable::Classification, nGrade, bInOperation, bFive);
    const std::string strWhere = std::string("grade ") + static_cast<char>('A' + nGrade) + " " +
                                 Lower(strState) + " at " + SizeName(dSizeUm);
    // Only the Limit cell returns an empty text, which the caller takes as "judged". The other two
    // cells leave dLimit at 0 and differ in wording alone.
    switch (limit.cell) {
        case CGmpCell::Limit:
            dLimit = limit.dLimit;
            return "";
        case CGmpCell::NotSpecified:
            return "not specified for " + strWhere;
        case CGmpCell::NotPredetermined:
            break;
    }
    return "not predetermined for " + strWhere;
}

// Keeps the first of equal reasons, in the order they arrive. Two channels set to the same size
// can produce the same sentence for a location, and it is then listed once.
void AddReason(CVerdict& verdict, std::string strReason) {
    if (std::find(verdict.reasons.begin(), verdict.reasons.end(), strReason) ==
        verdict.reasons.end())
        verdict.reasons.push_back(std::move(strReason));
}

}  // namespace

const char* StandardKey(CStandard standard) {
    return standard == CStandard::Iso14644_1_2015 ? "iso14644-1:2015" : "eu-gmp-annex1:2022";
}

const char* StandardTitle(CStandard standard) {
    return standard == CStandard::Iso14644_1_2015 ? "ISO 14644-1:2015" : "EU GMP Annex 1 (2022)";
}

// Compares with StandardKey itself, so the accepted names cannot drift from the printed ones. The
// match is case-sensitive, and standard keeps its old value when the result is false. A new
// standard must be added to this list.
bool ParseStandard(const std::string& strKey, CStandard& standard) {
    for (CStandard s : {CStandard::Iso14644_1_2015, CStandard::EuGmpAnnex1_2022}) {
        if (strKey == StandardKey(s)) {
            standard = s;
            return true;
        }
    }
    return false;
}

const char* OutcomeText(COutcome outcome) {
    switch (outcome) {
        case COutcome::Pass:
            return "PASS";
        case COutcome::Fail:
            return "FAIL";
        case COutcome::NotValid:
            break;
    }
    return "NOT VALID";
}

std::string SizeName(double dSizeUm) {
    return Number(dSizeUm, 2) + " µm";
}

CJudgement ReadRun(int nSlot, CRunValue& value, std::string& strError) {
    // Cleared before any check, so a failed read leaves no data of an earlier run. It may still
    // leave a partly filled value: nSlot, the mode and whatever FindRunSamples wrote.
    value = CRunValue();
    value.nSlot = nSlot;
    // The slot is held against both the number of records and the array's capacity before
    // g_RecordFields is indexed.
    if (nSlot < 0 || nSlot >= g_nRecordCount || nSlot >= MAX_RECORDS) {
        strError = "There is no record " + IntText(nSlot + 1) + ".";
        return CJudgement::NoRun;
    }
    const CRecordFields& f = g_RecordFields[nSlot];
    value.strMode = FieldOf(f, FIELD_MODE);
    const bool bIso = value.strMode == "ISO";
    // Three things are required: a mode with a standard behind it, the run flag "1", and a record
    // long enough to carry the flagged fields. An earlier sample of a run is refused here, so
    // callers must pass the closing record.
    if ((!bIso && value.strMode != "EC GMP") || FieldOf(f, FIELD_RUN_FLAG) != "1" ||
        f.size() < static_cast<std::size_t>(FLAGGED_FIELD_COUNT)) {
        strError = "Record " + IntText(nSlot + 1) +
                   " closes no ISO or EC GMP run: only the last sample of a run has a verdict.";
        return CJudgement::NoRun;
    }
    if (!FindRunSamples(nSlot, IntFromText(FieldOf(f, FIELD_LOCATION)),
                        IntFromText(FieldOf(f, FIELD_TOTAL_CYCLE)),
                        IntFromText(FieldOf(f, FIELD_CYCLE)), value.run)) {
        strError = "The run that record " + IntText(nSlot + 1) +
                   " closes reaches before the first record, or its samples do not fit the "
                   "records: it has no verdict.";
        return CJudgement::NoRun;
    }
    // Only the start time comes from the first record. State, class, area, unit and channel sizes
    // are taken from the closing record and stand for the whole run.
    const CRecordFields& first = g_RecordFields[value.run.nFirstSlot];
    value.strSerial = FieldOf(f, FIELD_SERIAL);
    value.strState = FieldOf(f, FIELD_ROOM_STATUS);
    value.strClassText = FieldOf(f, FIELD_CLASS_LEVEL);
    value.strFirstSampledAt =
        FieldOf(first, FIELD_SAMPLING_DATE) + " " + FieldOf(first, FIELD_SAMPLING_CLOCK);
    value.strLastSampledAt =
        FieldOf(f, FIELD_SAMPLING_DATE) + " " + FieldOf(f, FIELD_SAMPLING_CLOCK);
    value.strUnit = FieldOf(f, FIELD_UNIT);
    value.strArea = FieldOf(f, FIELD_ROOM_AREA);
    value.strBytePair = FieldOf(f, FIELD_BYTE_PAIR);
    // Relies on the size fields of the channels lying side by side from FIELD_CH1_SIZE; the data
    // fields below rely on the same from FIELD_CH1_DATA.
    for (int ch = 0; ch < CHANNELS; ++ch)
        value.sizeTexts[static_cast<std::size_t>(ch)] = FieldOf(f, FIELD_CH1_SIZE + ch);
    // Both ends are included and the order is kept, so samples[0] is the run's first record. Judge
    // finds a location's samples by position alone and would mix locations if this order changed.
    for (int r = value.run.nFirstSlot; r <= value.run.nLastSlot; ++r) {
        const CRecordFields& sample = g_RecordFields[r];
        CRunValue::CSample& taken = value.samples.emplace_back();
        taken.strUnit = FieldOf(sample, FIELD_UNIT);
        taken.strDuration = FieldOf(sample, FIELD_SAMPLING_DURATION);
        for (int ch = 0; ch < CHANNELS; ++ch)
            taken.data[static_cast<std::size_t>(ch)] = FieldOf(sample, FIELD_CH1_DATA + ch);
    }
    return CJudgement::Judged;
}

CJudgement JudgeRun(int nSlot, const CStandard* pStandard, CVerdict& verdict,
                    std::string& strError) {
    CRunValue value;
    const CJudgement read = ReadRun(nSlot, value, strError);
    // The verdict is reset here too, so a caller who reuses one does not see the last run's
    // result. It keeps only the slot and what is known of the run.
    if (read != CJudgement::Judged) {
        verdict = CVerdict();
        verdict.nSlot = nSlot;
        verdict.run = value.run;
        return read;
    }
    return Judge(value, pStandard, verdict, strError);
}

// Returns Judged even for a run that fails or is not valid; the outcome inside the verdict tells
// these apart. Only a standard that does not fit the run's mode stops it early.
CJudgement Judge(const CRunValue& value, const CStandard* pStandard, CVerdict& verdict,
                 std::string& strError) {
    verdict = CVerdict();
    verdict.nSlot = value.nSlot;
    verdict.run = value.run;
    const int nSlot = value.nSlot;
    const std::string& strMode = value.strMode;
    const bool bIso = strMode == "ISO";
    const CStandard own = bIso ? CStandard::Iso14644_1_2015 : CStandard::EuGmpAnnex1_2022;
    // A null pStandard accepts the run's own standard. On a mismatch the verdict holds nothing but
    // its slot and run, and its standard field is still the default, so it must not be read as the
    // run's.
    if (pStandard != nullptr && *pStandard != own) {
        strError = std::string("Record ") + IntText(nSlot + 1) + " closes an " + strMode +
                   " run, which is judged after " + StandardTitle(own) + ", not after " +
                   StandardTitle(*pStandard) + ".";
        return CJudgement::WrongStandard;
    }
    verdict.standard = own;

    // What the run says of itself.
    const CRunSamples& run = verdict.run;
    verdict.strSerial = value.strSerial;
    verdict.strState = value.strState;
    verdict.strClassText = value.strClassText;
    verdict.strFirstSampledAt = value.strFirstSampledAt;
    verdict.strLastSampledAt = value.strLastSampledAt;
    const std::string strLevel = verdict.strClassText;
    // The ISO class is the last character of the class text: a text ending in '7' gives '7' - '0'
    // = 7. An empty text becomes '?', which gives 15, a class without limits in Table 1, so no
    // size is judged.
    const char chLevel = strLevel.empty() ? '?' : strLevel.back();
    const int nClass = bIso ? chLevel - '0' : 0;
    const int nGrade = bIso ? -1 : GmpGradeIndex(strLevel);
    const std::string& strState = verdict.strState;

    // Reasons of the procedure come after the limits exceeded.
    std::vector<std::string> shortfalls;
    if (bIso) {
        if (strState.empty())
            shortfalls.push_back("the run does not record the occupancy state");
        if (nClass == 9 && strState != "In operation")
            shortfalls.push_back(
                "ISO Class 9 applies in operation only, and this run was " +
                (strState.empty() ? std::string("in no stated state") : Lower(strState)));
    } else {
        if (nGrade < 0)
            shortfalls.push_back("the run's class level \"" + strLevel +
                                 "\" is no grade of Annex 1");
        if (strState != "At rest" && strState != "In operation")
            shortfalls.push_back(
                "Annex 1 classifies at rest and in operation, and this run was " +
                (strState.empty() ? std::string("in no stated state") : Lower(strState)));
    }

    // The samples: their concentrations per m³, and the smallest sample.
    const long long C = run.nCyclesPerLocation;
    // Whole division drops a location that was not finished: 7 samples at 3 cycles per location
    // give 2 locations, and the seventh sample enters no mean. Zero cycles give 0 locations
    // instead of a division by zero.
    const int nLocations = C > 0 ? static_cast<int>(run.nSamples / C) : 0;
    verdict.nSampledLocations = nLocations;
    bool bCounts = false;
    // -1 marks that no sample has been seen yet; 0 would not do, since it is the duration of an
    // unreadable text and must win as the smallest.
    verdict.dSampleMinutes = -1;
    for (const CRunValue::CSample& sample : value.samples) {
        // One sample in a counting unit is enough to keep every size of the run from being judged.
        if (PerCubicMetre(sample.strUnit) == 0.0)
            bCounts = true;
        const double dMinutes = SampleMinutes(sample.strDuration);
        if (verdict.dSampleMinutes < 0 || dMinutes < verdict.dSampleMinutes)
            verdict.dSampleMinutes = dMinutes;
    }
    // The flow is constant, so the shortest sample is also the smallest one.
    verdict.dSampleLitres = verdict.dSampleMinutes * SampleFlowLitresPerMinute;
    if (bCounts)
        shortfalls.push_back("the run counts particles (" + value.strUnit +
                             ") instead of measuring concentrations: nothing can be judged");

    // Each channel: its limit or why it is not judged, and each location's mean.
    std::string strSizesJudged;
    std::vector<std::string> judgedNames;  // each size once, though two channels share it
    double dLargestJudged = 0, dLimitOfLargest = 0;
    bool bExceeded = false;
    for (int ch = 0; ch < CHANNELS; ++ch) {
        CSizeResult size;
        size.nChannel = ch + 1;
        size.strSizeText = value.sizeTexts[static_cast<std::size_t>(ch)];
        ParticleSizeCode(size.strSizeText, &size.dSizeUm);
        size.strWhyNot = bIso ? IsoWhyNot(nClass, size.dSizeUm, size.dLimit)
                              : GmpWhyNot(nGrade, strState, size.dSizeUm, size.dLimit);
        // A reason already found by the standard stays; the counting unit is named only where the
        // size would otherwise be judged.
        if (size.strWhyNot.empty() && bCounts)
            size.strWhyNot = "the run's values are counts, not concentrations";
        size.bJudged = size.strWhyNot.empty();
        // The limit may already be set when counts rule the size out, so it is cleared to keep the
        // rule that an unjudged size has no limit.
        if (!size.bJudged)
            size.dLimit = 0;
        for (int l = 0; l < nLocations; ++l) {
            CLocationResult location;
            location.nLocation = l + 1;
            location.nSamples = static_cast<int>(C);
            // Samples lie location after location. With 3 cycles the second location (l = 1)
            // starts at index 3 and takes samples 3 to 5.
            const std::size_t nFrom = static_cast<std::size_t>(l * C);
            double dSum = 0;
            bool bConcentration = true;
            for (std::size_t r = nFrom; r < nFrom + static_cast<std::size_t>(C); ++r) {
                const CRunValue::CSample& sample = value.samples[r];
                const double dFactor = PerCubicMetre(sample.strUnit);
                // A factor of 0 marks counts. One such sample withdraws the location's mean
                // altogether, since the others alone would give a mean over too few samples.
                bConcentration = bConcentration && dFactor > 0;
                dSum += DoubleFromText(sample.data[static_cast<std::size_t>(ch)]) * dFactor;
            }
            location.bHasMean = bConcentration;
            location.dMean = bConcentration ? dSum / static_cast<double>(C) : 0;
            location.bJudged = size.bJudged;
            // A mean equal to the limit passes. An unjudged size also gets true here, so bPass
            // means something only together with bJudged.
            location.bPass = !size.bJudged || location.dMean <= size.dLimit;
            if (size.bJudged && !location.bPass) {
                bExceeded = true;
                AddReason(verdict, "location " + IntText(location.nLocation) + ": the mean of " +
                                       FixedText(location.dMean, 1) + " particles/m³ at ≥" +
                                       SizeName(size.dSizeUm) + " is above the limit of " +
                                       Number(size.dLimit, 0));
            }
            size.locations.push_back(location);
        }
        if (size.bJudged) {
            const std::string strName = SizeName(size.dSizeUm);
            if (std::find(judgedNames.begin(), judgedNames.end(), strName) == judgedNames.end()) {
                judgedNames.push_back(strName);
                strSizesJudged += (strSizesJudged.empty() ? "" : ", ") + strName;
            }
            // The sample volume depends on the largest size judged, whichever channel holds it, so
            // its limit is remembered with it. It stays 0 when no size is judged.
            if (size.dSizeUm > dLargestJudged) {
                dLargestJudged = size.dSizeUm;
                dLimitOfLargest = size.dLimit;
            }
        }
        verdict.sizes.push_back(std::move(size));
    }

    // The designation.
    const std::string strStateName = strState.empty() ? "state not recorded" : Lower(strState);
    if (bIso)
        verdict.strDesignation = "ISO Class " + IntText(nClass) + "; " + strStateName + "; " +
                                 (strSizesJudged.empty() ? "no size judged" : strSizesJudged);
    else
        verdict.strDesignation = std::string("EU GMP Grade ") +
                                 (nGrade >= 0 ? std::string(1, static_cast<char>('A' + nGrade))
                                              : "\"" + strLevel + "\"") +
                                 "; " + strStateName;

    // The procedure: locations, sample volume and time.
    const double dArea = DoubleFromText(value.strArea);
    // The last character of the byte pair chooses the unit: '0' is square metres, anything else,
    // an empty text included, is square feet. An area of 1000 ft² becomes 92.90304 m².
    const bool bSquareMetres = !value.strBytePair.empty() && value.strBytePair.back() == '0';
    verdict.dAreaM2 = bSquareMetres ? dArea : dArea * SQUARE_METRES_PER_SQUARE_FOOT;
    verdict.nRequiredLocations = MinimumLocations(verdict.dAreaM2);
    const std::string strArea =
        bSquareMetres ? Number(dArea, 2) + " m²"
                      : Number(dArea, 2) + " ft² (" + Number(verdict.dAreaM2, 2) + " m²)";
    // Needs its own reason: no area requires 0 locations, so the comparison below would never
    // object.
    if (verdict.dAreaM2 <= 0)
        shortfalls.push_back("the room area is 0: the number of locations it needs is unknown");
    if (nLocations == 0)
        shortfalls.push_back("no location was sampled completely (" + IntText(run.nSamples) +
                             " samples, " + IntText(C) + " cycles per location)");
    else if (nLocations < verdict.nRequiredLocations)
        shortfalls.push_back(IntText(nLocations) + (nLocations == 1 ? " location" : " locations") +
                             " sampled, but a room of " + strArea + " needs at least " +
                             IntText(verdict.nRequiredLocations) + " (Table A.1)");
    // A limit of 832 asks for 20 / 832 x 1000 = 24.04 L; a limit of 20000 would ask for 1 L and is
    // raised to 2 L. The 1e-9 keeps a sample of exactly the required volume from failing through
    // rounding.
    if (dLargestJudged > 0) {
        verdict.dRequiredLitres = RequiredSampleVolumeLitres(dLimitOfLargest);
        if (verdict.dSampleLitres + 1e-9 < verdict.dRequiredLitres)
            shortfalls.push_back("a sample of " + FixedText(verdict.dSampleLitres, 2) +
                                 " L is smaller than the " + FixedText(verdict.dRequiredLitres, 2) +
                                 " L that " + SizeName(dLargestJudged) + " needs at its limit of " +
                                 Number(dLimitOfLargest, 0));
    } else {
        verdict.dRequiredLitres = MINIMUM_SAMPLE_LITRES;
        // A counting run already has its own reason among the shortfalls, so this one would only
        // repeat the effect.
        if (!bCounts)
            shortfalls.push_back("no size of the run can be judged");
    }
    if (verdict.dSampleMinutes + 1e-9 < MINIMUM_SAMPLE_MINUTES)
        shortfalls.push_back("a sample of " + FixedText(verdict.dSampleMinutes, 2) +
                             " min is shorter than 1 min");

    // Moving the texts out leaves the vector's length as it was, so the empty() test below still
    // tells whether there were shortfalls. Do not clear it here.
    for (std::string& strShortfall : shortfalls)
        AddReason(verdict, std::move(strShortfall));
    // An exceeded limit outranks the shortfalls: a run that is over the limit and also has too few
    // locations is FAIL, with both reasons listed. Shortfalls alone make it NOT VALID.
    if (bExceeded)
        verdict.outcome = COutcome::Fail;
    else if (!shortfalls.empty())
        verdict.outcome = COutcome::NotValid;
    else {
        // Reached only with at least one size judged, because a run without one has a shortfall. A
        // pass gets a reason too, so the list is not empty for any outcome.
        verdict.outcome = COutcome::Pass;
        AddReason(verdict,
                  "every location's mean is within the limit at every size judged, with "
                  "enough locations and samples large and long enough");
    }
    return CJudgement::Judged;
}
