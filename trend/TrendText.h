// VexloSoft — the text rules of rooms, levels and trends: the same words on the terminal, on
// screen and on paper.
#pragma once

#include <string>

#include "trend/Levels.h"
#include "trend/Room.h"

// The period of a trend: "2026-11-01 to 2026-11-30", "from 2026-11-01 on", "up to 2026-11-30",
// "every sample kept", as the user gave its ends.
std::string PeriodText(const std::string& strSince, const std::string& strUntil);
// "2825 /m³".
std::string Concentration(double d);
// "Filling room (Grade B, at rest, 24 m², 2 locations)".
std::string RoomLine(const CRoom& room);
// "acknowledged by ann on 2026-11-20 10:04:11: filter changed", or for a disposition
// "dispositioned by ann on ...: deviation opened (DEV-2026-114): filter changed".
struct CAcknowledgement;
std::string AcknowledgementText(const CAcknowledgement& ack);
// "every location, 0.5 µm: alert 1000 /m³, action 3520 /m³ (the room's limit)".
std::string LevelsText(const CRoom& room, const CLevelVersion& version);
// "entry 3, from 2026-01-01 00:00:00, " + LevelsText + "; set by ann on 2026-12-01 10:00:00:
// from last year" (the time set in the local time zone).
std::string LevelLine(const CRoom& room, const CLevelVersion& version);
