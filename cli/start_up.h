#pragma once

#include <string>
#include <string_view>

// What every program does first, and how it answers before its work begins.
namespace quillane {

// Names the program for its messages and makes sure the standard streams are open (see
// PrepareOutput). False, with the reason printed, when they cannot be.
bool StartProgram(std::string_view name);

// --help and --version: the text on stdout, and success only if it got there.
int PrintText(const std::string& text);

// A command line that is not understood: "program: error (see --help)", and the usage status.
int ExitUsageError(std::string_view error);

}  // namespace quillane
