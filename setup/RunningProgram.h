// Setup — whether a program runs already for this user, one file per platform:
// RunningProgramPosix.cpp, RunningProgramWindows.cpp.
#pragma once

// Whether a process named pszName (without ".exe") runs in this user's session.
bool ProgramRunning(const char* pszName);
