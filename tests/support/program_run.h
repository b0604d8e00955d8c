#pragma once

#include <filesystem>
#include <string>

namespace quillane::testing {

// What a program run through the shell left: its exit status (-1 when a signal ended it), its
// standard output and its standard error.
struct ProgramResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `command` in the shell with its standard error in the file `errFile`, which is read and
// removed afterwards.
ProgramResult RunProgram(const std::string& command, const std::filesystem::path& errFile);

}  // namespace quillane::testing
