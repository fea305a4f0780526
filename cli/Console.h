// VexloSoft — what `vexlo` needs of the console and the process, one file per platform:
// ConsolePosix.cpp, ConsoleWindows.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Standard output and standard error carry bytes as they are (no newline translation), and
// the command line arrives as UTF-8.
std::vector<std::string> PrepareConsole(int argc, char** argv);

// Standard error is a terminal, where a progress bar may be drawn.
bool StandardErrorIsTerminal();

// The longest line that ReadLineOfDescriptor gives whole.
constexpr std::size_t LONGEST_LINE = 4096;
// The next line of file descriptor nFd, without its line end (a password given by a program
// that started vexlo); read a byte at a time, so that the next line stays for the next call.
// A longer line than LONGEST_LINE is read to its end and given as its first LONGEST_LINE + 1
// bytes, so that the caller refuses it instead of taking it cut. False at the descriptor's end
// before any byte, or when it cannot be read.
bool ReadLineOfDescriptor(int nFd, std::string& strLine);
// A line typed on the terminal (never standard input, which may carry data); with bHidden it
// is not shown as typed. False when there is no terminal.
bool ReadFromTerminal(const std::string& strPrompt, bool bHidden, std::string& strLine);

// While it lives, Ctrl+C calls pfnInterrupt (from a handler: it may only set a flag) instead of
// ending the program.
class CInterruptGuard {
public:
    explicit CInterruptGuard(void (*pfnInterrupt)());
    ~CInterruptGuard();
    CInterruptGuard(const CInterruptGuard&) = delete;
    CInterruptGuard& operator=(const CInterruptGuard&) = delete;
};
