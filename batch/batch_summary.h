#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "batch/batch_statistics.h"
#include "model/model_parameters.h"

namespace quillane {

// Mean, sample sd (n - 1) and 95 % interval of a statistic; the sd and the interval need two
// runs or more.
struct Estimate {
  double mean = 0;
  std::optional<double> sd;
  std::optional<Interval> interval;
};

// What is reported of a batch of one design, worked out from its statistics once for every
// report (the summary, the table of a sweep, the points CSV).
struct BatchSummary {
  std::uint64_t runs = 0;
  Estimate zA;
  double zAPositive = 0, zAZero = 0, zANegative = 0;  // shares of runs
  double zAClamped = 0;  // share of runs at the clamp (ClampZ): where it is large, the mean and
                         // sd of z_A describe the clamp, not the model
  std::array<Estimate, 4> recall;        // in the order of RecallCells
  std::array<int, 4> presented{};        // the design's counts, same order
  std::optional<double> undesirableToB;  // nothing when none are presented
  std::optional<double> presentedUndesirableToB;
  Estimate phi;
  double presentedPhi = 0;
  // What recall adds to the presented table: the share of undesirable behaviours attributed to B
  // minus the share presented, and the recalled phi minus the presented phi (its sd and interval
  // those of phi, moved alike).
  std::optional<double> undesirableToBBias;
  Estimate phiBias;
  Estimate faded;
  int stimuli = 0;
};

BatchSummary Summarise(const BatchStatistics& stats, const ModelParameters& design);

}  // namespace quillane
