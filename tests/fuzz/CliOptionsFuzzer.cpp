// VexloSoft fuzzing — `vexlo`'s command line: any arguments (separated by NUL bytes). The parser
// runs the command, prints help, or refuses with a message and exit status 2; nothing else.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/CliOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    std::vector<std::string> args{"vexlo"};
    std::string strArg;
    for (std::size_t n = 0; n < nSize; ++n) {
        if (pData[n] == 0) {
            args.push_back(strArg);
            strArg.clear();
        } else {
            strArg += static_cast<char>(pData[n]);
        }
    }
    if (nSize > 0)
        args.push_back(strArg);
    std::vector<const char*> argv;
    for (const std::string& str : args)
        argv.push_back(str.c_str());
    argv.push_back(nullptr);

    CCliOptions options;
    std::string strOut, strErr;
    const int nExit =
        ParseCliOptions(static_cast<int>(args.size()), argv.data(), options, strOut, strErr);
    if (nExit == -1) {
        // What runs is a known command, with no empty value and no flag given a value.
        static const char* const kCommands[] = {"devices", "count",  "read",  "list",
                                                "info",    "report", "delete"};
        bool bKnown = false;
        for (const char* pszCommand : kCommands)
            bKnown = bKnown || options.strCommand == pszCommand;
        if (!bKnown || !strErr.empty() || (options.bRange && !options.bCsv))
            std::abort();
        for (const std::string& str : args)
            if (str.empty())
                std::abort();
    } else if (nExit == EXIT_USAGE) {
        if (strErr.empty())
            std::abort();
    } else if (nExit != EXIT_OK || strOut.empty()) {
        std::abort();
    }
    return 0;
}
