// VexloSoft — which records are the samples of a classification run: the run statistics, the
// verdicts and their evidence all take the same ones.
#pragma once

// The run that the flagged record in slot nLastSlot closes: nSamples records up to it, the first
// nCyclesPerLocation of them location 1, the next location 2, and so on.
struct CRunSamples {
    int nFirstSlot = 0;
    int nLastSlot = 0;
    long long nLocations = 0;          // B: the flagged record's location number
    long long nCyclesPerLocation = 0;  // C
    long long nSamples = 0;            // N = B x C; D when C is 9999 and D is not
};

// B, C and D are the flagged record's location number, cycles per location and cycle number.
// False when the run has no samples, reaches back before the first record, or takes in a record
// that is not a decoded sample or that closes an earlier run.
bool FindRunSamples(int nLastSlot, long long B, long long C, long long D, CRunSamples& run);
