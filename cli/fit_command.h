#pragma once

#include <cstdint>

#include "cli/fit_options.h"

namespace quillane {

// Runs the fit (or the recovery) from `seed`; prints the summary and writes the files asked for.
// Returns the exit status.
int RunFitCommand(const FitOptions& options, std::uint64_t seed);
int RunRecoverCommand(const FitOptions& options, std::uint64_t seed);
// The comparison of accounts, and recover --compare.
int RunCompareCommand(const FitOptions& options, std::uint64_t seed);
int RunCompareRecoverCommand(const FitOptions& options, std::uint64_t seed);
int RunCalibrateCommand(const FitOptions& options, std::uint64_t seed);

}  // namespace quillane
