// VexloSoft — `vexlo`, the command-line tool on the same core as the desktop program.
#include <cstdio>
#include <string>

#include "cli/CliOptions.h"
#include "cli/Commands.h"

int main(int argc, char** argv) {
    CCliOptions options;
    std::string strError;
    if (!ParseCliOptions(argc, argv, options, strError)) {
        std::fprintf(stderr, "vexlo: %s\n\n%s", strError.c_str(), CLI_USAGE);
        return EXIT_USAGE;
    }
    if (options.bHelp) {
        std::printf("%s", CLI_USAGE);
        return EXIT_OK;
    }
    if (options.bVersion) {
        std::printf("vexlo %s\n", VEXLO_VERSION);
        return EXIT_OK;
    }
    return RunCommand(options);
}
