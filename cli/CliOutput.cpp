// VexloSoft — what `vexlo` prints: messages, failures, data to files or standard output.
#include "cli/CliOutput.h"

#include <cstdio>
#include <filesystem>

#include "cli/StandardOutput.h"
#include "device/AtomicFile.h"

// Message texts carry the line breaks of message boxes ("\r\n", "\n\r"); a terminal wants "\n".
std::string ForTerminal(const std::string& strText) {
    std::string strOut;
    for (char ch : strText)
        if (ch != '\r')
            strOut += ch;
    return strOut;
}

namespace {

bool g_bVerbose = false;
bool g_bDataOnStandardOutput = false;

}  // namespace

void SetOutputMode(bool bVerbose, bool bDataOnStandardOutput) {
    g_bVerbose = bVerbose;
    g_bDataOnStandardOutput = bDataOnStandardOutput;
}

int Fail(const std::string& strMessage, const std::string& strDetail, int nExit) {
    std::fprintf(stderr, "%s\n", ForTerminal(strMessage).c_str());
    if (g_bVerbose && !strDetail.empty())
        std::fprintf(stderr, "detail: %s\n", strDetail.c_str());
    return nExit;
}

// A message of the program: on standard output, unless data goes there.
void Tell(const std::string& strText) {
    if (g_bDataOnStandardOutput)
        std::fputs(strText.c_str(), stderr);
    else
        PrintOut(strText);
}

void TellNotes(const std::vector<std::string>& notes) {
    for (const std::string& strNote : notes)
        std::fprintf(stderr, "Note: %s.\n", strNote.c_str());
}

int RefuseUsage(const std::string& strProblem) {
    std::fprintf(stderr, "vexlo: %s\nRun with --help for more information.\n", strProblem.c_str());
    return EXIT_USAGE;
}

// A file, or standard output for "-"; a failure of standard output is told once, by main.
bool WriteTarget(const std::string& strPath, const std::string& strBytes, std::string& strError) {
    if (strPath != STDOUT_NAME)
        return WriteFileAtomically(strPath, strBytes, strError);
    PrintOut(strBytes);
    strError.clear();
    return StandardOutputFailure().empty();
}

// A file that could not be written: the message, then what failed and why, always.
int FailToSave(const std::string& strMessage, const std::string& strReason) {
    std::fprintf(stderr, "%s\n", strMessage.c_str());
    if (!strReason.empty())
        std::fprintf(stderr, "%s\n", strReason.c_str());
    return EXIT_FAILED;
}

std::string ProgramName() {
    return std::string("vexlo ") + VEXLO_VERSION;
}

std::string AbsolutePath(const std::string& strPath) {
    std::error_code ec;
    const std::filesystem::path absolute =
        std::filesystem::absolute(std::filesystem::u8path(strPath), ec);
    return ec ? strPath : absolute.u8string();
}
