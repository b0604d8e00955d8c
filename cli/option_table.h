#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cli/command_line.h"

// Every option of every program, once: its spelling, its value, its help, which programs take
// it, and how its value is read. Parsing, --help (and so the man pages) and the lab's checks of
// its form all come from here.
namespace quillane {

// Which programs take an option.
enum ProgramSet : unsigned {
  InSim = 1u << 0,
  InMerge = 1u << 1,
  InWindow = 1u << 2,
  InLab = 1u << 3,
  InFit = 1u << 4,
  InRecover = 1u << 5,
  InCompare = 1u << 6,
  InCalibrate = 1u << 7,
};

constexpr unsigned ProgramBit(Program program) {
  return 1u << static_cast<unsigned>(program);
}

// Reads the option's value into the command line; the error is its one line. Null for a flag,
// which `flag` sets instead.
using ValueReader = Result<> (*)(std::string_view name, std::string_view value, CommandLine&);

struct OptionSpec {
  std::string_view name;     // "--seed"
  std::string_view alias;    // another spelling, or ""
  std::string_view value;    // what --help calls its value, "" for a flag
  std::string help;          // lines of --help, the first beside the option
  unsigned programs;         // ProgramSet
  bool needsRuns = false;    // quillane-sim takes it only with --runs
  bool batchOption = false;  // named among the batch options of --help
  ValueReader read = nullptr;
  bool CommandLine::*flag = nullptr;
};

std::span<const OptionSpec> OptionTable();

}  // namespace quillane
