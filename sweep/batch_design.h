#pragma once

#include <cstdint>
#include <vector>

#include "batch/batch_plan.h"
#include "model/model_parameters.h"
#include "sweep/sweep_values.h"

namespace quillane {

// What defines a batch and its results, whoever runs it: the design of every point (the
// parameters, with the sweeps' values on top), the seeds and the runs per point.
struct BatchDesign {
  ModelParameters parameters;           // of every point, but for the swept ones
  std::vector<Sweep> sweeps;            // none for a batch of one design
  std::vector<ModelParameters> points;  // SweepPoints(parameters, sweeps)
  std::uint64_t firstSeed = 0;
  std::uint64_t runs = 0;  // per point

  std::uint64_t WorkItems() const { return quillane::WorkItems(runs, points.size()); }
  std::uint64_t LastSeed() const { return SeedOfRun(firstSeed, runs - 1); }
};

}  // namespace quillane
