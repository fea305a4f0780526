// VexloSoft tests — every file that vexlo writes (CSV, raw dump, PDF) keeps the same rules: an
// earlier file is replaced only by a complete new one, keeps its mode, is refused when the user
// may not write it; a device or FIFO is written in place; nothing temporary is ever left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "CliRun.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct CTargetKind {
    const char* pszName;
    const char* pszArgs;  // %s: the target
};

const CTargetKind kTargets[] = {
    {"csv", "read --csv %s"},
    {"raw", "read --raw %s"},
    {"pdf", "report --record 4 --pdf %s"},
    {"png", "graph --format png --out %s"},
};

std::string Format(const char* pszPattern, const std::string& strTarget) {
    std::string strOut = pszPattern;
    strOut.replace(strOut.find("%s"), 2, strTarget);
    return strOut;
}

class SafeExport : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("vexlo-safe-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs vexlo with the arguments in the test folder, in a subshell that first runs strSetup
    // (shell statements) and starts vexlo through strRunner (a command prefix); strBefore and
    // strAfter run around it. Standard error goes through a pipe, which a file-size limit of
    // the setup does not cut. vexlo's exit status is kept.
    CCliRun Shell(const std::string& strSetup, const std::string& strRunner,
                  const std::string& strArgs, const std::string& strBefore = "",
                  const std::string& strAfter = "") {
        const std::string strCommand =
            "cd '" + m_dir.string() + "' || exit 1; " + strBefore + " (" + strSetup + " " +
            strRunner + " env -u VEXLO_DEVICE '" + VEXLO_CLI_PATH + "' " + strArgs +
            " --device sim:" + VEXLO_TEST_DATA +
            "/fixture.raw </dev/null >stdout.txt; echo $? >rc) 2>&1 | cat >stderr.txt; " +
            strAfter + " true";
        std::system(strCommand.c_str());
        CCliRun run;
        run.nExit = std::atoi(ReadFile(m_dir / "rc").c_str());
        run.strOut = ReadFile(m_dir / "stdout.txt");
        run.strErr = ReadFile(m_dir / "stderr.txt");
        for (const char* pszName : {"rc", "stdout.txt", "stderr.txt"})
            fs::remove(m_dir / pszName);
        return run;
    }

    // The folder's names, to show that nothing else appeared.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_dir))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path m_dir;
};

mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

}  // namespace

TEST_F(SafeExport, EveryTargetKeepsTheRules) {
    // Root may write anything: the refusal of a read-only file is shown without that power.
    const std::string strNoOverride =
        ::geteuid() == 0 ? "setpriv --bounding-set -dac_override,-dac_read_search" : "";
    const std::string strOld = "the earlier file\n";
    const std::string strLong(246, 'n');

    for (const CTargetKind& kind : kTargets) {
        SCOPED_TRACE(kind.pszName);
        const std::string strRef = std::string("ref.") + kind.pszName;
        ASSERT_EQ(Shell("", "", Format(kind.pszArgs, strRef)).nExit, 0);
        const std::string strExpected = ReadFile(m_dir / strRef);
        ASSERT_GT(strExpected.size(), 100u);
        const std::string strTarget = std::string("out.") + kind.pszName;
        const fs::path target = m_dir / strTarget;

        // A full disk (a file-size limit of 512 bytes stands in): the earlier file stays whole.
        { std::ofstream(target) << strOld; }
        CCliRun run = Shell("trap '' XFSZ; ulimit -f 1;", "", Format(kind.pszArgs, strTarget));
        EXPECT_EQ(run.nExit, 1);
        EXPECT_TRUE(SameContent(ReadFile(target), strOld));
        EXPECT_NE(run.strErr.find("cannot write " + strTarget + ": File too large"),
                  std::string::npos)
            << run.strErr;
        EXPECT_EQ(run.strOut.find("Saved"), std::string::npos) << run.strOut;

        // A file the user may not write is refused, as the shell refuses it.
        fs::permissions(target,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        run = Shell("", strNoOverride, Format(kind.pszArgs, strTarget));
        EXPECT_EQ(run.nExit, 1);
        EXPECT_TRUE(SameContent(ReadFile(target), strOld));
        EXPECT_NE(run.strErr.find("Permission denied"), std::string::npos) << run.strErr;

        // A private file stays private when it is replaced.
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
        run = Shell("", "", Format(kind.pszArgs, strTarget));
        EXPECT_EQ(run.nExit, 0) << run.strErr;
        EXPECT_TRUE(SameContent(ReadFile(target), strExpected));
        EXPECT_EQ(ModeOf(target) & 07777, 0600u);

        // A FIFO is written in place, never replaced.
        const fs::path fifo = m_dir / "fifo";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        run = Shell("", "", Format(kind.pszArgs, "fifo"), "(timeout 20 cat fifo >fifo.out) &",
                    "wait;");
        EXPECT_EQ(run.nExit, 0) << run.strErr;
        EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
        EXPECT_TRUE(SameContent(ReadFile(m_dir / "fifo.out"), strExpected));

        // A name as long as the folder allows.
        const std::string strLongName = strLong + "." + kind.pszName;
        ASSERT_EQ(strLongName.size(), 250u);
        run = Shell("", "", Format(kind.pszArgs, strLongName));
        EXPECT_EQ(run.nExit, 0) << run.strErr;
        EXPECT_TRUE(SameContent(ReadFile(m_dir / strLongName), strExpected));

        // A symbolic link stays; the file it names is replaced.
        fs::create_symlink(strTarget, m_dir / "link");
        fs::permissions(target, fs::perms::owner_all);
        { std::ofstream(target) << strOld; }
        run = Shell("", "", Format(kind.pszArgs, "link"));
        EXPECT_EQ(run.nExit, 0) << run.strErr;
        EXPECT_TRUE(fs::is_symlink(m_dir / "link"));
        EXPECT_TRUE(SameContent(ReadFile(target), strExpected));

        EXPECT_EQ(Names(), (std::set<std::string>{strRef, strTarget, "fifo", "fifo.out",
                                                  strLongName, "link"}))
            << "no temporary file is left";
        for (const std::string& strName : Names())
            fs::remove(m_dir / strName);
    }

    // A device is written in place: /dev/null stays the device it is.
    const CCliRun run = Shell("", "", "read --csv /dev/null --raw /dev/null");
    EXPECT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));
}

// Stopped at any moment, by a signal that can be caught or by SIGKILL, vexlo leaves the earlier
// file or the complete new one. A caught signal leaves nothing else; SIGKILL, in the instant
// between the new file's naming and its rename, may leave that file, which the next write into
// the folder removes (a file that a living writer holds locked stays).
TEST_F(SafeExport, ASignalAtAnyMomentLeavesNoTemporaryFile) {
    const std::string strOne = ReadFile(std::string(VEXLO_TEST_DATA) + "/fixture.raw");
    std::string strDump;
    while (strDump.size() < 9999u * 192u)
        strDump +=
            strOne.substr(0, std::min<std::size_t>(strOne.size(), 9999u * 192u - strDump.size()));
    { std::ofstream(m_dir / "big.raw", std::ios::binary) << strDump; }
    const std::string strDevice = "sim:" + (m_dir / "big.raw").string();
    const std::string strVexlo = VEXLO_CLI_PATH;

    const auto Spawn = [&](const char* pszCsv) {
        const std::string strCsv = (m_dir / pszCsv).string();
        const std::string strRaw = (m_dir / "out.raw").string();
        const char* argv[] = {strVexlo.c_str(),  "read",         "--device",
                              strDevice.c_str(), "--csv",        strCsv.c_str(),
                              "--raw",           strRaw.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ),
                  0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    };
    const auto Wait = [](pid_t pid) {
        int nStatus = 0;
        ::waitpid(pid, &nStatus, 0);
        return nStatus;
    };

    // The whole run once, for the complete files and for its duration.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Wait(Spawn("ref.csv")), 0);
    const auto nWholeUs = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count();
    const std::string strCsv = ReadFile(m_dir / "ref.csv");
    const std::string strRaw = ReadFile(m_dir / "out.raw");
    ASSERT_TRUE(SameContent(strRaw, strDump));
    const std::string strOld = "the earlier file\n";

    for (int nSignal : {SIGINT, SIGTERM, SIGKILL}) {
        for (int nStep = 0; nStep <= 12; ++nStep) {
            { std::ofstream(m_dir / "out.csv") << strOld; }
            fs::remove(m_dir / "out.raw");
            const pid_t pid = Spawn("out.csv");
            std::this_thread::sleep_for(std::chrono::microseconds(nWholeUs * nStep / 10));
            ::kill(pid, nSignal);
            Wait(pid);
            const std::string strGot = ReadFile(m_dir / "out.csv");
            EXPECT_TRUE(strGot == strOld || strGot == strCsv)
                << "signal " << nSignal << " at step " << nStep << ": " << strGot.size()
                << " bytes";
            if (fs::exists(m_dir / "out.raw")) {
                EXPECT_TRUE(SameContent(ReadFile(m_dir / "out.raw"), strRaw));
            }
            std::set<std::string> names = Names();
            names.erase("out.raw");
            if (nSignal == SIGKILL)
                for (auto it = names.begin(); it != names.end();)
                    it = it->rfind(".vexlo-", 0) == 0 ? names.erase(it) : std::next(it);
            EXPECT_EQ(names, (std::set<std::string>{"big.raw", "ref.csv", "out.csv"}))
                << "signal " << nSignal << " at step " << nStep;
        }
    }

    // A killed writer's file, and one that a living writer holds: the next write removes the
    // first alone.
    { std::ofstream(m_dir / ".vexlo-0123456789ab") << "a killed writer's file"; }
    { std::ofstream(m_dir / ".vexlo-ba9876543210") << "a living writer's file"; }
    const int fdHeld = ::open((m_dir / ".vexlo-ba9876543210").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fdHeld, LOCK_EX), 0);
    ASSERT_EQ(Wait(Spawn("out.csv")), 0);
    ::close(fdHeld);
    EXPECT_EQ(ReadFile(m_dir / "out.csv"), strCsv);
    EXPECT_EQ(Names(), (std::set<std::string>{".vexlo-ba9876543210", "big.raw", "ref.csv",
                                              "out.csv", "out.raw"}));
}
