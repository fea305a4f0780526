// VexloSoft — `vexlo`, the command-line tool on the same core as the desktop program.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliOutput.h"
#include "cli/CommandTable.h"
#include "cli/Console.h"
#include "cli/StandardOutput.h"

// Parses the command line, prints what the parser produced, and runs the chosen command only when
// the parser returns a negative status.
int main(int argc, char** argv) {
    std::vector<std::string> arguments = PrepareConsole(argc, argv);
    // These pointers refer into the strings of arguments, which must stay alive and unchanged
    // while they are used.
    std::vector<char*> argvUtf8;
    for (std::string& strArgument : arguments)
        argvUtf8.push_back(strArgument.data());
    argvUtf8.push_back(nullptr);
    CCommonOptions common;
    CCliRunner run;
    std::string strOut, strErr;
    int nExit = ParseCommandLine(static_cast<int>(arguments.size()), argvUtf8.data(), common, run,
                                 strOut, strErr);
    std::fputs(strErr.c_str(), stderr);
    PrintOut(strOut);
    if (nExit < 0)
        nExit = run(common);
    const std::string strFailure = StandardOutputFailure();
    if (strFailure.empty())
        return nExit;
    std::fprintf(stderr, "vexlo: cannot write standard output: %s\n", strFailure.c_str());
    // A failed output turns success into EXIT_FAILED, but a status such as 5 is kept.
    return nExit == EXIT_OK ? EXIT_FAILED : nExit;
}
