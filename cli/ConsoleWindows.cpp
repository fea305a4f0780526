// VexloSoft — the console and the process on Windows.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

#include <cstdio>

#include "cli/Console.h"
#include "device/PlatformFile.h"

namespace {

void (*volatile g_pfnInterrupt)() = nullptr;

BOOL WINAPI OnConsoleControl(DWORD nType) {
    if ((nType == CTRL_C_EVENT || nType == CTRL_BREAK_EVENT) && g_pfnInterrupt != nullptr) {
        g_pfnInterrupt();
        return TRUE;  // handled: the download ends at its next record
    }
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
        LocalFree(ppWide);
    }
    if (static_cast<int>(arguments.size()) != argc)
        arguments.assign(argv, argv + argc);
    return arguments;
}

bool StandardErrorIsTerminal() {
    DWORD nMode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &nMode) != 0;
}

CInterruptGuard::CInterruptGuard(void (*pfnInterrupt)()) {
    g_pfnInterrupt = pfnInterrupt;
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

CInterruptGuard::~CInterruptGuard() {
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    g_pfnInterrupt = nullptr;
}
