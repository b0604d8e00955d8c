#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "quillane/fit.h"

namespace quillane {

// `quillane-sim fit DATA.csv --free NAME[=LO:HI] ... [options]` and
// `quillane-sim recover --truth NAME=V,... --free NAME,... --participants N --repeats R`.
using FitOptions = CommandLine;

// The arguments after "fit" or "recover" checked one by one and together; the error is the
// one-line reason they are not understood.
Result<FitOptions> ParseFitOptions(const std::vector<std::string_view>& args);
Result<FitOptions> ParseRecoverOptions(const std::vector<std::string_view>& args);
// `quillane-sim compare DATA.csv --account NAME --free ... --account NAME --free ...`.
Result<FitOptions> ParseCompareOptions(const std::vector<std::string_view>& args);
Result<FitOptions> ParseCalibrateOptions(const std::vector<std::string_view>& args);

// The text of `fit --help` and `recover --help`.
std::string FitUsage();
// The text of `compare --help`.
std::string CompareUsage();

}  // namespace quillane
