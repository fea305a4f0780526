// VexloSoft — `vexlo`, the command-line tool on the same core as the desktop program.
#include <cstdio>
#include <string>

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/StandardOutput.h"

int main(int argc, char** argv) {
    CCliOptions options;
    std::string strOut, strErr;
    int nExit = ParseCliOptions(argc, argv, options, strOut, strErr);
    std::fputs(strErr.c_str(), stderr);
    PrintOut(strOut);
    if (nExit < 0)
        nExit = RunCommand(options);
    const std::string strFailure = StandardOutputFailure();
    if (strFailure.empty())
        return nExit;
    std::fprintf(stderr, "vexlo: cannot write standard output: %s\n", strFailure.c_str());
    return nExit == EXIT_OK ? EXIT_FAILED : nExit;
}
