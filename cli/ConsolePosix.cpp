// VexloSoft — the console and the process on POSIX systems.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "cli/Console.h"

namespace {

// Reads lines from descriptors and from the controlling terminal, and turns Ctrl+C into a call of
// a given function. A typed line goes through the same byte-wise reader as a descriptor's, so both
// follow its length limit and its rules at the end of input. The guard and the signal handler
// share these two globals, which hold one callback and one previous action, so two guards must not
// overlap.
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

bool ReadLineOfDescriptor(int nFd, std::string& strLine) {
    strLine.clear();
    bool bAny = false;
    for (;;) {
        char c = 0;
        const ssize_t nRead = ::read(nFd, &c, 1);
        if (nRead < 0 && errno == EINTR)
            continue;
        // Input that ends after some bytes still gives a last line without '\n'; a read error
        // gives false even when bytes came before it.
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
    const int nTty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (nTty < 0)
        return false;
    struct termios saved {};
    const bool bSaved = ::tcgetattr(nTty, &saved) == 0;
    if (bHidden && bSaved) {
        struct termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // ECHONL shows the typed newline although ECHO is off, so that later output does not run
        // on behind the prompt.
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(nTty, TCSAFLUSH, &quiet);
    }
    bool bWritten = ::write(nTty, strPrompt.data(), strPrompt.size()) >= 0;
    const bool bRead = bWritten && ReadLineOfDescriptor(nTty, strLine);
    if (bHidden && bSaved)
        ::tcsetattr(nTty, TCSAFLUSH, &saved);
    ::close(nTty);
    return bRead;
}

CInterruptGuard::CInterruptGuard(void (*pfnInterrupt)()) {
    // Set before the handler goes in; the destructor clears it only after the previous action is
    // back.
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
