// VexloSoft tests — vexlo's command table, parsed and run in process: each command takes only
// its own options, what the parser cannot check is refused before anything is opened, and the
// help names every command and every exit status.
#include <gtest/gtest.h>

#include <map>

#include <string>
#include <vector>

#include "cli/CommandTable.h"

namespace {

// Checks the command line parser inside the test process, without starting vexlo. Parse builds an
// argv from a list of words, calls ParseCommandLine and returns what it produced in one CParsed:
// status, common options, runner and both texts. An nExit of -1 means that parsing went well and
// run may be called with common; help ends with EXIT_OK and a refusal with EXIT_USAGE instead. The
// first test stops after parsing, the second also calls the runner, and the third holds the help
// texts against the rows of CliCommandTable.
struct CParsed {
    int nExit = 0;
    CCommonOptions common;
    CCliRunner run;
    std::string strOut, strErr;
};

CParsed Parse(std::vector<std::string> args) {
    // The parser gets argv as main would, with the program's name first. It goes in before the
    // pointers are taken, because growing args later could move the strings they point to.
    args.insert(args.begin(), "vexlo");
    std::vector<const char*> argv;
    for (const std::string& str : args)
        argv.push_back(str.c_str());
    // As in main, a null pointer closes argv but is not counted: "list" and "--stats" give a count
    // of 3 and four pointers.
    argv.push_back(nullptr);
    CParsed parsed;
    parsed.nExit = ParseCommandLine(static_cast<int>(args.size()), argv.data(), parsed.common,
                                    parsed.run, parsed.strOut, parsed.strErr);
    return parsed;
}

std::string Joined(const std::vector<std::string>& args) {
    std::string str;
    for (const std::string& arg : args)
        str += arg + " ";
    return str;
}

TEST(CliCommandTable, EachCommandTakesItsOwnOptionsOnly) {
    struct Case {
        std::vector<std::string> args;
        bool bRuns;
    };
    const Case cases[] = {
        {{"list", "--stats"}, true},
        {{"count", "--stats"}, false},
        {{"delete", "--yes", "--no-backup"}, true},
        {{"read", "--yes"}, false},
        {{"verdict", "--record", "3", "--json"}, true},
        {{"report", "--record", "3", "--json"}, false},
        {{"archive", "list", "--counter", "5"}, true},
        {{"archive", "log", "--counter", "5"}, false},
        {{"archive", "import", "--force", "d.raw"}, true},
        {{"archive", "verify", "--force"}, false},
        {{"archive", "export", "4", "--raw", "-"}, true},
        {{"bogus"}, false},
        {{"archive"}, false},
        {{"archive", "bogus"}, false},
        {{"list", "--stats", "read"}, false},
    };
    for (const Case& c : cases) {
        const CParsed parsed = Parse(c.args);
        if (c.bRuns) {
            EXPECT_EQ(parsed.nExit, -1) << Joined(c.args) << parsed.strErr;
            EXPECT_TRUE(parsed.run) << Joined(c.args);
        } else {
            EXPECT_EQ(parsed.nExit, EXIT_USAGE) << Joined(c.args);
            EXPECT_FALSE(parsed.run) << Joined(c.args);
            EXPECT_NE(parsed.strErr.find("Run with --help"), std::string::npos) << parsed.strErr;
        }
    }
}

TEST(CliCommandTable, ReadRefusesWhatTheParserCannotCheckBeforeOpeningAnything) {
    // The counter named is one that no machine has: reaching for it would fail with 1, not 2.
    const std::vector<std::string> refused[] = {
        {"read", "--range", "5-7"},
        {"read", "--range", "57", "--csv", "x.csv"},
        {"read", "--csv", "-", "--raw", "-"},
    };
    for (const std::vector<std::string>& args : refused) {
        std::vector<std::string> full = args;
        full.insert(full.end(), {"--device", "usb:ffff:fffe", "--archive", "none"});
        CParsed parsed = Parse(full);
        // Parsing has to succeed here: the mistakes lie in values and combinations, which are
        // judged only when the runner is called.
        ASSERT_EQ(parsed.nExit, -1) << Joined(full) << parsed.strErr;
        EXPECT_EQ(parsed.run(parsed.common), EXIT_USAGE) << Joined(full);
    }
}

TEST(CliCommandTable, TheHelpNamesEveryCommandAndEveryExitStatus) {
    const CParsed top = Parse({"--help"});
    ASSERT_EQ(top.nExit, EXIT_OK);
    // Each group's help (archive, room, levels) names its commands.
    std::map<std::string, std::string> helps = {{"", top.strOut}};
    for (const CCliCommandRow& row : CliCommandTable()) {
        // A row without pfnDefine is a group. It has a help of its own, which is kept under the
        // group's name so that rows can find it through pszParent.
        if (row.pfnDefine != nullptr)
            continue;
        const CParsed group = Parse({row.pszName, "--help"});
        ASSERT_EQ(group.nExit, EXIT_OK) << row.pszName;
        helps[row.pszName] = group.strOut;
    }
    // The space after the name keeps "read" from being found as the start of a longer word. A row
    // whose parent has no collected help makes at() throw, which fails the test too.
    for (const CCliCommandRow& row : CliCommandTable())
        EXPECT_NE(helps.at(row.pszParent).find(std::string(row.pszName) + " "), std::string::npos)
            << row.pszParent << " " << row.pszName;
    for (const char* pszStatus :
         {"0 success", "1 failure", "2 bad command line", "3 no data", "4 cancelled",
          "5 verdict FAIL", "6 verdict NOT VALID", "7 trend: open flags", "130 interrupted"}) {
        for (const auto& [strGroup, strHelp] : helps)
            EXPECT_NE(strHelp.find(pszStatus), std::string::npos) << strGroup << ": " << pszStatus;
    }
}

}  // namespace
