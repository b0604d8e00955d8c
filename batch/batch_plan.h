#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/model_parameters.h"
#include "run/experiment.h"

namespace quillane {

// Work items [begin, end) of a batch.
struct ItemRange {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;

  std::uint64_t Size() const { return end - begin; }
  bool operator==(const ItemRange&) const = default;
};

// What a batch runs: for every point (a design), runs 0 .. runs-1, run i with seed firstSeed + i
// (modulo 2^64), so that every point meets the same seeds. The runs are taken point by point:
// work item w is run w mod runs of point w div runs.
struct BatchPlan {
  std::uint64_t runs = 0;  // per point
  std::uint64_t firstSeed = 0;
  std::vector<ModelParameters> points = std::vector<ModelParameters>(1);  // the standard design
  std::optional<ItemRange> part;  // the work items a shard runs; all of them when empty
  int threads = 1;
  bool keepLogs = false;  // hand each run's log lines to the consumer
  // Runs whose logs are not kept go through the lockstep kernel when their design's features fit
  // it (kernel::FitsKernel): the same results, several runs at a time. False keeps every run on
  // the plain single-run path.
  bool lockstep = true;
  std::uint32_t chunkRuns = 1024;  // work items a worker takes at a time, at most
  int chunksPerThread = 2;         // chunks in flight per worker; bounds the memory of a batch
};

// Unsigned arithmetic wraps, so the seeds of a batch that passes 2^64 - 1 continue from 0.
constexpr std::uint64_t SeedOfRun(std::uint64_t firstSeed, std::uint64_t run) {
  return firstSeed + run;
}
constexpr std::uint64_t SeedOfRun(const BatchPlan& plan, std::uint64_t run) {
  return SeedOfRun(plan.firstSeed, run);
}

// runs x points; the command line keeps it below 2^64.
constexpr std::uint64_t WorkItems(std::uint64_t runsPerPoint, std::size_t points) {
  return runsPerPoint * points;
}
inline std::uint64_t WorkItems(const BatchPlan& plan) {
  return WorkItems(plan.runs, plan.points.size());
}

// The work items the plan runs: its part, or all.
inline ItemRange PlanItems(const BatchPlan& plan) {
  return plan.part.value_or(ItemRange{0, WorkItems(plan)});
}

// What a run of `design` costs, in proportion to its time: each trace is made of behaviours x
// features, and every probe meets every trace, so the time grows with behaviours x features x
// (behaviours + 200) (as measured from 39 to 1,000 behaviours and 26 to 200 features).
constexpr double RunCost(const ModelParameters& design) {
  const double behaviours = design.StimulusCount(), features = design.FeatureCount();
  return behaviours * features * (behaviours + 200);
}
// The cost of 1,024 runs of the standard design, the most a worker takes at a time: about 70 ms
// on one thread on the plain path, 5 ms in the lockstep kernel.
inline constexpr double StandardChunkCost = 1024 * RunCost(ModelParameters{});

// One finished run of a batch.
struct RunRecord {
  std::uint64_t point = 0;
  std::uint64_t run = 0;
  std::uint64_t seed = 0;
  RunResults results;
};

}  // namespace quillane
