#pragma once

// One run of the experiment from a seed, without a window: the same results and the same ten log
// lines as `quillane-sim --seed SEED` and the window's run of that seed.
//
//   auto run = quillane::RunSeed(42);
//   if (run) std::printf("z_A %g\n", run->results.z[0]);  // run->log holds the ten lines

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "model/model_parameters.h"
#include "run/run_results.h"

namespace quillane {

struct SeededRun {
  RunResults results;
  std::vector<std::string> log;  // the ten lines, without their newlines
};

// A usage error when the design cannot run.
Result<SeededRun> RunSeed(std::uint64_t seed, const ModelParameters& design = {});

// A seed from the clock and the system's random device, for a run whose seed is not given;
// below 2^53, so that it is read exactly wherever numbers are read as doubles.
std::uint64_t SeedFromClock();

}  // namespace quillane
