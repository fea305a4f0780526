// VexloSoft tests — `vexlo` run as a separate process, its output kept.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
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

// The content without a PDF's time of creation, which differs from run to run.
inline std::string Content(const std::string& strBytes) {
    const std::size_t nDate = strBytes.find("/CreationDate (");
    if (nDate == std::string::npos)
        return strBytes;
    return strBytes.substr(0, nDate) + strBytes.substr(strBytes.find(')', nDate));
}

inline ::testing::AssertionResult SameContent(const std::string& strGot,
                                              const std::string& strExpected) {
    if (Content(strGot) == Content(strExpected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << strGot.size() << " bytes where " << strExpected.size() << " were expected";
}

// Runs vexlo in dir with the arguments (our own, shell-safe) and strStdin as its input.
// strEnv adds settings ("NAME=value ..."); VEXLO_DEVICE and VEXLO_ARCHIVE of the test's own
// environment are unset, and the default archive lies in dir/data.
// strStdout names where standard output goes (kept in strOut only when it is stdout.txt).
inline CCliRun RunVexlo(const std::filesystem::path& dir, const std::string& strArgs,
                        const std::string& strStdin = "", const std::string& strEnv = "",
                        const std::string& strStdout = "stdout.txt") {
    { std::ofstream(dir / "stdin.txt") << strStdin; }
    std::filesystem::remove(dir / "stdout.txt");
    const std::string strCommand = "cd '" + dir.string() +
                                   "' && env -u VEXLO_DEVICE -u VEXLO_ARCHIVE XDG_DATA_HOME='" +
                                   (dir / "data").string() + "' " + strEnv + " '" + VEXLO_CLI_PATH +
                                   "' " + strArgs + " <stdin.txt >" + strStdout + " 2>stderr.txt";
    const int nStatus = std::system(strCommand.c_str());
    CCliRun run;
    run.nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    run.strOut = ReadFile(dir / "stdout.txt");
    run.strErr = ReadFile(dir / "stderr.txt");
    return run;
}

// A test of vexlo in a folder of its own (named for the test and the process), removed after.
class CCliFolderTest : public ::testing::Test {
protected:
    explicit CCliFolderTest(const char* pszPrefix) : m_pszPrefix(pszPrefix) {}
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                (std::string(m_pszPrefix) + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path m_dir;

private:
    const char* m_pszPrefix;
};
