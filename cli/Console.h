// VexloSoft — what `vexlo` needs of the console and the process, one file per platform:
// ConsolePosix.cpp, ConsoleWindows.cpp.
#pragma once

#include <string>
#include <vector>

// Standard output and standard error carry bytes as they are (no newline translation), and
// the command line arrives as UTF-8.
std::vector<std::string> PrepareConsole(int argc, char** argv);

// Standard error is a terminal, where a progress bar may be drawn.
bool StandardErrorIsTerminal();

// While it lives, Ctrl+C calls pfnInterrupt (from a handler: it may only set a flag) instead of
// ending the program.
class CInterruptGuard {
public:
    explicit CInterruptGuard(void (*pfnInterrupt)());
    ~CInterruptGuard();
    CInterruptGuard(const CInterruptGuard&) = delete;
    CInterruptGuard& operator=(const CInterruptGuard&) = delete;
};
