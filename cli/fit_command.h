#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"

namespace quillane {

// `quillane-sim fit DATA.csv --free NAME[=LO:HI] ... [options]` and
// `quillane-sim recover --truth NAME=V,... --free NAME,... --participants N --repeats R`.
using FitOptions = CommandLine;

// The arguments after "fit" or "recover"; the error is the one-line reason they are not
// understood.
Result<FitOptions> ParseFitOptions(const std::vector<std::string_view>& args);
Result<FitOptions> ParseRecoverOptions(const std::vector<std::string_view>& args);

// Runs the fit (or the recovery) from `seed`; prints the summary and writes the files asked for.
// Returns the exit status.
int RunFitCommand(const FitOptions& options, std::uint64_t seed);
int RunRecoverCommand(const FitOptions& options, std::uint64_t seed);

// The text of `fit --help` and `recover --help`.
std::string FitUsage();

}  // namespace quillane
