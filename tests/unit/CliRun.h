// VexloSoft tests — `vexlo` run as a separate process, its output kept.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

struct CCliRun {
    int nExit = -1;
    std::string strOut, strErr;
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Runs vexlo in dir with the arguments (our own, shell-safe) and strStdin as its input.
// strEnv adds settings ("NAME=value ..."); VEXLO_DEVICE of the test's own environment is unset.
inline CCliRun RunVexlo(const std::filesystem::path& dir, const std::string& strArgs,
                        const std::string& strStdin = "", const std::string& strEnv = "") {
    { std::ofstream(dir / "stdin.txt") << strStdin; }
    const std::string strCommand = "cd '" + dir.string() + "' && env -u VEXLO_DEVICE " + strEnv +
                                   " '" + VEXLO_CLI_PATH + "' " + strArgs +
                                   " <stdin.txt >stdout.txt 2>stderr.txt";
    const int nStatus = std::system(strCommand.c_str());
    CCliRun run;
    run.nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    run.strOut = ReadFile(dir / "stdout.txt");
    run.strErr = ReadFile(dir / "stderr.txt");
    return run;
}
