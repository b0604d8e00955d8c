#pragma once

#include <cstdint>
#include <vector>

#include "model/model_parameters.h"
#include "run/experiment.h"

namespace quillane {

// What a batch runs: for every point (a design), runs 0 .. runs-1, run i with seed firstSeed + i
// (modulo 2^64), so that every point meets the same seeds. The runs are taken point by point:
// work item w is run w mod runs of point w div runs.
struct BatchPlan {
  std::uint64_t runs = 0;  // per point
  std::uint64_t firstSeed = 0;
  std::vector<ModelParameters> points = std::vector<ModelParameters>(1);  // the standard design
  int threads = 1;
  bool keepLogs = false;  // hand each run's log lines to the consumer
  // Runs of the standard sizes whose logs are not kept go through the lockstep kernel: the same
  // results, several runs at a time. False keeps every run on the plain single-run path.
  bool lockstep = true;
  std::uint32_t chunkRuns = 1024;  // work items a worker takes at a time
  int chunksPerThread = 2;         // chunks in flight per worker; bounds the memory of a batch
};

// Unsigned arithmetic wraps, so the seeds of a batch that passes 2^64 - 1 continue from 0.
constexpr std::uint64_t SeedOfRun(const BatchPlan& plan, std::uint64_t run) {
  return plan.firstSeed + run;
}

// runs x points; the command line keeps it below 2^64.
inline std::uint64_t WorkItems(const BatchPlan& plan) {
  return plan.runs * plan.points.size();
}

// One finished run of a batch.
struct RunRecord {
  std::uint64_t point = 0;
  std::uint64_t run = 0;
  std::uint64_t seed = 0;
  RunResults results;
};

}  // namespace quillane
