#pragma once

#include <cstdint>

#include "app/sim_options.h"

namespace quillane {

// Exit statuses of the headless program.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;  // a file could not be created or written
inline constexpr int ExitUsage = 2;
inline constexpr int ExitSignalBase = 128;  // plus the signal that interrupted the batch

// Runs the batch that the options describe, with run i on seed firstSeed + i, and writes its
// summary, CSV and logs. Returns the exit status.
int RunBatchCommand(const SimOptions& options, std::uint64_t firstSeed);

}  // namespace quillane
