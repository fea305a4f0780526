// VexloSoft tests — verdicts after ISO 14644-1:2015 and EU GMP Annex 1 (2022): the standards'
// tables against their formulas and rows, and worked runs of the simulated counter.
#include <cmath>

#include "TestSupport.h"
#include "verdict/StandardTables.h"
#include "verdict/Verdict.h"

namespace {

// Holds the limit tables, location counts and sample volumes against their formulas and known
// rows, then judges whole runs. For a run, Judge turns a CRunSpec into one raw record per location
// and cycle, decodes them into the global record store and judges the run that the last record
// closes. The verdict therefore depends on the counter's units, whole counts and decoding as well
// as on the limits. Since the store is shared, tests that judge unrelated runs call ResetCoreState
// between them.
TEST(StandardTables, Table1IsTheFormulaRoundedAsTheStandardPrintsIt) {
    int nCells = 0;
    for (int nClass = 1; nClass <= 9; ++nClass) {
        for (int n = 0; n < ISO_SIZE_COUNT; ++n) {
            const double dLimit = g_IsoTable1[nClass - 1][n];
            if (dLimit == 0)
                continue;
            ++nCells;
            // Three significant figures, and whole particles below a thousand.
            const double dFormula = IsoClassConcentration(nClass, g_IsoSizesUm[n]);
            // Rounds to three figures: ISO 5 at 0.5 um gives about 3517, whose scale is 10^(3-2) =
            // 10, so 351.7 becomes 352 and the limit 3520. Below a thousand the scale is 1, and
            // ISO 6 at 5 um, about 292.5, becomes 293.
            const double dScale =
                dFormula >= 1000 ? std::pow(10.0, std::floor(std::log10(dFormula)) - 2) : 1.0;
            EXPECT_EQ(dLimit, std::round(dFormula / dScale) * dScale)
                << "ISO Class " << nClass << " at " << g_IsoSizesUm[n] << " um";
        }
    }
    // Empty cells are skipped above; the count keeps a table with missing limits from passing
    // unnoticed.
    EXPECT_EQ(nCells, 33);
    // A limit of 0 means there is none, both for an empty cell such as ISO 5 at 5 um and for 2 um,
    // which is no size of the table.
    const struct {
        int nClass;
        double dSize;
        double dLimit;
    } kCells[] = {{5, 5.0, 0},        {7, 0.3, 0}, {4, 5.0, 0}, {6, 5.0, 293},
                  {9, 0.5, 35200000}, {5, 2.0, 0}, {2, 0.2, 24}};
    for (const auto& c : kCells)
        EXPECT_EQ(IsoTable1Limit(c.nClass, c.dSize), c.dLimit) << c.nClass << " " << c.dSize;
}

TEST(StandardTables, LocationsFollowTableA1AndAbove1000SquareMetresTheFormula) {
    // An area between two rows takes the next larger row: 2.01 m² already needs 2 locations. Above
    // 1000 m² it is 27 per 1000 m², rounded up: 2500 m² give 67.5, so 68. No area gives 0.
    const struct {
        double dArea;
        int nLocations;
    } kRows[] = {{0, 0},    {2, 1},     {2.01, 2},  {10, 5},    {10.1, 6},   {24, 6},
                 {36, 9},   {37, 10},   {76, 15},   {104, 16},  {156, 20},   {636, 26},
                 {637, 27}, {1000, 27}, {1001, 28}, {2500, 68}, {10000, 270}};
    for (const auto& row : kRows)
        EXPECT_EQ(MinimumLocations(row.dArea), row.nLocations) << row.dArea << " m2";
}

TEST(StandardTables, SampleVolumeFollowsTheLimitOfTheLargestSize) {
    // The volume is the one in which 20 particles are expected at the limit: 20 / 2930 × 1000 =
    // 6.83 L for ISO 7 at 5 um. ISO 8 would come to 0.68 L and is raised to the minimum of 2 L.
    const struct {
        int nClass;
        double dLargest;
        double dLitres;
    } kCases[] = {{4, 1.0, 240.96}, {5, 1.0, 24.04}, {6, 5.0, 68.26}, {7, 5.0, 6.83},
                  {8, 5.0, 2.0},    {9, 5.0, 2.0},   {5, 0.5, 5.68}};
    for (const auto& c : kCases)
        EXPECT_NEAR(RequiredSampleVolumeLitres(IsoTable1Limit(c.nClass, c.dLargest)), c.dLitres,
                    0.005)
            << "ISO Class " << c.nClass;
}

TEST(StandardTables, TheGmpTableForEachGradeAndState) {
    constexpr CGmpCell L = CGmpCell::Limit, NS = CGmpCell::NotSpecified,
                       NP = CGmpCell::NotPredetermined;
    // Grades 0 to 3 are A to D. half and five say what the classification table holds at 0.5 and 5
    // um, and a cell without a limit has the value 0. Monitoring has a column of its own since it
    // can have a limit where classification has none: 29 for grade A at 5 um.
    const struct {
        int nGrade;
        bool bInOperation;
        CGmpCell half, five;
        double dHalf, dFive, dFiveMonitoring;
    } kRows[] = {
        {0, false, L, NS, 3520, 0, 29},          {0, true, L, NS, 3520, 0, 29},
        {1, false, L, NS, 3520, 0, 29},          {1, true, L, L, 352000, 2930, 2930},
        {2, false, L, L, 352000, 2930, 2930},    {2, true, L, L, 3520000, 29300, 29300},
        {3, false, L, L, 3520000, 29300, 29300}, {3, true, NP, NP, 0, 0, 0},
    };
    for (const auto& row : kRows) {
        const CGmpLimit half =
            GmpLimit(CGmpTable::Classification, row.nGrade, row.bInOperation, false);
        const CGmpLimit five =
            GmpLimit(CGmpTable::Classification, row.nGrade, row.bInOperation, true);
        const CGmpLimit monitored =
            GmpLimit(CGmpTable::Monitoring, row.nGrade, row.bInOperation, true);
        EXPECT_EQ(half.cell, row.half);
        EXPECT_EQ(five.cell, row.five);
        EXPECT_EQ(half.dLimit, row.dHalf);
        EXPECT_EQ(five.dLimit, row.dFive);
        EXPECT_EQ(monitored.dLimit, row.dFiveMonitoring) << "grade " << row.nGrade;
    }
}

// A classification run of the simulated counter: per location the concentrations per m³ of the
// six channels (0.3, 0.5, 1.0, 2.0, 5.0 and 10.0 um).
struct CRunSpec {
    unsigned nMode = 2;   // ISO; 3 EC GMP
    unsigned nClass = 3;  // ISO 7; GMP D
    unsigned nState = 0;  // at rest
    // In m² unless bSquareFeet is set; 8 m² need four locations.
    unsigned nArea = 8;
    bool bSquareFeet = false;
    unsigned nCycles = 1;
    unsigned nSampleH = 0, nSampleM = 3, nSampleS = 0;
    unsigned nUnit = 2;  // /m^3
    std::vector<std::array<double, 6>> locations;
};

// One second's flow is 1/21188.8349 m³, about 0.047 L, which makes 2.83 L a minute.
constexpr double M3 = 21188.8349;  // the counter's factor for per m³ (counts per second)

// A judgement other than the expected one fails the test, but the verdict is returned all the
// same. With no standard given, the run's own mode decides between ISO and GMP; naming one that
// does not fit is refused.
CVerdict Judge(const CRunSpec& spec, CJudgement expected = CJudgement::Judged,
               const CStandard* pStandard = nullptr) {
    std::vector<CSimRecord> records;
    const unsigned nLocations = static_cast<unsigned>(spec.locations.size());
    const unsigned nSeconds = spec.nSampleH * 3600 + spec.nSampleM * 60 + spec.nSampleS;
    for (unsigned l = 1; l <= nLocations; ++l) {
        for (unsigned c = 1; c <= spec.nCycles; ++c) {
            CSimRecord r;
            r.nMode = spec.nMode;
            r.nClass = spec.nClass;
            r.nRoomStatus = spec.nState;
            r.nRoomArea = spec.nArea;
            r.nPairFirst = 1;
            r.nPairSecond = spec.bSquareFeet ? 1 : 0;
            r.nUnit = spec.nUnit;
            r.nSampleH = spec.nSampleH;
            r.nSampleM = spec.nSampleM;
            r.nSampleS = spec.nSampleS;
            r.nTotalLocations = nLocations;
            r.nLocation = l;
            r.nTotalCycles = spec.nCycles;
            r.nCycle = c;
            // The counter keeps whole counts, so a concentration comes back slightly changed:
            // 100000 per m³ over 180 s is 849.5 counts, stored as 850, which reads back as about
            // 100058. A mean can therefore be compared only with a tolerance.
            for (int k = 0; k < 6; ++k)
                r.rawCounts[k] = static_cast<std::int32_t>(
                    std::lround(spec.locations[l - 1][k] * nSeconds / M3));
            // Only the last cycle of the last location carries the flag; JudgeRun must be given
            // that record and finds the earlier ones from it.
            r.nRunFlag = l == nLocations && c == spec.nCycles ? 1 : 0;
            records.push_back(r);
        }
    }
    DecodeIntoStore(records);
    CVerdict verdict;
    std::string strError;
    EXPECT_EQ(JudgeRun(g_nRecordCount - 1, pStandard, verdict, strError), expected) << strError;
    return verdict;
}

std::string Reasons(const CVerdict& verdict) {
    std::string strAll;
    for (const std::string& strReason : verdict.reasons)
        strAll += strReason + "\n";
    return strAll;
}

class Verdicts : public CStoreTest {};

// Below the ISO 7 limits at the sizes judged: 100000 against 352000 at 0.5 um and 1000 against
// 2930 at 5 um, with 1 um within its limit too.
const std::array<double, 6> CLEAN7 = {900000, 100000, 20000, 5000, 1000, 100};

TEST_F(Verdicts, APassingIso7Run) {
    CRunSpec spec;
    spec.locations = {CLEAN7, CLEAN7, CLEAN7, CLEAN7};
    const CVerdict v = Judge(spec);
    EXPECT_EQ(v.outcome, COutcome::Pass) << Reasons(v);
    EXPECT_EQ(v.strDesignation, "ISO Class 7; at rest; 0.5 µm, 1 µm, 5 µm");
    EXPECT_EQ(v.nRequiredLocations, 4);
    EXPECT_EQ(v.nSampledLocations, 4);
    EXPECT_NEAR(v.dSampleLitres, 8.49, 1e-9);
    // The 5 um channel, the largest size judged, sets the volume: 20 / 2930 × 1000.
    EXPECT_NEAR(v.dRequiredLitres, 6.826, 0.001);
    ASSERT_EQ(v.sizes.size(), 6u);
    // 0.3 um has no ISO 7 limit; 2.0 and 10.0 um are no classification sizes: shown, not judged.
    for (int ch : {0, 3, 5}) {
        EXPECT_FALSE(v.sizes[ch].bJudged) << ch;
        EXPECT_FALSE(v.sizes[ch].strWhyNot.empty());
        EXPECT_EQ(v.sizes[ch].locations.size(), 4u) << "shown all the same";
    }
    EXPECT_EQ(v.sizes[1].dLimit, 352000);
    EXPECT_NEAR(v.sizes[1].locations[0].dMean, 100000, 100);
}

TEST_F(Verdicts, OneLocationAboveTheLimitFailsTheRun) {
    CRunSpec spec;
    std::array<double, 6> dirty = CLEAN7;
    dirty[1] = 400000;
    spec.locations = {CLEAN7, dirty, CLEAN7, CLEAN7};
    const CVerdict v = Judge(spec);
    EXPECT_EQ(v.outcome, COutcome::Fail);
    // Just 0.5 um at location 2 is over its limit, 400000 against 352000, so there is one reason
    // and the other results stay passes.
    ASSERT_EQ(v.reasons.size(), 1u) << Reasons(v);
    EXPECT_NE(v.reasons[0].find("location 2"), std::string::npos) << v.reasons[0];
    EXPECT_NE(v.reasons[0].find("0.5 µm"), std::string::npos) << v.reasons[0];
    EXPECT_FALSE(v.sizes[1].locations[1].bPass);
    EXPECT_TRUE(v.sizes[1].locations[0].bPass);
    EXPECT_TRUE(v.sizes[2].locations[1].bPass) << "1 um is within its limit";
}

// The run is read from the store once; the judgement is a function of that value alone: the
// store emptied meanwhile changes nothing, and a changed value changes the verdict.
TEST_F(Verdicts, TheJudgementReadsNothingButTheRun) {
    CRunSpec spec;
    std::array<double, 6> dirty = CLEAN7;
    dirty[1] = 400000;
    spec.locations = {CLEAN7, dirty, CLEAN7, CLEAN7};
    const CVerdict fromStore = Judge(spec);
    CRunValue run;
    std::string strError;
    ASSERT_EQ(ReadRun(g_nRecordCount - 1, run, strError), CJudgement::Judged) << strError;
    ASSERT_EQ(run.samples.size(), 4u);
    // Emptied between reading and judging, so a look back into the store would change or break the
    // second verdict.
    ResetCoreState();
    CVerdict verdict;
    ASSERT_EQ(Judge(run, nullptr, verdict, strError), CJudgement::Judged) << strError;
    EXPECT_EQ(verdict.outcome, COutcome::Fail);
    EXPECT_EQ(verdict.reasons, fromStore.reasons);
    EXPECT_EQ(verdict.strDesignation, fromStore.strDesignation);
    run.samples[1].data[1] = run.samples[0].data[1];  // location 2 as clean as the others
    ASSERT_EQ(Judge(run, nullptr, verdict, strError), CJudgement::Judged) << strError;
    EXPECT_EQ(verdict.outcome, COutcome::Pass) << Reasons(verdict);
    const CStandard gmp = CStandard::EuGmpAnnex1_2022;
    EXPECT_EQ(Judge(run, &gmp, verdict, strError), CJudgement::WrongStandard);
}

TEST_F(Verdicts, ProcedureShortfallsMakeARunNotValid) {
    // Each spec is built by a function called on the spot, so it starts from the defaults and
    // changes only what the case needs. The reason is sought as a part of the joined text, since a
    // run may fall short in more than one way.
    const struct {
        const char* pszCase;
        CRunSpec spec;
        const char* pszReason;
    } kCases[] = {
        {"too few locations for the area",
         [] {
             CRunSpec s;
             s.nArea = 30;
             s.locations = {CLEAN7, CLEAN7, CLEAN7, CLEAN7};
             return s;
         }(),
         "4 locations sampled, but a room of 30 m² needs at least 8 (Table A.1)"},
        {"a 1-minute sample below Vs at 5 um",
         [] {
             CRunSpec s;
             s.nSampleM = 1;
             s.locations = {CLEAN7, CLEAN7, CLEAN7, CLEAN7};
             return s;
         }(),
         "a sample of 2.83 L is smaller than the 6.83 L that 5 µm needs at its limit of 2930"},
        {"a sample shorter than a minute",
         [] {
             CRunSpec s;
             s.nClass = 4;  // ISO 8: 2 L
             s.nSampleM = 0;
             // 50 s still draw about 2.36 L, more than the 2 L of ISO 8, so the volume is enough
             // and only the minute is missed.
             s.nSampleS = 50;
             s.locations = {CLEAN7, CLEAN7, CLEAN7, CLEAN7};
             return s;
         }(),
         "a sample of 0.83 min is shorter than 1 min"},
        {"no room area",
         [] {
             CRunSpec s;
             // With no area the table asks for 0 locations, so a missing area needs a reason of
             // its own.
             s.nArea = 0;
             s.locations = {CLEAN7};
             return s;
         }(),
         "the room area is 0"},
        {"ISO 9 at rest",
         [] {
             CRunSpec s;
             // Class numbers run from 1 for ISO 5 to 5 for ISO 9.
             s.nClass = 5;
             s.locations = {CLEAN7, CLEAN7, CLEAN7, CLEAN7};
             return s;
         }(),
         "ISO Class 9 applies in operation only, and this run was at rest"},
        {"counts, not concentrations",
         [] {
             CRunSpec s;
             s.nUnit = 7;  // no concentration unit: the counter keeps counts
             s.locations = {CLEAN7, CLEAN7, CLEAN7, CLEAN7};
             return s;
         }(),
         "the run counts particles (CNT)"},
        {"a square-foot room",
         [] {
             CRunSpec s;
             s.nArea = 320;  // 29.73 m²: 8 locations
             s.bSquareFeet = true;
             s.locations = {CLEAN7, CLEAN7, CLEAN7, CLEAN7};
             return s;
         }(),
         "a room of 320 ft² (29.73 m²) needs at least 8"},
        {"EC GMP as built",
         [] {
             CRunSpec s;
             s.nMode = 3;
             s.nClass = 2;
             // State 2 is as built, 0 at rest and 1 in operation.
             s.nState = 2;
             s.locations = {CLEAN7, CLEAN7, CLEAN7, CLEAN7};
             return s;
         }(),
         "Annex 1 classifies at rest and in operation, and this run was as built"},
    };
    for (const auto& c : kCases) {
        const CVerdict v = Judge(c.spec);
        EXPECT_EQ(v.outcome, COutcome::NotValid) << c.pszCase << "\n" << Reasons(v);
        EXPECT_NE(Reasons(v).find(c.pszReason), std::string::npos) << c.pszCase << "\n"
                                                                   << Reasons(v);
        ResetCoreState();
    }
}

TEST_F(Verdicts, AnIso5RunShowsItsFiveMicronChannelWithoutJudgingIt) {
    CRunSpec spec;
    spec.nClass = 1;  // ISO 5
    spec.nState = 1;
    spec.nArea = 2;
    spec.nSampleM = 9;  // 25.47 L: 1 um at 832 needs 24.04 L
    spec.locations = {{5000, 1000, 200, 50, 20, 5}};
    const CVerdict v = Judge(spec);
    EXPECT_EQ(v.outcome, COutcome::Pass) << Reasons(v);
    EXPECT_EQ(v.strDesignation, "ISO Class 5; in operation; 0.3 µm, 0.5 µm, 1 µm");
    EXPECT_FALSE(v.sizes[4].bJudged);
    // ISO 5 has no limit at 5 um; the note must point the reader to macroparticles instead.
    EXPECT_NE(v.sizes[4].strWhyNot.find("macroparticle"), std::string::npos);
    ResetCoreState();

    // A sample of 100 hours: the hours take three digits.
    spec.nSampleH = 100;
    spec.nSampleM = 0;
    EXPECT_NEAR(Judge(spec).dSampleMinutes, 6000, 1e-9);
}

TEST_F(Verdicts, GmpGradesAfterAnnex1) {
    // Grade A at rest: 5 um is not specified, so 0.5 um alone is judged (3520: 5.68 L).
    CRunSpec spec;
    spec.nMode = 3;
    spec.nClass = 0;
    spec.nArea = 4;
    // Two locations are enough for 4 m². Both are below 3520 at 0.5 um, and three minutes draw
    // 8.49 L, above the 5.68 L needed.
    spec.locations = {{9000, 2000, 800, 60, 20, 0}, {9000, 3000, 800, 60, 20, 0}};
    CVerdict v = Judge(spec);
    EXPECT_EQ(v.outcome, COutcome::Pass) << Reasons(v);
    EXPECT_EQ(v.strDesignation, "EU GMP Grade A; at rest");
    EXPECT_EQ(v.standard, CStandard::EuGmpAnnex1_2022);
    EXPECT_TRUE(v.sizes[1].bJudged);
    EXPECT_EQ(v.sizes[1].dLimit, 3520);
    EXPECT_FALSE(v.sizes[4].bJudged);
    EXPECT_NE(v.sizes[4].strWhyNot.find("not specified"), std::string::npos);
    ResetCoreState();

    // Grade D in operation: nothing is predetermined, nothing can be judged.
    spec.nClass = 3;
    spec.nState = 1;
    v = Judge(spec);
    // A run with nothing to judge is not valid rather than passed.
    EXPECT_EQ(v.outcome, COutcome::NotValid);
    EXPECT_NE(Reasons(v).find("no size of the run can be judged"), std::string::npos) << Reasons(v);
    EXPECT_NE(v.sizes[1].strWhyNot.find("not predetermined"), std::string::npos);
}

TEST_F(Verdicts, RunsThatCannotBeJudgedAreRefused) {
    CRunSpec spec;
    spec.locations = {CLEAN7, CLEAN7};
    const CStandard gmp = CStandard::EuGmpAnnex1_2022;
    // A refusal comes back as the judgement, not as an outcome; the run's two records stay in the
    // store for the calls below.
    Judge(spec, CJudgement::WrongStandard, &gmp);

    CVerdict verdict;
    std::string strError;
    // Record 0 is location 1 of 2 and closes nothing; index 7 is beyond the two stored.
    EXPECT_EQ(JudgeRun(0, nullptr, verdict, strError), CJudgement::NoRun) << "not a run's end";
    EXPECT_NE(strError.find("closes no ISO or EC GMP run"), std::string::npos) << strError;
    EXPECT_EQ(JudgeRun(7, nullptr, verdict, strError), CJudgement::NoRun) << "no such record";
    ResetCoreState();

    // A run whose first samples were not downloaded: its last two records only.
    std::vector<CSimRecord> records(2);
    // A run of 3 locations with 2 cycles has 6 records. Counted back from index 1, it would start
    // at -4, so the run is refused instead of judged on what is there.
    for (unsigned n = 0; n < 2; ++n) {
        records[n].nMode = 2;
        records[n].nTotalLocations = records[n].nLocation = 3;
        records[n].nTotalCycles = 2;
        records[n].nCycle = n + 1;
    }
    records[1].nRunFlag = 1;
    DecodeIntoStore(records);
    EXPECT_EQ(JudgeRun(1, nullptr, verdict, strError), CJudgement::NoRun);
    EXPECT_NE(strError.find("reaches before the first record"), std::string::npos) << strError;
}

}  // namespace
