// VexloSoft — whether a classification run meets its class after today's standards:
// ISO 14644-1:2015 for ISO runs, EU GMP Annex 1 (2022) for EC GMP runs. The run is read from the
// record store once (ReadRun); the judgement is a pure function of it (Judge).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "device/RecordStore.h"  // CHANNELS
#include "device/RunSamples.h"

enum class CStandard { Iso14644_1_2015, EuGmpAnnex1_2022 };

// "iso14644-1:2015", "eu-gmp-annex1:2022": the names of --standard and of the JSON.
const char* StandardKey(CStandard standard);
// "ISO 14644-1:2015", "EU GMP Annex 1 (2022)": the names shown.
const char* StandardTitle(CStandard standard);
bool ParseStandard(const std::string& strKey, CStandard& standard);

enum class COutcome { Pass, Fail, NotValid };
// "PASS", "FAIL", "NOT VALID".
const char* OutcomeText(COutcome outcome);

struct CLocationResult {
    int nLocation = 0;  // from 1
    int nSamples = 0;
    bool bHasMean = false;  // false for a run that counts (CNT): no concentration
    double dMean = 0;       // particles/m³, the mean of the location's samples
    bool bJudged = false;
    bool bPass = false;  // valid when judged
};

struct CSizeResult {
    int nChannel = 0;  // 1 to 6
    std::string strSizeText;
    double dSizeUm = 0;
    bool bJudged = false;
    double dLimit = 0;      // particles/m³, when judged
    std::string strWhyNot;  // when not judged
    std::vector<CLocationResult> locations;
};

struct CVerdict {
    int nSlot = -1;  // the record that closes the run
    CStandard standard = CStandard::Iso14644_1_2015;
    std::string strDesignation;  // "ISO Class 7; at rest; 0.5 µm, 1 µm, 5 µm"
    COutcome outcome = COutcome::NotValid;
    std::vector<std::string> reasons;
    CRunSamples run;

    int nRequiredLocations = 0;
    int nSampledLocations = 0;
    double dAreaM2 = 0;
    double dSampleMinutes = 0;  // of the shortest sample
    double dSampleLitres = 0;   // of the smallest sample
    double dRequiredLitres = 0;
    std::vector<CSizeResult> sizes;

    // What the report names.
    std::string strSerial, strState, strFirstSampledAt, strLastSampledAt, strClassText;
};

enum class CJudgement {
    Judged,
    NoRun,          // the record closes no ISO or EC GMP run, or its run reaches before the first
    WrongStandard,  // an ISO run after Annex 1, or an EC GMP run after ISO 14644-1
};

// A run as read from the record store, once: what its closing record says of it, and each
// sample's unit, duration and channel values, as the store's texts.
struct CRunValue {
    struct CSample {
        std::string strUnit, strDuration;
        std::array<std::string, CHANNELS> data;
    };
    int nSlot = -1;  // the record that closes the run
    std::string strMode, strSerial, strState, strClassText, strFirstSampledAt, strLastSampledAt;
    std::string strUnit, strArea, strBytePair;  // of the closing record
    std::array<std::string, CHANNELS> sizeTexts;
    CRunSamples run;
    std::vector<CSample> samples;  // run.nFirstSlot to run.nLastSlot
};

// Reads the run that the record in nSlot closes from the record store: NoRun, with strError,
// when it closes none.
CJudgement ReadRun(int nSlot, CRunValue& run, std::string& strError);
// Judges a run after *pStandard, or after the run's own standard when pStandard is null. Pure:
// reads nothing but run. strError says why when the result is not Judged.
CJudgement Judge(const CRunValue& run, const CStandard* pStandard, CVerdict& verdict,
                 std::string& strError);
// ReadRun, then Judge.
CJudgement JudgeRun(int nSlot, const CStandard* pStandard, CVerdict& verdict,
                    std::string& strError);

// "0.5 µm", "1 µm", "10 µm".
std::string SizeName(double dSizeUm);
