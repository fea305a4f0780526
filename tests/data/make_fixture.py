#!/usr/bin/env python3
"""Writes fixture.raw: five 192-byte counter records built byte by byte, independently of the
C++ record builder. fixture.csv beside it is the export expected from them, checked by hand."""
import struct

def record(serial, mode, pair, locs, loc, cycles, cycle, date, clock, sample, interval, unit,
           sizes, switches, tunit, cls, area, minloc, mincyc, airflow, room, alarm_sw, limits,
           status, flow, temp, hum, raw, flag, b180):
    b = bytearray(192)
    struct.pack_into(">i", b, 0, serial)
    b[4] = mode
    b[5], b[6] = pair
    struct.pack_into(">HHHH", b, 7, locs, loc, cycles, cycle)
    b[15:18] = bytes(date)
    b[18:21] = bytes(clock)
    b[21:24] = bytes(sample)
    b[24:27] = bytes(interval)
    b[27] = unit
    b[30:34] = bytes(sizes)
    b[34], b[35], b[36] = switches, tunit, cls
    struct.pack_into(">HHH", b, 37, area, minloc, mincyc)
    b[43], b[44], b[45] = airflow, room, alarm_sw
    struct.pack_into(">6i", b, 46, *limits)
    b[70] = status
    struct.pack_into(">f", b, 71, flow)
    if isinstance(temp, int):
        struct.pack_into(">i", b, 75, temp)
    else:
        struct.pack_into(">f", b, 75, temp)
    struct.pack_into(">f", b, 79, hum)
    struct.pack_into(">6i", b, 83, *raw)
    b[107] = flag
    b[180] = b180
    return bytes(b)

records = [
    # AUTO, per cubic metre over one minute: value = raw * 21188.8349 / 60.
    record(1234567, 0, (1, 0), 7, 3, 4, 2, (26, 3, 14), (9, 5, 7), (0, 1, 0), (0, 0, 10), 2,
           (3, 4, 7, 8), 3, 0, 2, 0, 0, 0, 0, 0, 0, [0] * 6, 0, 2.83, 25.0, 40.5,
           [100, 50, 20, 10, 5, 1], 0, 0),
    # BEEP at location 2, counts as they are, Fahrenheit, Ch1 alarm on, status 3.
    record(1234567, 4, (1, 0), 1, 2, 1, 1, (26, 3, 14), (9, 7, 0), (0, 0, 30), (0, 0, 0), 0,
           (2, 5, 5, 0), 3, 1, 0, 0, 0, 0, 0, 0, 1, [900, 0, 0, 0, 0, 0], 3, 2.80, 25.0, 41.0,
           [1000, 300, 90, 20, 4, 1], 0, 0),
    # ISO run of 2 locations x 1 cycle, per cubic foot over one minute: value = raw * 10.
    record(1234567, 2, (1, 0), 2, 1, 1, 1, (26, 3, 15), (10, 0, 0), (0, 1, 0), (0, 0, 5), 1,
           (3, 4, 7, 8), 3, 0, 3, 30, 2, 1, 1, 0, 0, [0] * 6, 0, 2.83, 21.0, 45.0,
           [10, 5, 3, 2, 1, 0], 0, 0),
    record(1234567, 2, (1, 0), 2, 2, 1, 1, (26, 3, 15), (10, 2, 0), (0, 1, 0), (0, 0, 5), 1,
           (3, 4, 7, 8), 3, 0, 3, 30, 2, 1, 1, 0, 0, [0] * 6, 0, 2.83, 21.0, 45.0,
           [11, 7, 3, 4, 1, 0], 1, 42),
    # MANUAL with the minute carry (0,75,30) = 01:15:30 = 4530 s, per litre, sensors off,
    # flow error.
    record(1234567, 1, (1, 0), 9, 5, 9, 9, (26, 4, 1), (23, 59, 59), (0, 75, 30), (2, 61, 0), 3,
           (3, 4, 7, 8), 0, 0, 0, 0, 0, 0, 0, 0, 0, [0] * 6, 4, 2.83, 25.0, 40.0,
           [4530, 9060, 0, -4530, 0, 0], 0, 0),
]

with open("fixture.raw", "wb") as f:
    for r in records:
        f.write(r)

# gmp.raw: an EC GMP grade B run at rest, 2 locations x 2 cycles, Ch5 at 5.0 um (code 7) and
# Ch6 at 10.0 um, per cubic metre over one minute, room area in square feet (pair 0,1).
gmp = []
raws = [[60, 12, 4, 2, 1, 0], [66, 14, 4, 2, 0, 0], [90, 20, 6, 3, 2, 0], [84, 18, 5, 3, 1, 0]]
for n, raw in enumerate(raws):
    loc, cyc = n // 2 + 1, n % 2 + 1
    gmp.append(record(7654321, 3, (0, 1), 2, loc, 2, cyc, (26, 5, 20), (14, 30 + 2 * n, 0),
                      (0, 1, 0), (0, 0, 0), 0, (3, 4, 7, 8), 3, 0, 1, 240, 2, 2, 1, 0, 0,
                      [0] * 6, 0, 2.83, 20.0, 42.0, raw, 1 if n == 3 else 0, 0))
with open("gmp.raw", "wb") as f:
    for r in gmp:
        f.write(r)
