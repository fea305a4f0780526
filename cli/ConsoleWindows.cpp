// VexloSoft — the console and the process on Windows.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

#include <cstdio>

#include "cli/Console.h"
#include "device/PlatformFile.h"

namespace {

// Gives the process raw output streams and UTF-8 arguments, reads lines from descriptors and from
// the console, and turns Ctrl+C into a call of a given function. Typed text arrives as UTF-16
// through the console calls and leaves as UTF-8, apart from the byte-wise descriptor reader. The
// guard and the control handler share this one pointer, so two guards must not overlap; it is
// volatile because Windows runs the handler on a thread of its own.
void (*volatile g_pfnInterrupt)() = nullptr;

BOOL WINAPI OnConsoleControl(DWORD nType) {
    if ((nType == CTRL_C_EVENT || nType == CTRL_BREAK_EVENT) && g_pfnInterrupt != nullptr) {
        g_pfnInterrupt();
        return TRUE;  // handled: the download ends at its next record
    }
    // Closing the console, logging off and shutting down are left to the next handler in the list.
    return FALSE;
}

}  // namespace

std::vector<std::string> PrepareConsole(int argc, char** argv) {
    // Text mode would turn every "\n" into "\r\n": a CSV would get "\r\r\n", a raw dump every
    // 0x0A byte doubled.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
    // The command line as the system holds it (UTF-16), not through the ANSI code page.
    std::vector<std::string> arguments;
    int nWide = 0;
    if (LPWSTR* ppWide = CommandLineToArgvW(GetCommandLineW(), &nWide)) {
        for (int n = 0; n < nWide; ++n)
            arguments.push_back(Utf8FromWide(ppWide[n]));
        // CommandLineToArgvW gives the array and its strings as one block, so a single LocalFree
        // releases them all.
        LocalFree(ppWide);
    }
    // When the wide command line could not be split, the list is empty and its size, 0, differs
    // from argc; any other difference in count also falls back to argv as given.
    if (static_cast<int>(arguments.size()) != argc)
        arguments.assign(argv, argv + argc);
    return arguments;
}

bool StandardErrorIsTerminal() {
    DWORD nMode = 0;
    // A file or a pipe has no console mode, so the call fails when standard error is redirected.
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &nMode) != 0;
}

bool ReadLineOfDescriptor(int nFd, std::string& strLine) {
    strLine.clear();
    bool bAny = false;
    for (;;) {
        char c = 0;
        const int nRead = _read(nFd, &c, 1);
        // Input that ends (0) after some bytes still gives a last line without '\n'; an error (-1)
        // gives false whatever came before.
        if (nRead <= 0)
            return bAny && nRead == 0;
        bAny = true;
        if (c == '\n')
            break;
        if (strLine.size() <= LONGEST_LINE)  // one more tells a line too long
            strLine += c;
    }
    if (!strLine.empty() && strLine.back() == '\r' && strLine.size() <= LONGEST_LINE)
        strLine.pop_back();
    return true;
}

bool ReadFromTerminal(const std::string& strPrompt, bool bHidden, std::string& strLine) {
    HANDLE hIn = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    HANDLE hOut = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    DWORD nMode = 0;
    bool bRead = false;
    // The mode is read last and must succeed, as it is what the echo is restored to below.
    if (hIn != INVALID_HANDLE_VALUE && hOut != INVALID_HANDLE_VALUE &&
        GetConsoleMode(hIn, &nMode)) {
        if (bHidden)
            SetConsoleMode(hIn, nMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
        const std::wstring strWidePrompt = WideFromUtf8(strPrompt);
        DWORD nWritten = 0;
        WriteConsoleW(hOut, strWidePrompt.data(), static_cast<DWORD>(strWidePrompt.size()),
                      &nWritten, nullptr);
        std::wstring strWide;
        wchar_t szBuffer[256];
        DWORD nChars = 0;
        // A line comes in pieces of at most 256 characters: 300 typed characters and "\r\n" take
        // two reads, 256 and 46. Reading stops at the newline or once more than 4096 characters
        // are held.
        while (ReadConsoleW(hIn, szBuffer, 256, &nChars, nullptr) && nChars > 0) {
            strWide.append(szBuffer, nChars);
            if (strWide.find(L'\n') != std::wstring::npos || strWide.size() > 4096)
                break;
        }
        const std::size_t nEnd = strWide.find_first_of(L"\r\n");
        // Without a line end the read counts as failed, even though strLine still receives the
        // text so far.
        bRead = nEnd != std::wstring::npos;
        strLine = Utf8FromWide(strWide.substr(0, nEnd).c_str());
        if (bHidden) {
            SetConsoleMode(hIn, nMode);
            // With the echo off, Enter does not move the cursor, so the line is ended here.
            WriteConsoleW(hOut, L"\r\n", 2, &nWritten, nullptr);
        }
    }
    if (hIn != INVALID_HANDLE_VALUE)
        CloseHandle(hIn);
    if (hOut != INVALID_HANDLE_VALUE)
        CloseHandle(hOut);
    return bRead;
}

CInterruptGuard::CInterruptGuard(void (*pfnInterrupt)()) {
    g_pfnInterrupt = pfnInterrupt;
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

CInterruptGuard::~CInterruptGuard() {
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    g_pfnInterrupt = nullptr;
}
