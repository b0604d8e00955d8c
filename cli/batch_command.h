#pragma once

#include <cstdint>

#include "cli/sim_options.h"

namespace quillane {

// Runs the batch that the options describe (or its shard), with run i on seed firstSeed + i, and
// writes its summary, CSV, logs and state. Returns the exit status.
int RunBatchCommand(const SimOptions& options, std::uint64_t firstSeed);

}  // namespace quillane
