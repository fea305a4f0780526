// VexloSoft — location averages, mean, standard deviation and 95% UCL of a classification run.
#include <cmath>
#include <vector>

#include "device/ByteReader.h"
#include "device/CommFuntion.h"
#include "device/RecordFields.h"
#include "device/RecordLayout.h"
#include "device/RecordStore.h"
#include "device/RunSamples.h"
#include "device/TextFormat.h"

// ISO 14644-1:1999 Table D.1; entries 0 and 1 are never used.
const double g_TFactor[10] = {0.0, 0.0, 6.3, 2.9, 2.4, 2.1, 2.0, 1.9, 1.9, 1.9};

namespace {

constexpr int STATS_TEXT_COUNT = 3 * CHANNELS;  // fields 44 to 61

void AppendNoStatistics(CRecordFields& fields) {
    for (int n = 0; n < STATS_TEXT_COUNT; ++n)
        fields.push_back("----");
}

}  // namespace

bool FindRunSamples(int nLastSlot, long long B, long long C, long long D, CRunSamples& run) {
    long long N = B * C;
    if (C == 9999 && D != 9999)
        N = D;
    if (nLastSlot < 0 || nLastSlot >= MAX_RECORDS || N <= 0 || N > nLastSlot + 1)
        return false;
    // A run's samples are the slots just before its last one. A looked-back slot that closes an
    // earlier run means the counts do not fit the records; taking them anyway would let every
    // record of a garbled download pile triples onto all slots before it.
    for (long long k = 0; k < N; ++k) {
        const long long r = nLastSlot - k;
        if (g_RecordFields[r].size() < static_cast<std::size_t>(FIELD_CH1_DATA + CHANNELS) ||
            (k > 0 && g_StatsRowState[r] != 0))
            return false;
    }
    run.nFirstSlot = static_cast<int>(nLastSlot - N + 1);
    run.nLastSlot = nLastSlot;
    run.nLocations = B;
    run.nCyclesPerLocation = C;
    run.nSamples = N;
    return true;
}

void CCommFuntion::ComputeRunStatistics(int i, const unsigned char* pBlock) {
    if (i < 0 || i >= MAX_RECORDS)
        return;
    CRecordFields& fields = g_RecordFields[i];
    const long long B = ReadBE16<AT_LOCATION>(pBlock);
    const long long C = ReadBE16<AT_TOTAL_CYCLES>(pBlock);
    const long long D = ReadBE16<AT_CYCLE>(pBlock);

    // A run without samples of its own has no statistics; the record still gets its fields so
    // that every reader finds them.
    CRunSamples run;
    if (!FindRunSamples(i, B, C, D, run)) {
        AppendNoStatistics(fields);
        return;
    }
    const long long N = run.nSamples;

    // Each location average as read back from its four-decimal text.
    std::vector<double> averages[CHANNELS];
    double S = 0.0;  // one group sum for the whole computation, cleared after each group
    for (auto& list : averages)
        list.reserve(static_cast<std::size_t>(N / C + 1));
    for (int j = 0; j < CHANNELS; ++j) {
        double T = 0.0;
        long long L = B;
        double& dMax = g_ChannelMax[i][j];
        double& dMin = g_ChannelMin[i][j];
        for (long long k = 0; k < N; ++k) {
            const long long r = i - k;
            const double v = DoubleFromText(g_RecordFields[r][FIELD_CH1_DATA + j]);
            T += v;
            if (k == 0) {
                dMax = dMin = v;
            } else if (v > dMax) {
                dMax = v;
            } else if (v < dMin) {
                dMin = v;
            }
            S += v;
            if ((k + 1) % C == 0) {
                std::string strAverage = FixedText(S / static_cast<double>(C), 4);
                averages[j].push_back(DoubleFromText(strAverage));
                S = 0.0;
                // The newest slot of the group just closed carries the location's triple.
                CTextList& stats = g_LocationStats[i - k + C - 1][j];
                stats.reserve(stats.size() + 3, 32);
                stats.push_back(IntText(L));
                stats.push_back(IntText(C));
                stats.push_back(strAverage);
                --L;
            }
        }
        fields.push_back(FixedText(T / static_cast<double>(N), 4));
    }

    // The spread is computed from the four-decimal texts, not from the unrounded results.
    for (int j = 0; j < CHANNELS; ++j) {
        if (B > 1) {
            const double m = DoubleFromText(fields[FIELD_CH1_AVG + j]);
            double Q = 0.0;
            for (const double a : averages[j])
                Q += (a - m) * (a - m);
            fields.push_back(FixedText(std::sqrt(Q / static_cast<double>(B - 1)), 4));
        } else {
            fields.push_back("----");
        }
    }
    for (int j = 0; j < CHANNELS; ++j) {
        if (B >= 2 && B <= 9) {
            const double m = DoubleFromText(fields[FIELD_CH1_AVG + j]);
            const double s = DoubleFromText(fields[FIELD_CH1_SD + j]);
            fields.push_back(
                FixedText(m + g_TFactor[B] * s / std::sqrt(static_cast<double>(B)), 4));
        } else {
            fields.push_back("----");
        }
    }
}
