// VexloSoft — the records that the built-in simulated counter (`--device sim`) holds.
#include "sim/DemoRecords.h"

#include <array>

namespace {

constexpr int MODE_AUTO = 0, MODE_MANUAL = 1, MODE_ISO = 2, MODE_EC_GMP = 3, MODE_BEEP = 4,
              MODE_CONC = 5;

struct CDemoBuilder {
    std::vector<CRecordBlock> records;
    unsigned nMinuteOfDay = 8 * 60;  // consecutive samples follow each other in time

    void Add(CSimRecord r) {
        r.nHour = nMinuteOfDay / 60 % 24;
        r.nMinute = nMinuteOfDay % 60;
        r.nSecond = (static_cast<unsigned>(records.size()) * 7) % 60;
        nMinuteOfDay += 2;
        records.push_back(r.Encode());
    }

    // One classification run: nLocations x nCycles samples, the last one flagged; location
    // nHotLocation (from 1), if any, samples from the hot counts instead.
    void AddRun(CSimRecord r, unsigned nLocations, unsigned nCycles,
                const std::array<std::int32_t, 6>& cool, unsigned nHotLocation = 0,
                const std::array<std::int32_t, 6>& hot = {}) {
        r.nTotalLocations = nLocations;
        r.nTotalCycles = nCycles;
        for (unsigned l = 1; l <= nLocations; ++l) {
            for (unsigned c = 1; c <= nCycles; ++c) {
                r.nLocation = l;
                r.nCycle = c;
                const std::array<std::int32_t, 6>& base = l == nHotLocation ? hot : cool;
                // Location-to-location spread, so that the statistics have something to show.
                const std::int32_t nSpread = static_cast<std::int32_t>((l * 37 + c * 11) % 7);
                for (int k = 0; k < 6; ++k)
                    r.rawCounts[k] = base[k] + nSpread * (base[k] / 40 + 1) / (k + 1);
                r.nRunFlag = (l == nLocations && c == nCycles) ? 1 : 0;
                r.fTemperature = 20.5f + 0.1f * static_cast<float>(l);
                r.fHumidity = 41.0f + 0.5f * static_cast<float>(c);
                Add(r);
            }
        }
    }
};

}  // namespace

std::vector<CRecordBlock> DemoRecords() {
    CDemoBuilder demo;
    CSimRecord r;
    r.nSerial = 508117;
    r.nPairFirst = 1;
    r.nPairSecond = 0;
    r.nYear = 26;
    r.nMonth = 11;

    // Routine monitoring in a corridor: AUTO, per cubic metre, one minute per sample.
    r.nMode = MODE_AUTO;
    r.nDay = 2;
    r.nUnit = 2;
    r.nIntervalS = 10;
    r.rawCounts = {12480, 3620, 910, 240, 31, 6};
    demo.Add(r);
    r.rawCounts = {11876, 3410, 884, 236, 28, 4};
    demo.Add(r);
    r.rawCounts = {13302, 3905, 1012, 263, 35, 9};
    r.nSensorStatus = 1;  // 0.3 um concentration over range
    demo.Add(r);
    r.nSensorStatus = 0;

    // Spot checks by hand, counts per cubic foot, temperature in Fahrenheit.
    r.nMode = MODE_MANUAL;
    r.nDay = 3;
    r.nUnit = 1;
    r.nSampleM = 0;
    r.nSampleS = 30;
    r.nIntervalS = 0;
    r.nTemperatureUnit = 1;
    r.fTemperature = 22.0f;
    r.rawCounts = {1820, 512, 133, 41, 6, 1};
    demo.Add(r);
    r.rawCounts = {1744, 497, 120, 37, 5, 0};
    demo.Add(r);
    r.nTemperatureUnit = 0;

    // ISO 14644-1 certification of an ISO 7 room at rest: 3 locations x 2 cycles.
    CSimRecord iso = r;
    iso.nMode = MODE_ISO;
    iso.nDay = 5;
    iso.nUnit = 0;  // shown per cubic metre in classification runs
    iso.nSampleM = 1;
    iso.nSampleS = 0;
    iso.nClass = 3;
    iso.nRoomArea = 30;
    iso.nMinLocations = 3;
    iso.nMinCycles = 2;
    iso.nAirFlow = 1;
    iso.nRoomStatus = 0;
    demo.AddRun(iso, 3, 2, {2150, 690, 210, 48, 6, 1});

    // An ISO 5 clean zone in operation, unidirectional flow: 10 locations x 1 cycle.
    iso.nDay = 9;
    iso.nClass = 1;
    iso.nRoomArea = 100;
    iso.nMinLocations = 10;
    iso.nMinCycles = 1;
    iso.nAirFlow = 0;
    iso.nRoomStatus = 1;
    iso.nSampleM = 2;
    demo.AddRun(iso, 10, 1, {40, 12, 4, 1, 0, 0});

    // EC GMP grade B at rest, 5.0 um on Ch5 (Ch6 10.0 um): 2 locations x 2 cycles.
    CSimRecord gmp = iso;
    gmp.nMode = MODE_EC_GMP;
    gmp.nDay = 16;
    gmp.nSampleM = 1;
    gmp.nClass = 1;
    gmp.nRoomArea = 24;
    gmp.nMinLocations = 2;
    gmp.nMinCycles = 2;
    gmp.nAirFlow = 1;
    gmp.nRoomStatus = 0;
    gmp.nSize5 = 7;
    gmp.nSize6 = 8;
    demo.AddRun(gmp, 2, 2, {20, 5, 2, 1, 0, 0});

    // EC GMP grade C in operation, room area in square feet, 5.0 um on Ch6: 3 x 1.
    gmp.nDay = 17;
    gmp.nPairFirst = 0;
    gmp.nPairSecond = 1;
    gmp.nClass = 2;
    gmp.nRoomArea = 320;
    gmp.nMinLocations = 3;
    gmp.nMinCycles = 1;
    gmp.nRoomStatus = 1;
    gmp.nSize5 = 5;
    gmp.nSize6 = 0;
    demo.AddRun(gmp, 3, 1, {14200, 5100, 1500, 410, 60, 12});

    // Alarm monitoring: BEEP with Ch1 and Ch2 alarms on; the first sample crosses the Ch1 limit.
    CSimRecord beep = r;
    beep.nMode = MODE_BEEP;
    beep.nDay = 23;
    beep.nUnit = 0;
    beep.nSampleM = 1;
    beep.nSampleS = 0;
    beep.nAlarmSwitches = 0x03;
    beep.alarmLimits = {10000, 3000, 0, 0, 0, 0};
    beep.rawCounts = {12650, 2870, 702, 160, 19, 3};
    demo.Add(beep);
    beep.rawCounts = {8020, 3410, 640, 151, 17, 2};  // Ch2 over its limit
    beep.nSensorStatus = 2;                          // laser diode error
    demo.Add(beep);

    // Concentration readings per litre; the second sample has a flow error.
    CSimRecord conc = r;
    conc.nMode = MODE_CONC;
    conc.nDay = 24;
    conc.nUnit = 3;
    conc.nSampleM = 1;
    conc.nSampleS = 0;
    conc.rawCounts = {9400, 2700, 690, 180, 22, 5};
    demo.Add(conc);
    conc.nSensorStatus = 5;  // over range and flow error
    conc.rawCounts = {9610, 2750, 701, 176, 24, 4};
    demo.Add(conc);

    // Sensors switched off, then missing altogether.
    CSimRecord bare = r;
    bare.nMode = MODE_AUTO;
    bare.nMonth = 12;
    bare.nDay = 1;
    bare.nUnit = 0;
    bare.nSampleM = 1;
    bare.nSampleS = 0;
    bare.nSensorSwitches = 0;
    bare.rawCounts = {10233, 3001, 770, 201, 26, 5};
    demo.Add(bare);
    bare.nSensorSwitches = 3;
    bare.bTemperatureAbsent = true;
    bare.bHumidityAbsent = true;
    bare.nSensorStatus = 7;
    bare.rawCounts = {10870, 3120, 802, 214, 30, 6};
    demo.Add(bare);

    // A small ISO 7 room after ISO 14644-1:2015: 8 m² (4 locations), 3-minute samples (8.49 L;
    // 5 um at 2930 needs 6.83 L), well within the limits: its verdict is PASS.
    CSimRecord room = iso;
    room.nMonth = 12;
    room.nDay = 8;
    room.nClass = 3;
    room.nRoomArea = 8;
    room.nMinLocations = 4;
    room.nMinCycles = 1;
    room.nAirFlow = 1;
    room.nRoomStatus = 0;
    room.nSampleM = 3;
    room.nSampleS = 0;
    const std::array<std::int32_t, 6> clean7 = {5946, 1274, 255, 68, 8, 2};
    demo.AddRun(room, 4, 1, clean7);
    // The same room in operation, location 2 above the 0.5 um limit only: FAIL.
    room.nDay = 9;
    room.nRoomStatus = 1;
    demo.AddRun(room, 4, 1, clean7, 2, {6400, 3398, 301, 70, 9, 2});

    return demo.records;
}
