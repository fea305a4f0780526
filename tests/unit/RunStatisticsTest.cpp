// VexloSoft tests — statistics of a classification run, computed when its last sample arrives.
#include <cmath>

#include "TestSupport.h"
#include "device/RecordFields.h"

namespace {

// A run of nLocations x nCycles samples with Ch1 values taken from the list (Ch2 to Ch6 twice,
// three times ... the Ch1 value); /cf over one minute makes each shown value raw x 10.
std::vector<CSimRecord> RunOf(unsigned nLocations, unsigned nCycles, const std::vector<int>& ch1) {
    std::vector<CSimRecord> records;
    for (std::size_t n = 0; n < ch1.size(); ++n) {
        CSimRecord r;
        r.nMode = 2;
        r.nUnit = 1;
        r.nTotalLocations = nLocations;
        r.nTotalCycles = nCycles;
        // Each location holds nCycles consecutive samples and both numbers count from 1: with two
        // cycles, samples 0 and 1 are location 1, sample 2 starts location 2. nCycles must not be
        // zero here because it is the divisor.
        r.nLocation = static_cast<unsigned>(n / nCycles + 1);
        r.nCycle = static_cast<unsigned>(n % nCycles + 1);
        for (int k = 0; k < 6; ++k)
            r.rawCounts[k] = ch1[n] * (k + 1);
        // The flag goes on the last sample of the list, wherever it falls in the run, so a list
        // shorter than nLocations x nCycles gives a run that ends early.
        r.nRunFlag = n + 1 == ch1.size() ? 1 : 0;
        records.push_back(r);
    }
    return records;
}

// Expected values pass through the same four-decimal form as the stored texts, so the comparisons
// are between strings.
std::string Fixed4(double v) {
    char sz[64];
    std::snprintf(sz, sizeof sz, "%.4f", v);
    return sz;
}

std::vector<std::string> Triple(const char* a, const char* b, const char* c) {
    return {a, b, c};
}

}  // namespace

using RunStatistics = CStoreTest;

// For Ch1 the shown values are 120, 140, 210, 250, 80 and 90, with location averages 130, 230 and
// 85. The mean is 890 / 6 = 148.3333, the spread 74.2181 and the upper limit 272.5978.
TEST_F(RunStatistics, ThreeLocationsTwoCyclesLookBackOverSixSlots) {
    // Values shown: 10 x raw. Groups (slots 0-1, 2-3, 4-5) are locations 1, 2, 3.
    const std::vector<int> ch1 = {12, 14, 21, 25, 8, 9};
    DecodeIntoStore(RunOf(3, 2, ch1));
    const CRecordFields& f = g_RecordFields[5];
    ASSERT_EQ(f.size(), 63u);

    for (int j = 0; j < 6; ++j) {
        std::vector<double> v;
        for (int n : ch1)
            v.push_back(10.0 * n * (j + 1));
        const double a1 = (v[0] + v[1]) / 2, a2 = (v[2] + v[3]) / 2, a3 = (v[4] + v[5]) / 2;
        double dSum = 0;
        for (double x : v)
            dSum += x;
        // The mean is rounded to its text and read back before the deviations are taken, as are
        // the location averages below. Working from unrounded doubles could change the last
        // decimal of the expected texts.
        const double m = std::stod(Fixed4(dSum / 6));
        double Q = 0;
        for (double a : {a1, a2, a3})
            Q += (std::stod(Fixed4(a)) - m) * (std::stod(Fixed4(a)) - m);
        // The spread is taken between the three location averages, not the six samples, so the
        // divisor is 3 - 1 = 2.
        const std::string strSd = Fixed4(std::sqrt(Q / 2));
        EXPECT_EQ(f[FIELD_CH1_AVG + j], Fixed4(dSum / 6)) << j;
        EXPECT_EQ(f[FIELD_CH1_SD + j], strSd) << j;
        EXPECT_EQ(f[FIELD_CH1_UCL + j], Fixed4(m + 2.9 * std::stod(strSd) / std::sqrt(3.0))) << j;
        EXPECT_EQ(g_ChannelMax[5][j], 250.0 * (j + 1));
        EXPECT_EQ(g_ChannelMin[5][j], 80.0 * (j + 1));
        // A location's triple (number, cycles, average) sits at the slot of its last sample, here
        // 1, 3 and 5. The first sample of each location must stay empty.
        EXPECT_EQ(g_LocationStats[5][j].Texts(), Triple("3", "2", Fixed4(a3).c_str())) << j;
        EXPECT_EQ(g_LocationStats[3][j].Texts(), Triple("2", "2", Fixed4(a2).c_str())) << j;
        EXPECT_EQ(g_LocationStats[1][j].Texts(), Triple("1", "2", Fixed4(a1).c_str())) << j;
        EXPECT_TRUE(g_LocationStats[0][j].empty());
        EXPECT_TRUE(g_LocationStats[2][j].empty());
        EXPECT_TRUE(g_LocationStats[4][j].empty());
    }
    // Only the flagged slot carries maxima and minima.
    EXPECT_EQ(g_ChannelMax[4][0], 0.0);
}

TEST_F(RunStatistics, TwoLocationsOfOneSampleMatchTheWorkedExample) {
    std::vector<CSimRecord> records = RunOf(2, 1, {100, 101});
    for (CSimRecord& r : records)
        r.nUnit = 7;  // an unknown unit shows the raw count
    DecodeIntoStore(records);
    const CRecordFields& f = g_RecordFields[1];
    // The deviations are -0.5 and 0.5, so the spread is sqrt(0.5 / 1) = 0.7071. The limit lies 6.3
    // x 0.7071 / sqrt(2) = 3.15 above the mean, a larger factor than the 2.9 used for three
    // locations.
    EXPECT_EQ(f[FIELD_CH1_AVG], "100.5000");
    EXPECT_EQ(f[FIELD_CH1_SD], "0.7071");
    EXPECT_EQ(f[FIELD_CH1_UCL], "103.6500");
    EXPECT_EQ(g_LocationStats[0][0].Texts(), Triple("1", "1", "100.0000"));
    EXPECT_EQ(g_LocationStats[1][0].Texts(), Triple("2", "1", "101.0000"));
}

TEST_F(RunStatistics, LocationCountDecidesWhichSpreadTextsExist) {
    struct Case {
        unsigned nLocations;
        // A single location has no spread, as its divisor would be zero. The limit needs a spread
        // and also disappears at ten locations, so 9 and 10 test both sides of that edge.
        bool bSd, bUcl;
    } const kCases[] = {
        {1, false, false}, {2, true, true}, {9, true, true}, {10, true, false}, {12, true, false}};
    for (const Case& c : kCases) {
        // Each case decodes from slot 0 again, so results of the case before must be cleared
        // first.
        ResetRecordStore();
        std::vector<int> ch1;
        for (unsigned n = 0; n < c.nLocations; ++n)
            ch1.push_back(static_cast<int>(5 + n % 3));
        DecodeIntoStore(RunOf(c.nLocations, 1, ch1));
        const CRecordFields& f = g_RecordFields[c.nLocations - 1];
        ASSERT_EQ(f.size(), 63u);
        EXPECT_NE(f[FIELD_CH1_AVG], "----") << c.nLocations;
        EXPECT_EQ(f[FIELD_CH1_SD] != "----", c.bSd) << c.nLocations;
        EXPECT_EQ(f[FIELD_CH1_UCL] != "----", c.bUcl) << c.nLocations;
    }
}

TEST_F(RunStatistics, UnfinishedRunOfCycles9999AveragesTheSamplesTaken) {
    // Five samples stand in a run declared as 9999 cycles. The average divides by the five taken,
    // (30 + 40 + 50 + 60 + 70) / 5 = 50, and the unfinished location gets no triple.
    std::vector<CSimRecord> records = RunOf(1, 9999, {3, 4, 5, 6, 7});
    records.back().nCycle = 5;
    DecodeIntoStore(records);
    const CRecordFields& f = g_RecordFields[4];
    EXPECT_EQ(f[FIELD_CH1_AVG], "50.0000");
    EXPECT_EQ(f[FIELD_CH1_SD], "----");
    EXPECT_EQ(f[FIELD_CH1_UCL], "----");
    for (int slot = 0; slot < 5; ++slot)
        for (int j = 0; j < 6; ++j)
            EXPECT_TRUE(g_LocationStats[slot][j].empty());
}

// A flagged record whose run reaches before slot 0, or has no samples, still gets every field.
TEST_F(RunStatistics, ImpossibleRunsGetPlaceholderTexts) {
    // The first case needs 3 x 2 = 6 samples but has 3, the next two multiply to zero samples, the
    // fourth asks for more than a signed 32-bit count can hold, and the last claims 40 cycles with
    // 4 samples present.
    struct Case {
        unsigned nLocations, nCycles, nCycle;
        int nSamplesBefore;
    } const kCases[] = {
        {3, 2, 2, 2}, {0, 2, 2, 5}, {4, 0, 0, 5}, {65535, 65535, 1, 0}, {1, 9999, 40, 3}};
    for (const Case& c : kCases) {
        ResetRecordStore();
        // All records start as valid one-sample runs, and only the last, flagged one is then
        // overwritten with the impossible counts.
        std::vector<CSimRecord> records = RunOf(1, 1, std::vector<int>(c.nSamplesBefore + 1, 7));
        CSimRecord& last = records.back();
        last.nTotalLocations = last.nLocation = c.nLocations;
        last.nTotalCycles = c.nCycles;
        last.nCycle = c.nCycle;
        DecodeIntoStore(records);
        const CRecordFields& f = g_RecordFields[c.nSamplesBefore];
        ASSERT_EQ(f.size(), 63u) << c.nLocations << "x" << c.nCycles;
        // The loop relies on the statistics fields being numbered without gaps from FIELD_CH1_AVG
        // up to, but not including, FIELD_BYTE180.
        for (int n = FIELD_CH1_AVG; n < FIELD_BYTE180; ++n)
            EXPECT_EQ(f[n], "----") << n;
        EXPECT_EQ(g_StatsRowState[c.nSamplesBefore], STATS_FOLDED);
        for (int slot = 0; slot <= c.nSamplesBefore; ++slot)
            for (int j = 0; j < 6; ++j)
                EXPECT_TRUE(g_LocationStats[slot][j].empty());
    }
}

// Each run's samples are its own: a run that would reach over an earlier run's last sample
// gets placeholders, so a garbled download cannot pile triples onto every slot before it.
TEST_F(RunStatistics, RunReachingOverAnEarlierRunGetsPlaceholders) {
    std::vector<CSimRecord> records = RunOf(2, 1, {10, 11});
    CSimRecord overlapping = records.back();
    // Three locations of one cycle would need slots 0 to 2, but slot 1 already ends the first run.
    overlapping.nTotalLocations = overlapping.nLocation = 3;
    records.push_back(overlapping);
    std::vector<CSimRecord> following = RunOf(1, 1, {12});
    records.push_back(following.back());
    DecodeIntoStore(records);
    EXPECT_EQ(g_RecordFields[1][FIELD_CH1_AVG], "105.0000");
    EXPECT_EQ(g_RecordFields[2][FIELD_CH1_AVG], "----");
    EXPECT_EQ(g_RecordFields[3][FIELD_CH1_AVG], "120.0000") << "a run right after still counts";

    ResetRecordStore();
    std::vector<CSimRecord> greedy = RunOf(1, 1, std::vector<int>(3000, 5));
    for (std::size_t n = 0; n < greedy.size(); ++n) {
        // Record n claims n + 1 locations, so each one reaches back exactly to slot 0, and every
        // record is flagged. Only the claim of record 0 crosses no earlier run; together the
        // claims would come to 4,501,500 locations.
        greedy[n].nTotalLocations = greedy[n].nLocation = static_cast<unsigned>(n + 1);
        greedy[n].nRunFlag = 1;
    }
    DecodeIntoStore(greedy);
    std::size_t nTexts = 0;
    for (int slot = 0; slot < 3000; ++slot)
        for (int j = 0; j < 6; ++j)
            nTexts += g_LocationStats[slot][j].size();
    // Six channels with three texts each make 18.
    EXPECT_EQ(nTexts, 18u) << "only the first record's one-sample run has a location triple";
}
