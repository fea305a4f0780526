// VexloSoft — the console and the process on POSIX systems.
#include <signal.h>
#include <unistd.h>

#include "cli/Console.h"

namespace {

void (*g_pfnInterrupt)() = nullptr;
struct sigaction g_previousInterrupt {};

void OnSignal(int) {
    if (g_pfnInterrupt != nullptr)
        g_pfnInterrupt();
}

}  // namespace

std::vector<std::string> PrepareConsole(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);  // bytes as given: UTF-8 by custom
}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) != 0;
}

CInterruptGuard::CInterruptGuard(void (*pfnInterrupt)()) {
    g_pfnInterrupt = pfnInterrupt;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &g_previousInterrupt);
}

CInterruptGuard::~CInterruptGuard() {
    sigaction(SIGINT, &g_previousInterrupt, nullptr);
    g_pfnInterrupt = nullptr;
}
