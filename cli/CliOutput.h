// VexloSoft — what `vexlo` prints: messages, failures, data to files or standard output.
#pragma once

#include <string>
#include <vector>

#include "cli/CliOptions.h"

// Message texts carry the line breaks of message boxes ("\r\n", "\n\r"); a terminal wants "\n".
std::string ForTerminal(const std::string& strText);

// How the command that runs prints: with the detail of a failure (--verbose), and whether its
// data goes to standard output (its messages then go to standard error). Set once a command is
// chosen, before it prints anything.
void SetOutputMode(bool bVerbose, bool bDataOnStandardOutput);

// The message on standard error, and the detail with --verbose; returns nExit.
int Fail(const std::string& strMessage, const std::string& strDetail, int nExit = EXIT_FAILED);

// What the archive noticed on the way (permissions tightened, damaged rows), one "Note:" line
// each on standard error.
void TellNotes(const std::vector<std::string>& notes);

// A message of the program: on standard output, unless data goes there.
void Tell(const std::string& strText);

// A command line refused after its parse, as the parse refuses one; EXIT_USAGE.
int RefuseUsage(const std::string& strProblem);

// A file, or standard output for "-"; a failure of standard output is told once, by main.
bool WriteTarget(const std::string& strPath, const std::string& strBytes, std::string& strError);

// A file that could not be written: the message, then what failed and why, always; EXIT_FAILED.
int FailToSave(const std::string& strMessage, const std::string& strReason);

// "vexlo VERSION": the program as the archive names it.
std::string ProgramName();

// The path made absolute, for the messages that name a written file.
std::string AbsolutePath(const std::string& strPath);
