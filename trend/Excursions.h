// VexloSoft — a room's samples over time, and where they went above its alert or action levels.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "trend/Levels.h"

constexpr int TREND_CHANNELS = 6;

// One sample of a room: where and when it was taken, and its concentration per channel.
struct CTrendSample {
    std::int64_t nRecordId = 0;    // the archive's record
    std::int64_t nDownloadId = 0;  // the download it came in
    int nSlot = 0;                 // its place in that download, from 0
    std::int64_t nRun = 0;         // the assignment of the classification run it is of; 0: none
    double t = 0;                  // on the counter's clock (ParseClockTime)
    int nLocation = 0;
    double dMinutes = 0, dLitres = 0;  // how long it sampled, and the air it drew
    bool bState = false;               // its assignment says the occupancy state it was taken in
    COccupancy occupancy = COccupancy::AtRest;
    int nChannels = 0;
    std::array<double, TREND_CHANNELS> sizesUm{};  // of each channel
    std::array<double, TREND_CHANNELS> values{};   // particles/m³; NaN: none
};

enum class CExcursionLevel { Alert, Action };

struct CExcursion {
    std::size_t nSample = 0;  // in the samples given
    int nChannel = 0;         // from 0
    double dSizeUm = 0;
    double dValue = 0, dLevel = 0;  // the concentration and the level it went above
    CExcursionLevel level = CExcursionLevel::Alert;
    std::int64_t nLevelVersion = 0;  // the version in force (0: the room's limit alone)
};

// The value of a sample at a size, or NaN where it has no channel of that size.
double ValueAtSize(const CTrendSample& sample, double dSizeUm);

// Each classification run's location means: for every run (nRun) and location, one sample
// holding the mean of each channel's values there (NaN where none has one), at the time of its
// last sample, standing for its first record. Samples of no run are left out; in time order.
std::vector<CTrendSample> RunMeans(const std::vector<CTrendSample>& samples);

// What an acknowledgement of an excursion names: "excursion/RECORD/SIZE" (the archive's record
// and the size in µm with one decimal).
std::string ExcursionKey(const CTrendSample& sample, const CExcursion& excursion);

// Every sample's values above the levels in force at its time (an action excursion where it
// is above the action level, else an alert excursion), in the samples' order. Samples go in
// time order.
std::vector<CExcursion> FindExcursions(const CLevelBook& levels,
                                       const std::vector<CTrendSample>& samples);
