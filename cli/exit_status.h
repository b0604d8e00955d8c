#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

// How the programs end: their exit statuses, and the name their messages start with.
namespace quillane {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;       // a file could not be created, written or read
inline constexpr int ExitUsage = 2;         // the command line is not understood
inline constexpr int ExitSignalBase = 128;  // plus the signal that interrupted the program

// The program's name, which every message on stderr starts with; main() sets it first.
void SetProgramName(std::string_view name);
const std::string& ProgramName();

// Prints "program: message" as one line on stderr.
void PrintError(std::string_view message);

// The exit status of an error of that kind; an interruption by a signal exits with 128 plus its
// number.
int ExitStatusOf(ErrorKind kind);

// A command ended by a signal exits with 128 + its number. A broken pipe ends it silently, as it
// would end any other program.
int ExitInterrupted();
// Prints the message and exits with failure; a write that failed because a signal cut it short
// counts as the signal.
int ExitFailed(std::string_view message);
// Prints the error and exits with the status of its kind.
int ExitWith(const Error& error);

}  // namespace quillane
