// VexloSoft — `vexlo`'s commands, one row each: the command line is built from this table, and
// CLI11's callback of the command that was given picks what runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/CliOptions.h"

namespace CLI {
class App;
}

// What runs a command that was parsed, with the options every command takes; its exit status.
using CCliRunner = std::function<int(const CCommonOptions& common)>;

struct CCliCommandRow {
    const char* pszParent;  // "" for a command, else the command it belongs to ("archive")
    const char* pszName;
    const char* pszHelp;
    // Adds the command's own options to its parsed command, bound to a struct of its own, and
    // sets its callback to put what runs it into chosen; nullptr for a command that only holds
    // subcommands.
    void (*pfnDefine)(CLI::App& command, CCliRunner& chosen);
};

const std::vector<CCliCommandRow>& CliCommandTable();

// Parses the command line. Returns -1 when a command is to run (chosen, with common); else the
// exit status, with what to print on standard output (help, version) and standard error (the
// refusal).
int ParseCommandLine(int argc, const char* const* argv, CCommonOptions& common, CCliRunner& chosen,
                     std::string& strOut, std::string& strErr);
