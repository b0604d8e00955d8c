#pragma once

#include <cstdint>

#include "run/experiment.h"

namespace quillane {

// What a batch runs: runs 0 .. runs-1, run i with seed firstSeed + i (modulo 2^64).
struct BatchPlan {
  std::uint64_t runs = 0;
  std::uint64_t firstSeed = 0;
  int threads = 1;
  bool keepLogs = false;  // hand each run's log lines to the consumer
  // Runs whose logs are not kept go through the lockstep kernel: the same results, several runs
  // at a time. False keeps every run on the plain single-run path.
  bool lockstep = true;
  std::uint32_t chunkRuns = 1024;  // runs a worker takes at a time
  int chunksPerThread = 2;         // chunks in flight per worker; bounds the memory of a batch
};

// Unsigned arithmetic wraps, so the seeds of a batch that passes 2^64 - 1 continue from 0.
constexpr std::uint64_t SeedOfRun(const BatchPlan& plan, std::uint64_t run) {
  return plan.firstSeed + run;
}

// One finished run of a batch.
struct RunRecord {
  std::uint64_t run = 0;
  std::uint64_t seed = 0;
  RunResults results;
};

}  // namespace quillane
