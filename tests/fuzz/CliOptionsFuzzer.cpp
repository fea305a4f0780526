// VexloSoft fuzzing — `vexlo`'s command line: any arguments (separated by NUL bytes). The parser
// chooses a command of the table, prints help, or refuses with a message and exit status 2;
// nothing else. Nothing is run.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/CommandTable.h"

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

    CCommonOptions common;
    CCliRunner run;
    std::string strOut, strErr;
    const int nExit =
        ParseCommandLine(static_cast<int>(args.size()), argv.data(), common, run, strOut, strErr);
    if (nExit == -1) {
        // What runs is a command of the table, with no empty value and no flag given a value.
        bool bKnown = false;
        for (const CCliCommandRow& row : CliCommandTable())
            for (const std::string& str : args)
                bKnown = bKnown || (row.pfnDefine != nullptr && str == row.pszName);
        if (!bKnown || !run || !strErr.empty())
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
